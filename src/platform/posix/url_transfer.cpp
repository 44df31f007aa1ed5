#include "platform/posix/url_transfer.h"

#include <curl/curl.h>

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace run::platform::posix {

namespace {

// Resumes after the first try; the pauses before them double from the first.
constexpr int kResumes = 3;
constexpr long kFirstPauseMs = 1000;

// Where curl finds the authorities that vouch for servers: the system's store, or the
// bundle the environment names, with the variables and in the order the curl tool reads.
void TrustedAuthorities(CURL* curl) {
  const auto set = [](const char* name) -> const char* {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
  };
  if (const char* bundle = set("CURL_CA_BUNDLE")) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, bundle);
    return;
  }
  if (const char* dir = set("SSL_CERT_DIR")) curl_easy_setopt(curl, CURLOPT_CAPATH, dir);
  if (const char* file = set("SSL_CERT_FILE")) curl_easy_setopt(curl, CURLOPT_CAINFO, file);
}

long FirstPauseMs() {
  const char* value = std::getenv("RUN_URL_RETRY_PAUSE_MS");
  if (!value || !*value) return kFirstPauseMs;
  char* end = nullptr;
  const long ms = std::strtol(value, &end, 10);
  return *end == '\0' && ms >= 0 && ms <= 60000 ? ms : kFirstPauseMs;
}

struct Transfer {
  CURL* Curl = nullptr;
  int Fd = -1;
  BindStatusCallback* Callback = nullptr;
  curl_off_t Offset = 0;      // bytes in the file when this answer's body began
  curl_off_t RangeStart = -1; // where this answer's Content-Range begins
  bool BodyBegun = false;     // this answer's first byte arrived
  bool Begun = false;
  bool Aborted = false;
  curl_off_t Reported = 0;
};

std::size_t Header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line.substr(0, 5) == "HTTP/") transfer->RangeStart = -1; // a new answer (after a redirect)
  if (const long long start = ContentRangeStart(line); start >= 0) transfer->RangeStart = start;
  return size * count;
}

// Before the first byte of an answer to a range request: a server that sends the
// whole body again (200) starts the file afresh, one that sends another range than
// asked for is not trusted.
bool StartBody(Transfer& transfer) {
  transfer.BodyBegun = true;
  if (transfer.Offset == 0) return true;
  long status = 0;
  curl_easy_getinfo(transfer.Curl, CURLINFO_RESPONSE_CODE, &status);
  if (status == 206) return transfer.RangeStart == transfer.Offset;
  transfer.Offset = 0;
  return ::ftruncate(transfer.Fd, 0) == 0 && ::lseek(transfer.Fd, 0, SEEK_SET) == 0;
}

// Anything short of the whole piece makes libcurl stop with a write error.
std::size_t WriteData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  if (!transfer->BodyBegun && !StartBody(*transfer)) return 0;
  std::size_t done = 0;
  while (done < size * count) {
    const ssize_t n = ::write(transfer->Fd, data + done, size * count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::uint32_t Clamp(curl_off_t value) { return static_cast<std::uint32_t>(value < 0 ? 0 : value > 0x7FFFFFFF ? 0x7FFFFFFF : value); }

// Positions count from the start of the file, across resumes; they never go back,
// not even when a server restarts the body.
int Progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  if (!transfer->Callback || now == 0) return 0;
  const curl_off_t position = transfer->Offset + now;
  if (position <= transfer->Reported) return 0;
  transfer->Reported = position;
  const std::uint32_t status = transfer->Begun ? bsDownloadingData : bsBeginDownloadData;
  transfer->Begun = true;
  const curl_off_t whole = total > 0 ? transfer->Offset + total : 0;
  if (transfer->Callback->OnProgress(Clamp(position), Clamp(whole), status) == hrAbort) transfer->Aborted = true;
  return transfer->Aborted ? 1 : 0;
}

std::uint32_t ResultOf(CURLcode code, long httpStatus) {
  switch (code) {
    case CURLE_OK: return 0;
    case CURLE_URL_MALFORMAT: case CURLE_UNSUPPORTED_PROTOCOL: return inetInvalidUrl;
    case CURLE_COULDNT_RESOLVE_HOST: case CURLE_COULDNT_CONNECT: return inetCannotConnect;
    case CURLE_ABORTED_BY_CALLBACK: return hrAbort;
    case CURLE_HTTP_RETURNED_ERROR: return httpStatus == 404 ? inetResourceNotFound : inetDownloadFailure;
    case CURLE_PEER_FAILED_VERIFICATION: case CURLE_SSL_CACERT_BADFILE: case CURLE_SSL_ISSUER_ERROR:
      return inetInvalidCertificate;
    default: return inetDownloadFailure;
  }
}

// A connection that broke off once the server had begun to answer.
bool BrokenOff(CURLcode code, long httpStatus) {
  return (code == CURLE_PARTIAL_FILE || code == CURLE_RECV_ERROR || code == CURLE_OPERATION_TIMEDOUT) &&
         (httpStatus == 200 || httpStatus == 206);
}

} // namespace

long long ContentRangeStart(std::string_view line) {
  constexpr std::string_view name = "content-range:";
  if (line.size() < name.size() || strncasecmp(line.data(), name.data(), name.size()) != 0) return -1;
  line.remove_prefix(name.size());
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  constexpr std::string_view unit = "bytes ";
  if (line.substr(0, unit.size()) != unit) return -1;
  line.remove_prefix(unit.size());
  if (line.empty() || line.front() < '0' || line.front() > '9') return -1; // no sign
  long long start = -1;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), start);
  return error == std::errc() && end != line.data() + line.size() && *end == '-' ? start : -1;
}

std::uint32_t CurlDownload(const std::string& url, int fd, BindStatusCallback* callback, std::string& reason) {
  CURL* curl = curl_easy_init();
  if (!curl) return inetDownloadFailure;
  Transfer transfer;
  transfer.Curl = curl;
  transfer.Fd = fd;
  transfer.Callback = callback;
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A verified location never hands over to an unverified one.
  const bool secure = url.size() >= 8 && strncasecmp(url.c_str(), "https://", 8) == 0;
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  // A server that stops sending is given up after a minute below one byte a second.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  TrustedAuthorities(curl);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  CURLcode code = CURLE_OK;
  long httpStatus = 0;
  long pauseMs = FirstPauseMs();
  for (int resume = 0;; ++resume) {
    const off_t have = ::lseek(fd, 0, SEEK_END);
    if (have < 0) {
      code = CURLE_WRITE_ERROR;
      break;
    }
    transfer.Offset = have;
    transfer.BodyBegun = false;
    const std::string range = std::to_string(have) + "-";
    curl_easy_setopt(curl, CURLOPT_RANGE, have > 0 ? range.c_str() : nullptr);
    error[0] = '\0';
    code = curl_easy_perform(curl);
    // An answer without a body is checked as well: an empty 200 leaves an empty file.
    if (code == CURLE_OK && !transfer.BodyBegun && !StartBody(transfer)) code = CURLE_WRITE_ERROR;
    httpStatus = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpStatus);
    if (code == CURLE_OK || !BrokenOff(code, httpStatus) || resume == kResumes) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    pauseMs *= 2;
  }
  curl_easy_cleanup(curl);
  reason = error[0] ? error : curl_easy_strerror(code);
  return ResultOf(code, httpStatus);
}

} // namespace run::platform::posix
