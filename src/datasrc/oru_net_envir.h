// The network environment: "OruNet.ini" beside a course layout copied to a network
// disk tells the installed applications where the shared data and the users'
// folders lie. Despite its extension the file is an object text of one TOruNetEnvir.
#pragma once

#include <string>

#include "base/component.h"
#include "base/string_list.h"

namespace run {

enum TBooleanEx { be_None, be_False, be_True };
const TEnumInfo& BooleanExEnum();

class TOruNetEnvir : public TComponent {
  RUN_CLASS(TOruNetEnvir)
public:
  using TComponent::TComponent;

  std::string BasicPath;
  std::string VolumeLabel;
  std::string CourseVolumeLabel;  // volume label of the course medium
  std::string CDRomPath;
  std::string NetDiskPath;  // directory of the run configuration on the network disk
  std::string NetVolLab;    // name of the folder that holds the run configuration
  std::string NetUserDir;   // the users' folder on the network disk
  TBooleanEx SupervisorMode = be_None;
  bool EnableNewUser = false;
  TStringList List;  // not streamed
};

// Copies the network environment beside a run configuration into the shared folder.
// With runConfigPath "X:\Courses\Eng\run.cfg": reads "X:\Courses\OruNet.ini" (nothing
// happens when it does not exist), sets NetDiskPath "X:\Courses\Eng\", NetVolLab
// "Eng" and NetUserDir "X:\Courses\Users\", and writes it as the shared folder's
// "OruNet.ini". A path with fewer than two "\" looks for the relative "OruNet.ini".
// Reading and class failures ("Invalid class typecast ...") pass to the caller with
// the source's name in front ("Cannot read file "%s": %s"); writing failures as the
// file layer raises them.
void CopyNetEnvironment(const std::string& runConfigPath);

} // namespace run
