// Where things are: the Windows directories, the program's own file, full paths.
#pragma once

#include <string>

namespace run::platform {

// Without a trailing "\", as Win32 gives them: "C:\windows", "C:\windows\system32".
std::string WindowsDirectory();
std::string SystemDirectory();
// The running program's own file as a Windows path.
std::string ModuleFileName();
// A path as Windows reads it: absolute Windows paths stay as they are; a POSIX
// absolute path ("/media/cd/run.cfg") becomes its Z: form, a relative one is taken
// from the current directory. For names given on the command line.
std::string FullPathName(const std::string& path);

} // namespace run::platform
