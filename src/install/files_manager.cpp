/*
 * Drives an install run from a configuration read from a stream. The manager computes where
 * sources are read from and resolves an asked destination. It then deletes the items the user did
 * not choose and lets every file item decide whether it installs. Finally it copies, registers and
 * finishes the items in three phases before starting the application. FileItems gathers the
 * manager's direct TFileItem components afresh on each call, so an item deleted by
 * ApplyComponentChoice or SelectFiles drops out of every later pass. PrepareInstall must run
 * before RunInstall or DryRunPlan, since NeedsInstall, DestSize and Reason come from the decisions
 * it triggers.
 */
#include "install/files_manager.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <typeinfo>
#include <unordered_set>

#include "base/config_io.h"
#include "base/exception.h"
#include "base/error_display.h"
#include "base/file_exists.h"
#include "base/file_utils.h"
#include "base/format.h"
#include "base/lang_string.h"
#include "base/properties.h"
#include "base/text.h"
#include "base/worker_count.h"
#include "datasrc/book_card.h"
#include "datasrc/file_src.h"
#include "datasrc/oru_net_envir.h"
#include "install/copy_queue.h"
#include "install/datum_value.h"
#include "install/file_item.h"
#include "install/free_space.h"
#include "install/hooks.h"
#include "install/run_log.h"
#include "platform/filesys.h"
#include "platform/msgbox.h"
#include "outline/object_outline.h"
#include "outline/sel_inst_node.h"
#include "platform/process.h"
#include "run/builder/file_list.h"
#include "run/builder/install_manager.h"

namespace run {

// Set by the run driver; LoadMediumHashes looks for the checksum list in its directory, and
// PrepareInstall hands it to CopyNetEnvironment.
std::string RunConfigPath;

const TClassInfo &TFilesManager::StaticClass() {
  // Declares the five properties that ReadObject fills; Viewers and RunData are object properties
  // read as nested objects.
  static const TClassInfo info = DeclareClass<TFilesManager, TEManager>(
      "TFilesManager", {
                           Property("PrgSubpath", &TFilesManager::PrgSubpath),
                           ObjectProperty("Viewers", &TFilesManager::Viewers),
                           ObjectProperty("RunData", &TFilesManager::RunData),
                           Property("PrgPrefixPath", &TFilesManager::PrgPrefixPath),
                           Property("Version", &TFilesManager::Version).NoDefault(),
                       });
  return info;
}

TFilesManager::TFilesManager(TComponent *owner) : TEManager(owner) {}

std::unique_ptr<TFilesManager> TFilesManager::CreateFromStream(TStream &stream, const std::string &location) {
  // Made without an owner, so the returned unique_ptr alone owns the manager and its item tree.
  auto manager = std::make_unique<TFilesManager>(nullptr);
  ReadObject(stream, manager.get());
  // Must follow ReadObject, because the path is built from PrgPrefixPath and PrgSubpath as read
  // from the stream.
  manager->ComputeBasicPrgPath(location);
  return manager;
}

void TFilesManager::ComputeBasicPrgPath(const std::string &location) {
  // A prefix is joined with no separator added: "D:\media\" and "prg\" give "D:\media\prg\".
  if (!PrgPrefixPath.empty()) {
    BasicPrgPath = PrgPrefixPath + PrgSubpath;
    return;
  }
  // Otherwise the configuration's directory is used: "E:\cd\run.cfg" with "prg\" gives
  // "E:\cd\prg\"; a location with no separator at all is used whole, with PrgSubpath appended.
  const std::size_t cut = location.find_last_of("\\/");
  BasicPrgPath = (cut == std::string::npos ? location : location.substr(0, cut + 1)) + PrgSubpath;
}

std::string TFilesManager::TargetPath(const std::string &name) const {
  // The first line whose key matches wins; lines without '=' are skipped.
  for (const std::string &line : TargetPaths.Lines) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos && SameText(line.substr(0, eq), name)) return line.substr(eq + 1);
  }
  return {};
}

