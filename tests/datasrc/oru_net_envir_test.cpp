/*
 * Tests CopyNetEnvironment, which is given the path of a configuration file and reads OruNet.ini
 * from the folder above that file's folder. It fills in NetDiskPath, NetVolLab and NetUserDir and
 * writes the result to C:\windows\Oru\OruNet.ini, keeping the other properties. Sources are put on
 * the host side of drive C, the call gets the Windows-style path from OnDisk, and the written text
 * is compared. The cases are a missing source, a configuration at a drive root, read failures that
 * name the file and leave no destination, and a destination that cannot be written.
 */
#include "datasrc/oru_net_envir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/exception.h"
#include "datasrc/register_datasrc.h"
#include "platform/temp_prefix.h"

namespace run {
namespace {

class NetEnvironment : public run::testing::TempPrefix {
protected:
  void SetUp() override {
    TempPrefix::SetUp();
    RegisterDataSourceClasses();
  }
  // The host file behind C:\windows\Oru\OruNet.ini.
  std::string Destination() const { return DriveC("windows/Oru/OruNet.ini"); }
};

TEST_F(NetEnvironment, FillsTheThreePathsAndKeepsTheRest) {
  struct Case {
    const char* config;
    const char* source;  // host path below drive C:
    const char* filled;
  } cases[] = {
      {"C:\\Courses\\Eng\\run.cfg", "Courses/OruNet.ini",
       "  NetDiskPath = 'C:\\Courses\\Eng\\'\r\n"
       "  NetVolLab = 'Eng'\r\n"
       "  NetUserDir = 'C:\\Courses\\Users\\'\r\n"},
      {"C:\\N\\Apps\\Course\\RUN.CFG", "N/Apps/OruNet.ini",
       "  NetDiskPath = 'C:\\N\\Apps\\Course\\'\r\n"
       "  NetVolLab = 'Course'\r\n"
       "  NetUserDir = 'C:\\N\\Apps\\Users\\'\r\n"},
  };
  for (const Case& c : cases) {
    // The old NetVolLab is replaced, and the three filled lines are written before SupervisorMode.
    WriteHost(DriveC(c.source), "object Envir: TOruNetEnvir\r\n"
                                "  NetVolLab = 'old'\r\n"
                                "  SupervisorMode = be_True\r\n"
                                "end\r\n");
    CopyNetEnvironment(OnDisk(c.config));
    EXPECT_EQ(ReadHost(Destination()), "object Envir: TOruNetEnvir\r\n" + OnDisk(c.filled) +
                                           "  SupervisorMode = be_True\r\n"
                                           "end\r\n")
        << c.config;
  }
}

TEST_F(NetEnvironment, WithoutTheSourceNothingIsWritten) {
  // A file in the configuration's own folder is not read; only the folder above counts, so nothing
  // is created under windows\Oru.
  WriteHost(DriveC("Courses/Eng/OruNet.ini"), "object TOruNetEnvir\r\nend\r\n");  // beside, not above
  CopyNetEnvironment(OnDisk("C:\\Courses\\Eng\\run.cfg"));
  EXPECT_FALSE(std::filesystem::exists(DriveC("windows/Oru")));
}

// For C:\run.cfg there is no folder above, so OruNet.ini comes from the current directory;
// NetDiskPath becomes C:\, NetUserDir the relative Users\, and no NetVolLab line is written.
TEST_F(NetEnvironment, AConfigurationInARootLooksInTheCurrentDirectory) {
  WriteHost(DriveC("cwd/OruNet.ini"), "object TOruNetEnvir\r\n  EnableNewUser = True\r\nend\r\n");
  const std::filesystem::path saved = std::filesystem::current_path();
  // The current directory belongs to the whole process, so it is put back right after the call.
  std::filesystem::current_path(DriveC("cwd"));
  CopyNetEnvironment("C:\\run.cfg"); // only the name: nothing is read beside it
  std::filesystem::current_path(saved);
  EXPECT_EQ(ReadHost(Destination()),
            "object TOruNetEnvir\r\n"
            "  NetDiskPath = 'C:\\'\r\n"
            "  NetUserDir = 'Users\\'\r\n"
            "  EnableNewUser = True\r\n"
            "end\r\n");
}

// Each bad source raises an Exception whose message starts with the source's path and then the
// reader's text; the cases are a wrong class, a named object of a wrong class, an invalid value,
// an empty file and a missing end line.
TEST_F(NetEnvironment, FailuresPassToTheCallerAndLeaveNoFile) {
  struct Case {
    const char* source;
    const char* message;
  } cases[] = {
      {"object TBookCard\r\nend\r\n", "Invalid class typecast (TBookCard is not a TOruNetEnvir)"},
      {"object Card: TBookCard\r\nend\r\n", "Invalid class typecast (TBookCard \"Card\" is not a TOruNetEnvir)"},
      {"object TOruNetEnvir\r\n  SupervisorMode = True\r\nend\r\n",
       "Error reading TOruNetEnvir.SupervisorMode: Invalid property value"},
      {"", "VMConfig.ReadObject: L.count<>1"},
      {"object TOruNetEnvir\r\n", "StreamReadConfigEx.ObjectTextToBinary"},
  };
  for (const Case& c : cases) {
    WriteHost(DriveC("Courses/OruNet.ini"), c.source);
    try {
      CopyNetEnvironment(OnDisk("C:\\Courses\\Eng\\run.cfg"));
      ADD_FAILURE() << c.source;
    } catch (const Exception& e) {
      // The file is named, so that a person can find and delete it; the reader's text follows.
      EXPECT_EQ(e.Message.rfind(OnDisk("Cannot read file \"C:\\Courses\\OruNet.ini\": ") + c.message, 0), 0u)
          << e.Message;
    }
    EXPECT_FALSE(std::filesystem::exists(Destination()));
  }
}

TEST_F(NetEnvironment, AnUnwritableDestinationRaisesTheFileError) {
  WriteHost(DriveC("Courses/OruNet.ini"), "object TOruNetEnvir\r\nend\r\n");
  // A folder at the destination path makes the write fail with the error that names the
  // destination.
  std::filesystem::create_directories(Destination());  // a folder in the file's place
  try {
    CopyNetEnvironment(OnDisk("C:\\Courses\\Eng\\run.cfg"));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, OnDisk("StringToFile: Cannot write string to file \"C:\\windows\\Oru\\OruNet.ini\""));
  }
}

} // namespace
} // namespace run
