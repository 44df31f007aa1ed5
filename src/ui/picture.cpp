/*
 * Streams a picture as its BMP bytes. The bytes are preceded by the class name, prefixed with its
 * length, and by a 32-bit byte count. The raw bytes are kept beside the decoded bitmap so that
 * Write reproduces them exactly. Read clears the picture on nil and checks the type, name and
 * count before decoding. SetBmp decodes before storing anything, so a decode that throws leaves
 * the picture as it was.
 */
#include "ui/picture.h"

#include <cstring>

#include "base/properties.h"

namespace run::ui {

namespace {
const std::string BitmapClass = "TBitmap";
}

struct TPictureStreaming {
  static void Read(TPicture &picture, const TValueNode &value) {
    if (value.Type == TValueType::vaNil) return picture.Clear();
    const std::string &data = value.Str;
    // Anything but non-empty binary data is rejected.
    if (value.Type != TValueType::vaBinary || data.empty()) detail::InvalidPropertyValue();
    const std::size_t nameLength = static_cast<unsigned char>(data[0]);
    // The data must hold the length byte, the name and the 4-byte count; with "TBitmap" that is at
    // least 12 bytes.
    if (data.size() < 1 + nameLength + 4 || data.compare(1, nameLength, BitmapClass) != 0)
      detail::InvalidPropertyValue();
    std::uint32_t size;
    // The count is read in the host's byte order, as Write stores it.
    std::memcpy(&size, data.data() + 1 + nameLength, 4);
    // The count must match the remaining bytes exactly.
    if (size != data.size() - 1 - nameLength - 4) detail::InvalidPropertyValue();
    picture.SetBmp(data.substr(1 + nameLength + 4));
  }
  static bool Write(const TPicture &picture, TValueNode &value) {
    // An empty picture writes no value.
    if (picture.FBmp.empty()) return false;
    const auto size = static_cast<std::uint32_t>(picture.FBmp.size());
    value.Type = TValueType::vaBinary;
    // The leading byte is the name's length, 7 for "TBitmap".
    value.Str = static_cast<char>(BitmapClass.size()) + BitmapClass;
    value.Str.append(reinterpret_cast<const char *>(&size), 4);
    value.Str += picture.FBmp;
    return true;
  }
};

const TClassInfo &TPicture::StaticClass() {
  static const TClassInfo info = DeclareClass<TPicture, TPersistent>(
      "TPicture", {
                      CustomProperty<TPicture>("Data", TPictureStreaming::Read, TPictureStreaming::Write),
                  });
  return info;
}

void TPicture::SetBmp(std::string bytes) {
  // Decoded first, so an exception here leaves FBmp and FBitmap unchanged.
  FBitmap = TBitmap::FromBmp(bytes.data(), bytes.size());
  FBmp = std::move(bytes);
  if (OnChange) OnChange();
}

void TPicture::LoadFromStream(TStream &stream) {
  // Takes everything from the current position to the end.
  std::string bytes(static_cast<std::size_t>(stream.Size() - stream.Position()), '\0');
  stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  SetBmp(std::move(bytes));
}

void TPicture::Clear() {
  FBmp.clear();
  FBitmap = TBitmap();
  if (OnChange) OnChange();
}

void TPicture::Assign(const TPersistent &source) {
  const auto *other = dynamic_cast<const TPicture *>(&source);
  // Sources other than pictures go to the base class.
  if (!other) return TPersistent::Assign(source);
  FBmp = other->FBmp;
  FBitmap = other->FBitmap;
  if (OnChange) OnChange();
}

} // namespace run::ui