void TFilesManager::SetTargetPath(const std::string &name, const std::string &value) {
  for (std::string &line : TargetPaths.Lines) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos && SameText(line.substr(0, eq), name)) {
      // The stored key takes the caller's spelling of name, so its case may change.
      line = name + "=" + value;
      return;
    }
  }
  // An unknown name is appended as a new line.
  TargetPaths.Add(name + "=" + value);
}

// Only direct components are gathered; the children of a group item are not included.
std::vector<TFileItem *> TFilesManager::FileItems() const {
  std::vector<TFileItem *> items;
  for (TComponent *c : ComponentList())
    if (auto *item = dynamic_cast<TFileItem *>(c)) items.push_back(item);
  return items;
}

void TFilesManager::ResolveAskedPath() {
  // Without an AskPathName nothing is resolved and TargetPaths stays as read.
  const std::string &name = RunData.AskPathName;
  if (name.empty()) return;
  std::string answer;
  const std::string card = Format("%sOruMnger\\bookcard\\_Editpla.%s", SharedDirectory(), name);
  // A card left by an earlier install supplies its MediumId as the answer, so the user is not
  // asked again.
  if (FileExists(card)) answer = TBookCard::FromFile(card)->MediumId;
  // The user is prompted only when no card gave an answer and a hook is set; a prompt that returns
  // nothing leaves the answer empty.
  if (answer.empty() && OnAskPathName) {
    answer = OnAskPathName(RunData.AskPathNameDescr).value_or("");
    RunLog(Format("destination %s = %s (answered)", name, answer));
  } else if (!answer.empty())
    RunLog(Format("destination %s = %s (from the installed book card)", name, answer));
  // An empty answer stores nothing, so TargetPath(name) keeps any earlier value.
  if (!answer.empty()) SetTargetPath(name, answer);
}

