// GDI fonts of the toolkit's fonts, made once and kept until the process ends.
#pragma once

#include "ui/font.h"
#include "ui/win32/windows_api.h"

namespace run::ui::win32 {

// The font at its pixel height. The toolkit's texts are code page 1250, so a font
// without a character set of its own takes the East European one.
HFONT GdiFont(const TFont& font);

} // namespace run::ui::win32
