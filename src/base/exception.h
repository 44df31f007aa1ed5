// Failures of the system: one base class carrying the system's message, and the
// silent abort that every top level lets pass without a further message.
#pragma once

#include <exception>
#include <string>

namespace run {

class Exception : public std::exception {
public:
  explicit Exception(std::string message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  std::string Message;
};

// A user's cancel, or an error already shown to the user: ends the run quietly.
class EAbort : public Exception {
public:
  EAbort() : Exception("Operation aborted") {}
};

// Stream reads and writes that could not transfer what was asked, and files that
// could not be opened; Cause is the system's reason where one is known ("There is
// not enough space on the disk."), and follows the message after ": ".
class EStreamError : public Exception {
public:
  explicit EStreamError(const std::string& message, std::string cause = {})
      : Exception(cause.empty() ? message : message + ": " + cause), Cause(std::move(cause)) {}
  std::string Cause;
};

// Object texts and binary object forms that cannot be read.
class EReadError : public Exception {
  using Exception::Exception;
};

// A file-system operation of the runtime that failed; the message is the runtime's
// text for the system error code ("I/O error 145").
class EInOutError : public Exception {
public:
  EInOutError(std::string message, unsigned code) : Exception(std::move(message)), ErrorCode(code) {}
  unsigned ErrorCode;
};

// A text that does not convert to the number asked for.
class EConvertError : public Exception {
  using Exception::Exception;
};

} // namespace run
