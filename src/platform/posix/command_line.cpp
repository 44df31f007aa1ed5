/*
 * Splits a Windows command line into arguments by CommandLineToArgv's rules, and finds which
 * leading part of it names a program on the host. SplitProgram takes a quoted name as written.
 * Otherwise it tries ever longer prefixes ending at blanks until FindProgram finds a file.
 * FindProgram maps Windows paths through MapPath, and searches for bare names in the system
 * directory, then the Windows directory, then the host's PATH.
 */
#include "platform/posix/command_line.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/paths.h"
#include "platform/posix/prefix.h"

namespace run::platform::posix {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsFile(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A path counts only when it maps to a host path naming a regular file; a directory of that name
// fails.
bool FindFile(const std::string& path, std::string& host) { return MapPath(path, host) && IsFile(host); }

// A program name as Windows looks for it: ".exe" is tried first when the name has
// no extension; a bare name is searched in the usual directories.
bool FindProgram(const std::string& name, std::string& host) {
  // A drive, slash or backslash makes the name a path, which is tried only where it points. For
  // example, "C:\tools\setup" tries "C:\tools\setup.exe" and then "C:\tools\setup".
  const std::size_t slash = name.find_last_of("\\/:");
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  std::vector<std::string> names;
  // The extension test looks at base alone, so a dot in a directory name, as in "C:\a.b\setup",
  // still lets ".exe" be tried.
  if (base.find('.') == std::string::npos) names.push_back(name + ".exe");
  names.push_back(name);
  for (const std::string& candidate : names) {
    if (slash != std::string::npos) {
      if (FindFile(candidate, host)) return true;
      continue;
    }
    for (const std::string& dir : {SystemDirectory(), WindowsDirectory()})
      if (FindFile(dir + "\\" + candidate, host)) return true;
    const char* path = std::getenv("PATH");
    // PATH entries are host directories, so a match sets host directly without MapPath; empty
    // entries, such as between "::", are skipped.
    for (std::string dirs = path ? path : ""; !dirs.empty();) {
      const std::size_t colon = dirs.find(':');
      const std::string dir = dirs.substr(0, colon);
      dirs = colon == std::string::npos ? "" : dirs.substr(colon + 1);
      if (!dir.empty() && IsFile(dir + "/" + candidate)) {
        host = dir + "/" + candidate;
        return true;
      }
    }
  }
  return false;
}

} // namespace

std::vector<std::string> SplitArguments(const std::string& text) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  for (;;) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) return arguments;
    std::string argument;
    bool quoted = false;
    for (; i < text.size() && (quoted || !IsBlank(text[i])); ++i) {
      if (text[i] == '\\') {
        std::size_t count = 0;
        while (i < text.size() && text[i] == '\\') ++count, ++i;
        if (i < text.size() && text[i] == '"') {
          argument.append(count / 2, '\\');
          if (count % 2 == 0) {
            quoted = !quoted;
          } else {
            argument += '"';
          }
        } else {
          argument.append(count, '\\');
          // This steps back so the loop's ++i lands on the character that ended the backslash run,
          // instead of skipping it.
          --i;
        }
      } else if (text[i] == '"') {
        // Quoted parts may hold blanks and join the text around them into one argument, so ""
        // alone gives an empty argument.
        quoted = !quoted;
      } else {
        argument += text[i];
      }
    }
    arguments.push_back(argument);
  }
}

void SplitProgram(const std::string& commandLine, std::string& program, std::string& rest, std::string& host) {
  std::size_t start = 0;
  while (start < commandLine.size() && IsBlank(commandLine[start])) ++start;
  host.clear();
  // The name runs up to the closing quote, or to the end of the line when the quote is unclosed;
  // no prefixes are tried.
  if (start < commandLine.size() && commandLine[start] == '"') {
    const std::size_t close = commandLine.find('"', start + 1);
    program = commandLine.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
    rest = close == std::string::npos ? "" : commandLine.substr(close + 1);
    if (!FindProgram(program, host)) host.clear();
    return;
  }
  // Unquoted: "C:\Program Files\x.exe a" tries "C:\Program", then "C:\Program Files\x.exe".
  for (std::size_t end = start; end <= commandLine.size(); ++end) {
    if (end < commandLine.size() && !IsBlank(commandLine[end])) continue;
    // This is reached only when the line is empty or all blanks, since start is otherwise a
    // non-blank character.
    if (end == start) continue;
    program = commandLine.substr(start, end - start);
    rest = commandLine.substr(end);
    if (FindProgram(program, host)) return;
  }
  // When no prefix names a file, the first blank-delimited word is the program and host stays
  // empty.
  host.clear();
  const std::size_t end = commandLine.find_first_of(" \t", start);
  program = commandLine.substr(start, end == std::string::npos ? std::string::npos : end - start);
  rest = end == std::string::npos ? "" : commandLine.substr(end);
}

} // namespace run::platform::posix
