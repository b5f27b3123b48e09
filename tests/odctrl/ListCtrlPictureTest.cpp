// The list's pictures by pixel: its own copies of the caller's image lists, the tiled background
// picture, the header pictures and the palette.
#include "DibCanvas.h"
#include "ListTestWindows.h"
#include "ODListCtrl.h"
#include "QuonGTest.h"

namespace {

// A 32-bit bitmap of w x h whose pixel (x, y) is colour(x, y).
template <typename F>
HBITMAP MakeBitmap(int w, int h, F colour)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    DWORD* p = static_cast<DWORD*>(pBits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            COLORREF c = colour(x, y);
            p[y * w + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    return hBitmap;
}

const COLORREF kTile[2][4] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)},
                              {RGB(0, 255, 255), RGB(255, 0, 255), RGB(0, 0, 0), RGB(255, 255, 255)}};

}  // namespace

TEST(ODListPictures, ImagesAreTheListsOwnCopies)
{
    CWnd parent;
    CODListCtrl list;
    CreateTwoColumnList(parent, list, 0);
    list.InsertItem("", 0);
    CImageList* pImages = new CImageList;
    pImages->Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
    // Red inside a ring of the mask colour (the strip takes its key from the first pixel).
    HBITMAP hRed = MakeBitmap(16, 16, [](int x, int y) {
        return (x == 0 || y == 0 || x == 15 || y == 15) ? RGB(255, 0, 255) : RGB(200, 0, 0);
    });
    pImages->Add(CBitmap::FromHandle(hRed), RGB(255, 0, 255));
    ASSERT_TRUE(list.SetImageList(pImages, nullptr));
    HIMAGELIST hCaller = pImages->GetSafeHandle();
    EXPECT_NE((HIMAGELIST)list.GetHeaderCtrl()->SendMessage(HDM_GETIMAGELIST), hCaller);
    // The caller frees its list first: the list still draws the image.
    pImages->DeleteImageList();
    delete pImages;
    DeleteObject(hRed);
    CDibCanvas canvas(300, 200);
    list.DrawList(&canvas.dc);
    CRect rcImage;
    ASSERT_TRUE(list.GetItemRect(0, 0, 1, &rcImage));
    CPoint mid = rcImage.CenterPoint();
    COLORREF c = canvas.At(mid.x, mid.y);
    EXPECT_GT(GetRValue(c), 150);
    EXPECT_LT(GetGValue(c), 40);
    parent.DestroyWindow();
}

TEST(ODListPictures, BackgroundPictureIsTiledAndRowsShowIt)
{
    CWnd parent;
    CODListCtrl list;
    CreateTwoColumnList(parent, list, 0);
    for (int i = 0; i < 3; ++i)
        list.InsertItem("");
    HBITMAP hTile = MakeBitmap(4, 2, [](int x, int y) { return kTile[y][x]; });
    EXPECT_FALSE(list.SetBkImage((HBITMAP)nullptr));
    ASSERT_TRUE(list.SetBkImage(hTile));
    DeleteObject(hTile);  // the list keeps a copy
    list.SelectItem(1, 1, TRUE, FALSE, FALSE, FALSE);
    list.SetFocus();
    CRect rcRows = list.GetRowsRect();
    for (int nScroll : {0, 1}) {
        list.SetScrollX(nScroll);
        CDibCanvas canvas(300, 200, RGB(1, 2, 3));
        list.DrawList(&canvas.dc);
        // Below the rows and in a plain row: the picture, columns shifted by the scroll position, rows
        // aligned to the top of the client area.
        for (int y : {rcRows.top + 3, rcRows.top + 64, rcRows.top + 65, 190})
            for (int x : {0, 1, 2, 3, 5, 250}) {
                COLORREF expected = kTile[y % 2][(x + nScroll) % 4];
                EXPECT_EQ(canvas.At(x, y), expected) << x << "," << y << " scroll " << nScroll;
            }
        // The selected row is filled.
        EXPECT_EQ(canvas.At(250, rcRows.top + 25), list.GetRoleColor(CODListCtrl::ODLC_BKSELECTED));
    }
    // The palette: a picture of 2^16 colours gives the halftone palette.
    ASSERT_NE(list.GetPalette(), nullptr);
    EXPECT_GT(GetPaletteEntries(list.GetPalette(), 0, 0, nullptr), 16u);
    parent.DestroyWindow();
}

TEST(ODListPictures, HeaderPicturesAndPaletteOfTheColourTable)
{
    CODListCtrl list;
    EXPECT_EQ(list.GetPalette(), nullptr);
    list.InsertColor(0, RGB(10, 20, 30));
    list.InsertColor(1, RGB(40, 50, 60));
    ASSERT_NE(list.GetPalette(), nullptr);
    PALETTEENTRY entries[4] = {};
    ASSERT_EQ(GetPaletteEntries(list.GetPalette(), 0, 4, entries), 2u);
    EXPECT_EQ(entries[1].peRed, 40);
    list.DeleteAllColors();
    EXPECT_EQ(list.GetPalette(), nullptr);

    HBITMAP hCorner = MakeBitmap(3, 5, [](int, int) { return RGB(255, 0, 0); });
    HBITMAP hStrip = MakeBitmap(7, 2, [](int, int) { return RGB(0, 0, 255); });
    // The strip given twice is deleted once; every handle goes.
    list.SetHeaderPictures(TRUE, hCorner, hStrip, hStrip);
    EXPECT_EQ(GetObjectType(hCorner), 0u);
    EXPECT_EQ(GetObjectType(hStrip), 0u);
    const CSurface16& corner = list.GetHeaderPicture(CODListCtrl::ODLHP_TOPLEFT);
    EXPECT_EQ(corner.GetWidth(), 3);
    EXPECT_EQ(corner.GetPixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(list.GetHeaderPicture(CODListCtrl::ODLHP_TOP).GetPixel(6, 1), RGB(0, 0, 255));
    EXPECT_EQ(list.GetHeaderPicture(CODListCtrl::ODLHP_LEFT).GetWidth(), 7);
    list.SetHeaderPictures(FALSE, nullptr, nullptr, nullptr);
    EXPECT_TRUE(list.GetHeaderPicture(CODListCtrl::ODLHP_TOP).IsEmpty());
}
