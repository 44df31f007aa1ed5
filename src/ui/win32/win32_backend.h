// The backend on the Win32 API: every form a real window (control_windows.h).
//  - A modal run creates the form's windows, disables the thread's other windows,
//    shows the form (centred on the screen when asked), calls DoShow and runs the
//    message loop until the form has a modal result; then it destroys the windows.
//  - Enter clicks the default button, Esc the Cancel button; the close box closes
//    the form (Cancel); a form without a system menu cannot be closed by the user.
//  - Posted messages are real window messages (WM_STARTSETUP reaches the form's
//    Dispatch through the loop); a message for a form without a window waits until
//    the loop runs.
//  - Between messages the loop serves other threads' calls and fires the toolkit
//    timers; when the queue is empty it raises the application's idle event until
//    the handlers are done, then waits.
//  - An exception from a handler is shown in the standard error box and the loop
//    goes on.
// Texts are code page 1250 inside and UTF-16 at the API.
#pragma once

#include <memory>

#include "ui/backend.h"

namespace run::ui::win32 {

std::unique_ptr<TBackend> NewWin32Backend();

} // namespace run::ui::win32
