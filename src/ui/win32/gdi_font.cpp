/*
 * Returns the GDI font for a toolkit font from a static map keyed by name, height, boldness and
 * character set, creating it only on the first request.
 */
#include "ui/win32/gdi_font.h"

#include <map>
#include <tuple>

#include "platform/win32/wide.h"

namespace run::ui::win32 {

HFONT GdiFont(const TFont& font) {
  using TKey = std::tuple<std::string, int, bool, int>;
  static std::map<TKey, HFONT> fonts;
  const TKey key{font.Name, font.Height(), font.Bold, font.Charset};
  auto found = fonts.find(key);
  if (found != fonts.end()) return found->second;
  const BYTE charset = font.Charset == DEFAULT_CHARSET ? EASTEUROPE_CHARSET : font.Charset;
  // A negative height asks for that character height in pixels.
  HFONT handle = ::CreateFontW(-font.Height(), 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, charset,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                               platform::win32::Wide(font.Name).c_str());
  // After a failed creation, the stock GUI font is cached under the key, so the creation is not
  // retried.
  if (!handle) handle = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  fonts.emplace(key, handle);
  return handle;
}

} // namespace run::ui::win32
