/*
 * Tests icon saving, loading, appending, greying and extraction by drawing the resulting icons
 * over a blue canvas and reading pixels. Most icons come from one builder with four transparent
 * columns, so one pixel there proves the mask and one further right proves the colours. For
 * refusals, a valid .ico is saved, read as bytes and damaged in a single field, which ties the
 * failure to that field. Icons, bitmaps and returned blocks belong to the test and are released by
 * it.
 */
#include <windows.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "BitmapToolkit.h"
#include "BmpReader.h"
#include "DibTestUtil.h"
#include "FileText.h"
#include "IconUtil.h"
#include "QuonGTest.h"
#include "Rgb565.h"
#include "TestPaths.h"

using dibtest::Canvas;
using dibtest::MakeBitmap24;

namespace {

// Canvas colour behind a drawn icon; reading it back means the pixel was transparent.
const COLORREF kBack = RGB(0, 0, 255);

// A 16 x 16 icon: column x < 4 transparent, the rest pick(x, y).
template <typename F>
HICON MakeIcon(F pick)
{
    // Transparent pixels must be black: where the mask bit is set, Windows combines the colour
    // with the background by XOR, and black leaves that unchanged.
    HBITMAP hColor = MakeBitmap24(16, 16, [&](int x, int y) { return x < 4 ? RGB(0, 0, 0) : pick(x, y); });
    // One bit per pixel makes 2 bytes a row for 16 columns. 0xF0 sets the four leftmost bits, and
    // the zero second byte keeps the right half opaque.
    std::vector<BYTE> mask(2 * 16, 0);
    for (int y = 0; y < 16; y++)
        mask[2 * y] = 0xF0;                 // the first four columns
    HBITMAP hMask = CreateBitmap(16, 16, 1, 1, mask.data());
    ICONINFO info = {TRUE, 0, 0, hMask, hColor};
    HICON hIcon = CreateIconIndirect(&info);
    // CreateIconIndirect makes its own copies, so both bitmaps can go at once. The caller destroys
    // the icon.
    DeleteObject(hColor);
    DeleteObject(hMask);
    return hIcon;
}

// Draws on a fresh canvas each time, so nothing from an earlier icon can show through the
// transparent part.
COLORREF Drawn(HICON hIcon, int x, int y)
{
    Canvas canvas(16, 16, kBack);
    DrawIconEx(canvas.hdc, 0, 0, hIcon, 16, 16, 0, nullptr, DI_NORMAL);
    return canvas.At(x, y);
}

// Each name gets its own scratch folder, which keeps the tests' files apart.
std::string Scratch(const std::string& name)
{
    return quontest::ScratchFolder("icons_" + name) + "\\" + name;
}

TEST(IconUtil, SavedIconReadsBackFromItsBytes)
{
    HICON hIcon = MakeIcon([](int x, int y) { return RGB(10 * x, 10 * y, 100); });
    ASSERT_NE(hIcon, nullptr);
    std::string path = Scratch("one.ico");
    ASSERT_TRUE(SaveIconToFile(hIcon, path.c_str()));
    std::string bytes = basetest::ReadAll(path);
    HICON hBack = CreateIconFromIcoBytes(bytes.data(), (DWORD)bytes.size());
    ASSERT_NE(hBack, nullptr);
    EXPECT_EQ(Drawn(hBack, 2, 5), kBack);
    // Column 9, row 5 gives 10 * 9 = 90 and 10 * 5 = 50. Differing red and green would reveal
    // swapped axes.
    EXPECT_EQ(Drawn(hBack, 9, 5), RGB(90, 50, 100));
    DestroyIcon(hBack);
    DestroyIcon(hIcon);
}

TEST(IconUtil, RefusesCursorsAndImagesOutsideTheBytes)
{
    HICON hIcon = MakeIcon([](int, int) { return RGB(1, 2, 3); });
    std::string path = Scratch("refuse.ico");
    ASSERT_TRUE(SaveIconToFile(hIcon, path.c_str()));
    DestroyIcon(hIcon);
    std::string bytes = basetest::ReadAll(path);
    std::string cursor = bytes;
    // Bytes 2 and 3 hold the type, 1 for icons and 2 for cursors; the word before it must be 0.
    cursor[2] = 2;
    EXPECT_EQ(CreateIconFromIcoBytes(cursor.data(), (DWORD)cursor.size()), nullptr);
    std::string reserved = bytes;
    reserved[0] = 1;
    EXPECT_EQ(CreateIconFromIcoBytes(reserved.data(), (DWORD)reserved.size()), nullptr);
    // Five bytes are less than the 6-byte header. The next call cuts a single byte off the end,
    // which puts the image partly outside.
    EXPECT_EQ(CreateIconFromIcoBytes(bytes.data(), 5), nullptr);
    EXPECT_EQ(CreateIconFromIcoBytes(bytes.data(), (DWORD)bytes.size() - 1), nullptr);
    EXPECT_EQ(CreateIconFromIcoBytes(nullptr, 100), nullptr);
}

TEST(IconUtil, RefusesImagesWhoseHeaderClaimsMoreThanTheirEntry)
{
    HICON hIcon = MakeIcon([](int, int) { return RGB(1, 2, 3); });
    std::string path = Scratch("claims.ico");
    ASSERT_TRUE(SaveIconToFile(hIcon, path.c_str()));
    DestroyIcon(hIcon);
    std::string bytes = basetest::ReadAll(path);
    // The undamaged bytes have to pass first; otherwise the refusals below would prove nothing.
    ASSERT_TRUE(CheckIconBytes(bytes.data(), (DWORD)bytes.size(), 1));
    IcoEntry e;
    memcpy(&e, bytes.data() + sizeof(IcoHeader), sizeof(e));
    // The image's own height (rows of colour and mask): 0, and far more rows than the entry holds.
    // The icon loaders (the picture loader's among them) would read past the bytes.
    for (LONG nHeight : {0L, 1L, 2000L, -32L}) {
        std::string bad = bytes;
        // Offset 8 of the image's info header is its height, which counts colour and mask rows
        // together: 32 for a 16 pixel icon. A height of 1 halves to no rows, and the negative one
        // is refused although its size would match.
        memcpy(&bad[e.dwOffset + 8], &nHeight, 4);
        EXPECT_FALSE(CheckIconBytes(bad.data(), (DWORD)bad.size(), 1)) << nHeight;
        EXPECT_EQ(CreateIconFromIcoBytes(bad.data(), (DWORD)bad.size()), nullptr) << nHeight;
        EXPECT_EQ(BitmapFromMemory(bad.data(), (DWORD)bad.size()), nullptr) << nHeight;
    }
    std::string wide = bytes;
    LONG nWidth = 100000;
    memcpy(&wide[e.dwOffset + 4], &nWidth, 4);
    EXPECT_EQ(CreateIconFromIcoBytes(wide.data(), (DWORD)wide.size()), nullptr);
    // A second entry outside the bytes spoils the file for a loader that picks among entries.
    std::string two = bytes;
    // The count now claims two entries, but what follows the first is no entry, so its bytes are
    // read as a size and offset that do not fit the file.
    two[4] = 2;
    EXPECT_FALSE(CheckIconBytes(two.data(), (DWORD)two.size(), 1));
}

TEST(IconUtil, AppendMakesTheFileAndAddsImagesLast)
{
    std::string path = Scratch("many.ico");
    HICON hRed = MakeIcon([](int, int) { return RGB(255, 0, 0); });
    HICON hGreen = MakeIcon([](int, int) { return RGB(0, 255, 0); });
    // The file does not exist yet, so the first append creates it with one entry.
    ASSERT_TRUE(AppendIconToFile(hRed, path.c_str(), 0));
    std::string bytes = basetest::ReadAll(path);
    ASSERT_GE(bytes.size(), 22u);
    EXPECT_EQ(((IcoHeader*)bytes.data())->wCount, 1);
    ASSERT_TRUE(AppendIconToFile(hGreen, path.c_str(), 0));
    bytes = basetest::ReadAll(path);
    const IcoHeader* pHeader = (const IcoHeader*)bytes.data();
    ASSERT_EQ(pHeader->wCount, 2);
    const IcoEntry* pEntries = (const IcoEntry*)(bytes.data() + 6);
    // Two entries take 6 + 2 * 16 = 38 bytes, so the first image has to move back to make room for
    // the new entry. The images then follow each other without gaps up to the end of the file.
    EXPECT_EQ(pEntries[0].dwOffset, 6u + 2 * 16);
    EXPECT_EQ(pEntries[1].dwOffset, pEntries[0].dwOffset + pEntries[0].dwBytes);
    EXPECT_EQ(pEntries[1].dwOffset + pEntries[1].dwBytes, bytes.size());
    // The first image is still the red one; the last one, cut out on its own, the green one.
    HICON hFirst = CreateIconFromIcoBytes(bytes.data(), (DWORD)bytes.size());
    ASSERT_NE(hFirst, nullptr);
    EXPECT_EQ(Drawn(hFirst, 8, 8), RGB(255, 0, 0));
    IcoHeader one = {0, 1, 1};
    IcoEntry last = pEntries[1];
    // In a file with one entry the image starts at 6 + 16 = 22, so the copied entry needs a new
    // offset.
    last.dwOffset = 22;
    std::string single((const char*)&one, 6);
    single.append((const char*)&last, 16);
    single.append(bytes.substr(pEntries[1].dwOffset, pEntries[1].dwBytes));
    HICON hLast = CreateIconFromIcoBytes(single.data(), (DWORD)single.size());
    ASSERT_NE(hLast, nullptr);
    EXPECT_EQ(Drawn(hLast, 8, 8), RGB(0, 255, 0));
    // A file that is not an .ico is left alone.
    std::string other = Scratch("other.ico");
    ASSERT_TRUE(basetest::WriteAll(other, "not an icon file"));
    EXPECT_FALSE(AppendIconToFile(hRed, other.c_str(), 0));
    EXPECT_EQ(basetest::ReadAll(other), "not an icon file");
    for (HICON h : {hRed, hGreen, hFirst, hLast})
        DestroyIcon(h);
}

TEST(IconUtil, GreyIconKeepsBlackAndTheMask)
{
    // Three zones: columns 0 to 3 transparent, 4 to 9 opaque black, the rest red. Black must stay
    // opaque and not be taken for the transparent part.
    HICON hIcon = MakeIcon([](int x, int) { return x < 10 ? RGB(0, 0, 0) : RGB(255, 0, 0); });
    HICON hGray = CreateGrayIcon(hIcon);
    ASSERT_NE(hGray, nullptr);
    EXPECT_EQ(Drawn(hGray, 1, 1), kBack);
    EXPECT_EQ(Drawn(hGray, 6, 1), RGB(0, 0, 0));
    // 76 is 255 times 0.299, the usual weight of red in a grey value.
    EXPECT_EQ(Drawn(hGray, 12, 1), RGB(76, 76, 76));
    EXPECT_EQ(CreateGrayIcon(nullptr), nullptr);
    DestroyIcon(hGray);
    DestroyIcon(hIcon);
}

TEST(IconUtil, IconFromSixteenBitBitmapMasksItsFirstPixel)
{
    WORD* pBits = nullptr;
    HBITMAP hBitmap = CreateTopDownDIB(16, 16, 16, (void**)&pBits);
    ASSERT_NE(hBitmap, nullptr);
    // Sixteen pixels of 2 bytes fill 32 bytes, a multiple of 4, so rows have no padding and i % 16
    // is the column.
    for (int i = 0; i < 16 * 16; i++)
        pBits[i] = (i % 16) < 8 ? RgbTo565(RGB(255, 0, 255)) : RgbTo565(RGB(0, 255, 0));
    // The first pixel's colour becomes the transparent one, so the whole magenta left half shows
    // the canvas.
    HICON hIcon = CreateIconFromBitmap(hBitmap);
    ASSERT_NE(hIcon, nullptr);
    EXPECT_EQ(Drawn(hIcon, 3, 3), kBack);
    EXPECT_EQ(Drawn(hIcon, 12, 3), RGB(0, 255, 0));
    DestroyIcon(hIcon);
    DeleteObject(hBitmap);
    // A 24-bit bitmap is refused with null.
    HBITMAP h24 = MakeBitmap24(4, 4, [](int, int) { return RGB(0, 0, 0); });
    EXPECT_EQ(CreateIconFromBitmap(h24), nullptr);
    DeleteObject(h24);
}

TEST(IconUtil, ResourceBytesOfDialogsAndStrings)
{
    HMODULE hSelf = GetModuleHandleA(nullptr);
    void* pBlock = nullptr;
    // Returns the size and stores a block that the caller frees. The flag picks the kind of
    // resource: TRUE finds the picture text here, FALSE the dialog below.
    DWORD n = LoadResourceBytes(&pBlock, hSelf, MAKEINTRESOURCEA(500), TRUE, 0);
    ASSERT_NE(pBlock, nullptr);
    EXPECT_EQ(std::string((const char*)pBlock, n), "picture text");
    free(pBlock);
    n = LoadResourceBytes(&pBlock, hSelf, MAKEINTRESOURCEA(400), FALSE, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    ASSERT_NE(pBlock, nullptr);
    // A DLGTEMPLATE alone takes 18 bytes, so more than that shows the dialog's items came along
    // too.
    EXPECT_GT(n, 18u);
    EXPECT_EQ(((DLGTEMPLATE*)pBlock)->cdit, 1);
    free(pBlock);
    DWORD dwSize = 0;
    void* pData = LoadResourceData(&dwSize, hSelf, MAKEINTRESOURCEA(400));
    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(dwSize, n);
    free(pData);
    EXPECT_EQ(LoadResourceData(&dwSize, hSelf, MAKEINTRESOURCEA(401)), nullptr);
    EXPECT_EQ(dwSize, 0u);
    // pBlock still holds the address of a freed block here; a failed load must reset it to null,
    // not leave it.
    EXPECT_EQ(LoadResourceBytes(&pBlock, hSelf, MAKEINTRESOURCEA(501), TRUE, 0), 0u);
    EXPECT_EQ(pBlock, nullptr);
    EXPECT_EQ(LoadAniCursor(77), nullptr);
}

TEST(IconUtil, ExtractsIconGroupsOfAModule)
{
    char szModule[MAX_PATH];
    GetModuleFileNameA(nullptr, szModule, MAX_PATH);
    std::string path = Scratch("extracted.ico");
    ASSERT_TRUE(ExtractIconToFile(szModule, MAKEINTRESOURCEA(7), path.c_str()));
    std::string bytes = basetest::ReadAll(path);
    HICON hIcon = CreateIconFromIcoBytes(bytes.data(), (DWORD)bytes.size());
    ASSERT_NE(hIcon, nullptr);
    // This icon has no transparent columns, so pixel (1, 1) shows its green and not the canvas.
    EXPECT_EQ(Drawn(hIcon, 1, 1), RGB(0, 200, 0));              // the 4 x 4 green icon, stretched
    DestroyIcon(hIcon);
    std::string byIndex = Scratch("byindex.ico");
    // Index 0 must find the same icon group as the name 7, so both files match byte for byte.
    ASSERT_TRUE(ExtractIconByIndex(szModule, 0, byIndex.c_str()));
    EXPECT_EQ(basetest::ReadAll(byIndex), bytes);
    EXPECT_FALSE(ExtractIconByIndex(szModule, 5, byIndex.c_str()));
    EXPECT_FALSE(ExtractIconToFile(szModule, MAKEINTRESOURCEA(8), path.c_str()));
}

} // namespace
