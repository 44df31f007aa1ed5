// runcards: the installed applications as the card index lists them, and the
// choice of an application's start language.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/shared_folder.h"
#include "base/text.h"
#include "base/tool_runner.h"
#include "datasrc/card_index.h"
#include "datasrc/register_datasrc.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace {

using namespace run;

const char* const Help =
    "usage: runcards list [BASE]\n"
    "       runcards language NAME [LANGS] [--base BASE] [--force]\n"
    "The card index reads the book cards in BASE\\OruMnger\\BookCard\\ (files whose\n"
    "extension begins with A to J). BASE is a Windows path or a POSIX absolute path;\n"
    "by default the shared folder C:\\windows\\Oru\\, where the course manager lives.\n"
    "  list      one line per installed application: its name, description, start\n"
    "            language, the languages offered when it was chosen, and its medium\n"
    "  language  chooses the start language of the card NAME among LANGS (two\n"
    "            characters each, e.g. CZEN or CZ,EN; default: the card's last offer).\n"
    "            One language is taken without asking; otherwise the user is asked\n"
    "            when the offer differs from the last one, or always with --force.\n"
    "            Only one program asks at a time: the others wait (event 1001).\n"
    "Answers are read from standard input, one line each; end of input cancels.\n";

std::string Utf8(const std::string& ansi) { return AnsiToUtf8(ansi); }

// Pads every cell but the last to its column width plus two spaces, then strips trailing spaces.
// Widths are counted in ANSI bytes before the conversion to UTF-8. For example, widths {4, 11} put
// two spaces after "Name".
void PrintRow(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    line += cells[i];
    if (i + 1 < cells.size()) line += std::string(widths[i] - cells[i].size() + 2, ' ');
  }
  line.erase(line.find_last_not_of(' ') + 1);
  std::printf("%s\n", Utf8(line).c_str());
}

// Cards that cannot be read are reported with their file.
int LoadIndex(TCardIndex& index) {
  try {
    return index.Count();
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& error) {
    const std::string& card = index.LoadFailure();
    if (card.empty() || std::string(error.what()).find(card) != std::string::npos) throw;
    throw Exception(card + ": " + error.what());
  }
}

void List(TCardIndex& index) {
  const int count = LoadIndex(index);
  if (count == 0) {
    std::printf("no book cards in %s\n", Utf8(index.CardFolder()).c_str());
    return;
  }
  std::vector<std::vector<std::string>> rows = {{"Name", "Description", "Language", "Last", "Medium"}};
  for (int i = 0; i < count; ++i) {
    const TBookCard& card = index.Cards(i);
    rows.push_back({card.Name(), card.Description, card.Language, card.LastLanguages, card.MediumId});
  }
  // Each column is as wide as its longest cell, the header included.
  std::vector<std::size_t> widths(rows[0].size(), 0);
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  for (const auto& row : rows) PrintRow(row, widths);
}

// Two characters each, run together ("CZEN") or apart ("CZ,EN" as the builder writes them).
std::vector<std::string> SplitLanguages(const std::string& languages) {
  std::vector<std::string> list;
  std::string pending;
  for (const char c : languages) {
    if (c == ',' || c == ';' || c == ' ') {
      pending.clear();
      continue;
    }
    pending += c;
    if (pending.size() == 2) {
      list.push_back(pending);
      pending.clear();
    }
  }
  return list;
}

