// The runobj command on small object files of every form, on damaged ones, and on the
// sample medium of examples/course built with runbuild.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/stream.h"
#include "compress/packed_stream.h"
#include "platform/temp_prefix.h"
#include "tool_command.h"

namespace run {
namespace {

using TResult = testing::TCommandResult;

// CRLF object text with one top-level object holding one child, which check reports as 1 object
// block, 2 objects.
const std::string GoodText = "object Form1: TForm\r\n"
                             "  Caption = 'Hello'\r\n"
                             "  object Panel1: TPanel\r\n"
                             "    Tag = 5\r\n"
                             "  end\r\n"
                             "end\r\n";

class RunobjCommand : public testing::TempPrefix {
protected:
  void SetUp() override {
    TempPrefix::SetUp();
    // Both tools must be built; runbuild is needed to build the sample medium.
    for (const char *program : {"runobj", "runbuild"})
      ASSERT_TRUE(std::filesystem::exists(std::string(RUN_BINARY_DIR "/") + program))
          << program << " is missing: build every target";
  }

  // Runs runobj; args are joined with blanks, each quoted.
  static TResult Runobj(std::initializer_list<std::string> args, bool withErrors = true) {
    std::string line;
    // Each argument is wrapped in single quotes so that blanks and backslashes in paths reach
    // runobj as one argument.
    for (const std::string &arg : args) line += " '" + arg + "'";
    return testing::RunCommand("runobj", line, "", withErrors);
  }

  // A file below drive C: with the bytes; its host path.
  std::string Put(const std::string &name, const std::string &bytes) const {
    // Writes the bytes to the host file behind the C: path and returns that host path.
    WriteHost(DriveC(name), bytes);
    return DriveC(name);
  }

  // Packs plain bytes with PackStream, giving the framed form that runobj must unpack before
  // parsing.
  static std::string Framed(const std::string &plain) {
    TMemoryStream in(plain), out;
    PackStream(in, out);
    return out.Bytes();
  }

