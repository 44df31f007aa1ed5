// The thread's window messages. The GUI toolkit installs how pending messages are
// dispatched; ProcessMessages is the application's "process what is pending".
#pragma once

namespace run::platform {

using MessagePump = void (*)();
void SetMessagePump(MessagePump pump);
void ProcessMessages();

} // namespace run::platform