// Asks on the console: a number or a language of the offer; Enter keeps the
// current language when it is offered, else takes the first; "c" or the end of
// input cancels.
std::string AskLanguage(TBookCard& card, const std::string& languages) {
  const std::vector<std::string> offered = SplitLanguages(languages);
  if (offered.empty()) throw Exception(Format("No languages are offered for %s", card.Name()));
  // The preset is the card's current language when it is offered, otherwise the first one offered.
  std::string preset = offered[0];
  for (const std::string& language : offered)
    if (language == card.Language) preset = language;
  std::printf("Start language of %s (%s):\n", Utf8(card.Name()).c_str(), Utf8(card.Description).c_str());
  for (std::size_t i = 0; i < offered.size(); ++i)
    std::printf(" %s %zu. %s\n", offered[i] == preset ? "*" : " ", i + 1, Utf8(offered[i]).c_str());
  for (;;) {
    std::printf("Answer (number or language, Enter = %s, c = Cancel): ", Utf8(preset).c_str());
    std::fflush(stdout);
    std::string line;
    if (!std::getline(std::cin, line)) {
      std::printf("\n");
      throw EAbort();
    }
    // A line ended by CRLF still matches.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!::isatty(STDIN_FILENO)) std::printf("%s\n", line.c_str());  // a piped answer shows after its prompt
    // The answer is compared in the card's code page, as the languages are.
    line = platform::Utf8ToAnsi(line);
    if (line == "c" || line == "C") throw EAbort();
    if (line.empty()) return preset;
    // Accepts a 1-based number or a language with case ignored. Anything else prints a message and
    // asks again.
    for (std::size_t i = 0; i < offered.size(); ++i)
      if (line == std::to_string(i + 1) || SameText(line, offered[i])) return offered[i];
    std::printf("Not one of the offered languages: %s\n", Utf8(line).c_str());
  }
}

void Language(TCardIndex& index, const std::string& name, std::string languages, bool force) {
  // The index is loaded before GetBookCard looks up the card.
  LoadIndex(index);
  if (languages.empty()) languages = index.GetBookCard(name).LastLanguages;
  // Both handlers are set before StartLanguage, which may ask or wait.
  index.OnChooseLanguage = AskLanguage;
  index.OnWaitForLock = [] {
    std::fprintf(stderr, "runcards: another program is choosing a start language; waiting\n");
    std::fflush(stderr);
  };
  const std::string chosen = index.StartLanguage(name, languages, force, true);
  std::printf("%s: start language %s\n", Utf8(index.GetBookCard(name).Name()).c_str(), Utf8(chosen).c_str());
}

void Run(const std::vector<std::string>& rawArgs) {
  std::vector<std::string> args;
  std::string base;
  bool force = false;
  // Each argument is converted from UTF-8 to the code page before it is compared. --force and
  // --base are accepted anywhere, and every other argument is positional.
  for (std::size_t i = 0; i < rawArgs.size(); ++i) {
    const std::string arg = platform::Utf8ToAnsi(rawArgs[i]);
    if (arg == "--force") {
      force = true;
    } else if (arg == "--base") {
      if (++i == rawArgs.size()) throw TUsage{"--base takes a BASE"};
      base = platform::Utf8ToAnsi(rawArgs[i]);
    } else if (arg.rfind("--", 0) == 0) {
      throw TUsage{Format("unknown option %s", arg)};
    } else {
      args.push_back(arg);
    }
  }
  if (args.empty()) throw TUsage{"a command is missing"};
  const std::string& command = args[0];
  if (command == "list") {
    if (force) throw TUsage{"--force belongs to language"};
    // For list, BASE can come as a positional argument or through --base, but not both.
    if (args.size() > 2) throw TUsage{"list takes one BASE at most"};
    if (args.size() == 2) {
      if (!base.empty()) throw TUsage{"BASE is given twice"};
      base = args[1];
    }
  } else if (command == "language") {
    if (args.size() < 2) throw TUsage{"language needs the NAME of a card"};
    if (args.size() > 3) throw TUsage{"language takes NAME and LANGS only"};
  } else {
    throw TUsage{Format("unknown command %s", command)};
  }
  // Usage is fully checked before any class is registered or any card folder is touched.
  RegisterDataSourceClasses();
  // Without BASE, the shared folder is used; a given BASE is made absolute first.
  TCardIndex index(base.empty() ? SharedDirectory() : platform::FullPathName(base));
  if (command == "list") List(index);
  else Language(index, args[1], args.size() == 3 ? args[2] : "", force);
}

} // namespace

int main(int argc, char** argv) { return run::RunTool("runcards", Help, argc, argv, Run); }
