// A machine for the media runtimes in a temporary prefix: its sound devices and COM
// classes, a stand-in for wine that runs a Windows program as a shell script, and a
// setup program that records how it was started.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "base/format.h"
#include "platform/registry.h"
#include "platform/temp_prefix.h"

namespace run::testing {

// DirectShow's filter graph, the multimedia stream and the capture graph builder,
// each with the interface the detection asks for.
inline const std::string MediaComponents =
    "{E436EBB3-524F-11CE-9F53-0020AF0BA770} {56A868A9-0AD4-11CE-B03A-0020AF0BA770}\n"
    "{49C47CE5-9BA4-11D0-8212-00C04FC32C45} {BEBE595C-9A6F-11D0-8FDE-00C04FD9189D}\n"
    "{BF87B6E1-8C27-11D0-B3F0-00AA003761C5} {93E5A4E0-2D50-11D2-ABFA-00A0C9C6E38D}\n";
// The Media Player control.
inline const std::string MediaPlayer = "{22D6F312-B0F6-11D0-94AB-0080C74C7E95}\n";

// The prefix's sound devices (nullptr: no sound driver) and its COM class table.
inline void Machine(const std::string &prefix, const char *sound, const std::string &classes) {
  std::filesystem::remove(prefix + "/run/sound");
  if (sound) TempPrefix::WriteHost(prefix + "/run/sound", std::string(sound) + "\n");
  TempPrefix::WriteHost(prefix + "/run/com-classes", classes);
}

// A setup program: appends its name and arguments to <prefix>/setup.log, then takes
// its time.
inline std::string SetupScript(const std::string &prefix, double seconds) {
  return Format("echo \"$(basename \"$0\") $*\" | sed 's/ $//' >> '%s/setup.log'\nsleep %g\n", prefix, seconds);
}

inline std::string SetupLog(const std::string &prefix) { return TempPrefix::ReadHost(prefix + "/setup.log"); }

// A string value of HKEY_LOCAL_MACHINE, or "<missing>".
inline std::string RegistryValue(const std::string &subKey, const std::string &name) {
  platform::RegKey key = 0;
  std::string value = "<missing>";
  if (platform::RegistryOpenKey(platform::RootKey::LocalMachine, subKey, key) != 0) return value;
  platform::RegistryGetString(key, name, value);
  platform::RegistryCloseKey(key);
  return value;
}

// While it lives, <prefix>/bin/wine comes first on PATH and runs the Windows program
// it is given as a shell script; processes started meanwhile inherit it.
class TWineStandIn {
public:
  explicit TWineStandIn(const std::string &prefix) {
    if (const char *path = std::getenv("PATH")) FSavedPath = path;
    TempPrefix::WriteHost(prefix + "/bin/wine", "#!/bin/sh\nexec /bin/sh \"$@\"\n");
    ::chmod((prefix + "/bin/wine").c_str(), 0755);
    ::setenv("PATH", (prefix + "/bin:" + FSavedPath).c_str(), 1);
  }
  ~TWineStandIn() { ::setenv("PATH", FSavedPath.c_str(), 1); }
  TWineStandIn(const TWineStandIn &) = delete;
  TWineStandIn &operator=(const TWineStandIn &) = delete;

private:
  std::string FSavedPath;
};

} // namespace run::testing
