// Icons, cursors and raw resource bytes: animated cursors from the program's resources, icons from .ico
// bytes, from 16-bit bitmaps or in grey, .ico files written, extended or extracted from other modules,
// and the bytes of dialog templates and strings. Every handle or block returned is the caller's.
#pragma once

#include <windows.h>

// .ico file layout (as read and written here).
#pragma pack(push, 1)
struct IcoHeader
{
    WORD wReserved;     // 0
    WORD wType;         // 1 icon, 2 cursor
    WORD wCount;
};
struct IcoEntry
{
    BYTE bWidth;        // 0 = 256
    BYTE bHeight;
    BYTE bColorCount;
    BYTE bReserved;
    WORD wPlanes;
    WORD wBitCount;
    DWORD dwBytes;
    DWORD dwOffset;
};
#pragma pack(pop)
static_assert(sizeof(IcoHeader) == 6 && sizeof(IcoEntry) == 16, ".ico header and entry sizes");

// A cursor made from the program's "ANICURSORS" resource of that id.
HCURSOR LoadAniCursor(UINT nId);

// bString: the string resource (id LOWORD(pszName)) in a new 1024-byte block, result its length;
// otherwise the dialog template of that name and language copied into a new block of its size, result
// that size. 0 when missing. The caller frees *ppBlock (free).
DWORD LoadResourceBytes(void** ppBlock, HMODULE hModule, LPCSTR pszName, BOOL bString, WORD wLanguage);
// The dialog template in a new block (free) and its size; null when missing.
void* LoadResourceData(DWORD* pdwSize, HMODULE hModule, LPCSTR pszName);
// The same with the block as the out argument; the size, 0 when missing.
inline DWORD LoadResourceData(void** ppBlock, HMODULE hModule, LPCSTR pszName)
{
    return LoadResourceBytes(ppBlock, hModule, pszName, FALSE, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
}

// TRUE when icon (wType 1) or cursor (2) bytes hold what they claim: the directory, every entry's
// image inside the bytes, and each image's own header (a PNG image, or a DIB of twice its rows whose
// colour table, colour bits and mask fit its entry). The system's loaders trust these parts.
BOOL CheckIconBytes(const void* pBytes, DWORD nSize, WORD wType);
// The same for one image of an entry.
BOOL CheckIconImage(const void* pImage, DWORD nSize);

// An icon of the first image of .ico bytes; null for fewer than 6 bytes, a reserved word other than 0,
// a type other than 1, an image outside the bytes or one whose header claims more than its entry.
HICON CreateIconFromIcoBytes(const void* pBytes, DWORD nSize);
// A one-image .ico file of the icon.
BOOL SaveIconToFile(HICON hIcon, LPCSTR pszPath);
// The icon added as the last image of the .ico file (made when missing). dwFlags is not used.
BOOL AppendIconToFile(HICON hIcon, LPCSTR pszPath, DWORD dwFlags);
// The icon group pszIconName of a module (loaded as data) written as an .ico file.
BOOL ExtractIconToFile(LPCSTR pszModulePath, LPCSTR pszIconName, LPCSTR pszIcoPath);
// The same for the module's nIndex-th icon group.
BOOL ExtractIconByIndex(LPCSTR pszModulePath, int nIndex, LPCSTR pszIcoPath);

// A grey copy: every non-black pixel becomes 0.299 R + 0.587 G + 0.114 B; the mask is kept.
HICON CreateGrayIcon(HICON hIcon);
// An icon of a 16-bit bitmap whose mask marks every pixel equal to the first pixel of its data; null
// for another depth.
HICON CreateIconFromBitmap(HBITMAP hBitmap);
