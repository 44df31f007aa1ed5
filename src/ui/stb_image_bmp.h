// stb_image's reader, limited to BMP files (compiled in stb_image_bmp.cpp).
#pragma once

#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

