/*
 * Declares the streamed properties of TOruNetEnvir and copies the network environment.
 * CopyNetEnvironment splits the run configuration path at its last two backslashes and reads the
 * parent directory's "OruNet.ini" as object text. It then overwrites the three network fields from
 * that path and writes the object into the shared folder.
 */
#include "datasrc/oru_net_envir.h"

#include <memory>

#include "base/config_io.h"
#include "base/file_exists.h"
#include "base/file_utils.h"
#include "base/format.h"
#include "base/properties.h"
#include "base/shared_folder.h"

namespace run {

const TEnumInfo& BooleanExEnum() {
  static const TEnumInfo info{{"be_None", "be_False", "be_True"}};
  return info;
}

const TClassInfo& TOruNetEnvir::StaticClass() {
  static const TClassInfo info = DeclareClass<TOruNetEnvir, TComponent>("TOruNetEnvir", {
      Property("BasicPath", &TOruNetEnvir::BasicPath),
      Property("VolumeLabel", &TOruNetEnvir::VolumeLabel),
      Property("CourseVolumeLabel", &TOruNetEnvir::CourseVolumeLabel),
      Property("CDRomPath", &TOruNetEnvir::CDRomPath),
      Property("NetDiskPath", &TOruNetEnvir::NetDiskPath),
      Property("NetVolLab", &TOruNetEnvir::NetVolLab),
      Property("NetUserDir", &TOruNetEnvir::NetUserDir),
      Property("SupervisorMode", &TOruNetEnvir::SupervisorMode, BooleanExEnum(), be_None),
      Property("EnableNewUser", &TOruNetEnvir::EnableNewUser),
  });
  return info;
}

void CopyNetEnvironment(const std::string& runConfigPath) {
  const std::size_t last = runConfigPath.rfind('\\');
  // A path with no backslash, or one only at index 0, has no second one. Example
  // "X:\Courses\Eng\run.cfg": last is 14, previous is 10.
  const std::size_t previous = last == std::string::npos || last == 0 ? std::string::npos : runConfigPath.rfind('\\', last - 1);
  std::string parent, folder;
  // With fewer than two backslashes, parent and folder stay empty, so the source is the relative
  // "OruNet.ini" and NetVolLab is empty.
  if (previous != std::string::npos) {
    parent = runConfigPath.substr(0, previous + 1);
    // Example continued: parent "X:\Courses\", folder length 14 - 10 - 1 = 3, so "Eng".
    folder = runConfigPath.substr(previous + 1, last - previous - 1);
  }

  const std::string source = Format("%sOruNet.ini", parent);
  if (!FileExists(source)) return;
  const std::string text = FileToString(source);
  TReadOnlyMemoryStream stream(text.data(), text.size());
  const std::unique_ptr<TOruNetEnvir> envir = ReadingFile(source, [&] { return ReadObjectAs<TOruNetEnvir>(stream); });

  // Keeps the trailing backslash; empty when the path has no backslash.
  envir->NetDiskPath = last == std::string::npos ? "" : runConfigPath.substr(0, last + 1);
  envir->NetVolLab = folder;
  envir->NetUserDir = Format("%sUsers\\", parent);

  const std::string shared = SharedDirectory();
  // The shared folder is created first so that writing the file does not fail on a missing
  // directory.
  CreateDirPath(shared);
  StringToFile(ObjectToString(envir.get()), shared + "OruNet.ini");
}

} // namespace run
