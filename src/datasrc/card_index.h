// The card index: the process-wide list of the book cards installed below a
// program's base directory (base + "OruMnger\BookCard\"), through which host
// programs list the installed applications and choose an application's start
// language. Cards are files whose extension begins with a letter A to J.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datasrc/book_card.h"
#include "platform/handle.h"

namespace run {

class TCardIndex {
public:
  // The base directory comes from the usage context (the course manager's disc
  // path) when the index first loads.
  TCardIndex();
  // An index over the cards below baseDir (a directory, "\" at the end or not).
  explicit TCardIndex(const std::string& baseDir);
  TCardIndex(const TCardIndex&) = delete;
  TCardIndex& operator=(const TCardIndex&) = delete;
  ~TCardIndex();

  // Both load the index when it is not active.
  int Count();
  TBookCard& Cards(int index);
  // The card whose Name equals name without regard to case; raises
  // "TCardIndex.GetBookCard: Cannot find BookCard - " followed by the name.
  TBookCard& GetBookCard(const std::string& name);

  bool Active() const { return FActive; }
  // true loads the cards (sorted file names, each read once); false destroys them.
  // A card that cannot be read raises its reader's error (LoadFailure names the
  // file) and leaves the index inactive.
  void SetActive(bool active);
  const std::string& LoadFailure() const { return FLoadFailure; }

  // The base directory, taken once, with "\" at the end.
  const std::string& BaseDir();
  // base + "OruMnger\BookCard\".
  std::string CardFolder() { return BaseDir() + "OruMnger\\BookCard\\"; }

  // The user's choice of the card's start language among the offered ones (two
  // characters each, "CZEN"): the handler answers the chosen language.
  std::function<std::string(TBookCard& card, const std::string& languages)> OnChooseLanguage;

  // Chooses the start language of the card named name and returns the card's
  // Language. Asks through OnChooseLanguage when force is set, when the card has no
  // Language and more than one language is offered, or when the offered languages
  // differ from the card's LastLanguages; a single offered language is taken without
  // asking. Asking stores the answer in Language, the offered languages in
  // LastLanguages, and saves the card. With lock, the named event "1001" is held
  // (not signalled) while the user is asked and the card saved: a process that
  // finds it held waits for it first. Raises "TCardIndex.StartLanguage" without a
  // handler; the event is signalled again however asking ends.
  std::string StartLanguage(const std::string& name, const std::string& languages, bool force, bool lock);

  // Waits for the other process that holds the event; empty by default.
  std::function<void()> OnWaitForLock;

private:
  void Load();
  void Clear();

  std::string FBaseDir;
  bool FHasBaseDir = false;
  bool FActive = false;
  std::vector<std::unique_ptr<TBookCard>> FCards;
  std::string FLoadFailure;
  platform::Handle FLanguageEvent = platform::NullHandle;
};

// The process-wide index, created on first use.
TCardIndex& CardIndex();

// The card file names of a folder listing, in index order: names whose extension
// begins with A to J (either case), rebuilt as base name + "." + the first four
// characters of the extension, kept when exists(rebuilt), sorted without regard to
// case and without duplicates.
std::vector<std::string> CardFileNames(const std::vector<std::string>& names,
                                       const std::function<bool(const std::string&)>& exists);

} // namespace run
