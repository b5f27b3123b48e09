/*
 * Converts icons between live handles, .ico files and the icon resources of modules, and loads a
 * few other resources. Writing an icon goes through one in-memory image, a bitmap header with
 * colour and mask bits, which is placed behind a directory and written in one call. Extraction
 * from a module turns the group's resource ids into file offsets while it gathers the images. In
 * the other direction, directory and image sizes are checked against the buffer before the system
 * is given the bytes. The last functions build new icons from pixels, either greyed or with one
 * colour made transparent. GDI bitmaps obtained on the way are deleted before returning.
 */
#include "IconUtil.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "FileSystem.h"
#include "FileUtil.h"
#include "LogFile.h"
#include "ResourceBytes.h"

namespace {

// Icon group resource layout (the module side of an .ico file: ids in place of offsets).
#pragma pack(push, 1)
struct GroupEntry
{
    // A width or height of 0 stands for 256, as in an .ico entry, so these bytes can be copied
    // across unchanged.
    BYTE bWidth;
    BYTE bHeight;
    BYTE bColorCount;
    BYTE bReserved;
    WORD wPlanes;
    WORD wBitCount;
    DWORD dwBytes;
    // Id of the RT_ICON resource that holds the image; an .ico entry has a 4-byte file offset in
    // this place.
    WORD wId;
};
#pragma pack(pop)
// Without the one-byte packing the compiler would pad the struct to 16 bytes, and entries after
// the first would be read from the wrong place.
static_assert(sizeof(GroupEntry) == 14, "icon group entry");

struct IconImage
{
    std::vector<BYTE> bytes;            // BITMAPINFOHEADER, colour table, colour bits, mask bits
    int nWidth = 0;
    int nHeight = 0;
    WORD wBitCount = 0;
};

// DIB rows are padded to 32 bits: 17 pixels at 24 bits are 408 bits, which become 13 DWORDs or 52
// bytes.
DWORD RowBytes(int nWidth, int nBits)
{
    return (DWORD)(((nWidth * nBits + 31) / 32) * 4);
}

// The icon as an .ico image: 24-bit colour (1-bit for a monochrome icon) and its mask.
bool BuildIconImage(HICON hIcon, IconImage& image)
{
    // GetIconInfo creates new bitmaps that belong to the caller, so after this point the function
    // has to run down to the DeleteObject calls.
    ICONINFO info = {};
    if (hIcon == nullptr || !GetIconInfo(hIcon, &info))
        return false;
    BITMAP bmMask = {};
    GetObjectA(info.hbmMask, sizeof(bmMask), &bmMask);
    bool bMono = info.hbmColor == nullptr;
    // A monochrome icon has no colour bitmap; its mask is twice as high and holds both halves.
    int w = bmMask.bmWidth, h = bMono ? bmMask.bmHeight / 2 : bmMask.bmHeight;
    bool bOk = w > 0 && h > 0 && w <= 256 && h <= 256;
    HDC hdc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (bOk && hdc != nullptr) {
        WORD wBits = bMono ? 1 : 24;
        DWORD dwTable = bMono ? 2 * sizeof(RGBQUAD) : 0;
        // For a 32 x 32 colour icon: 96 * 32 = 3072 colour bytes and 4 * 32 = 128 mask bytes, 3240
        // with the 40-byte header.
        DWORD dwColor = RowBytes(w, wBits) * h, dwMask = RowBytes(w, 1) * h;
        image.bytes.assign(sizeof(BITMAPINFOHEADER) + dwTable + dwColor + dwMask, 0);
        // GetDIBits writes a two-entry colour table behind the header for 1-bit output, so the
        // room for it is needed even when the table is not kept.
        struct
        {
            BITMAPINFOHEADER header;
            RGBQUAD table[2];
        } bi = {};
        bi.header.biSize = sizeof(BITMAPINFOHEADER);
        bi.header.biWidth = w;
        bi.header.biPlanes = 1;
        BYTE* pData = image.bytes.data() + sizeof(BITMAPINFOHEADER) + dwTable;
        if (bMono) {
            // The mask bitmap holds the AND half on top and the XOR half below: bottom-up, the XOR rows
            // come first, exactly as the .ico image stores its colour bits and then its mask.
            bi.header.biHeight = 2 * h;
            bi.header.biBitCount = 1;
            bOk = GetDIBits(hdc, info.hbmMask, 0, 2 * h, pData, (BITMAPINFO*)&bi, DIB_RGB_COLORS) == 2 * h;
            memcpy(image.bytes.data() + sizeof(BITMAPINFOHEADER), bi.table, dwTable);
        } else {
            bi.header.biHeight = h;
            bi.header.biBitCount = 24;
            bOk = GetDIBits(hdc, info.hbmColor, 0, h, pData, (BITMAPINFO*)&bi, DIB_RGB_COLORS) == h;
            // The first GetDIBits call may have filled in further header fields for 24 bits, so
            // the header is rebuilt before the mask is read.
            memset(&bi, 0, sizeof(bi));
            bi.header.biSize = sizeof(BITMAPINFOHEADER);
            bi.header.biWidth = w;
            bi.header.biHeight = h;
            bi.header.biPlanes = 1;
            bi.header.biBitCount = 1;
            bOk = bOk && GetDIBits(hdc, info.hbmMask, 0, h, pData + dwColor, (BITMAPINFO*)&bi, DIB_RGB_COLORS) == h;
        }
        BITMAPINFOHEADER header = {};
        header.biSize = sizeof(header);
        header.biWidth = w;
        // An icon image's header states the colour rows and mask rows together, twice the visible
        // height.
        header.biHeight = 2 * h;
        header.biPlanes = 1;
        header.biBitCount = wBits;
        header.biSizeImage = dwColor + dwMask;
        header.biClrUsed = bMono ? 2 : 0;
        memcpy(image.bytes.data(), &header, sizeof(header));
        image.nWidth = w;
        image.nHeight = h;
        image.wBitCount = wBits;
    } else {
        bOk = false;
    }
    if (hdc != nullptr)
        DeleteDC(hdc);
    // Reached on success and on failure alike. After a failure the contents of image must not be
    // used.
    DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr)
        DeleteObject(info.hbmColor);
    return bOk;
}

