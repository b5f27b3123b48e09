#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "DibTestUtil.h"
#include "FileText.h"
#include "FreeImageCodec.h"
#include "QVBitmap.h"
#include "QuonGTest.h"
#include "TestPaths.h"

using dibtest::Canvas;
using dibtest::MakeBmpFile;
using dibtest::PixelOf;

namespace {

const COLORREF kBlue = RGB(0, 0, 255);

// A CDC over a canvas for the drawing calls.
struct CanvasDC : CDC
{
    explicit CanvasDC(Canvas& canvas) { Attach(canvas.hdc); }
    ~CanvasDC() override { Detach(); }
};

// Pictures are 32-bit DIB sections: selecting one into a DC asks the server nothing, as selecting a
// bitmap of the display's form does.
bool IsSection32(HBITMAP hBitmap)
{
    DIBSECTION ds = {};
    return GetObjectA(hBitmap, sizeof(ds), &ds) == sizeof(ds) && ds.dsBmih.biBitCount == 32;
}

std::string WriteScratch(const std::string& name, const std::string& bytes)
{
    std::string path = quontest::ScratchFolder("qvbitmap_" + name) + "\\" + name;
    EXPECT_TRUE(basetest::WriteAll(path, bytes));
    return path;
}

TEST(QVBitmap, StartsEmptyAndDrawsNothing)
{
    CQVBitmap bitmap;
    EXPECT_STREQ(bitmap.GetRuntimeClass()->m_lpszClassName, "CQVBitmap");
    Canvas canvas(4, 4, kBlue);
    CanvasDC dc(canvas);
    EXPECT_FALSE(bitmap.Draw(&dc, 0, 0));
    SIZE size = {-1, -1};
    EXPECT_FALSE(bitmap.GetSize(&size));
    EXPECT_EQ(size.cx, -1);
}

TEST(QVBitmap, LoadsBmpFilesByNameInAnyCase)
{
    auto pick = [](int x, int y) { return RGB(50 * x, 60 * y, 9); };
    std::string bmp = MakeBmpFile(4, 3, 24, {}, pick);
    std::string path = WriteScratch("PIC.BMP", bmp);
    CQVBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromFile(path.c_str()));
    SIZE size;
    ASSERT_TRUE(bitmap.GetSize(&size));
    EXPECT_EQ(size.cx, 4);
    EXPECT_EQ(size.cy, 3);
    EXPECT_EQ(bitmap.GetPalette(), nullptr);
    EXPECT_EQ(PixelOf((HBITMAP)bitmap.m_hObject, 3, 2), pick(3, 2));
    EXPECT_TRUE(IsSection32((HBITMAP)bitmap.m_hObject));

    // A .bmp inside a larger file, from an offset.
    std::string packed = WriteScratch("pack.bmp.dat", "0123456789" + bmp + "tail");
    ASSERT_TRUE(bitmap.LoadFromFile(packed.c_str(), FALSE, 10, (DWORD)bmp.size()));
    EXPECT_EQ(PixelOf((HBITMAP)bitmap.m_hObject, 1, 1), pick(1, 1));

    // Wrong magic, a cut-off file and a missing file fail.
    std::string wrong = WriteScratch("wrong.bmp", "XX" + bmp.substr(2));
    EXPECT_FALSE(bitmap.LoadFromFile(wrong.c_str()));
    std::string cut = WriteScratch("cut.bmp", bmp.substr(0, bmp.size() - 5));
    EXPECT_FALSE(bitmap.LoadFromFile(cut.c_str()));
    EXPECT_FALSE(bitmap.LoadFromFile("Z:\\no\\such.bmp"));

    // An 8-bit picture records its colour count; the true-colour screen needs no palette.
    std::vector<COLORREF> palette(256, RGB(1, 1, 1));
    palette[3] = RGB(200, 100, 50);
    std::string bmp8 = MakeBmpFile(2, 2, 8, palette, [](int, int) { return (DWORD)3; });
    std::string path8 = WriteScratch("eight.bmp", bmp8);
    ASSERT_TRUE(bitmap.LoadFromFile(path8.c_str()));
    EXPECT_EQ(bitmap.GetPaletteColors(), 256);
    EXPECT_EQ(bitmap.GetPalette(), nullptr);
    EXPECT_EQ(PixelOf((HBITMAP)bitmap.m_hObject, 1, 1), RGB(200, 100, 50));
    EXPECT_TRUE(IsSection32((HBITMAP)bitmap.m_hObject));
}

