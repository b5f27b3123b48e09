#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "CardImage.h"
#include "DibTestUtil.h"
#include "PictureDecodes.h"
#include "QuonGTest.h"
#include "TestPaths.h"
#include "afxwin.h"

using dibtest::BitmapPixels;
using dibtest::Canvas;
using dibtest::MakeBitmap24;
using dibtest::PixelOf;

namespace {

const COLORREF kTable = RGB(0, 90, 40);

// Library searches by name look in the current folder: make it the program folder for a while.
struct InProgramFolder
{
    char szOld[MAX_PATH];
    InProgramFolder()
    {
        GetCurrentDirectoryA(MAX_PATH, szOld);
        SetCurrentDirectoryA(quontest::ProgramFolder().c_str());
    }
    ~InProgramFolder() { SetCurrentDirectoryA(szOld); }
};

struct CanvasDC : CDC
{
    explicit CanvasDC(Canvas& canvas) { Attach(canvas.hdc); }
    ~CanvasDC() override { Detach(); }
};

// The card drawn at (0, 0) shows the sheet's cell where the card is and the table around its corners.
void ExpectCell(const Canvas& canvas, HBITMAP hSheet, int nCellX, int nCellY, int w, int h)
{
    EXPECT_EQ(canvas.At(0, 0), kTable);                         // outside the rounded corner
    EXPECT_EQ(canvas.At(w - 1, h - 1), kTable);
    for (POINT pt : {POINT{w / 2, h / 2}, POINT{5, 5}, POINT{w / 3, h - 5}})
        EXPECT_EQ(canvas.At(pt.x, pt.y), PixelOf(hSheet, nCellX + pt.x, nCellY + pt.y)) << pt.x << "," << pt.y;
}

TEST(CardImage, DrawsCellsOfTheSheetsThroughTheMask)
{
    CCardImage cards;
    ASSERT_TRUE(cards.Load(15, quontest::ProgramFolder().c_str()));
    EXPECT_EQ(cards.GetLoadedSets(), 15);
    HBITMAP hSheet = cards.GetSheet(CARDSET_71X96);
    ASSERT_NE(hSheet, nullptr);
    BITMAP bm;
    GetObjectA(hSheet, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 14 * 71);
    EXPECT_EQ(bm.bmHeight, 4 * 96);
    // The mask cell: black on the card, white around the corners.
    EXPECT_EQ(PixelOf(hSheet, 13 * 71 + 35, 3 * 96 + 48), RGB(0, 0, 0));
    EXPECT_EQ(PixelOf(hSheet, 13 * 71, 3 * 96), RGB(255, 255, 255));

    Canvas canvas(80, 100, kTable);
    CanvasDC dc(canvas);
    ASSERT_EQ(cards.DrawCard(&dc, 0x11, 0, 0, 0, 0, CARDSET_71X96), CARD_DRAWN);
    ExpectCell(canvas, hSheet, 0, 0, 71, 96);
    EXPECT_EQ(canvas.At(72, 10), kTable);
    canvas.Fill(kTable);
    ASSERT_EQ(cards.DrawCard(&dc, 0x3D, 0, 0, 0, 0, CARDSET_71X96), CARD_DRAWN);
    ExpectCell(canvas, hSheet, 12 * 71, 2 * 96, 71, 96);
    // Each set with its own card size.
    for (WORD set : {CARDSET_54X72, CARDSET_42X56, CARDSET_27X38}) {
        int w = 0, h = 0;
        ASSERT_TRUE(CCardBitmaps::GetCardSize(set, &w, &h));
        canvas.Fill(kTable);
        ASSERT_EQ(cards.DrawCard(&dc, 0x21, 0, 0, 0, 0, set), CARD_DRAWN);
        ExpectCell(canvas, cards.GetSheet(set), 0, h, w, h);
        EXPECT_EQ(canvas.At(w + 1, 2), kTable);
    }
}

const WORD kSets[] = {CARDSET_54X72, CARDSET_42X56, CARDSET_27X38, CARDSET_71X96};

// Sets asked for when drawn cost nothing until then; each is decoded once, at its first card or
// sheet, and a library without the sets fails once, not at every card.
TEST(CardImage, SetsLoadedWhenDrawnAreDecodedAtTheirFirstCardOnly)
{
    ResetPictureDecodes();
    CCardImage cards;
    cards.LoadWhenDrawn(CARDSET_71X96 | CARDSET_27X38, quontest::ProgramFolder().c_str());
    EXPECT_EQ(cards.GetLoadedSets(), 0);
    EXPECT_TRUE(GetPictureDecodes().empty());

    Canvas canvas(80, 100, kTable);
    CanvasDC dc(canvas);
    ASSERT_EQ(cards.DrawCard(&dc, 0x11, 0, 0, 0, 0, CARDSET_71X96), CARD_DRAWN);
    ExpectCell(canvas, cards.GetSheet(CARDSET_71X96), 0, 0, 71, 96);
    ASSERT_EQ(cards.DrawCard(&dc, 0x3D, 0, 0, 0, 0, CARDSET_71X96), CARD_DRAWN);
    EXPECT_EQ(cards.GetLoadedSets(), CARDSET_71X96);
    EXPECT_EQ(GetPictureDecodes(), (std::map<std::string, int>{{"qvcards.dll#131", 1}}));
    EXPECT_NE(cards.GetSheet(CARDSET_27X38), nullptr);
    EXPECT_EQ(GetPictureDecodes(), (std::map<std::string, int>{{"qvcards.dll#131", 1}, {"qvcards.dll#132", 1}}));
    // A set not asked for stays out.
    EXPECT_EQ(cards.DrawCard(&dc, 0x11, 0, 0, 0, 0, CARDSET_54X72), CARD_SET_NOT_LOADED);

    ResetPictureDecodes();
    CCardImage missing;
    std::string folder = quontest::ScratchFolder("cards_missing");
    {
        // Neither in the folder nor by name from the current one.
        char szOld[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, szOld);
        SetCurrentDirectoryA(folder.c_str());
        missing.LoadWhenDrawn(CARDSET_71X96, folder.c_str());
        EXPECT_EQ(missing.DrawCard(&dc, 0x11, 0, 0, 0, 0, CARDSET_71X96), CARD_SET_NOT_LOADED);
        EXPECT_EQ(missing.DrawCard(&dc, 0x11, 0, 0, 0, 0, CARDSET_71X96), CARD_SET_NOT_LOADED);
        EXPECT_EQ(missing.GetSheet(CARDSET_71X96), nullptr);
        SetCurrentDirectoryA(szOld);
    }
    EXPECT_TRUE(GetPictureDecodes().empty());
}

// A sheet let go is not held, and is copied out of the library again, once, when its set is next
// drawn: the same cell as before. A set not loaded, or not a set, is left as it is.
TEST(CardImage, ASheetLetGoIsReadAgainWhenNextDrawn)
{
    ResetPictureDecodes();
    CCardImage cards;
    cards.LoadWhenDrawn(CARDSET_71X96, quontest::ProgramFolder().c_str());
    Canvas first(80, 100, kTable), again(80, 100, kTable);
    {
        CanvasDC dc(first);
        ASSERT_EQ(cards.DrawCard(&dc, 0x2B, 0, 0, 0, 0, CARDSET_71X96), CARD_DRAWN);
    }
    cards.ReleaseSheet(CARDSET_27X38);
    cards.ReleaseSheet(3);
    EXPECT_EQ(cards.GetLoadedSets(), CARDSET_71X96);
    cards.ReleaseSheet(CARDSET_71X96);
    EXPECT_EQ(cards.GetLoadedSets(), 0);
    EXPECT_EQ(GetPictureDecodes(), (std::map<std::string, int>{{"qvcards.dll#131", 1}}));
    for (int i = 0; i < 2; i++) {
        CanvasDC dc(again);
        ASSERT_EQ(cards.DrawCard(&dc, 0x2B, 0, 0, 0, 0, CARDSET_71X96), CARD_DRAWN);
    }
    EXPECT_EQ(cards.GetLoadedSets(), CARDSET_71X96);
    EXPECT_EQ(GetPictureDecodes(), (std::map<std::string, int>{{"qvcards.dll#131", 2}}));
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < 80; x++)
            ASSERT_EQ(again.At(x, y), first.At(x, y)) << x << "," << y;
}