  // The object text of a binary form: its signature, then records.
  std::string BinaryOf(const std::string &text) {
    // Makes the binary form with runobj itself, so a failing binary command shows up in every test
    // that uses it.
    const std::string in = Put("in.txt", text), out = DriveC("out.bin");
    EXPECT_EQ(Runobj({"binary", in, out}).ExitCode, 0);
    return ReadHost(out);
  }
};

// Each misuse must exit with code 2 and exactly one line: "runobj: ", the reason, then the pointer
// to --help.
TEST_F(RunobjCommand, RefusesBadUseWithOneLine) {
  const std::string file = Put("a.txt", GoodText);
  const struct {
    std::vector<std::string> Args;
    std::string Output;
  } cases[] = {
      {{}, "a command is needed"},
      {{"show", file}, "unknown command \"show\""},
      {{"check"}, "check takes one FILE or more"},
      {{"text"}, "text takes FILE and an optional OUT"},
      {{"text", file, "b", "c"}, "text takes FILE and an optional OUT"},
      {{"text", file, "--data"}, "--data takes a DIR"},
      {{"binary", file}, "binary takes FILE and OUT"},
      {{"binary", file, "x", "--data", "d"}, "unknown option --data"},
      {{"diff", file}, "diff takes A and B"},
      {{"check", "--all", file}, "unknown option --all"},
  };
  // The line is built by hand because the cases hold vectors and Runobj takes an initializer list;
  // with no arguments the line stays empty.
  for (const auto &c : cases) {
    std::string line;
    for (const std::string &arg : c.Args) line += " '" + arg + "'";
    const TResult result = testing::RunCommand("runobj", line);
    EXPECT_EQ(result.ExitCode, 2) << line;
    EXPECT_EQ(result.Output, "runobj: " + c.Output + " (see runobj --help)\n") << line;
  }
  const TResult help = Runobj({"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  // rfind at position 0 returns 0 only when the help text starts with the usage line.
  EXPECT_EQ(help.Output.rfind("usage: runobj check FILE...", 0), 0u);
}

// A damaged file of each kind: the message names the file and the place, and no
// output file is left (an older one stays as it was).
class DamagedFiles : public RunobjCommand {
protected:
  // Each entry pairs a damaged file with the place and reason that runobj must report for it.
  void SetUp() override {
    RunobjCommand::SetUp();
    const std::string binary = BinaryOf(GoodText);
    Files = {
        {Put("text.txt", "object A: T\r\n  B = 1\r\n  C = 'open\r\nend\r\n"),
         "line 3, column 7: Invalid string constant"},
        {Put("cut.bin", binary.substr(0, 30)), "offset 24: Stream read error"},
        {Put("value.bin", binary.substr(0, 24) + "\x63" + binary.substr(25)), "offset 24: Invalid property value"},
        {Put("framed.txt", Framed(std::string(1500, ' ') + "object A: T\r\n  B = ?\r\nend\r\n")),
         "line 2, column 7 of the unpacked data: Invalid property value"},
        {Put("packing.bin", Framed(binary + std::string(1200, '\0')).substr(0, 40)),
         "framed data, after 32 unpacked bytes: PKWareError \"ABORT\""},
    };
  }
  // Each entry holds a path and the message runobj must give for it after "runobj: <path>: ".
  std::vector<std::pair<std::string, std::string>> Files;  // path, where and what
};

TEST_F(DamagedFiles, AreReportedWithTheirPlaceAndLeaveNoOutput) {
  const std::string out = DriveC("out.txt"), old = DriveC("old.txt");
  // A file that exists beforehand checks that a failed conversion leaves an earlier output
  // untouched.
  WriteHost(old, "older output");
  for (const auto &[path, message] : Files) {
    SCOPED_TRACE(path);
    const std::string expected = "runobj: " + path + ": " + message + "\n";
    for (const char *command : {"text", "binary"}) {
      TResult result = Runobj({command, path, out});
      EXPECT_EQ(result.ExitCode, 1);
      EXPECT_EQ(result.Output, expected);
      // After a failure, no output file may be created where none existed.
      EXPECT_FALSE(std::filesystem::exists(out));
      result = Runobj({command, path, old});
      EXPECT_EQ(result.ExitCode, 1);
      EXPECT_EQ(ReadHost(old), "older output");
    }
    // diff reads both files, so a damaged file gives the same one-line message there.
    EXPECT_EQ(Runobj({"diff", path, path}).Output, expected);
  }
  // No file with a .tmp extension may remain in C: after all the failed runs.
  for (const auto &entry : std::filesystem::directory_iterator(DriveC()))
    EXPECT_NE(entry.path().extension(), ".tmp") << "a temporary file left";
}

TEST_F(DamagedFiles, CheckGivesOneLineForEachFileAndFailsWhenOneFails) {
  const std::string good = Put("good.txt", GoodText);
  const std::string binary = Put("good.bin", BinaryOf(GoodText));
  // This framed binary form holds two top-level blocks, A and Form1, and three objects in all: A,
  // Form1 and Panel1. The 1500-character string makes the packed part large.
  const std::string framed = Put("framed.bin", Framed(BinaryOf("object A: T\r\n  S = '" + std::string(1500, 'x') + "'\r\nend\r\n" + GoodText)));
  // Every file is good, so check exits 0 with one OK line per file, naming its form and counts.
  TResult result = Runobj({"check", good, binary, framed}, false);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Output, good + ": OK, object text, 1 object block, 2 objects\n" + binary +
                               ": OK, binary object form, 1 object block, 2 objects\n" + framed +
                               ": OK, framed binary object form, 2 object blocks, 3 objects\n");

  // Later runs mix one good file, the five damaged ones and a missing one: 7 files, of which 6
  // fail. A summary line follows, and the exit code is 1.
  std::string expected = good + ": OK, object text, 1 object block, 2 objects\n";
  std::vector<std::string> args = {"check", good};
  for (const auto &[path, message] : Files) {
    args.push_back(path);
    expected += path + ": " + message + "\n";
  }
  // A path that does not exist fails with the system's message, like the damaged files.
  args.push_back(DriveC("none.txt"));
  std::string line;
  for (const std::string &arg : args) line += " '" + arg + "'";
  result = testing::RunCommand("runobj", line);
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Output, expected + DriveC("none.txt") + ": Cannot open file " + DriveC("none.txt") +
                               ": The system cannot find the file specified.\n" +
                               "runobj: 6 of 7 files failed\n");
}

// Object text to binary and back is a fixed point after one cycle; the binary form
// comes back byte for byte; standard input and output work as files.
TEST_F(RunobjCommand, ConvertsBothWaysWithoutChange) {
  const std::string form = ReadHost(RUN_SOURCE_DIR "/fuzz/corpus/object_text/designer_form.txt");
  const std::string in = Put("form.dfm", form);
  const std::string bin1 = DriveC("1.bin"), text1 = DriveC("1.txt"), bin2 = DriveC("2.bin"), text2 = DriveC("2.txt");
  ASSERT_EQ(Runobj({"binary", in, bin1}).ExitCode, 0);
  ASSERT_EQ(Runobj({"text", bin1, text1}).ExitCode, 0);
  ASSERT_EQ(Runobj({"binary", text1, bin2}).ExitCode, 0);
  ASSERT_EQ(Runobj({"text", bin2, text2}).ExitCode, 0);
  // Every binary object form starts with the four-byte signature "TPF0".
  EXPECT_EQ(ReadHost(bin1).substr(0, 4), "TPF0");
  // After one text/binary cycle the second binary matches the first byte for byte, and the texts
  // match too.
  EXPECT_EQ(ReadHost(bin2), ReadHost(bin1));
  EXPECT_EQ(ReadHost(text2), ReadHost(text1));
  // Non-ASCII UTF-8 bytes in a string value must come through the text form unchanged.
  EXPECT_NE(ReadHost(text1).find("'second \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82'"), std::string::npos)
      << "UTF-8 kept byte for byte";
  // diff compares what the files say, not their form, so the object text and its binary form
  // compare equal with no output.
  EXPECT_EQ(Runobj({"diff", in, bin2}).Output, "");

  // "-" stands for standard input as FILE and standard output as OUT; here the binary form is fed
  // in through a shell redirect.
  const TResult piped = testing::RunCommand("runobj", "text - - < '" + bin1 + "'", "", false);
  EXPECT_EQ(piped.ExitCode, 0);
  EXPECT_EQ(piped.Output, ReadHost(text1));
}

// A binary form may hold what object text cannot say; text refuses it rather than
// show what would read back as something else.
TEST_F(RunobjCommand, RefusesBinaryFormsThatTextCannotSay) {
  // Builds a minimal binary form: the signature, a length byte and the class name, a zero byte,
  // the property bytes, then two zero bytes.
  const auto record = [](const std::string &className, const std::string &property) {
    return "TPF0" + std::string(1, static_cast<char>(className.size())) + className + std::string(1, '\0') +
           property + std::string(2, '\0');
  };
  const struct {
    std::string Binary;
    std::string Message;
  } cases[] = {
      {record("T", std::string("\x03" "a b\x02\x01", 6)), "T.a b: the property name \"a b\""},
      {record("T", std::string("\x03" "End\x02\x01", 6)), "T.End: the property name \"End\""},
      {record("T", std::string("\x01" "A\x07\x03" "x y", 7)), "T.A: the identifier \"x y\""},
      {record("T", std::string("\x01" "A\x0B\x02" "01\x00", 7)), "T.A: the set member \"01\""},
      {record("T", std::string("\x01" "A\x12\x01\x00\x00\x00\xC3\x00", 9)), "T.A: the wide string \"?\""},
      {record("T 1", ""), "T 1: the class name \"T 1\""},
  };
  // Each form reads cleanly, so check passes; only text refuses it. It exits 1 and leaves no
  // output file, because the text could not be read back to the same form.
  for (const auto &c : cases) {
    const std::string in = Put("odd.bin", c.Binary);
    EXPECT_EQ(Runobj({"check", in}).ExitCode, 0) << c.Message;
    const TResult result = Runobj({"text", in, DriveC("odd.txt")});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Output, "runobj: " + in + ": " + c.Message + " has no object text that reads back the same\n");
    EXPECT_FALSE(std::filesystem::exists(DriveC("odd.txt")));
  }
}

// Inside a collection item no object opens, so a block word other than "end" names a
// property there and converts like any other.
TEST_F(RunobjCommand, BlockWordsNameItemPropertiesBothWays) {
  // Inside the item, "inherited" and "Object" are property names, not block words, and must
  // survive both conversions.
  const std::string in = Put("items.txt", "object F: TForm\r\n"
                                          "  Columns = <\r\n"
                                          "    item\r\n"
                                          "      inherited = 'I='\r\n"
                                          "      Object = 2\r\n"
                                          "    end>\r\n"
                                          "end\r\n");
  const std::string bin1 = DriveC("1.bin"), text1 = DriveC("1.txt"), bin2 = DriveC("2.bin");
  ASSERT_EQ(Runobj({"binary", in, bin1}).ExitCode, 0);
  ASSERT_EQ(Runobj({"text", bin1, text1}).ExitCode, 0);
  ASSERT_EQ(Runobj({"binary", text1, bin2}).ExitCode, 0);
  // The binary made from the regenerated text matches the first binary byte for byte.
  EXPECT_EQ(ReadHost(bin2), ReadHost(bin1));
  EXPECT_NE(ReadHost(text1).find("inherited = 'I='"), std::string::npos) << ReadHost(text1);
}

TEST_F(RunobjCommand, DiffNamesTheDottedPathsThatDiffer) {
  // Compared with a, b changes Caption with a different case, changes and adds list strings,
  // changes and adds a collection item, and adds Color. It also renames Panel1's class and header,
  // adds a TDatumValue, changes Time on the other, and drops Gone.
  const std::string a = Put("a.txt", "object Form1: TForm\r\n"
                                     "  Caption = 'Old'\r\n"
                                     "  Items.Strings = ('x' 'y')\r\n"
                                     "  Columns = <item Width = 5 end>\r\n"
                                     "  object Panel1: TPanel\r\n"
                                     "    Tag = 5\r\n"
                                     "  end\r\n"
                                     "  object TDatumValue\r\n"
                                     "    Path = 'a.txt'\r\n"
                                     "    Time = 1\r\n"
                                     "  end\r\n"
                                     "  object Gone: TPanel\r\n"
                                     "  end\r\n"
                                     "end\r\n");
  const std::string b = Put("b.txt", "object Form1: TForm\r\n"
                                     "  CAPTION = 'New'\r\n"
                                     "  Items.Strings = ('x' 'z' 'w')\r\n"
                                     "  Columns = <item Width = 6 end item end>\r\n"
                                     "  Color = clRed\r\n"
                                     "  object TDatumValue\r\n"
                                     "    Path = 'b.txt'\r\n"
                                     "  end\r\n"
                                     "  object TDatumValue\r\n"
                                     "    Path = 'a.txt'\r\n"
                                     "    Time = 2\r\n"
                                     "  end\r\n"
                                     "  inherited panel1: TBevel\r\n"
                                     "    Tag = 5\r\n"
                                     "  end\r\n"
                                     "end\r\n");
  // Property and object names match without regard to case (CAPTION with Caption, panel1 with
  // Panel1), and paths use a's spelling. Unnamed TDatumValue objects are told apart by their Path
  // value. Lists and items are indexed from 0. Changes come in a's order, objects only in b come
  // last, and the summary counts the 11 lines.
  const TResult result = Runobj({"diff", a, b});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Output, "Form1.Caption: 'Old' -> 'New'\n"
                           "Form1.Items.Strings[1]: 'y' -> 'z'\n"
                           "Form1.Items.Strings[2]: (none) -> 'w'\n"
                           "Form1.Columns[0].Width: 5 -> 6\n"
                           "Form1.Columns[1]: (none) -> (item)\n"
                           "Form1.Color: (none) -> clRed\n"
                           "Form1.Panel1 class: TPanel -> TBevel\n"
                           "Form1.Panel1 header: object -> inherited\n"
                           "Form1.TDatumValue(a.txt).Time: 1 -> 2\n"
                           "Form1.Gone: (object) -> (none)\n"
                           "Form1.TDatumValue(b.txt): (none) -> (object)\n"
                           "runobj: " + a + " and " + b + " differ in 11 places\n");
}

