/*
 * Builds BMP and GIF pictures byte by byte in memory, damages some of them, and checks what the
 * readers make of them: the right pixels for good bytes, null for bytes that do not hold what
 * their headers claim. Pattern gives many of the BMP pixels their expected colours. For GIFs,
 * MakeGif wraps the codes from LzwEncode in the file's blocks, so the tests know which palette
 * indices the reader has to give back. A GifState from GifLoadMemory ends with GifRelease, while
 * bitmaps made from it are deleted separately.
 */
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "BmpReader.h"
#include "DibTestUtil.h"
#include "FileText.h"
#include "GifReader.h"
#include "QVBitmap.h"
#include "QuonGTest.h"
#include "TestBitmaps.h"
#include "TestPaths.h"

using dibtest::MakeBmpFile;
using dibtest::PixelOf;
using namespace std::string_literals;

namespace {

// Gives each pixel of a small picture its own colour, so flipped or shifted rows are noticed.
// Values stay within a byte up to x = 6 and y = 8.
COLORREF Pattern(int x, int y)
{
    return RGB(40 * x, 30 * y, 200);
}

TEST(BmpReader, ReadsTwentyFourAndEightBitFiles)
{
    // Rows of 5 pixels take 15 bytes and are padded to 16, so a reader that ignored the padding
    // would go wrong from the second stored row on.
    std::string b24 = MakeBmpFile(5, 3, 24, {}, Pattern);
    HBITMAP h = CreateDIBFromBMPBytes(b24.data(), (DWORD)b24.size());
    ASSERT_NE(h, nullptr);
    BITMAP bm = {};
    GetObjectA(h, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 5);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmBitsPixel, 24);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            EXPECT_EQ(PixelOf(h, x, y), Pattern(x, y)) << x << "," << y;
    DeleteObject(h);

    std::vector<COLORREF> palette = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    std::string b8 = MakeBmpFile(3, 2, 8, palette, [](int x, int y) { return (DWORD)((x + y) % 3); });
    h = CreateDIBFromBMPBytes(b8.data(), (DWORD)b8.size());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(PixelOf(h, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(h, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(h, 2, 1), RGB(255, 0, 0));
    DeleteObject(h);
}

TEST(BmpReader, RefusesBytesThatDoNotHoldTheirParts)
{
    std::string good = MakeBmpFile(4, 4, 24, {}, Pattern);
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"size field differs", good.substr(0, good.size() - 1)});
    std::string offset = good;
    // Leaves 8 bytes after the offset, where the 4 x 4 picture needs 4 rows of 12, 48 bytes.
    DWORD dwFar = (DWORD)good.size() - 8;
    memcpy(&offset[10], &dwFar, 4);
    cases.push_back({"bits offset runs past the end", offset});
    std::string huge = good;
    LONG nHuge = 100000;
    // biHeight lies 8 bytes into the info header, which follows the 14-byte file header. 100000
    // rows of 12 bytes would need 1200000 bytes.
    memcpy(&huge[14 + 8], &nHuge, 4);
    cases.push_back({"height larger than the bits", huge});
    std::string header = good;
    DWORD dwHeader = 5000;
    memcpy(&header[14], &dwHeader, 4);
    cases.push_back({"header larger than the file", header});
    cases.push_back({"not BM", "XY" + good.substr(2)});
    cases.push_back({"only a file header", good.substr(0, 14)});
    for (Case& c : cases) {
        DWORD n = (DWORD)c.bytes.size();
        // The size field is set to the true length, so that each case is refused for its own
        // damage and not for a size mismatch. The first case then comes down to pixels that are
        // one byte short. The "XY" case is passed over, but its length has not changed, so its
        // field still matches.
        if (c.bytes.size() >= 6 && c.bytes[0] == 'B')
            memcpy(&c.bytes[2], &n, 4);
        EXPECT_EQ(CreateDIBFromBMPBytes(c.bytes.data(), n), nullptr) << c.name;
    }
    // The size field must match the count given, even when the bytes are fine.
    EXPECT_EQ(CreateDIBFromBMPBytes(good.data(), (DWORD)good.size() - 1), nullptr);
    EXPECT_EQ(CreateDIBFromBMPBytes(nullptr, 100), nullptr);
}

