// The runcards command, run as a process in a test prefix.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/temp_prefix.h"

// The test's environment, passed to the child so it sees the same variables.
extern char** environ;

namespace run {
namespace {

// The runcards program built beside the tests; SetUp fails the test if it is absent.
const std::string Runcards = RUN_BINARY_DIR "/runcards";

// A runcards process whose input the test writes and whose output and errors go
// to files of the prefix.
class TRuncardsProcess {
public:
  // Stdin is the read end of a new pipe whose write end the test keeps; the child closes its copy
  // of the write end, so it reads end of input once the test closes its own; stdout and stderr go
  // to name.out and name.err under dir.
  TRuncardsProcess(const std::string& dir, const std::string& name, std::vector<std::string> args)
      : FOut(dir + "/" + name + ".out"), FErr(dir + "/" + name + ".err") {
    int input[2];
    EXPECT_EQ(::pipe(input), 0);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    ::posix_spawn_file_actions_addclose(&actions, input[1]);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, FOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, FErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // argv[0] is the program path, followed by the test's arguments and a null pointer that ends
    // the list.
    args.insert(args.begin(), Runcards);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    EXPECT_EQ(::posix_spawn(&FPid, Runcards.c_str(), &actions, nullptr, argv.data(), environ), 0);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    FInput = input[1];
  }
  // A process not yet waited for is killed and reaped after its input is closed, so a failing test
  // leaves no runcards process running.
  ~TRuncardsProcess() {
    if (FInput >= 0) ::close(FInput);
    if (FPid > 0) {
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, nullptr, 0);
    }
  }

  std::string Out() const { return ReadFile(FOut); }
  std::string Err() const { return ReadFile(FErr); }

  // Waits up to ten seconds until the text shows in the output or errors.
  bool Shows(const std::string& text) const {
    for (int i = 0; i < 1000; ++i) {
      if (Out().find(text) != std::string::npos || Err().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // The input is closed after the line, so the child sees end of input next; FInput becomes -1,
  // leaving no descriptor for a second answer.
  void Answer(const std::string& line) {
    EXPECT_EQ(::write(FInput, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    ::close(FInput);
    FInput = -1;
  }
  // Gives the exit code, or -1 if the child ended by a signal; FPid is cleared so the destructor
  // sends no kill.
  int Wait() {
    int status = 0;
    ::waitpid(FPid, &status, 0);
    FPid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

private:
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string FOut, FErr;
  pid_t FPid = -1;
  int FInput = -1;
};

class RuncardsCommand : public testing::TempPrefix {
protected:
  void SetUp() override {
    TempPrefix::SetUp();
    ASSERT_TRUE(std::filesystem::exists(Runcards)) << "runcards is missing: build every target";
  }
  void PutCard(const std::string& file, const std::string& text) {
    WriteHost(DriveC("windows/Oru/OruMnger/BookCard/" + file), text);
  }
  // Runs runcards to its end with no input.
  int Run(std::vector<std::string> args) {
    TRuncardsProcess process(Prefix, "run", std::move(args));
    process.Answer("");
    const int code = process.Wait();
    Out = process.Out();
    Err = process.Err();
    return code;
  }
  std::string Out, Err;
};

// Plain list reads the cards under C:\windows\Oru\, leaves eng.txt out, shows only the name of a
// card without other values and pads each column to its widest entry; a host directory as base
// also works, and a base without a card folder prints a message and exits 0.
TEST_F(RuncardsCommand, ListsTheCardsOfTheSharedFolderOrOfBase) {
  PutCard("eng.A01", "object English: TBookCard\r\n  Description = 'English for Beginners'\r\n"
                     "  Language = 'EN'\r\n  LastLanguages = 'CZEN'\r\n  MediumId = 'ENG1'\r\nend\r\n");
  PutCard("eng.txt", "not a card");
  PutCard("fra.b", "object French: TBookCard\r\nend\r\n");
  ASSERT_EQ(Run({"list"}), 0) << Err;
  EXPECT_EQ(Out, "Name     Description            Language  Last  Medium\n"
                 "English  English for Beginners  EN        CZEN  ENG1\n"
                 "French\n");
  EXPECT_EQ(Run({"list", Prefix + "/drive_c/windows/Oru"}), 0) << Err;
  EXPECT_EQ(Run({"list", "C:\\nowhere"}), 0);
  EXPECT_EQ(Out, "no book cards in C:\\nowhere\\OruMnger\\BookCard\\\n");
}

// An unreadable card makes list exit 1 with the file named; wrong argument counts, unknown options
// and options before the command exit 2 with a hint to --help, which prints the usage and exits 0.
TEST_F(RuncardsCommand, FailuresNameTheCardAndWrongUseGivesTwo) {
  PutCard("bad.a", "object Broken: TBookCard\r\n");
  EXPECT_EQ(Run({"list"}), 1);
  EXPECT_EQ(Err, "runcards: Cannot read file \"C:\\windows\\Oru\\OruMnger\\BookCard\\bad.a\": Invalid stream format\n");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {"show"}, {"language"}, {"language", "X", "CZ", "EN"}, {"list", "a", "b"},
                                             {"list", "--force"}, {"--verbose", "list"}}) {
    EXPECT_EQ(Run(args), 2) << Err;
    EXPECT_NE(Err.find("(see runcards --help)"), std::string::npos) << Err;
  }
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_EQ(Out.rfind("usage: runcards list", 0), 0u);
}

// The first process is asking and holds the question; the forced second one only reports that it
// is waiting until the first answers 2, which picks EN from CZEN, and then its answer de gives DE
// and stores the longer offer CZENDE.
TEST_F(RuncardsCommand, TwoProgramsDoNotAskForALanguageAtTheSameTime) {
  PutCard("eng.a", "object English: TBookCard\r\nend\r\n");
  TRuncardsProcess first(Prefix, "first", {"language", "English", "CZEN"});
  ASSERT_TRUE(first.Shows("Answer (")) << first.Err();
  TRuncardsProcess second(Prefix, "second", {"language", "English", "CZENDE", "--force"});
  ASSERT_TRUE(second.Shows("waiting")) << second.Out();
  // The pause gives the second process time to ask too early; its output must still be empty, so
  // its waiting notice went to the error file.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(second.Out(), "");

  first.Answer("2\n");
  EXPECT_EQ(first.Wait(), 0) << first.Err();
  EXPECT_NE(first.Out().find("English: start language EN"), std::string::npos);
  ASSERT_TRUE(second.Shows("Answer (")) << second.Err();
  second.Answer("de\n");
  EXPECT_EQ(second.Wait(), 0) << second.Err();
  EXPECT_NE(second.Out().find("English: start language DE"), std::string::npos);

  const std::string card = ReadHost(DriveC("windows/Oru/OruMnger/BookCard/eng.a"));
  EXPECT_NE(card.find("Language = 'DE'"), std::string::npos) << card;
  EXPECT_NE(card.find("LastLanguages = 'CZENDE'"), std::string::npos) << card;
  // The end of input cancels: nothing changes.
  EXPECT_EQ(Run({"language", "English", "--force"}), 1);
  EXPECT_NE(Err.find("runcards: aborted"), std::string::npos);
  EXPECT_EQ(Run({"language", "Spanish"}), 1);
  EXPECT_EQ(Err, "runcards: TCardIndex.GetBookCard: Cannot find BookCard - Spanish\n");
}

} // namespace
} // namespace run
