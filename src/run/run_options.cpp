/*
 * Turns the program's arguments into a TCommandLine, and an answers file into TAnswers.
 * ParseCommandLine consumes leading options until the first argument that neither starts with "--"
 * nor is "-h", and takes that argument as the configuration path. ReadAnswers loads the whole file
 * and hands its text to ParseAnswers, which reads one key=value line at a time.
 */
#include "run/run_options.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "base/exception.h"
#include "base/format.h"
#include "base/text.h"

namespace run {

namespace {
// Strips spaces and tabs at both ends. An all-blank line gives an empty string, so the parser
// skips it like an empty line.
std::string Trim(const std::string &text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
} // namespace

TCommandLine ParseCommandLine(int argc, char **argv) {
  TCommandLine line;
  int i = 1;
  // Example: for "run --log a.txt D:\SETUP\run.cfg x", value() advances i past "a.txt", the loop
  // stops at D:\SETUP\run.cfg, and "x" is never read. A lone "-" or "-x" other than -h ends the
  // options and becomes the configuration.
  for (; i < argc && (std::strncmp(argv[i], "--", 2) == 0 || std::strcmp(argv[i], "-h") == 0); ++i) {
    const std::string option = argv[i];
    const auto value = [&]() -> std::string {
      // A missing or empty argument is wrong use rather than an empty path, since an empty
      // AnswersFile or LogFile means no file.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') throw EUsage(option + " needs a file");
      return argv[++i];
    };
    if (option == "--help" || option == "-h")
      line.Help = true;
    else if (option == "--console")
      line.Console = true;
    else if (option == "--unattended")
      line.Unattended = true;
    else if (option == "--dry-run")
      line.DryRun = true;
    else if (option == "--answers")
      line.AnswersFile = value();
    else if (option == "--log")
      line.LogFile = value();
    else
      throw EUsage("unknown option " + option);
  }
  // Checked after the loop, so --answers may come before or after --unattended.
  if (!line.AnswersFile.empty() && !line.Unattended) throw EUsage("--answers needs --unattended");
  if (i < argc) line.Config = argv[i];
  return line;
}

TAnswers ParseAnswers(const std::string &text, const std::string &name) {
  std::istringstream in(text);
  TAnswers answers;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Drops the CR of a CRLF line ending, since ReadAnswers reads the file in binary mode.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const std::size_t eq = trimmed.find('=');
    // A line without "=" keeps its whole trimmed text as the key and fails below as unknown. A
    // repeated application or destination keeps the last value.
    const std::string key = eq == std::string::npos ? trimmed : Trim(trimmed.substr(0, eq));
    const std::string value = eq == std::string::npos ? std::string() : Trim(trimmed.substr(eq + 1));
    if (eq != std::string::npos && SameText(key, "application"))
      answers.Application = value;
    else if (eq != std::string::npos && SameText(key, "destination"))
      answers.Destination = value;
    else if (eq != std::string::npos && SameText(key, "component"))
      answers.Components.push_back(value);
    else
      throw Exception(Format("Answers file \"%s\", line %d: unknown key \"%s\"", name, number, key));
  }
  return answers;
}

TAnswers ReadAnswers(const std::string &hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) throw Exception(Format("Cannot read the answers file \"%s\"", hostPath));
  std::ostringstream text;
  text << in.rdbuf();
  return ParseAnswers(text.str(), hostPath);
}

} // namespace run