namespace {
// The decision of every item below and including item, as AdjustIsInstall took it.
void LogDecisions(const TFileItem &item) {
  // Items without a Reason log nothing themselves, but their children are still walked.
  if (!RunLogOpen()) return; // no lines built for no log
  if (!item.Reason.empty())
    RunLog(Format("%s %s (%s)", item.IsInstall ? "install" : "skip", item.Path, item.Reason));
  for (TComponent *c : item.ComponentList())
    if (auto *child = dynamic_cast<TFileItem *>(c)) LogDecisions(*child);
}

// Where an item is copied from: a member of a group comes out of its group's file.
std::string SourceOf(const TFileItem &item) {
  // The climb stops at the manager, which is not a TFileItem, so top is the outermost group
  // containing item.
  const TFileItem *top = &item;
  while (auto *owner = dynamic_cast<const TFileItem *>(top->Owner()))
    top = owner;
  return top->GetItemPath(TItemPathKind::InstallSource);
}

void PlanLines(const TFileItem &item, std::string &plan, std::int64_t &files) {
  // A copy line needs both IsInstall and a Reason, and only those lines are counted in files.
  if (item.IsInstall && !item.Reason.empty()) {
    plan += Format("copy %s -> %s, %d bytes (%s)\n", SourceOf(item), item.GetItemPath(TItemPathKind::TargetFile),
                   item.DestSize, item.Reason);
    ++files;
  }
  // A register line depends on IsInstall alone, not on a Reason.
  if (item.IsInstall && item.Registers()) plan += Format("register %s\n", item.GetItemPath(TItemPathKind::TargetFile));
  for (TComponent *c : item.ComponentList())
    if (auto *child = dynamic_cast<TFileItem *>(c)) PlanLines(*child, plan, files);
}

// Runs AdjustIsInstall for items[index] where take says so, in order, until one
// raises: its index (items.size() when none did) and its failure.
std::size_t DecideInOrder(const std::vector<TFileItem *> &items, const std::function<bool(std::size_t)> &take,
                          std::exception_ptr &failure) {
  // Items after a failing one are left undecided by this call.
  for (std::size_t index = 0; index < items.size(); ++index) {
    if (!take(index)) continue;
    try {
      items[index]->AdjustIsInstall();
    } catch (...) {
      failure = std::current_exception();
      return index;
    }
  }
  return items.size();
}

// Lets every item decide and logs the decisions, as one after the other would. A
// single file's decision asks the disk about its own target alone, so where there
// are many, a second thread decides those of the later half.
void DecideAll(const std::vector<TFileItem *> &items) {
  // Only items whose exact type is TDatumValue qualify; subclasses such as TLibmanInfoValue fail
  // the typeid test and stay on the calling thread.
  const auto single = [&](std::size_t index) {
    const TFileItem &item = *items[index];
    return typeid(item) == typeid(TDatumValue);
  };
  // With 300 items, half is 150, so the helper decides the TDatumValue items at indexes 150 to 299
  // and the caller decides everything else.
  const std::size_t half = items.size() / 2;
  const auto later = [&](std::size_t index) { return index >= half && single(index); };
  std::exception_ptr failure, laterFailure;
  std::size_t laterFailed = items.size();
  std::thread helper;
  // Below 256 items, or with a single worker, no helper is started.
  if (items.size() >= 256 && WorkerCount(0) > 1) {
    try {
      // A failed thread start throws system_error; helper then stays unjoinable and the caller
      // decides every item.
      helper = std::thread([&] { laterFailed = DecideInOrder(items, later, laterFailure); });
    } catch (const std::system_error &) {
      // No thread to be had: one decides all.
    }
  }
  const bool shared = helper.joinable();
  // Without a helper the caller takes every index; with one it takes exactly those the helper
  // skips, so each item is decided once.
  std::size_t failed = DecideInOrder(items, [&](std::size_t index) { return !shared || !later(index); }, failure);
  if (shared) {
    helper.join();
    // The lower failing index wins, as in a sequential run: if the caller fails at 200 and the
    // helper at 160, 160 is reported.
    if (laterFailed < failed) {
      failed = laterFailed;
      failure = laterFailure;
    }
  }
  // Logging runs after the join and in item order, so lines never interleave, and only items
  // before the failure are logged.
  for (std::size_t index = 0; index < failed; ++index)
    LogDecisions(*items[index]);
  if (failure) std::rethrow_exception(failure);
}

} // namespace

// "#First#" matches the first outline whatever its name; other names are compared ignoring case.
TObjectOutline *TFilesManager::FindOutline(const std::string &name) const {
  for (TComponent *c : ComponentList())
    if (auto *outline = dynamic_cast<TObjectOutline *>(c); outline && (name == "#First#" || SameText(c->Name(), name)))
      return outline;
  return nullptr;
}

void TFilesManager::ApplyComponentChoice() {
  // The tree goes whatever the dialog's outcome, a cancel included.
  const std::unique_ptr<TObjectOutline> tree(FindOutline("#First#"));
  // Without a selection tree no item is removed.
  if (!tree) return;
  TStringList chosen;
  // Without a hook only the book-card group is listed, so every other item is deleted.
  if (OnSelectComponents) OnSelectComponents(*tree, chosen);
  // The book-card group is always kept, whatever was chosen.
  chosen.Add(BookCardGroupPath);
  std::unordered_set<std::string> kept;
  // Paths are upper-cased on both sides so the match ignores case.
  for (const std::string &line : chosen.Lines)
    kept.insert(UpperCase(line));
  const std::vector<TFileItem *> items = FileItems();
  // The loop walks a snapshot vector, so deleting items does not disturb it.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (!kept.count(UpperCase((*it)->Path))) {
      RunLog(Format("skip %s (not selected)", (*it)->Path));
      delete *it;
    }
}