// Each face is laid over the shared mask with SRCPAINT: it must be black wherever the mask leaves the
// table, and the mask must be a rounded card of pure black on pure white.
TEST(CardImage, FacesAreBlackOutsideTheSharedMask)
{
    CCardImage cards;
    ASSERT_TRUE(cards.Load(15, quontest::ProgramFolder().c_str()));
    for (WORD set : kSets) {
        int w = 0, h = 0;
        ASSERT_TRUE(CCardBitmaps::GetCardSize(set, &w, &h));
        BitmapPixels sheet(cards.GetSheet(set));
        ASSERT_EQ(sheet.nWidth, 14 * w);
        ASSERT_EQ(sheet.nHeight, 4 * h);
        auto mask = [&](int x, int y) { return sheet.At(13 * w + x, 3 * h + y); };
        EXPECT_EQ(mask(0, 0), 0xFFFFFFu) << set;
        EXPECT_EQ(mask(w - 1, h - 1), 0xFFFFFFu) << set;
        EXPECT_EQ(mask(w / 2, 0), 0u) << set;
        EXPECT_EQ(mask(0, h / 2), 0u) << set;
        int nBad = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                DWORD m = mask(x, y);
                if (m != 0 && m != 0xFFFFFF) {
                    ADD_FAILURE() << "set " << set << ": mask pixel " << x << "," << y << " is " << std::hex << m;
                    continue;
                }
                for (int nCell = 0; nCell < 55; nCell++) {
                    DWORD face = sheet.At((nCell % 14) * w + x, (nCell / 14) * h + y);
                    if (m != 0 && face != 0)
                        nBad++;
                }
            }
        EXPECT_EQ(nBad, 0) << "set " << set;
    }
}

