// The message boxes an action shows, for checking in tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace run::testing {

// Runs action and expects each of messages among the boxes it showed. The POSIX
// backend writes message boxes to standard error; on Windows they are windows, so
// there only the action runs.
inline void ExpectShown(const std::function<void()>& action, std::initializer_list<const char*> messages) {
  ::testing::internal::CaptureStderr();
  action();
  const std::string shown = ::testing::internal::GetCapturedStderr();
#ifndef _WIN32
  for (const char* message : messages) EXPECT_NE(shown.find(message), std::string::npos) << shown;
#else
  (void)messages;
#endif
}

} // namespace run::testing