// The size from the headers alone matches what the decode gives, for info and core headers and
// either row order; anything else is refused without decoding.
TEST(QVBitmap, ReadsThePictureSizeFromTheHeadersAlone)
{
    std::string bmp = MakeBmpFile(7, 5, 24, {}, [](int x, int y) { return RGB(x, y, 1); });
    // A top-down picture: the same bytes with the height negated.
    std::string topDown = bmp;
    LONG nHeight = -5;
    memcpy(&topDown[22], &nHeight, 4);
    // A core (12-byte) header: file header, bcSize, 16-bit width and height, planes, depth.
    std::string core = bmp.substr(0, 14) + std::string("\x0c\0\0\0\x09\0\x03\0\x01\0\x18\0", 12);
    std::string zeroWide = bmp;
    memset(&zeroWide[18], 0, 4);
    struct Case
    {
        const char* pszName;
        std::string bytes;
        bool bOk;
        SIZE size;
    };
    const Case cases[] = {
        {"info.bmp", bmp, true, {7, 5}},
        {"topdown.BMP", topDown, true, {7, 5}},
        {"core.bmp", core, true, {9, 3}},
        {"short.bmp", bmp.substr(0, 20), false, {}},
        {"magic.bmp", "XX" + bmp.substr(2), false, {}},
        {"zero.bmp", zeroWide, false, {}},
        {"info.png", bmp, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::string path = WriteScratch(c.pszName, c.bytes);
        SIZE size = {-1, -1};
        EXPECT_EQ(CQVBitmap::ReadFileSize(path.c_str(), &size) != FALSE, c.bOk);
        if (c.bOk) {
            EXPECT_EQ(size.cx, c.size.cx);
            EXPECT_EQ(size.cy, c.size.cy);
        } else {
            EXPECT_EQ(size.cx, -1);
        }
    }
    SIZE size;
    EXPECT_FALSE(CQVBitmap::ReadFileSize("Z:\\no\\such.bmp", &size));
    EXPECT_FALSE(CQVBitmap::ReadFileSize(nullptr, &size));
    // The decoded picture agrees.
    CQVBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromFile(WriteScratch("agree.bmp", topDown).c_str()));
    ASSERT_TRUE(bitmap.GetSize(&size));
    EXPECT_EQ(size.cx, 7);
    EXPECT_EQ(size.cy, 5);
}

// Every 32-bit word of a DIB section, the reserved byte too.
std::vector<DWORD> SectionWords(HBITMAP hBitmap)
{
    DIBSECTION ds = {};
    if (GetObjectA(hBitmap, sizeof(ds), &ds) != sizeof(ds) || ds.dsBm.bmBitsPixel != 32)
        return {};
    const DWORD* p = (const DWORD*)ds.dsBm.bmBits;
    return std::vector<DWORD>(p, p + (size_t)ds.dsBm.bmWidth * ds.dsBm.bmHeight);
}

// A picture is decoded straight into its section: for each form of .bmp (depths, either row order,
// odd widths, colour indices beyond a short table, a reserved byte in 32-bit pixels) the section
// holds what GDI's own conversion of the same rows gives.
TEST(QVBitmap, EachFormOfBmpIsWhatGdiWouldMakeOfIt)
{
    std::vector<COLORREF> palette = {RGB(10, 20, 30), RGB(200, 100, 50), RGB(1, 2, 3)};
    auto pick = [](int x, int y) { return (DWORD)(0x5A000000 | (x * 37 + y * 11) * 0x010305); };
    int nCase = 0;
    for (int nBits : {1, 4, 8, 16, 24, 32})
        for (bool bTopDown : {false, true})
            for (int w : {5, 7}) {
                std::string bmp = MakeBmpFile(w, 3, nBits, palette, pick);
                BITMAPINFOHEADER* pHeader = (BITMAPINFOHEADER*)&bmp[14];
                if (bTopDown)
                    pHeader->biHeight = -pHeader->biHeight;
                std::string path = WriteScratch("form" + std::to_string(nCase++) + ".bmp", bmp);
                CQVBitmap bitmap;
                ASSERT_TRUE(bitmap.LoadFromFile(path.c_str())) << nBits;
                HDC hScreen = GetDC(nullptr);
                BITMAPINFO top = {};
                top.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -3, 1, 32, BI_RGB};
                void* pBits = nullptr;
                HBITMAP hExpected = CreateDIBSection(hScreen, &top, DIB_RGB_COLORS, &pBits, nullptr, 0);
                ASSERT_NE(SetDIBits(hScreen, hExpected, 0, 3, bmp.data() + ((BITMAPFILEHEADER*)bmp.data())->bfOffBits,
                                    (BITMAPINFO*)pHeader, DIB_RGB_COLORS),
                          0);
                ReleaseDC(nullptr, hScreen);
                EXPECT_EQ(SectionWords((HBITMAP)bitmap.m_hObject), SectionWords(hExpected))
                    << nBits << " bits, " << w << " wide" << (bTopDown ? ", top-down" : "");
                DeleteObject(hExpected);
            }
}