// Member data goes to files below DIR; names that would leave it are refused.
TEST_F(RunobjCommand, GroupDataGoesBelowTheFolderOnly) {
  // Object text of a TFileGroup holding one TDatumValue per path, each with the same three data
  // bytes, which the good case reads back as "ABC".
  const auto group = [](const std::vector<std::string> &paths) {
    std::string text = "object TFileGroup\r\n  Path = 'g.grp'\r\n";
    for (const std::string &path : paths)
      text += "  object TDatumValue\r\n    Path = '" + path + "'\r\n    Data = {414243}\r\n  end\r\n";
    return text + "end\r\n";
  };
  const std::string dir = DriveC("out");
  std::filesystem::create_directories(DriveC("elsewhere"));
  std::filesystem::create_directories(dir);
  // A folder link inside DIR points at a sibling folder; writing a member through it would put a
  // file there, which each case checks never happens.
  std::filesystem::create_directory_symlink(DriveC("elsewhere"), dir + "/link");
  const struct {
    std::string Path;
    std::string Error;
  } refused[] = {
      {"..\\evil.txt", "member path \"..\\evil.txt\" steps out of its folder"},
      {"a\\..\\..\\evil.txt", "member path \"a\\..\\..\\evil.txt\" steps out of its folder"},
      {"\\evil.txt", "member path \"\\evil.txt\" is absolute"},
      {"C:\\evil.txt", "member path \"C:\\evil.txt\" names a drive or stream"},
      {"a\\\\b.txt", "member path \"a\\\\b.txt\" has an empty step"},
      {"x=../evil.txt", "member path \"../evil.txt\" steps out of its folder"},
      {"a*.txt", "member path \"a*.txt\" holds a character that file names cannot hold"},
      {"link\\evil.txt", "member path \"link\\evil.txt\": Z:"},  // then the link's path
  };
  for (const auto &c : refused) {
    SCOPED_TRACE(c.Path);
    const std::string in = Put("g.bin", BinaryOf(group({c.Path})));
    const TResult result = Runobj({"text", in, DriveC("g.txt"), "--data", dir});
    EXPECT_EQ(result.ExitCode, 1);
    // rfind at position 0 checks that the output starts with the file, the object path
    // TFileGroup.TDatumValue and the reason.
    EXPECT_EQ(result.Output.rfind("runobj: " + in + ": TFileGroup.TDatumValue: " + c.Error, 0), 0u) << result.Output;
    EXPECT_FALSE(std::filesystem::exists(DriveC("g.txt")));
    EXPECT_TRUE(std::filesystem::is_empty(DriveC("elsewhere")));
  }
  const std::string twice = Put("twice.bin", BinaryOf(group({"a.txt", "A.TXT"})));
  // Member names that differ only by case would land on the same file, so they are refused as a
  // pair.
  EXPECT_NE(Runobj({"text", twice, "--data", dir}).Output.find("two members are named \"A.TXT\""), std::string::npos);

  // Both members are written under DIR with their folders created, and their Data properties are
  // left out of the text output.
  const std::string good = Put("good.bin", BinaryOf(group({"Data\\one.txt", "src=Data\\Sub\\two.txt"})));
  const TResult result = Runobj({"text", good, DriveC("g.txt"), "--data", dir});
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  EXPECT_EQ(result.Output, "runobj: wrote the data of 2 members to " + dir + "\n");
  EXPECT_EQ(ReadHost(dir + "/Data/one.txt"), "ABC");
  EXPECT_EQ(ReadHost(dir + "/Data/Sub/two.txt"), "ABC");
  EXPECT_EQ(ReadHost(DriveC("g.txt")).find("Data ="), std::string::npos);
}

