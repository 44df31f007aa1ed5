// Writing a run configuration: object text, framed once the text is long.
#pragma once

#include <cstddef>
#include <string>

namespace run {

class TFilesManager;

// Texts of at least this many characters are written framed.
inline constexpr std::size_t PackedConfigLength = 24001;

// Writes the files manager's object text to path: as it is when shorter than
// PackedConfigLength, else framed (compressed straight from memory, so no
// temporary file is involved).
void WriteRunConfig(const TFilesManager &manager, const std::string &path);

} // namespace run
