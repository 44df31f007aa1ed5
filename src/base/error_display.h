// The application's standard error display: nothing for a silent abort; otherwise a
// message box with the error icon and an OK button, captioned with the application
// title, whose text is the message with a "." appended when the message is not empty
// and its last character's code is above that of "." (so ")" and "!" get none).
#pragma once

#include <exception>
#include <string>

namespace run {

void ShowException(const std::exception& error);
// The text ShowException shows for a message.
std::string ExceptionText(const std::string& message);

// By default the program file's name up to its first ".", every letter after the
// first in lower case (RUN.EXE gives "Run").
const std::string& ApplicationTitle();
void SetApplicationTitle(const std::string& title);

} // namespace run
