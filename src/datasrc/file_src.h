// Where data comes from: local paths and web addresses (module FileSrc).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/progress.h"
#include "base/stream.h"

namespace run {

enum TSourceKind : int { sk_Unknown = 0, sk_Local = 1, sk_Url = 2 };

// 1 for a path whose second character is ":", 2 for one beginning with "http://"
// or "https://" (any case), 0 for everything else (relative paths, network shares).
int GetSourceKind(const std::string& path);
// Every "\" turned into "/".
std::string SlashPath(const std::string& path);
// A readable stream with progress reports: a TReadEventFileStream for a local path,
// UrlOpenStream of the slashed path for a URL; otherwise raises
// "FileSrc.CreateStream: Cannot create stream ("%s")".
std::unique_ptr<TStream> CreateStream(const std::string& path, std::int32_t tag, const TProgressHandler& handler);

} // namespace run
