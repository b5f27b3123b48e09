// The image library's decode, behind plain types (its header must not meet windows.h): a picture's
// bytes to rows of 32-bit pixels, top row first, as a section of that form holds them.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Decodes pData into pPixels (width * height pixels, blue, green, red, alpha); false when the bytes
// are no picture the library reads or the picture is larger than pnCapacity pixels (then *pnWidth
// and *pnHeight give its size, 0 when unknown).
bool DecodeTo32(const void* pData, size_t nSize, uint32_t* pPixels, size_t nCapacity, int* pnWidth, int* pnHeight);

// The size of a picture the library reads, without its pixels; false when it reads none.
bool PictureSize(const void* pData, size_t nSize, int* pnWidth, int* pnHeight);