TEST(BmpReader, BitFieldsWithAFullColourTable)
{
    // A 16-bit 5-6-5 picture whose header names 256 table entries after its three masks: 1036 bytes
    // of masks and table are kept with the header.
    auto make = [](WORD nBits) {
        int w = 2, h = 1;
        DWORD nStride = ((w * nBits + 31) / 32) * 4;
        // File header, info header, three masks and 256 table entries of 4 bytes put the pixels at
        // 1090. The one row of 4 bytes makes the file 1094 bytes long.
        DWORD nOffset = 14 + 40 + 12 + 1024;
        std::string b(nOffset + nStride * h, '\0');
        DWORD nSize = (DWORD)b.size();
        b[0] = 'B';
        b[1] = 'M';
        memcpy(&b[2], &nSize, 4);
        memcpy(&b[10], &nOffset, 4);
        BITMAPINFOHEADER hdr = {sizeof(BITMAPINFOHEADER), w, h, 1, nBits, BI_BITFIELDS};
        // With 8-bit pixels a count of 0 already means the full 256 entries; with 16-bit pixels it
        // would mean no table, so the count has to be named.
        hdr.biClrUsed = nBits == 16 ? 256 : 0;
        memcpy(&b[14], &hdr, sizeof(hdr));
        DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
        memcpy(&b[54], masks, sizeof(masks));
        // The filler matters: if the table were taken for pixels, they would be 0x5A5A, which is
        // neither the red nor the blue expected below.
        memset(&b[66], 0x5A, 1024);
        WORD pixels[2] = {0xF800, 0x001F};  // red, blue
        memcpy(&b[nOffset], pixels, sizeof(pixels));
        return b;
    };
    std::string b16 = make(16);
    HBITMAP h = CreateDIBFromBMPBytes(b16.data(), (DWORD)b16.size());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(PixelOf(h, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(h, 1, 0), RGB(0, 0, 255));
    DeleteObject(h);
    // Bit fields of 8-bit pixels (with a table of 256 entries) describe nothing: refused.
    std::string b8 = make(8);
    EXPECT_EQ(CreateDIBFromBMPBytes(b8.data(), (DWORD)b8.size()), nullptr);
}

TEST(BmpReader, LoadsFromFileAndSaysNoToMissingOnes)
{
    std::string folder = quontest::ScratchFolder("bmpfile");
    std::string path = folder + "\\pic.bmp";
    ASSERT_TRUE(basetest::WriteAll(path, MakeBmpFile(2, 2, 24, {}, Pattern)));
    HBITMAP h = LoadDIBFromResOrFile(nullptr, path.c_str(), nullptr, 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(PixelOf(h, 1, 1), Pattern(1, 1));
    DeleteObject(h);
    h = LoadBitmapFromResOrFile(nullptr, path.c_str(), nullptr, 0);
    EXPECT_NE(h, nullptr);
    DeleteObject(h);
    EXPECT_EQ(LoadDIBFromResOrFile(nullptr, (folder + "\\none.bmp").c_str(), nullptr, 0), nullptr);
    EXPECT_EQ(LoadDIBFromResOrFile(GetModuleHandleA(nullptr), "NOSUCH", "BMPDATA", 0), nullptr);
}

TEST(BmpReader, RunLengthPicturesWithinTheSizeLimitsOnly)
{
    // 4 x 2: the bottom row white, the top row two black and two white pixels.
    std::string picture = quontest::RunLengthBmp(4, 2, {4, 1, 0, 0, 2, 0, 2, 1, 0, 1});
    // The bytes are pairs of count and index, bottom row first: 4 of index 1, then 0,0 ends the
    // row; 2 of index 0 and 2 of index 1, then 0,1 ends the picture.
    HBITMAP h = CreateDIBFromBMPBytes(picture.data(), (DWORD)picture.size());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(PixelOf(h, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(PixelOf(h, 2, 0), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(h, 0, 1), RGB(255, 255, 255));
    DeleteObject(h);

    // Headers that claim more pixels than any picture of the program may have, by a few bytes of
    // runs or by plain bits that are all there: refused before anything is allocated, whichever way
    // the bytes come (memory, a package's picture, a file, the bitmap class's packed DIB).
    std::string wide = MakeBmpFile(16385, 1, 8, {RGB(1, 2, 3)}, [](int, int) { return 0u; });
    // Each side is far below 16385, but together they make 36 million pixels, so this one tests
    // the total and not the width.
    std::string square = MakeBmpFile(6000, 6000, 1, {RGB(1, 2, 3), RGB(4, 5, 6)}, [](int, int) { return 0u; });
    std::string folder = quontest::ScratchFolder("bmplimit");
    for (const std::string& bytes : {quontest::RunLengthBomb(), wide, square}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_EQ(CreateDIBFromBMPBytes(bytes.data(), (DWORD)bytes.size()), nullptr);
        EXPECT_EQ(BitmapFromMemory(bytes.data(), (DWORD)bytes.size()), nullptr);
        // A packed DIB is the same bytes without the 14-byte file header.
        EXPECT_FALSE(CheckPackedDib(bytes.data() + 14, (DWORD)bytes.size() - 14, nullptr));
        std::string path = folder + "\\big.bmp";
        ASSERT_TRUE(basetest::WriteAll(path, bytes));
        EXPECT_EQ(LoadBitmapFromResOrFile(nullptr, path.c_str(), nullptr, 0), nullptr);
        CQVBitmap bitmap;
        EXPECT_FALSE(bitmap.LoadFromFile(path.c_str(), FALSE, 0, 0));
    }
    // The file is this small although its header claims a huge picture, so the refusals above
    // cannot rest on the file's length.
    EXPECT_EQ(quontest::RunLengthBomb().size(), 90u);
}

// A plain LZW encoder for the GIF tests (variable width up to 12 bits, clear when the table is full).
std::vector<BYTE> LzwEncode(const std::vector<BYTE>& indices, int nMinCodeSize)
{
    std::vector<BYTE> out;
    unsigned long nAcc = 0;
    int nAccBits = 0;
    int nWidth = nMinCodeSize + 1;
    const int nClear = 1 << nMinCodeSize;
    // Two codes after the indices are reserved: for a minimum size of 2, clear is 4, end is 5 and
    // the first table entry is 6, with codes starting 3 bits wide.
    int nNext = nClear + 2;
    // Packs codes with the lowest bits first. Indices 1, 1, 1 give the codes 4, 1, 6, 5 of 3 bits
    // each: after three codes nAcc is 4 + (1 << 3) + (6 << 6) = 0x18C, so 0x8C goes out and one
    // bit stays. The end code then makes the last byte 0x0B.
    auto put = [&](int code) {
        nAcc |= (unsigned long)code << nAccBits;
        nAccBits += nWidth;
        while (nAccBits >= 8) {
            out.push_back((BYTE)(nAcc & 0xFF));
            nAcc >>= 8;
            nAccBits -= 8;
        }
    };
    std::map<std::pair<int, int>, int> table;
    put(nClear);
    // There must be at least one index, as the first is read without a check.
    int nPrefix = indices[0];
    for (size_t i = 1; i < indices.size(); i++) {
        auto key = std::make_pair(nPrefix, (int)indices[i]);
        auto it = table.find(key);
        if (it != table.end()) {
            nPrefix = it->second;
            continue;
        }
        put(nPrefix);
        if (nNext < 4096) {
            table[key] = nNext++;
            // A decoder adds each entry one code later than the encoder, so the width grows only
            // once the entry just added no longer fits. At 3 bits, adding entry 7 makes nNext 8
            // and changes nothing; adding entry 8 makes it 9, and the next code has 4 bits.
            if (nNext > (1 << nWidth) && nWidth < 12)
                nWidth++;
        } else {
            // The clear code has to go out before nWidth is reset, because the decoder still reads
            // it at the full 12 bits.
            put(nClear);
            table.clear();
            nNext = nClear + 2;
            nWidth = nMinCodeSize + 1;
        }
        nPrefix = indices[i];
    }
    put(nPrefix);
    put(nClear + 1);
    if (nAccBits > 0)
        out.push_back((BYTE)nAcc);
    return out;
}

// A GIF89a of w x h pixels with a 4-entry global table, the given indices in stored order.
std::string MakeGif(int w, int h, const std::vector<BYTE>& stored, bool bInterlaced)
{
    std::string s = "GIF89a";
    auto word = [&](int v) {
        s += (char)(v & 0xFF);
        s += (char)(v >> 8);
    };
    word(w);
    word(h);
    // The top bit announces the global table, and the low three bits, here 1, give its size as 2
    // << 1 = 4 entries.
    s += (char)0xF1;                            // global table of 4 entries
    s += (char)2;                               // background index
    s += (char)0;
    const BYTE table[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    s.append((const char*)table, 12);
    // The s suffix keeps the zero bytes. Appended as a plain C string, the block would end after
    // its first three bytes.
    s += "\x21\xF9\x04\x00\x0A\x00\x00\x00"s;   // a graphic control extension, skipped
    s += (char)0x2C;
    word(0);
    word(0);
    word(w);
    word(h);
    s += (char)(bInterlaced ? 0x40 : 0);
    s += (char)2;
    std::vector<BYTE> data = LzwEncode(stored, 2);
    // Picture data is cut into blocks of at most 255 bytes, each after its length byte; the block
    // of length 0 below ends them.
    for (size_t i = 0; i < data.size(); i += 255) {
        size_t n = std::min<size_t>(255, data.size() - i);
        s += (char)n;
        s.append((const char*)&data[i], n);
    }
    s += (char)0;
    s += (char)0x3B;
    return s;
}

TEST(GifReader, DecodesTheFirstPictureWithItsPalette)
{
    const int w = 37, h = 29;
    std::vector<BYTE> indices(w * h);
    // The sum is compared with 0 first, so only pixels 0 and 5 get index 3 that way. The rest
    // follow i / 13 % 4 in runs of 13, which do not line up with the 37-pixel rows.
    for (int i = 0; i < w * h; i++)
        indices[i] = (BYTE)((i / 7 + i % 5 == 0 ? 3 : i / 13) % 4);   // runs and changes for the table
    std::string gif = MakeGif(w, h, indices, false);
    GifState* pState = GifLoadMemory(gif.data(), (DWORD)gif.size(), TRUE);
    ASSERT_NE(pState, nullptr);
    int nW = 0, nH = 0;
    COLORREF crBack = 0;
    ASSERT_TRUE(GifGetInfo(pState, &nW, &nH, &crBack));
    EXPECT_EQ(nW, w);
    EXPECT_EQ(nH, h);
    // Background index 2 is the blue table entry. PALETTERGB sets a flag in the top byte, so a
    // plain RGB value would not compare equal.
    EXPECT_EQ(crBack, PALETTERGB(0, 0, 255));
    std::vector<BYTE> row(w);
    // A buffer one byte too small is refused without using up a row: the loop below still starts
    // at row 0.
    EXPECT_EQ(GifReadRow(pState, row.data(), w - 1), 0);
    for (int y = 0; y < h; y++) {
        ASSERT_EQ(GifReadRow(pState, row.data(), w), 1);
        ASSERT_EQ(row, std::vector<BYTE>(indices.begin() + y * w, indices.begin() + (y + 1) * w)) << y;
    }
    EXPECT_EQ(GifReadRow(pState, row.data(), w), 0);
    HBITMAP hDib = GifCreateDIB(pState);
    ASSERT_NE(hDib, nullptr);
    DIBSECTION ds = {};
    GetObjectA(hDib, sizeof(ds), &ds);
    EXPECT_EQ(ds.dsBmih.biBitCount, 8);
    static const COLORREF kColors[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    for (int y = 0; y < h; y += 5)
        for (int x = 0; x < w; x += 3)
            EXPECT_EQ(PixelOf(hDib, x, y), kColors[indices[y * w + x]]);
    DeleteObject(hDib);
    GifRelease(pState);
}

TEST(GifReader, InterlacedRowsComeByPassAndLandInPlace)
{
    const int w = 3, h = 10;
    // Picture row r is filled with index r % 4; stored order is the four passes.
    std::vector<int> order = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    // Ten rows are stored as 0, 8 (every 8th), 4 (every 8th from 4), 2, 6 (every 4th from 2), then
    // the odd ones. ReadRow gives them in that order, so its second row is picture row 8;
    // CreateDIB puts each one in its place.
    std::vector<BYTE> stored;
    for (int r : order)
        stored.insert(stored.end(), w, (BYTE)(r % 4));
    std::string gif = MakeGif(w, h, stored, true);
    CGifHolder holder;
    ASSERT_TRUE(holder.LoadMemory(gif.data(), (DWORD)gif.size(), TRUE));
    BYTE row[3];
    for (int i = 0; i < h; i++) {
        ASSERT_EQ(holder.ReadRow(row, w), 1);
        EXPECT_EQ(row[0], order[i] % 4) << i;
    }
    HBITMAP hDib = holder.CreateDIB();
    ASSERT_NE(hDib, nullptr);
    static const COLORREF kColors[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    for (int y = 0; y < h; y++)
        EXPECT_EQ(PixelOf(hDib, 1, y), kColors[y % 4]) << y;
    DeleteObject(hDib);
}

TEST(GifReader, ShortOrForeignBlocksGiveNothing)
{
    std::vector<BYTE> indices(16, 1);
    std::string gif = MakeGif(4, 4, indices, false);
    EXPECT_EQ(GifLoadMemory(nullptr, 100, TRUE), nullptr);
    EXPECT_EQ(GifLoadMemory(gif.data(), 12, TRUE), nullptr);         // header cut
    EXPECT_EQ(GifLoadMemory(gif.data(), 20, TRUE), nullptr);         // global table cut
    std::string png = "\x89PNG" + gif.substr(4);
    EXPECT_EQ(GifLoadMemory(png.data(), (DWORD)png.size(), TRUE), nullptr);
    // Without the signature the block starts at the screen descriptor.
    GifState* pState = GifLoadMemory(gif.data() + 6, (DWORD)gif.size() - 6, FALSE);
    ASSERT_NE(pState, nullptr);
    HBITMAP hDib = GifCreateDIB(pState);
    EXPECT_NE(hDib, nullptr);
    DeleteObject(hDib);
    GifRelease(pState);
    // Image descriptor cut off: the screen is read, but there is no picture.
    pState = GifLoadMemory(gif.data(), 13 + 12 + 8 + 5, TRUE);
    // The 38 bytes are 13 of header and screen, 12 of table, 8 of extension and only 5 of the 10
    // that an image descriptor takes with its separator.
    ASSERT_NE(pState, nullptr);
    EXPECT_EQ(GifCreateDIB(pState), nullptr);
    GifRelease(pState);
    CGifHolder holder;
    EXPECT_FALSE(holder.LoadFile("Z:\\no\\such\\file.gif"));
    EXPECT_FALSE(holder.GetInfo(nullptr, nullptr, nullptr));
}

TEST(GifReader, WheelScrollLinesIsTheSystemSetting)
{
    UINT n = 0;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &n, 0));
    EXPECT_EQ(GetWheelScrollLines(), n);
}

} // namespace

namespace {

TEST(BmpReader, OtherPictureBytesGoThroughThePictureLoader)
{
    // The one-pixel red GIF of the test resources, as a resource and as memory.
    HMODULE hSelf = GetModuleHandleA(nullptr);
    HBITMAP h = LoadBitmapFromResOrFile(hSelf, MAKEINTRESOURCEA(300), "GIF", 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(PixelOf(h, 0, 0), RGB(255, 0, 0));
    DeleteObject(h);
    // The strict reader takes .bmp bytes only.
    EXPECT_EQ(LoadDIBFromResOrFile(hSelf, MAKEINTRESOURCEA(300), "GIF", 0), nullptr);
    std::string bmp = MakeBmpFile(1, 1, 24, {}, [](int, int) { return RGB(0, 0, 255); });
    h = BitmapFromMemory(bmp.data(), (DWORD)bmp.size());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(PixelOf(h, 0, 0), RGB(0, 0, 255));
    DeleteObject(h);
    EXPECT_EQ(BitmapFromMemory(bmp.data(), (DWORD)bmp.size() - 1), nullptr);   // "BM" bytes stay strict
    EXPECT_EQ(BitmapFromMemory("junk", 4), nullptr);
    // Bytes of no form the loader is here for never reach it: these (found by the fuzz driver) end
    // the calling thread inside the system's loader.
    static const BYTE kNoForm[] = {
        0x00, 0x00, 0x01, 0x9e, 0xc3, 0xe8, 0x33, 0x58, 0x7d, 0xc8, 0xed, 0x12,
        0x5c, 0x82, 0xa7, 0xf1, 0x16, 0x3c, 0x86, 0xab, 0xd0, 0x1b, 0x40, 0x65,
        0xb0, 0xd5, 0xfa, 0x44, 0x6a, 0x8f, 0xd9, 0xfe, 0x24, 0x6e, 0x93, 0xb8,
        0x03, 0x28, 0x4d, 0x98, 0xbd, 0xe2, 0x2c, 0x52, 0x77, 0xc1, 0xe6, 0x0c,
        0x56, 0x7b, 0xa0, 0xeb, 0x10, 0x35, 0x80, 0xa5, 0xca, 0x14, 0x3a, 0x5f,
        0xa9, 0xce, 0xf4, 0x3e, 0x63, 0x88, 0xd3, 0xf8, 0x1d, 0x68, 0x8d, 0xb2,
        0xfc, 0x22, 0x47, 0x91, 0xb6, 0xdc, 0x26, 0x4b, 0x70, 0xbb, 0xe0, 0x05,
        0x50, 0x75, 0x9a, 0xe4, 0x0a, 0x2f, 0x79, 0x9e, 0xc4, 0x0e, 0x33, 0x58,
        0xa3, 0xc8, 0xed, 0x38, 0x5d, 0x82, 0x1e, 0x00, 0x00, 0x00, 0x3c, 0x00,
        0x00, 0x00, 0x78, 0x00, 0x00, 0x00, 0xf0, 0x00, 0x00, 0x00, 0x1e, 0x00,
        0x00, 0x00, 0x3c, 0x00, 0x00, 0x00, 0x78, 0x00, 0x00, 0xbc, 0xf0, 0x00,
        0x00, 0x00, 0x1e, 0x00, 0x00, 0x00, 0x3c, 0x00, 0x00, 0x00, 0x78, 0x00,
        0x00, 0x00, 0xf0, 0x00, 0x00, 0x00, 0x1e, 0x00, 0x00, 0x00, 0x3c, 0x00,
        0x00, 0x00, 0x78, 0x00, 0x00, 0x00, 0xf0, 0x00, 0x00, 0x00,
    };
    EXPECT_EQ(BitmapFromMemory(kNoForm, sizeof(kNoForm)), nullptr);
}

} // namespace
