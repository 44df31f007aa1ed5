// What the person or script starting run asked for: the options before the
// configuration path, and the answers file of an unattended run.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace run {

// Wrong use of the command line (exit code 2).
class EUsage : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct TCommandLine {
  bool Help = false;
  bool Console = false; // the console's dialogs even where windows can be shown
  bool Unattended = false;
  bool DryRun = false;
  std::string AnswersFile; // host path; empty: every question takes its default
  std::string LogFile;     // host path; empty: no log
  std::optional<std::string> Config; // the first argument after the options
};

// Reads the options that come before the configuration path (which never begins
// with "--"); later arguments are ignored as they always were. Raises EUsage.
TCommandLine ParseCommandLine(int argc, char **argv);

// The answers of an unattended run, from key=value lines ("#" starts a comment):
// application (a description or data name), destination, component (repeatable).
struct TAnswers {
  std::optional<std::string> Application;
  std::optional<std::string> Destination;
  std::vector<std::string> Components;
};

// Raises an Exception naming the file and line for an unreadable file or an
// unknown key.
TAnswers ReadAnswers(const std::string &hostPath);
// The same for text read from the file called name.
TAnswers ParseAnswers(const std::string &text, const std::string &name);

} // namespace run
