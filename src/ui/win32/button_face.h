// The face of an OK or Cancel button (an owner-drawn push button): the raised
// frame, a darker one around the default button, the standard glyph (a green
// check mark for OK, a red cross for Cancel) left of the caption, both centred.
#pragma once

#include "ui/button.h"

#include "ui/win32/windows_api.h"

namespace run::ui::win32 {

void DrawButtonFace(const TBitBtn& button, const DRAWITEMSTRUCT& item);

} // namespace run::ui::win32