void TFilesManager::LoadMediumHashes() {
  // Cleared first so that a missing or damaged list leaves no stale checksums.
  MediumHashes.clear();
  // The directory keeps its trailing separator; a path without any separator gives an empty
  // directory.
  const std::string dir = RunConfigPath.substr(0, RunConfigPath.find_last_of("\\/") + 1);
  const std::string list = dir + MediumHashFileName;
  std::string text;
  if (IsLocalPath(list)) {
    // A local configuration without a list installs with no checksums.
    if (!FileExists(list)) return;
    text = FileToString(list);
  } else {
    // A web location without a list answers "not found": it works as before.
    try {
      // Any failure to open or read a remote list is treated as no list.
      std::unique_ptr<TStream> stream = CreateStream(list, 0, {});
      text.resize(static_cast<std::size_t>(stream->Size()));
      stream->ReadBuffer(text.data(), static_cast<std::int64_t>(text.size()));
    } catch (const std::exception &) {
      return;
    }
  }
  try {
    // On a parse error MediumHashes stays empty and the run goes on after the message.
    MediumHashes = ParseMediumHashes(text, list, dir);
    RunLog(Format("checksums read: %s (%d files)", list, static_cast<std::int64_t>(MediumHashes.size())));
  } catch (const std::exception &error) {
    // A damaged list protects nothing; the medium is installed as one without it.
    RunLog(Format("%s; it is ignored", error.what()));
    platform::ShowMessageBox(Format("%s; it is ignored.", error.what()), ApplicationTitle(), platform::mbIconInformation);
  }
}

std::int64_t TFilesManager::PrepareInstall(ISetupCallBack *window) {
  const platform::TFilePass pass;
  Window = window;
  InstallationLanguage() = RunData.InstallLang;
  // The checksums are loaded before any decision, so items can see them when they decide.
  LoadMediumHashes();
  ResolveAskedPath();
  // Unchosen items are deleted before DecideAll, so they are never decided or counted.
  ApplyComponentChoice();
  // A dry run skips this copy, since it must write nothing.
  if (!DryRun) CopyNetEnvironment(RunConfigPath);
  DecideAll(FileItems());
  std::int64_t total = 0;
  // Only top-level items are summed; a group's DestSize stands for its members.
  for (TFileItem *item : FileItems())
    if (item->NeedsInstall()) total += item->DestSize;
  RunLog(Format("to copy: %d bytes", total));
  return total;
}

std::string TFilesManager::DryRunPlan() const {
  std::string plan;
  std::int64_t files = 0, bytes = 0;
  // bytes sums top-level DestSize, while files counts the copy lines of nested members too.
  for (TFileItem *item : FileItems())
    if (item->NeedsInstall()) {
      PlanLines(*item, plan, files);
      bytes += item->DestSize;
    }
  plan += StartCommand.empty() ? std::string("start nothing\n") : Format("start %s%s\n", SharedDirectory(), StartCommand);
  return plan + Format("total: %d files, %d bytes\n", files, bytes);
}