IcoEntry EntryFor(const IconImage& image, DWORD dwOffset)
{
    IcoEntry e = {};
    // The directory has one byte for each dimension, and 256 is written as 0. BuildIconImage
    // refuses anything larger.
    e.bWidth = (BYTE)(image.nWidth >= 256 ? 0 : image.nWidth);
    e.bHeight = (BYTE)(image.nHeight >= 256 ? 0 : image.nHeight);
    e.bColorCount = image.wBitCount == 1 ? 2 : 0;
    e.wPlanes = 1;
    e.wBitCount = image.wBitCount;
    e.dwBytes = (DWORD)image.bytes.size();
    e.dwOffset = dwOffset;
    return e;
}

// Whether the .ico bytes hold their header, entries and every image.
bool CheckIcoFile(const BYTE* p, size_t nSize)
{
    if (nSize < sizeof(IcoHeader))
        return false;
    IcoHeader header;
    memcpy(&header, p, sizeof(header));
    // Type 1 marks icons. A count of 0 passes, so a file with an empty directory can still be
    // appended to.
    if (header.wReserved != 0 || header.wType != 1 || nSize < sizeof(header) + (size_t)header.wCount * sizeof(IcoEntry))
        return false;
    for (int i = 0; i < header.wCount; i++) {
        IcoEntry e;
        memcpy(&e, p + sizeof(header) + i * sizeof(IcoEntry), sizeof(e));
        // Added in 64 bits, because two DWORDs could wrap around and make an image far outside the
        // file look as if it fitted. The image contents are not examined.
        if ((unsigned long long)e.dwOffset + e.dwBytes > nSize)
            return false;
    }
    return true;
}

bool ReadWholeFile(LPCSTR pszPath, std::vector<BYTE>& out)
{
    DWORD dwRead = 0;
    BYTE* p = ReadFileRange(pszPath, &dwRead, 0, 0, 0, 0);
    if (p == nullptr)
        return false;
    out.assign(p, p + dwRead);
    // The buffer from ReadFileRange is released with free, after its bytes were copied.
    free(p);
    return true;
}

BOOL CALLBACK CollectGroupName(HMODULE, LPCSTR, LPSTR pszName, LONG_PTR lParam)
{
    // The list mixes numeric ids and strdup copies; ExtractIconByIndex, which owns it, tells them
    // apart with IS_INTRESOURCE and frees the copies.
    std::vector<ULONG_PTR>* pNames = (std::vector<ULONG_PTR>*)lParam;
    // Ids stay ids; names are copied (they live only during the enumeration).
    pNames->push_back(IS_INTRESOURCE(pszName) ? (ULONG_PTR)pszName : (ULONG_PTR)strdup(pszName));
    return TRUE;
}

} // namespace