// Where the cards of a hand overlap only the top-left corner of each shows: the index there must tell
// every card apart, in red for hearts and diamonds and without red for spades and clubs.
TEST(CardImage, CornerIndexTellsEveryCardApart)
{
    CCardImage cards;
    ASSERT_TRUE(cards.Load(15, quontest::ProgramFolder().c_str()));
    const struct
    {
        WORD set;
        int cxCorner, cyCorner;
    } corners[] = {{CARDSET_71X96, 18, 32}, {CARDSET_54X72, 14, 26}, {CARDSET_42X56, 12, 22}, {CARDSET_27X38, 11, 22}};
    for (const auto& corner : corners) {
        int w = 0, h = 0;
        ASSERT_TRUE(CCardBitmaps::GetCardSize(corner.set, &w, &h));
        BitmapPixels sheet(cards.GetSheet(corner.set));
        ASSERT_EQ(sheet.nWidth, 14 * w);
        std::set<std::vector<DWORD>> seen;
        for (int nRow = 0; nRow < 4; nRow++)
            for (int nColumn = 0; nColumn < 14; nColumn++) {
                if (nColumn == 13 && nRow >= 2)
                    continue;   // the back and the mask
                std::vector<DWORD> strip;
                int nRed = 0;
                for (int y = 0; y < corner.cyCorner; y++)
                    for (int x = 0; x < corner.cxCorner; x++) {
                        DWORD v = sheet.At(nColumn * w + x, nRow * h + y);
                        strip.push_back(v);
                        int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
                        if (r > 150 && g < 90 && b < 90)
                            nRed++;
                    }
                EXPECT_TRUE(seen.insert(strip).second) << "set " << corner.set << ": card " << std::hex
                                                       << (nRow + 1) * 16 + nColumn + 1 << " looks like another";
                bool bRedCard = nColumn < 13 ? (nRow == 1 || nRow == 2) : nRow == 0;
                EXPECT_EQ(nRed > 4, bRedCard) << "set " << corner.set << ": card " << std::hex
                                              << (nRow + 1) * 16 + nColumn + 1 << " red pixels " << std::dec << nRed;
            }
    }
}

TEST(CardImage, RefusesWhatItCannotDraw)
{
    CCardImage cards;
    Canvas canvas(80, 100, kTable);
    CanvasDC dc(canvas);
    EXPECT_EQ(cards.DrawCard(&dc, 0x11, 0, 0, 0, 0, CARDSET_54X72), CARD_SET_NOT_LOADED);
    InProgramFolder folder;
    ASSERT_TRUE(cards.Load(CARDSET_54X72, nullptr));            // by name alone
    EXPECT_EQ(cards.DrawCard(&dc, 0x0F, 0, 0, 0, 0, CARDSET_54X72), CARD_BAD_ROW);
    EXPECT_EQ(cards.DrawCard(&dc, 0x51, 0, 0, 0, 0, CARDSET_54X72), CARD_BAD_ROW);
    EXPECT_EQ(cards.DrawCard(&dc, 0x10, 0, 0, 0, 0, CARDSET_54X72), CARD_BAD_COLUMN);
    EXPECT_EQ(cards.DrawCard(&dc, 0x1F, 0, 0, 0, 0, CARDSET_54X72), CARD_BAD_COLUMN);
    EXPECT_EQ(cards.DrawCard(&dc, 0x11, 0, 0, 0, 0, CARDSET_42X56), CARD_SET_NOT_LOADED);
    EXPECT_EQ(cards.DrawCard(&dc, 0x11, 0, 0, 0, 0, 3), CARD_BAD_SET);
    EXPECT_EQ(cards.DrawCard(nullptr, 0x11, 0, 0, 0, 0, CARDSET_54X72), CARD_NO_DC);
    EXPECT_EQ(canvas.At(20, 20), kTable);
    // A folder without the library: found by name.
    CCardImage other;
    EXPECT_TRUE(other.Load(CARDSET_27X38, quontest::ScratchFolder("cards_none").c_str()));
}