// The sample medium: every file it holds reads, converts and compares.
TEST_F(RunobjCommand, ShowsTheSampleMedium) {
  // The sample course is copied below C: and built into its medium with runbuild, so runobj sees
  // the files the medium really holds.
  std::filesystem::copy(RUN_SOURCE_DIR "/examples/course", DriveC("Course"), std::filesystem::copy_options::recursive);
  ASSERT_EQ(testing::RunCommand("runbuild", "'C:\\Course\\master.txt'").ExitCode, 0);
  const std::string medium = "C:\\Course\\Medium\\Course\\";
  const std::string config = medium + "run.cfg", lessons = medium + "Prg\\Data\\English\\lessons.grp",
                    cards = medium + "Prg\\OruMnger\\Bookcard\\bookcard.grp";
  // The five files cover all three forms: object text, binary object form and framed binary object
  // form.
  TResult result = Runobj({"check", config, lessons, cards, "C:\\Course\\master.txt", "C:\\Course\\Source\\_Editpla.a07"});
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  EXPECT_EQ(result.Output, config + ": OK, object text, 1 object block, 24 objects\n" + lessons +
                               ": OK, binary object form, 1 object block, 4 objects\n" + cards +
                               ": OK, framed binary object form, 1 object block, 5 objects\n"
                               "C:\\Course\\master.txt: OK, object text, 1 object block, 41 objects\n"
                               "C:\\Course\\Source\\_Editpla.a07: OK, object text, 1 object block, 1 object\n");

  // The configuration through the binary form and back says the same.
  ASSERT_EQ(Runobj({"binary", config, "C:\\cfg.bin"}).ExitCode, 0);
  // The configuration goes text to binary to text to binary: diff finds nothing, and the two
  // binaries are equal byte for byte.
  ASSERT_EQ(Runobj({"text", "C:\\cfg.bin", "C:\\cfg.txt"}).ExitCode, 0);
  EXPECT_EQ(Runobj({"diff", config, "C:\\cfg.bin"}).Output, "");
  ASSERT_EQ(Runobj({"binary", "C:\\cfg.txt", "C:\\cfg2.bin"}).ExitCode, 0);
  EXPECT_EQ(ReadHost(DriveC("cfg2.bin")), ReadHost(DriveC("cfg.bin")));

  // The groups' members come out as the source files and cards.
  ASSERT_EQ(Runobj({"text", lessons, "C:\\lessons.txt", "--data", "C:\\Out"}).ExitCode, 0);
  // Each lesson written out under DIR must equal its source file.
  for (const char *name : {"lesson1.txt", "lesson2.txt", "lesson3.txt"})
    EXPECT_EQ(ReadHost(DriveC("Out/Data/English/") + name), ReadHost(DriveC("Course/Source/Data/English/") + name));
  EXPECT_NE(ReadHost(DriveC("lessons.txt")).find("Path = 'Data\\English\\lesson3.txt'"), std::string::npos);
  // With "-" as OUT the text goes to standard output while member data still goes below C:\Out.
  ASSERT_EQ(Runobj({"text", cards, "-", "--data", "C:\\Out"}, false).ExitCode, 0);
  for (const char *name : {"_Editpla.a05", "_Editpla.a07", "_Editpla.a12"})
    EXPECT_EQ(ReadHost(DriveC("Out/OruMnger/Bookcard/") + name), ReadHost(DriveC("Course/Source/") + name));

  // A rebuild after one source file changed: diff names that file's item.
  WriteHost(DriveC("old.cfg"), ReadHost(DriveC("Course/Medium/Course/run.cfg")));
  // The new help text is 15 bytes ("Revised help." and CRLF), which is the DestSize the diff must
  // show.
  WriteHost(DriveC("Course/Source/Data/Common/help.txt"), "Revised help.\r\n");
  // The change time is set two days ahead so that the edited file is later than anything the first
  // build recorded.
  std::filesystem::last_write_time(DriveC("Course/Source/Data/Common/help.txt"),
                                   std::filesystem::file_time_type::clock::now() + std::chrono::hours(48));
  ASSERT_EQ(testing::RunCommand("runbuild", "'C:\\Course\\master.txt'").ExitCode, 0);
  result = Runobj({"diff", "C:\\old.cfg", config}, false);
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_NE(result.Output.find("TFilesManager.TDatumValue(Data\\Common\\help.txt).DestSize: 270 -> 15\n"),
            std::string::npos)
      << result.Output;
  // Only the start of the Time line is checked, since the new time depends on the clock.
  EXPECT_NE(result.Output.find("TFilesManager.TDatumValue(Data\\Common\\help.txt).Time: "), std::string::npos);
}

} // namespace
} // namespace run
