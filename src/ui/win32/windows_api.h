// windows.h as the toolkit's Win32 units include it: after ui/font.h, whose
// character sets windows.h defines as macros, and without the macros that would
// rename the toolkit's own TextOut and PostMessage (the units call the W forms).
#pragma once

#include "ui/font.h"

#include <windows.h>

#undef TextOut
#undef PostMessage
