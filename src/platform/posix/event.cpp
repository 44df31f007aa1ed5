// A named event is the file <prefix>/run/events/<name> holding "1" (signalled) or
// "0". Every process with the event open holds a shared flock on it; the event is
// new, and takes its initial state, when nobody else does, so a file left by a
// process that died never carries a stale state into a run.
#include "platform/event.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error.h"
#include "platform/posix/error.h"
#include "platform/posix/handles.h"
#include "platform/posix/prefix.h"

namespace run::platform {

namespace {

class EventObject : public posix::KernelObject {
public:
  EventObject(int fd, bool manualReset) : Fd(fd), ManualReset(manualReset) {}
  ~EventObject() override { ::close(Fd); }
  EventObject(const EventObject&) = delete;
  EventObject& operator=(const EventObject&) = delete;

  bool Signaled() override {
    char state = '0';
    if (::pread(Fd, &state, 1, 0) != 1 || state != '1') return false;
    if (!ManualReset) Store('0');  // an auto-reset event releases one waiter
    return true;
  }
  bool Store(char state) { return ::pwrite(Fd, &state, 1, 0) == 1 || posix::FailErrno(errno); }

  const int Fd;
  const bool ManualReset;
};

// Event names may hold "\" ("Global\name"); the file name may not.
std::string FileName(const std::string& name) {
  std::string file = name;
  for (char& c : file)
    if (c == '/' || c == '\\') c = '_';
  return file.empty() ? "_" : file;
}

} // namespace

Handle EventCreate(const std::string& name, bool manualReset, bool initialState) {
  const std::string path = posix::RunDir("events") + "/" + FileName(name);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    posix::FailErrno(errno);
    return NullHandle;
  }
  auto event = std::make_shared<EventObject>(fd, manualReset);
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) event->Store(initialState ? '1' : '0');
  ::flock(fd, LOCK_SH);
  return posix::AddObject(std::move(event));
}

bool EventSet(Handle event) {
  const auto object = posix::Find<EventObject>(event);
  return object ? object->Store('1') : posix::Fail(errInvalidHandle);
}

bool EventReset(Handle event) {
  const auto object = posix::Find<EventObject>(event);
  return object ? object->Store('0') : posix::Fail(errInvalidHandle);
}

} // namespace run::platform
