/*
 * Keeps a lazily loaded list of the book cards in one folder below a base directory, and chooses a
 * card's start language, with a named event that keeps processes from asking at the same time.
 * Load lists the folder, filters the names through CardFileNames and reads every card, all or
 * nothing; Count, Cards and GetBookCard load on demand. BaseDir is computed once, either from the
 * constructor's argument or by briefly switching the process context to the manager's usage kind.
 * StartLanguage may ask through OnChooseLanguage and saves the answer into the card's file.
 */
#include "datasrc/card_index.h"

#include <algorithm>

#include "base/exception.h"
#include "base/file_exists.h"
#include "base/file_utils.h"
#include "base/message_wait.h"
#include "base/shared_folder.h"
#include "base/text.h"
#include "datasrc/usage_context.h"
#include "platform/event.h"
#include "platform/filesys.h"

namespace run {

namespace {

// Named event of the maker's programs: signalled unless a process is asking for a
// card's language.
constexpr const char* kLanguageEvent = "1001";

bool IsCardExtension(const std::string& ext) {
  // The first letter is compared case-insensitively: "a01" and "J" pass, while "k01" and "001" do
  // not.
  if (ext.empty()) return false;
  const char first = AsciiUpper(ext[0]);
  return first >= 'A' && first <= 'J';
}

} // namespace

std::vector<std::string> CardFileNames(const std::vector<std::string>& names,
                                       const std::function<bool(const std::string&)>& exists) {
  std::vector<std::string> result;
  for (const std::string& name : names) {
    const std::string ext = GetFileExtNoDot(name);
    if (!IsCardExtension(ext)) continue;
    // The base name ends at the first dot and the extension is cut to four characters, so
    // "eng.a01234" becomes "eng.a012". The rebuilt name can differ from the listed one, which is
    // why exists is asked about it.
    const std::string rebuilt = name.substr(0, name.find('.')) + "." + ext.substr(0, 4);
    if (exists(rebuilt)) result.push_back(rebuilt);
  }
  const auto less = [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; };
  // A case-insensitive sort puts names that differ only in case next to each other, which
  // std::unique needs; the first of each run is kept.
  std::sort(result.begin(), result.end(), less);
  result.erase(std::unique(result.begin(), result.end(), [](const auto& a, const auto& b) { return SameText(a, b); }),
               result.end());
  return result;
}

TCardIndex::TCardIndex() { FLanguageEvent = platform::EventCreate(kLanguageEvent, true, true); }

TCardIndex::TCardIndex(const std::string& baseDir) : TCardIndex() {
  FBaseDir = IncludeTrailingBackslash(baseDir);
  FHasBaseDir = true;
}

TCardIndex::~TCardIndex() {
  if (FLanguageEvent != platform::NullHandle) platform::HandleClose(FLanguageEvent);
}

TCardIndex& CardIndex() {
  // A function-local static built on first use with the default constructor, so its base directory
  // comes from the context.
  static TCardIndex index;
  return index;
}

const std::string& TCardIndex::BaseDir() {
  if (!FHasBaseDir) {
    // The disc path is the course manager's; the process's own kind comes back.
    TContext& context = TContext::Instance();
    const TUsageContext saved = context.UsageContext();
    context.SetUsageContext(uc_Manager);
    // The saved kind is restored on both paths, and FHasBaseDir is set only on success, so a
    // failed GetDiscPath is tried again on the next call.
    try {
      FBaseDir = IncludeTrailingBackslash(context.GetDiscPath());
    } catch (...) {
      context.SetUsageContext(saved);
      throw;
    }
    context.SetUsageContext(saved);
    FHasBaseDir = true;
  }
  return FBaseDir;
}

int TCardIndex::Count() {
  if (!FActive) Load();
  return static_cast<int>(FCards.size());
}

TBookCard& TCardIndex::Cards(int index) {
  if (!FActive) Load();
  // at() raises for an index out of range instead of reading past the vector.
  return *FCards.at(static_cast<std::size_t>(index));
}

TBookCard& TCardIndex::GetBookCard(const std::string& name) {
  // Count() loads on the first pass. The search is linear and the first match wins, so of two
  // cards whose names differ only in case, the earlier file in sorted order is returned.
  for (int i = 0; i < Count(); ++i)
    if (SameText(FCards[static_cast<std::size_t>(i)]->Name(), name)) return *FCards[static_cast<std::size_t>(i)];
  throw Exception("TCardIndex.GetBookCard: Cannot find BookCard - " + name);
}

void TCardIndex::SetActive(bool active) {
  if (active == FActive) return;
  if (active) Load();
  else Clear();
}

void TCardIndex::Clear() {
  FCards.clear();
  FActive = false;
}

void TCardIndex::Load() {
  // Clearing first means a reload never mixes old and new cards.
  Clear();
  FLoadFailure.clear();
  const std::string folder = CardFolder();
  std::vector<std::string> names;
  for (const platform::FindData& entry : platform::FindEntries(folder + "*.*"))
    if (!(entry.Attributes & platform::faDirectory)) names.push_back(entry.Name);
  for (const std::string& name : CardFileNames(names, [&](const std::string& n) { return FileExists(folder + n); })) {
    try {
      FCards.push_back(TBookCard::FromFile(folder + name));
    } catch (...) {
      FLoadFailure = folder + name;
      Clear();
      throw;
    }
  }
  FActive = true;
}

std::string TCardIndex::StartLanguage(const std::string& name, const std::string& languages, bool force, bool lock) {
  TBookCard& card = GetBookCard(name);
  bool ask = true;
  if (!force) {
    // Two characters means exactly one language is offered: "EN" is stored in both Language and
    // LastLanguages and saved without asking.
    if (card.Language.empty() && languages.size() == 2) {
      card.LastLanguages = card.Language = languages;
      card.Save();
      return card.Language;
    }
    // A card that already has a language asks again only when the offer changed, for example
    // stored "CZEN" against offered "CZENDE". An empty Language with several languages offered
    // keeps ask true.
    if (!card.Language.empty()) ask = card.LastLanguages != languages;
  }
  if (!ask) return card.Language;

  struct Hold {
    platform::Handle Event = platform::NullHandle;
    // The destructor signals the event again on every exit, including exceptions from the handler
    // or from Save.
    ~Hold() {
      if (Event != platform::NullHandle) platform::EventSet(Event);
    }
  } hold;
  if (lock) {
    // Resetting alone would let two programs ask at once: the one that finds the
    // event held waits until it is signalled again.
    if (platform::WaitForObject(FLanguageEvent, 0) != platform::WaitResult::Signaled) {
      if (OnWaitForLock) OnWaitForLock();
      WaitWithMessageLoop(FLanguageEvent);
    }
    platform::EventReset(FLanguageEvent);
    hold.Event = FLanguageEvent;
  }
  // This is checked after the lock is taken; a missing handler still leaves through Hold, which
  // signals the event.
  if (!OnChooseLanguage) throw Exception("TCardIndex.StartLanguage");
  card.Language = OnChooseLanguage(card, languages);
  card.LastLanguages = languages;
  card.Save();
  return card.Language;
}

} // namespace run
