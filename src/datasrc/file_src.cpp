/*
 * Classifies a path as local, web or unknown and opens a progress-reporting read stream to match.
 * Web addresses have their backslashes turned into slashes before they are opened.
 */
#include "datasrc/file_src.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/text.h"
#include "datasrc/read_event_stream.h"
#include "datasrc/url_load.h"

namespace run {

int GetSourceKind(const std::string& path) {
  const auto begins = [&](std::string_view scheme) {
    // The prefix is compared without regard to case, and a path shorter than the scheme never
    // matches.
    return path.size() >= scheme.size() && SameText(std::string_view(path).substr(0, scheme.size()), scheme);
  };
  if (begins("http://") || begins("https://")) return sk_Url;
  // "C:\x" is local; "\\server\share" and "data\x" stay unknown.
  if (path.size() >= 2 && path[1] == ':') return sk_Local;
  return sk_Unknown;
}

std::string SlashPath(const std::string& path) {
  std::string slashed = path;
  for (char& c : slashed)
    if (c == '\\') c = '/';
  return slashed;
}

std::unique_ptr<TStream> CreateStream(const std::string& path, std::int32_t tag, const TProgressHandler& handler) {
  switch (GetSourceKind(path)) {
    case sk_Local: return std::make_unique<TReadEventFileStream>(path, tag, handler);
    case sk_Url: return UrlOpenStream(SlashPath(path), tag, handler);
    // Unknown kinds, relative paths included, raise instead of guessing.
    default: throw Exception(Format("FileSrc.CreateStream: Cannot create stream (\"%s\")", path));
  }
}

} // namespace run