TEST(CardImage, SpecialSheetAndAlpha)
{
    CCardImage cards;
    InProgramFolder folder;
    ASSERT_TRUE(cards.Load(CARDSET_27X38, nullptr));
    EXPECT_FALSE(cards.LoadSpecialSheet(3, 600, 7));
    EXPECT_FALSE(cards.LoadSpecialSheet(CARDSET_27X38, 999, 7));
    ASSERT_TRUE(cards.LoadSpecialSheet(CARDSET_27X38, 600, 1 | 4));
    Canvas canvas(30, 40, kTable);
    CanvasDC dc(canvas);
    ASSERT_EQ(cards.DrawCard(&dc, 30, 0, 0, 0, 0, CARDSET_27X38), CARD_DRAWN);
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
    ASSERT_EQ(cards.DrawCard(&dc, 62, 0, 0, 0, 0, CARDSET_27X38), CARD_DRAWN);
    EXPECT_EQ(canvas.At(26, 37), RGB(0, 0, 255));
    // Code 46 is not covered: it comes from the main sheet.
    canvas.Fill(kTable);
    ASSERT_EQ(cards.DrawCard(&dc, 46, 0, 0, 0, 0, CARDSET_27X38), CARD_DRAWN);
    EXPECT_EQ(canvas.At(13, 19), PixelOf(cards.GetSheet(CARDSET_27X38), 13 * 27 + 13, 38 + 19));
    // Blended at half strength over black.
    Canvas dark(30, 40, RGB(0, 0, 0));
    CanvasDC darkDC(dark);
    BLENDFUNCTION half = {AC_SRC_OVER, 0, 128, 0};
    ASSERT_EQ(cards.DrawCard(&darkDC, 30, 0, 0, 0, 0, CARDSET_27X38, 0, 0, &half), CARD_DRAWN);
    EXPECT_NEAR(GetRValue(dark.At(5, 5)), 128, 2);
}

TEST(CardImage, BlitHelpers)
{
    HBITMAP hPic = MakeBitmap24(4, 2, [](int x, int) { return x < 2 ? RGB(255, 0, 255) : RGB(200, 100, 0); });
    Canvas canvas(8, 4, RGB(0, 0, 0));
    RECT rc = {0, 0, 4, 2};
    ASSERT_TRUE(TransparentBltColour(canvas.hdc, &rc, hPic, nullptr, RGB(255, 0, 255)));
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(3, 1), RGB(200, 100, 0));
    canvas.Fill(RGB(0, 0, 0));
    HDC hPicDC = CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(hPicDC, hPic);
    ASSERT_TRUE(TransparentBltPixel(canvas.hdc, &rc, hPicDC, nullptr, nullptr));
    EXPECT_EQ(canvas.At(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(2, 0), RGB(200, 100, 0));
    // Stretched to 8 x 4 first.
    canvas.Fill(RGB(0, 0, 0));
    RECT all = {0, 0, 8, 4}, source = {0, 0, 4, 2};
    ASSERT_TRUE(TransparentBltColour(canvas.hdc, &all, hPicDC, &source, RGB(255, 0, 255)));
    EXPECT_EQ(canvas.At(3, 3), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(4, 3), RGB(200, 100, 0));
    // 50 percent: a = 128.
    canvas.Fill(RGB(0, 0, 0));
    ASSERT_TRUE(AlphaBltPercent(canvas.hdc, &rc, hPicDC, (const POINT*)nullptr, 50));
    EXPECT_EQ(canvas.At(3, 0), RGB(100, 50, 0));
    EXPECT_EQ(canvas.At(0, 0), RGB(127, 0, 127));
    canvas.Fill(RGB(0, 0, 0));
    ASSERT_TRUE(AlphaBltPercentKey(canvas.hdc, &rc, hPicDC, nullptr, 50, RGB(255, 0, 255)));
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(3, 0), RGB(100, 50, 0));
    canvas.Fill(RGB(0, 0, 0));
    ASSERT_TRUE(AlphaBltPercent(canvas.hdc, &all, hPicDC, &source, 100));
    EXPECT_EQ(canvas.At(7, 3), RGB(200, 100, 0));
    // Plain and stretched copies.
    canvas.Fill(RGB(0, 0, 0));
    POINT from = {2, 0};
    RECT two = {5, 1, 7, 3};
    ASSERT_TRUE(BltRect(canvas.hdc, &two, hPicDC, &from));
    EXPECT_EQ(canvas.At(5, 1), RGB(200, 100, 0));
    SelectObject(hPicDC, hOld);
    DeleteDC(hPicDC);
    ASSERT_TRUE(StretchRect(canvas.hdc, &all, hPic));
    EXPECT_EQ(canvas.At(7, 3), RGB(200, 100, 0));
    EXPECT_EQ(canvas.At(0, 3), RGB(255, 0, 255));
    DeleteObject(hPic);
}

} // namespace
