// A real HTTP server on 127.0.0.1 for one test (tests/datasrc/http_server.py),
// started in SetUp and stopped in TearDown, inside a temporary prefix. Broken-off
// downloads are resumed after short pauses here.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/temp_prefix.h"

extern char** environ;

namespace run::testing {

class HttpServer : public TempPrefix {
protected:
  void SetUp() override {
    TempPrefix::SetUp();
    ::setenv("RUN_URL_RETRY_PAUSE_MS", "20", 1);
    Port = Start(Prefix + "/port", {});
  }

  void TearDown() override {
    for (const pid_t server : Servers) {
      ::kill(server, SIGTERM);
      ::waitpid(server, nullptr, 0);
    }
    TempPrefix::TearDown();
  }

  // Starts a server that writes its port to portFile and its requests to
  // portFile.log; gives the port.
  std::string Start(const std::string& portFile, std::vector<std::string> options) {
    const std::string script = RUN_SOURCE_DIR "/tests/datasrc/http_server.py";
    std::vector<std::string> args = {"python3", script, portFile, Prefix + "/served"}; // what /files/... serves
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t server = 0;
    EXPECT_EQ(::posix_spawnp(&server, "python3", nullptr, nullptr, argv.data(), environ), 0) << "python3 is needed";
    if (server <= 0) return "";
    Servers.push_back(server);
    for (int i = 0; i < 1000 && !std::filesystem::exists(portFile); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string port = ReadHost(portFile);
    EXPECT_FALSE(port.empty()) << "the test HTTP server did not start";
    return port;
  }

  // A second server speaking https, with a throw-away certificate for 127.0.0.1 made
  // now by the openssl program and left in Prefix/ca.pem; gives its base URL.
  std::string StartHttps() {
    const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                                " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                Prefix + "/key.pem' -out '" + Prefix + "/ca.pem' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the openssl program is needed";
    return "https://127.0.0.1:" + Start(Prefix + "/tls-port", {"--tls", Prefix + "/ca.pem", Prefix + "/key.pem"});
  }

  // The requests the first server had, a line each: the path and the Range header
  // ("-" without one).
  std::string Requests() const { return ReadHost(Prefix + "/port.log"); }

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

  std::vector<pid_t> Servers;
  std::string Port;
};

} // namespace run::testing
