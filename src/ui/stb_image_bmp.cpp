// The implementation of stb_image (BMP only), built with the core so that the
// sanitizers and the fuzzers instrument it; its own warnings are switched off in
// cmake/Dependencies.cmake.
#define STB_IMAGE_IMPLEMENTATION
#include "ui/stb_image_bmp.h"