HCURSOR LoadAniCursor(UINT nId)
{
    HMODULE hModule = GetModuleHandleA(nullptr);
    DWORD dwSize = 0;
    // The cursor is looked up in the running executable, under the custom type name ANICURSORS.
    const BYTE* pData = FindResourceBytes(hModule, MAKEINTRESOURCEA(nId), "ANICURSORS", &dwSize);
    if (pData == nullptr)
        return nullptr;
    return (HCURSOR)CreateIconFromResource((BYTE*)pData, dwSize, FALSE, 0x30000);
}

// Returns a block that the caller releases with free, or 0 with a null block. With bString set,
// the low word of pszName is a string table id; otherwise pszName names a dialog template, as
// RT_DIALOG is the type searched.
DWORD LoadResourceBytes(void** ppBlock, HMODULE hModule, LPCSTR pszName, BOOL bString, WORD wLanguage)
{
    if (ppBlock == nullptr)
        return 0;
    *ppBlock = nullptr;
    if (bString) {
        char* pText = (char*)calloc(1, 1024);
        if (pText == nullptr)
            return 0;
        // A string is cut to 1023 characters and a NUL. The count returned leaves out the NUL,
        // although it is present in the block.
        int n = LoadStringA(hModule, (UINT)LOWORD((ULONG_PTR)pszName), pText, 1024);
        if (n <= 0) {
            free(pText);
            return 0;
        }
        *ppBlock = pText;
        return (DWORD)n;
    }
    DWORD dwSize = 0;
    const BYTE* pData = FindResourceBytesEx(hModule, pszName, (LPCSTR)RT_DIALOG, wLanguage, &dwSize);
    if (pData == nullptr || dwSize == 0)
        return 0;
    void* pBlock = malloc(dwSize);
    if (pBlock == nullptr)
        return 0;
    // Resource memory belongs to the module, so the caller gets a copy that outlives it and may be
    // changed.
    memcpy(pBlock, pData, dwSize);
    *ppBlock = pBlock;
    return dwSize;
}

