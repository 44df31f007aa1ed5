// One download through libcurl into an open file. A connection that breaks off
// mid-body is resumed with a range request from the bytes already in the file, a
// few times with growing pauses, before the download counts as failed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/url.h"

namespace run::platform::posix {

// Downloads url into fd, an empty file open for reading and writing. Gives 0 or an
// HRESULT of platform/url.h, and then libcurl's words for the failure in reason.
std::uint32_t CurlDownload(const std::string& url, int fd, BindStatusCallback* callback, std::string& reason);

// The first byte position of a "Content-Range: bytes A-B/T" header line (any case),
// or -1 for any other line.
long long ContentRangeStart(std::string_view line);

} // namespace run::platform::posix
