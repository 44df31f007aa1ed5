// The version resource of a PE image (32 and 64 bit), read from outside data: every
// offset and count is checked against what the image holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/version.h"

namespace run::platform::posix {

// Reads size bytes at offset of the image; false when they are not all there.
using ImageReader = std::function<bool(std::uint64_t offset, void* buffer, std::size_t size)>;

// The file offset and size of the RT_VERSION resource (the one named 1, else the
// first, in its first language); false when the image has none. The size is capped
// at 65535, the most a version block can describe.
bool FindVersionResource(const ImageReader& read, std::uint64_t& offset, std::uint32_t& size);

// The VS_FIXEDFILEINFO value of a VS_VERSIONINFO block; false when the block has no
// complete one.
bool ParseFixedFileInfo(const unsigned char* block, std::size_t size, FixedFileInfo& info);

} // namespace run::platform::posix