void* LoadResourceData(DWORD* pdwSize, HMODULE hModule, LPCSTR pszName)
{
    void* pBlock = nullptr;
    // Takes the non-string branch, so this finds dialog templates, in the neutral language. The
    // caller frees the block.
    DWORD dwSize = LoadResourceBytes(&pBlock, hModule, pszName, FALSE, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    if (pdwSize != nullptr)
        *pdwSize = dwSize;
    return pBlock;
}

BOOL CheckIconImage(const void* pImage, DWORD nSize)
{
    static const BYTE kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (pImage == nullptr)
        return FALSE;
    // PNG images are accepted on their 8-byte signature; the size checks below apply to bitmap
    // images.
    if (nSize >= sizeof(kPng) && memcmp(pImage, kPng, sizeof(kPng)) == 0)
        return TRUE;
    if (nSize < sizeof(BITMAPINFOHEADER))
        return FALSE;
    BITMAPINFOHEADER bih;
    memcpy(&bih, pImage, sizeof(bih));
    WORD nBits = bih.biBitCount;
    // The height counts the colour rows and the mask rows.
    LONG nRows = bih.biHeight / 2;
    // A negative height makes nRows negative or 0, so top-down images are refused along with empty
    // ones.
    if (bih.biSize < sizeof(BITMAPINFOHEADER) || bih.biSize > nSize || bih.biWidth <= 0 || nRows <= 0 ||
        !(nBits == 1 || nBits == 4 || nBits == 8 || nBits == 16 || nBits == 24 || nBits == 32) ||
        (bih.biCompression != BI_RGB && bih.biCompression != BI_BITFIELDS))
        return FALSE;
    // Up to 8 bits, a count of 0 means the full table: 256 colours at 8 bits. For deeper images 0
    // really means no table.
    unsigned long long nColors = bih.biClrUsed;
    if (nColors == 0 && nBits <= 8)
        nColors = 1u << nBits;
    if (nColors > 256)
        return FALSE;
    // Widening to 64 bits before multiplying keeps a huge width or height from wrapping to a small
    // size that would pass.
    auto rowBytes = [&bih](WORD n) { return (((unsigned long long)bih.biWidth * n + 31) / 32) * 4; };
    // Example: a 32 x 32 image at 8 bits needs 40 + 4 * 256 + (32 + 4) * 32 = 2216 bytes.
    unsigned long long nNeed = bih.biSize + 4 * nColors + (bih.biCompression == BI_BITFIELDS ? 12 : 0) +
                               (rowBytes(nBits) + rowBytes(1)) * (unsigned long long)nRows;
    return nNeed <= nSize;
}

// Stricter than CheckIcoFile: the directory may not be empty, each image must pass CheckIconImage,
// and the caller chooses the type that is expected.
BOOL CheckIconBytes(const void* pBytes, DWORD nSize, WORD wType)
{
    const BYTE* p = (const BYTE*)pBytes;
    if (p == nullptr || nSize < sizeof(IcoHeader))
        return FALSE;
    IcoHeader header;
    memcpy(&header, p, sizeof(header));
    if (header.wReserved != 0 || header.wType != wType || header.wCount == 0 ||
        sizeof(IcoHeader) + (unsigned long long)header.wCount * sizeof(IcoEntry) > nSize)
        return FALSE;
    for (WORD i = 0; i < header.wCount; i++) {
        IcoEntry e;
        memcpy(&e, p + sizeof(header) + i * sizeof(IcoEntry), sizeof(e));
        // The range test has to come first, since CheckIconImage reads at the offset taken from
        // the entry.
        if ((unsigned long long)e.dwOffset + e.dwBytes > nSize || !CheckIconImage(p + e.dwOffset, e.dwBytes))
            return FALSE;
    }
    return TRUE;
}

HICON CreateIconFromIcoBytes(const void* pBytes, DWORD nSize)
{
    const BYTE* p = (const BYTE*)pBytes;
    if (p == nullptr || nSize < sizeof(IcoHeader))
        return nullptr;
    IcoHeader header;
    memcpy(&header, p, sizeof(header));
    // Only the first entry is used, so room for one entry is enough here whatever the count says.
    if (header.wReserved != 0 || header.wType != 1 || header.wCount == 0 ||
        nSize < sizeof(IcoHeader) + sizeof(IcoEntry))
        return nullptr;
    IcoEntry e;
    memcpy(&e, p + sizeof(header), sizeof(e));
    if ((unsigned long long)e.dwOffset + e.dwBytes > nSize || e.dwBytes < sizeof(BITMAPINFOHEADER)) {
        theLog.WriteLine("[CreateIconFromIcoBytes] the first image lies outside the %lu bytes", (unsigned long)nSize);
        return nullptr;
    }
    BYTE* pImage = (BYTE*)p + e.dwOffset;
    if (!CheckIconImage(pImage, e.dwBytes)) {
        theLog.WriteLine("[CreateIconFromIcoBytes] the first image claims more than its %lu bytes", (unsigned long)e.dwBytes);
        return nullptr;
    }
    BITMAPINFOHEADER bih;
    memcpy(&bih, pImage, sizeof(bih));
    // The size is passed explicitly so that the icon keeps its own dimensions; the header's height
    // counts the mask rows too, hence the half. The second attempt lets the system choose the size
    // and is not made for 16-bit images.
    HICON hIcon = CreateIconFromResourceEx(pImage, e.dwBytes, TRUE, 0x30000, bih.biWidth, bih.biHeight / 2, 0);
    if (hIcon == nullptr && bih.biBitCount != 16)
        hIcon = CreateIconFromResource(pImage, e.dwBytes, TRUE, 0x30000);
    return hIcon;
}

BOOL SaveIconToFile(HICON hIcon, LPCSTR pszPath)
{
    IconImage image;
    if (pszPath == nullptr || !BuildIconImage(hIcon, image))
        return FALSE;
    IcoHeader header = {0, 1, 1};
    // With a single entry the image starts at 6 + 16 = 22.
    IcoEntry entry = EntryFor(image, sizeof(IcoHeader) + sizeof(IcoEntry));
    std::vector<BYTE> file((const BYTE*)&header, (const BYTE*)&header + sizeof(header));
    file.insert(file.end(), (const BYTE*)&entry, (const BYTE*)&entry + sizeof(entry));
    file.insert(file.end(), image.bytes.begin(), image.bytes.end());
    return WriteWholeFile(pszPath, file.data(), (DWORD)file.size());
}

// Adds one image to an .ico file, or starts a new file when the path does not exist or the file is
// empty. The complete result is built in memory, so the failures before the final write leave the
// file as it was.
BOOL AppendIconToFile(HICON hIcon, LPCSTR pszPath, DWORD /*dwFlags*/)
{
    IconImage image;
    if (pszPath == nullptr || !BuildIconImage(hIcon, image))
        return FALSE;
    std::vector<BYTE> old;
    IcoHeader header = {0, 1, 0};
    std::vector<IcoEntry> entries;
    if (PathExists(pszPath)) {
        if (!ReadWholeFile(pszPath, old))
            return FALSE;
        if (!old.empty()) {
            // The loop below copies from the offsets in the old directory without further checks
            // and relies on this one.
            if (!CheckIcoFile(old.data(), old.size())) {
                theLog.WriteLine("[AppendIconToFile] %s is not a valid .ico file", pszPath);
                return FALSE;
            }
            memcpy(&header, old.data(), sizeof(header));
            entries.resize(header.wCount);
            memcpy(entries.data(), old.data() + sizeof(header), entries.size() * sizeof(IcoEntry));
        }
    }
    // One more entry would wrap the 16-bit count to 0.
    if (header.wCount == 0xFFFF)
        return FALSE;
    // The new directory is one entry longer: every image moves back by 16 bytes; the new one goes last.
    DWORD dwDirectory = (DWORD)(sizeof(IcoHeader) + (entries.size() + 1) * sizeof(IcoEntry));
    std::vector<BYTE> images;
    for (IcoEntry& e : entries) {
        // The old offset has to be read before it is replaced. Images are packed in directory
        // order: a single 3240-byte image moves from 22 to 38, and the new one lands at 38 + 3240
        // = 3278. Any gaps in the old file disappear.
        const BYTE* pImage = old.data() + e.dwOffset;
        e.dwOffset = dwDirectory + (DWORD)images.size();
        images.insert(images.end(), pImage, pImage + e.dwBytes);
    }
    entries.push_back(EntryFor(image, dwDirectory + (DWORD)images.size()));
    images.insert(images.end(), image.bytes.begin(), image.bytes.end());
    header.wCount = (WORD)entries.size();
    std::vector<BYTE> file((const BYTE*)&header, (const BYTE*)&header + sizeof(header));
    file.insert(file.end(), (const BYTE*)entries.data(), (const BYTE*)(entries.data() + entries.size()));
    file.insert(file.end(), images.begin(), images.end());
    return WriteWholeFile(pszPath, file.data(), (DWORD)file.size());
}

// The icon name may be a string or an id made with MAKEINTRESOURCE. A single missing image fails
// the whole call, and then no file is written.
BOOL ExtractIconToFile(LPCSTR pszModulePath, LPCSTR pszIconName, LPCSTR pszIcoPath)
{
    if (pszModulePath == nullptr || pszIconName == nullptr || pszIcoPath == nullptr)
        return FALSE;
    // Mapped as data only, so the module's code does not run.
    HMODULE hModule = LoadLibraryExA(pszModulePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (hModule == nullptr) {
        theLog.WriteLine("[ExtractIconToFile] cannot load %s (%lu)", pszModulePath, GetLastError());
        return FALSE;
    }
    BOOL bOk = FALSE;
    DWORD dwGroup = 0;
    const BYTE* pGroup = FindResourceBytes(hModule, pszIconName, (LPCSTR)RT_GROUP_ICON, &dwGroup);
    IcoHeader header = {};
    if (pGroup != nullptr && dwGroup >= sizeof(header)) {
        // A group resource begins with the same three words as an .ico file, so the header can be
        // taken over; only the entries differ in size.
        memcpy(&header, pGroup, sizeof(header));
        bOk = header.wCount > 0 && dwGroup >= sizeof(header) + header.wCount * sizeof(GroupEntry);
    }
    std::vector<IcoEntry> entries;
    std::vector<BYTE> images;
    // Offsets count from the start of the file, so the size of the full directory is needed before
    // the first image is added.
    DWORD dwDirectory = (DWORD)(sizeof(IcoHeader) + header.wCount * sizeof(IcoEntry));
    for (int i = 0; bOk && i < header.wCount; i++) {
        GroupEntry g;
        memcpy(&g, pGroup + sizeof(header) + i * sizeof(GroupEntry), sizeof(g));
        DWORD dwImage = 0;
        const BYTE* pImage = FindResourceBytes(hModule, MAKEINTRESOURCEA(g.wId), (LPCSTR)RT_ICON, &dwImage);
        if (pImage == nullptr || dwImage == 0) {
            bOk = FALSE;
            break;
        }
        // The size comes from the resource actually found, not from the group's dwBytes, so the
        // entry matches the bytes appended.
        IcoEntry e = {g.bWidth, g.bHeight, g.bColorCount, 0, g.wPlanes, g.wBitCount, dwImage,
                      dwDirectory + (DWORD)images.size()};
        entries.push_back(e);
        images.insert(images.end(), pImage, pImage + dwImage);
    }
    if (bOk) {
        header.wReserved = 0;
        header.wType = 1;
        std::vector<BYTE> file((const BYTE*)&header, (const BYTE*)&header + sizeof(header));
        file.insert(file.end(), (const BYTE*)entries.data(), (const BYTE*)(entries.data() + entries.size()));
        file.insert(file.end(), images.begin(), images.end());
        bOk = WriteWholeFile(pszIcoPath, file.data(), (DWORD)file.size());
    }
    // The group and image pointers lead into the mapped module, so it stays loaded until
    // everything has been copied.
    FreeLibrary(hModule);
    return bOk;
}

// The index counts from 0 in the order in which the system enumerates the icon groups.
BOOL ExtractIconByIndex(LPCSTR pszModulePath, int nIndex, LPCSTR pszIcoPath)
{
    if (pszModulePath == nullptr || nIndex < 0)
        return FALSE;
    HMODULE hModule = LoadLibraryExA(pszModulePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (hModule == nullptr)
        return FALSE;
    std::vector<ULONG_PTR> names;
    EnumResourceNamesA(hModule, (LPCSTR)RT_GROUP_ICON, CollectGroupName, (LONG_PTR)&names);
    // The module can go here because names were copied; ExtractIconToFile loads it again by its
    // path.
    FreeLibrary(hModule);
    BOOL bOk = nIndex < (int)names.size() && ExtractIconToFile(pszModulePath, (LPCSTR)names[nIndex], pszIcoPath);
    for (ULONG_PTR name : names)
        if (!IS_INTRESOURCE(name))
            free((void*)name);
    return bOk;
}

HICON CreateGrayIcon(HICON hIcon)
{
    ICONINFO info = {};
    if (hIcon == nullptr || !GetIconInfo(hIcon, &info))
        return nullptr;
    HICON hGray = nullptr;
    BITMAP bm = {};
    // A monochrome icon has no colour bitmap, so the result for it is null.
    if (info.hbmColor != nullptr && GetObjectA(info.hbmColor, sizeof(bm), &bm) != 0) {
        int w = bm.bmWidth, h = bm.bmHeight;
        std::vector<DWORD> pixels((size_t)w * h);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        // The negative height gives top-down rows, and at 32 bits they need no padding, so a plain
        // DWORD per pixel fits.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        HDC hdc = GetDC(nullptr);
        if (GetDIBits(hdc, info.hbmColor, 0, h, pixels.data(), &bi, DIB_RGB_COLORS) == h) {
            for (DWORD& px : pixels) {
                DWORD r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
                // Black must stay black: where the mask is set, a black colour pixel lets the
                // background show through.
                if ((px & 0xFFFFFF) == 0)
                    continue;
                // The weights add up to 1000 and the 500 rounds to nearest: white stays 255, pure
                // red becomes (76245 + 500) / 1000 = 76. The top byte is carried over, so any
                // alpha survives.
                DWORD y = (r * 299 + g * 587 + b * 114 + 500) / 1000;
                px = (px & 0xFF000000) | (y << 16) | (y << 8) | y;
            }
            HBITMAP hColor = CreateCompatibleBitmap(hdc, w, h);
            if (hColor != nullptr && SetDIBits(hdc, hColor, 0, h, pixels.data(), &bi, DIB_RGB_COLORS) == h) {
                // Copying info keeps the original mask and hotspot. CreateIconIndirect makes its
                // own copies of the bitmaps, so all of them can be deleted afterwards.
                ICONINFO grey = info;
                grey.hbmColor = hColor;
                hGray = CreateIconIndirect(&grey);
            }
            if (hColor != nullptr)
                DeleteObject(hColor);
        }
        ReleaseDC(nullptr, hdc);
    }
    DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr)
        DeleteObject(info.hbmColor);
    return hGray;
}

// Makes an icon from a 16-bit bitmap, with one key colour turned transparent; other depths give
// null. The bitmap passed in stays the caller's.
HICON CreateIconFromBitmap(HBITMAP hBitmap)
{
    DIBSECTION ds = {};
    // GetObject fills a whole DIBSECTION for a section but just the leading BITMAP for a
    // device-dependent bitmap; the size returned tells which fields are valid.
    int nGot = hBitmap != nullptr ? GetObjectA(hBitmap, sizeof(ds), &ds) : 0;
    if (nGot == 0 || ds.dsBm.bmBitsPixel != 16)
        return nullptr;
    int w = ds.dsBm.bmWidth, h = ds.dsBm.bmHeight;
    // Read the pixels top-down as RGB565.
    struct
    {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } bi = {};
    bi.header.biSize = sizeof(BITMAPINFOHEADER);
    bi.header.biWidth = w;
    bi.header.biHeight = -h;
    bi.header.biPlanes = 1;
    bi.header.biBitCount = 16;
    bi.header.biCompression = BI_BITFIELDS;
    // BI_BITFIELDS takes the red, green and blue masks from the three DWORDs right behind the
    // header. A 5-5-5 source is converted too, so the key is compared in the same format as the
    // pixels.
    bi.masks[0] = 0xF800;
    bi.masks[1] = 0x07E0;
    bi.masks[2] = 0x001F;
    // Rows are padded to 4 bytes: 17 pixels take 34 bytes, rounded up to 36.
    int nStride = (w * 2 + 3) & ~3;
    std::vector<BYTE> pixels((size_t)nStride * h);
    HDC hdc = GetDC(nullptr);
    bool bOk = GetDIBits(hdc, hBitmap, 0, h, pixels.data(), (BITMAPINFO*)&bi, DIB_RGB_COLORS) == h;
    // The key is the first pixel of the bitmap's own data: the bottom-left pixel of a bottom-up section,
    // the top-left one otherwise.
    int nKeyRow = (nGot == (int)sizeof(DIBSECTION) && ds.dsBm.bmBits != nullptr && ds.dsBmih.biHeight > 0) ? h - 1 : 0;
    HICON hIcon = nullptr;
    if (bOk) {
        WORD wKey = *(WORD*)&pixels[(size_t)nKeyRow * nStride];
        // CreateBitmap expects rows padded to 2 bytes, unlike a DIB: a width of 17 gives 4 bytes,
        // a width of 16 gives 2.
        int nMaskStride = ((w + 15) / 16) * 2;
        std::vector<BYTE> mask((size_t)nMaskStride * h, 0);
        for (int y = 0; y < h; y++) {
            WORD* pRow = (WORD*)&pixels[(size_t)y * nStride];
            for (int x = 0; x < w; x++)
                if (pRow[x] == wKey) {
                    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. A set bit
                    // keeps the background, and the pixel is also cleared because the colour is
                    // XORed onto it.
                    mask[(size_t)y * nMaskStride + x / 8] |= (BYTE)(0x80 >> (x % 8));
                    pRow[x] = 0;
                }
        }
        HBITMAP hMask = CreateBitmap(w, h, 1, 1, mask.data());
        BYTE* pBits = nullptr;
        // Reuses the same header, so the section has the row order and stride of the pixels buffer
        // and one memcpy fills it.
        HBITMAP hColor = CreateDIBSection(hdc, (BITMAPINFO*)&bi, DIB_RGB_COLORS, (void**)&pBits, nullptr, 0);
        if (hMask != nullptr && hColor != nullptr) {
            memcpy(pBits, pixels.data(), pixels.size());
            ICONINFO info = {TRUE, 0, 0, hMask, hColor};
            hIcon = CreateIconIndirect(&info);
        }
        // The icon holds copies, so both bitmaps are deleted whether or not it was created.
        if (hMask != nullptr)
            DeleteObject(hMask);
        if (hColor != nullptr)
            DeleteObject(hColor);
    }
    ReleaseDC(nullptr, hdc);
    return hIcon;
}
