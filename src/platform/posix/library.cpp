#include "platform/library.h"

#include <dlfcn.h>

#include "platform/error.h"
#include "platform/posix/error.h"
#include "platform/posix/prefix.h"

namespace run::platform {

LibHandle LibraryLoad(const std::string& path) {
  std::string host;
  // Returns 0 whether the mapping or dlopen fails.
  if (!posix::MapPath(path, host)) return 0;
  void* library = ::dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
  // dlerror's text is recorded so that LastErrorText gives the loader's own reason.
  if (!library) posix::Fail(errModNotFound, ::dlerror());
  return reinterpret_cast<LibHandle>(library);
}

void* LibraryProc(LibHandle library, const char* name) {
  void* proc = ::dlsym(reinterpret_cast<void*>(library), name);
  if (!proc) posix::Fail(errProcNotFound);
  return proc;
}

void LibraryFree(LibHandle library) {
  // A zero handle, as a failed load returns, is ignored.
  if (library) ::dlclose(reinterpret_cast<void*>(library));
}

} // namespace run::platform