void TFilesManager::RunInstall(ISetupCallBack *window) {
  const platform::TFilePass pass;
  Window = window;
  std::vector<std::pair<std::string, std::int64_t>> writes;
  for (TFileItem *item : FileItems())
    if (item->NeedsInstall()) writes.emplace_back(item->GetItemPath(TItemPathKind::TargetFile), item->DestSize);
  // Raises before the first write when a drive lacks room for the summed sizes.
  CheckFreeSpace(writes);
  {
    // Single files are copied on a second thread while the next ones are opened;
    // any other item waits for the copies before it and installs itself.
    TCopyQueue copies(window);
    // Phase 0 runs here; the queue lives in this block, so its destructor follows the final
    // Finish.
    for (TFileItem *item : FileItems()) {
      if (!item->NeedsInstall()) continue;
      const auto started = std::chrono::steady_clock::now();
      // Logs the copy with the seconds elapsed since the item was handed over, whether it was
      // queued or installed in place.
      const auto copied = [item, started] {
        if (RunLogOpen())
          RunLogCopied(item->GetItemPath(TItemPathKind::InstallSource), item->GetItemPath(TItemPathKind::TargetFile),
                       item->DestSize,
                       std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
      };
      // A queued item reports through copied when its copy ends; an item that refuses the queue
      // waits for all queued copies, then installs in place.
      if (item->QueueInstall(copies, copied)) continue;
      copies.Finish();
      item->DoUserInstall(0);
      copied();
    }
    // Waits for the remaining copies, so phase 1 never starts while a copy runs.
    copies.Finish();
  }
  if (window)
    if (TSetupProgressProc progress = window->GetProgressProc()) progress(-2, -2, window->GetProgressTotals());
  for (TFileItem *item : FileItems())
    if (item->NeedsInstall()) {
      // Phase 1 runs only for items that install; phase 2 below runs for every item.
      item->DoUserInstall(1);
      if (item->Registers()) RunLog(Format("registered %s", item->GetItemPath(TItemPathKind::TargetFile)));
    }
  for (TFileItem *item : FileItems())
    item->DoUserInstall(2);
  // A needed restart suppresses the start command.
  if (RestartNeeded) {
    RunLog("restart needed: nothing started");
    if (window) window->DirectXRestartNotice(StartDescr);
  } else if (!StartCommand.empty()) {
    platform::ProcessStart(SharedDirectory() + StartCommand);
    RunLog(Format("started %s%s", SharedDirectory(), StartCommand));
  }
}

TFileItem *TFilesManager::FindItem(const std::string &path) const {
  // The search looks only two levels deep: each top-level item, then its direct children.
  for (TFileItem *item : FileItems()) {
    if (SameText(item->Path, path)) return item;
    for (TComponent *c : item->ComponentList())
      if (auto *child = dynamic_cast<TFileItem *>(c); child && SameText(child->Path, path)) return child;
  }
  return nullptr;
}

void TFilesManager::CheckList(const std::vector<std::string> &list) const {
  for (const std::string &line : list)
    if (!FindItem(line)) throw Exception(Format("TFilesManager.CheckList: Item \"%s\" does not exist", line));
}

void TFilesManager::CheckConsistence() {
  TEManager::CheckConsistence();
  TObjectOutline *tree = FindOutline("#First#");
  if (!tree) return;
  TFileNames named;
  // named is a set, so a path listed by several components is checked once.
  tree->ForEach([&](TOutlineNode *node) {
    if (auto *component = dynamic_cast<TSelInstNode *>(node))
      named.insert(component->FileList.Lines.begin(), component->FileList.Lines.end());
    return fe_Continue;
  });
  TInstallManager *builder = InstallManager();
  (builder ? builder->FilesManager() : *this).CheckList(std::vector<std::string>(named.begin(), named.end()));
}

void TFilesManager::SelectFiles(const std::vector<std::string> &list) {
  for (const std::string &line : list)
    if (TFileItem *item = FindItem(line)) item->IsInstall = true;
  const std::vector<TFileItem *> items = FileItems();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    TFileItem *item = *it;
    // An item with nothing to install is deleted; a kept item has all its direct children marked,
    // so a group installs whole.
    if (!item->NeedsInstall()) {
      delete item;
      continue;
    }
    for (TComponent *c : item->ComponentList())
      if (auto *child = dynamic_cast<TFileItem *>(c)) child->IsInstall = true;
  }
}

void TFilesManager::ReadSourceInfoAll() {
  TInstallManager *builder = InstallManager();
  for (TFileItem *item : FileItems()) {
    // One builder step per item, for progress.
    if (builder) builder->Step();
    item->ReadSourceInfo();
  }
}

void TFilesManager::ConvertAll() {
  TInstallManager *builder = InstallManager();
  for (TFileItem *item : FileItems()) {
    if (builder) builder->Step();
    item->DoConvert();
  }
}

} // namespace run