// A DIB has one plane: a planes word that would lengthen the colour table beyond what was checked
// (and read the pixels from beyond the file) is refused.
TEST(QVBitmap, APlaneCountOtherThanOneIsRefused)
{
    std::string bmp = MakeBmpFile(4, 2, 1, {RGB(0, 0, 0), RGB(255, 255, 255)}, [](int x, int) { return (DWORD)(x & 1); });
    ((BITMAPINFOHEADER*)&bmp[14])->biPlanes = 8;
    ((BITMAPINFOHEADER*)&bmp[14])->biClrUsed = 0;
    CQVBitmap bitmap;
    EXPECT_FALSE(bitmap.LoadFromFile(WriteScratch("planes.bmp", bmp).c_str()));
}

TEST(QVBitmap, OtherPicturesGoThroughThePictureLoader)
{
    qvcodec::Picture picture;
    picture.nWidth = 8;
    picture.nHeight = 8;
    picture.nBitsPerPixel = 24;
    picture.pixels.resize(picture.Stride() * 8);
    for (size_t i = 0; i + 2 < picture.pixels.size(); i += 3) {
        picture.pixels[i] = 30;                 // blue
        picture.pixels[i + 1] = 160;            // green
        picture.pixels[i + 2] = 220;            // red
    }
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(qvcodec::Encode(picture, qvcodec::Format::Jpeg, 95, jpeg));
    std::string path = WriteScratch("pic.jpg", std::string(jpeg.begin(), jpeg.end()));
    CQVBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromFile(path.c_str()));
    SIZE size;
    ASSERT_TRUE(bitmap.GetSize(&size));
    EXPECT_EQ(size.cx, 8);
    EXPECT_EQ(size.cy, 8);
    COLORREF cr = PixelOf((HBITMAP)bitmap.m_hObject, 4, 4);
    EXPECT_NEAR(GetRValue(cr), 220, 6);
    EXPECT_NEAR(GetGValue(cr), 160, 6);
    EXPECT_NEAR(GetBValue(cr), 30, 6);
    EXPECT_TRUE(IsSection32((HBITMAP)bitmap.m_hObject));
    std::string junk = WriteScratch("junk.jpg", "not a picture at all");
    EXPECT_FALSE(bitmap.LoadFromFile(junk.c_str()));
}

TEST(QVBitmap, LoadsBitmapAndPictureResources)
{
    HMODULE hSelf = GetModuleHandleA(nullptr);
    CQVBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromModule(hSelf, MAKEINTRESOURCEA(100), FALSE));
    EXPECT_EQ(PixelOf((HBITMAP)bitmap.m_hObject, 2, 1), RGB(80, 100, 7));
    ASSERT_TRUE(bitmap.LoadFromModule(hSelf, MAKEINTRESOURCEA(100), TRUE));
    EXPECT_EQ(PixelOf((HBITMAP)bitmap.m_hObject, 1, 0), RGB(40, 0, 7));
    ASSERT_TRUE(bitmap.LoadFromModule(hSelf, MAKEINTRESOURCEA(101), TRUE));
    EXPECT_EQ(bitmap.GetPaletteColors(), 2);
    EXPECT_EQ(PixelOf((HBITMAP)bitmap.m_hObject, 1, 0), RGB(0, 255, 0));
    EXPECT_FALSE(bitmap.LoadFromModule(hSelf, MAKEINTRESOURCEA(999), TRUE));

    HBITMAP h = LoadPictureResource(hSelf, 100, 0);
    ASSERT_NE(h, nullptr);
    DeleteObject(h);
    h = LoadPictureResource(hSelf, 300, 3);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(PixelOf(h, 0, 0), RGB(255, 0, 0));
    DeleteObject(h);
    EXPECT_EQ(LoadJpegResource(hSelf, 301, 1), nullptr);     // not a picture
    EXPECT_EQ(LoadPictureResource(hSelf, 300, 4), nullptr);   // unknown kind
    EXPECT_EQ(LoadPictureResource(hSelf, 300, 2), nullptr);   // no "JPEG" resource of that id
}

// A bitmap of w x h whose pixel (x, y) is pick(x, y), loaded into a CQVBitmap.
template <typename F>
void LoadPicture(CQVBitmap& bitmap, int w, int h, F pick)
{
    std::string path = WriteScratch("draw.bmp", MakeBmpFile(w, h, 24, {}, pick));
    ASSERT_TRUE(bitmap.LoadFromFile(path.c_str()));
}

