// A real HTTP server on 127.0.0.1 for one test (tests/datasrc/http_server.py),
// started in SetUp and stopped in TearDown, inside a temporary prefix.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/temp_prefix.h"

extern char** environ;

namespace run::testing {

class HttpServer : public TempPrefix {
protected:
  void SetUp() override {
    TempPrefix::SetUp();
    const std::string script = RUN_SOURCE_DIR "/tests/datasrc/http_server.py";
    const std::string portFile = Prefix + "/port";
    std::string python = "python3";
    const std::string files = Prefix + "/served";  // what /files/... serves
    char* argv[] = {python.data(), const_cast<char*>(script.c_str()), const_cast<char*>(portFile.c_str()),
                    const_cast<char*>(files.c_str()), nullptr};
    ASSERT_EQ(::posix_spawnp(&Server, "python3", nullptr, nullptr, argv, environ), 0) << "python3 is needed";
    for (int i = 0; i < 1000 && !std::filesystem::exists(portFile); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Port = ReadHost(portFile);
    ASSERT_FALSE(Port.empty()) << "the test HTTP server did not start";
  }

  void TearDown() override {
    if (Server > 0) {
      ::kill(Server, SIGTERM);
      ::waitpid(Server, nullptr, 0);
    }
    TempPrefix::TearDown();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + Port + path; }

  // A loopback port on which nobody listens.
  static std::string ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return std::to_string(ntohs(address.sin_port));
  }

  // The bytes the server sends for /data/N.
  static std::string Pattern(std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i % 251);
    return bytes;
  }

  pid_t Server = 0;
  std::string Port;
};

} // namespace run::testing
