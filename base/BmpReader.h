// Bitmaps made from the bytes of a .bmp file (in memory, in a file or in a resource of a module) without
// the image library: the result is a DIB section of the file's own depth and colour table.
#pragma once

#include <windows.h>

// A DIB section of the .bmp bytes (14-byte file header, core or info header, colour table or masks,
// bits). Null when the file header's size differs from nCount, any part lies beyond the bytes, the
// layout is not one GDI knows, or the section cannot be made. The caller deletes the bitmap.
HBITMAP CreateDIBFromBMPBytes(const void* pBytes, DWORD nCount);

// With a module: the bytes of the resource (FindResourceEx with that type and language); without one:
// the whole file pszName. Then CreateDIBFromBMPBytes. Null on a missing resource, an unopenable file or
// a short read.
HBITMAP LoadDIBFromResOrFile(HMODULE hModule, LPCSTR pszName, LPCSTR pszType, WORD wLanguage);

// As LoadDIBFromResOrFile for .bmp bytes; other picture bytes (JPEG, GIF, PNG) go through the system
// picture loader. The names the skinned windows and controls use.
HBITMAP LoadBitmapFromResOrFile(HMODULE hModule, LPCSTR pszName, LPCSTR pszType, WORD wLanguage);
HBITMAP BitmapFromMemory(const void* pBytes, DWORD nCount);

// Whether a packed DIB with an info header (40 bytes or more) of nSize bytes holds its colour table,
// masks and bits; *pdwBitsOffset gets where the bits start (header + masks + colour table).
BOOL CheckPackedDib(const void* pDib, DWORD nSize, DWORD* pdwBitsOffset);