TEST(QVBitmap, PlacesCentresStretchesAndTiles)
{
    CQVBitmap bitmap;
    LoadPicture(bitmap, 4, 4, [](int x, int y) { return RGB(10 + x, 20 + y, 0); });
    Canvas canvas(20, 20, kBlue);
    CanvasDC dc(canvas);
    ASSERT_TRUE(bitmap.Draw(&dc, 2, 3));
    EXPECT_EQ(canvas.At(2, 3), RGB(10, 20, 0));
    EXPECT_EQ(canvas.At(5, 6), RGB(13, 23, 0));
    EXPECT_EQ(canvas.At(6, 6), kBlue);

    canvas.Fill(kBlue);
    ASSERT_TRUE(bitmap.DrawEx(&dc, 0, 0, 10, 10, QVBMP_CENTER_H | QVBMP_CENTER_V));
    EXPECT_EQ(canvas.At(3, 3), RGB(10, 20, 0));
    EXPECT_EQ(canvas.At(2, 3), kBlue);

    // An inclusive rectangle: (0, 0, 9, 9) is 10 x 10.
    canvas.Fill(kBlue);
    RECT rc = {0, 0, 9, 9};
    ASSERT_TRUE(bitmap.DrawInRect(&dc, &rc, QVBMP_STRETCH));
    EXPECT_NE(canvas.At(9, 9), kBlue);
    EXPECT_EQ(canvas.At(10, 10), kBlue);
    EXPECT_EQ(canvas.At(10, 0), kBlue);

    // Tiles cut at the edge of cx x cy.
    canvas.Fill(kBlue);
    ASSERT_TRUE(bitmap.DrawEx(&dc, 1, 1, 10, 6, QVBMP_TILE));
    EXPECT_EQ(canvas.At(1 + 4, 1 + 4), RGB(10, 20, 0));
    EXPECT_EQ(canvas.At(1 + 9, 1 + 5), RGB(11, 21, 0));
    EXPECT_EQ(canvas.At(11, 1), kBlue);
    EXPECT_EQ(canvas.At(1, 7), kBlue);

    // A source part.
    canvas.Fill(kBlue);
    POINT from = {2, 1};
    SIZE part = {2, 2};
    ASSERT_TRUE(bitmap.Draw(&dc, 0, 0, 0, &from, nullptr, &part));
    EXPECT_EQ(canvas.At(0, 0), RGB(12, 21, 0));
    EXPECT_EQ(canvas.At(2, 0), kBlue);
}

TEST(QVBitmap, MaskedDrawUsesTheRightHalfAsMask)
{
    // 64 x 4: left half red with a black hole at column 5, right half the mask (white at column 5).
    CQVBitmap bitmap;
    LoadPicture(bitmap, 64, 4, [](int x, int) {
        if (x < 32)
            return x == 5 ? RGB(0, 0, 0) : RGB(255, 0, 0);
        return x - 32 == 5 ? RGB(255, 255, 255) : RGB(0, 0, 0);
    });
    Canvas canvas(70, 6, kBlue);
    CanvasDC dc(canvas);
    ASSERT_TRUE(bitmap.Draw(&dc, 0, 0, QVBMP_MASKED));
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(5, 0), kBlue);
    EXPECT_EQ(canvas.At(31, 3), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(32, 0), kBlue);

    // With a source origin the mask origin is given; stretched masks go straight to the target.
    canvas.Fill(kBlue);
    POINT from = {4, 0}, mask = {36, 0};
    SIZE part = {2, 4};
    ASSERT_TRUE(bitmap.DrawEx(&dc, 0, 0, 4, 4, QVBMP_MASKED | QVBMP_STRETCH, &from, &mask, &part));
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(3, 0), kBlue);
}

TEST(QVBitmap, NinePartsKeepCornersAndTileEdges)
{
    // 30 x 30: cell (c, r) has colour RGB(c * 100, r * 100, 50).
    CQVBitmap bitmap;
    LoadPicture(bitmap, 30, 30, [](int x, int y) { return RGB((x / 10) * 100, (y / 10) * 100, 50); });
    Canvas canvas(60, 50, kBlue);
    CanvasDC dc(canvas);
    RECT rc = {5, 5, 55, 45};
    ASSERT_TRUE(bitmap.DrawNinePart(&dc, &rc, 0, FALSE));
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 0, 50));
    EXPECT_EQ(canvas.At(14, 14), RGB(0, 0, 50));
    EXPECT_EQ(canvas.At(30, 5), RGB(100, 0, 50));        // top edge
    EXPECT_EQ(canvas.At(54, 44), RGB(200, 200, 50));     // bottom-right corner
    EXPECT_EQ(canvas.At(45, 35), RGB(200, 200, 50));
    EXPECT_EQ(canvas.At(5, 30), RGB(0, 100, 50));        // left edge
    EXPECT_EQ(canvas.At(30, 25), kBlue);                 // centre untouched
    EXPECT_EQ(canvas.At(55, 45), kBlue);
    ASSERT_TRUE(bitmap.DrawNinePart(&dc, &rc, 0, TRUE));
    EXPECT_EQ(canvas.At(30, 25), RGB(100, 100, 50));
}

} // namespace
