// Card pictures from the card-bitmap library "QVCards.dll": CCardBitmaps copies the card sheets of the
// requested sizes out of the library (loaded only while copying), CCardImage adds optional special sheets
// for the three column-14 cards and draws one card through its mask. The blit helpers beside them are
// what the game view uses to put cards and pictures on its canvas.
#pragma once

#include <windows.h>

class CDC;

// Card sets (card sizes) and their sheet resources in the library.
enum : WORD
{
    CARDSET_54X72 = 1,
    CARDSET_42X56 = 2,
    CARDSET_27X38 = 4,
    CARDSET_71X96 = 8,
};

// Results of a card draw.
enum
{
    CARD_DRAWN = 1,
    CARD_NO_DC = 10,
    CARD_SET_NOT_LOADED = 20,
    CARD_BAD_COLUMN = 30,
    CARD_BAD_ROW = 40,
    CARD_BAD_SET = 100,
};

class CCardBitmaps
{
public:
    CCardBitmaps();
    virtual ~CCardBitmaps();
    CCardBitmaps(const CCardBitmaps&) = delete;
    CCardBitmaps& operator=(const CCardBitmaps&) = delete;

    // Loads the sheets of the sets in wSets from "<folder>\QVCards.dll" (or "QVCards.dll" by name when no
    // folder is given or it lacks the library). 0 at the first failure; the library is never kept.
    BOOL Load(WORD wSets, LPCSTR pszFolder);
    // The same for each set when its first card is drawn or its sheet asked for: a set never drawn
    // costs nothing. A set that then fails to load is not tried again.
    void LoadWhenDrawn(WORD wSets, LPCSTR pszFolder);
    WORD GetLoadedSets() const { return m_wLoaded; }
    // The set's sheet (loaded now when it waits to be drawn); null when the set is not loaded.
    HBITMAP GetSheet(WORD wSet);
    // Lets a loaded set's sheet go: it is copied out of the library again when the set is next drawn
    // or its sheet asked for.
    void ReleaseSheet(WORD wSet);
    // The card size of a set; false for a flag other than 1, 2, 4, 8.
    static BOOL GetCardSize(WORD wSet, int* pnWidth, int* pnHeight);

protected:
    // Index 0-3 of a set flag, -1 for others.
    static int SetIndex(WORD wSet);
    // Composes one cell of hSheet (face at ptFace, mask at ptMask) over the target through the work DC.
    void DrawCell(HDC hdc, int x, int y, int nWidth, int nHeight, HBITMAP hSheet, POINT ptFace, POINT ptMask,
                  const BLENDFUNCTION* pAlpha);
    void Free();
    // Loads the set now when it waits to be drawn; whether it is loaded.
    BOOL LoadPendingSet(WORD wSet);

    HMODULE m_hLibrary;
    HINSTANCE m_hSavedResource;
    HBITMAP m_hSheets[4];
    HDC m_hSourceDC;
    HDC m_hWorkDC;
    HBITMAP m_hWorkBitmap;
    HGDIOBJ m_hOldWorkBitmap;
    int m_nWorkWidth;
    int m_nWorkHeight;
    WORD m_wLoaded;

private:
    void SetFolder(LPCSTR pszFolder);
    BOOL LoadSheets(WORD wSets);

    WORD m_wPending;
    char m_szFolder[MAX_PATH];
};

class CCardImage : public CCardBitmaps
{
public:
    CCardImage();
    ~CCardImage() override;

    BOOL Load(WORD wSets, LPCSTR pszFolder) { return CCardBitmaps::Load(wSets, pszFolder); }
    // A 2 x 2 sheet of the program's own resources for the set: code 30 at (0, 0), 46 at (0, h), 62 at
    // (w, 0), the mask at (w, h); wCards says which of them it covers (1: 30, 2: 46, 4: 62).
    BOOL LoadSpecialSheet(WORD wSet, UINT nBitmapId, WORD wCards);
    // Draws the card of display code wCode (row in bits 4-7, column in bits 0-3). Width, height and the
    // source cell size 0 take the set's card size. With pAlpha the card is blended with AlphaBlend.
    int DrawCard(CDC* pDC, int nCode, int x, int y, int nWidth, int nHeight, WORD wSet, int nSourceWidth = 0,
                 int nSourceHeight = 0, const BLENDFUNCTION* pAlpha = nullptr, const POINT* pSourceOffset = nullptr);

private:
    WORD m_wSpecialSets;
    HBITMAP m_hSpecial[4];
    WORD m_wSpecialCards[4];
};

// Blit helpers. Sources are DCs or bitmaps (selected into a temporary DC); a source point (0, 0 when
// null) takes the destination's size, a source rectangle of another size is stretched first (stretch
// mode COLORONCOLOR).
BOOL BltRect(HDC hDest, const RECT* pDest, HDC hSource, const POINT* pSource = nullptr, DWORD dwRop = SRCCOPY);
BOOL BltRect(HDC hDest, const RECT* pDest, HBITMAP hSource, const POINT* pSource = nullptr, DWORD dwRop = SRCCOPY);
BOOL StretchRect(HDC hDest, const RECT* pDest, HDC hSource, const RECT* pSource, DWORD dwRop = SRCCOPY);
// Without a source rectangle: the whole bitmap.
BOOL StretchRect(HDC hDest, const RECT* pDest, HBITMAP hSource, const RECT* pSource = nullptr, DWORD dwRop = SRCCOPY);
// Copies leaving the key colour of the source out.
BOOL TransparentBltColour(HDC hDest, const RECT* pDest, HDC hSource, const POINT* pSource, COLORREF crKey);
BOOL TransparentBltColour(HDC hDest, const RECT* pDest, HDC hSource, const RECT* pSource, COLORREF crKey);
BOOL TransparentBltColour(HDC hDest, const RECT* pDest, HBITMAP hSource, const POINT* pSource, COLORREF crKey);
// The key read from the source at pKeyAt ((0, 0) when null).
BOOL TransparentBltPixel(HDC hDest, const RECT* pDest, HDC hSource, const POINT* pSource, const POINT* pKeyAt = nullptr);
// d = (s * a + d * (256 - a)) >> 8 for every byte, a = (percent * 256 + 50) / 100.
BOOL AlphaBltPercent(HDC hDest, const RECT* pDest, HDC hSource, const POINT* pSource, int nPercent);
BOOL AlphaBltPercent(HDC hDest, const RECT* pDest, HDC hSource, const RECT* pSource, int nPercent);
BOOL AlphaBltPercent(HDC hDest, const RECT* pDest, HBITMAP hSource, const POINT* pSource, int nPercent);
// The same, leaving every source pixel of the key colour out of the mix.
BOOL AlphaBltPercentKey(HDC hDest, const RECT* pDest, HDC hSource, const POINT* pSource, int nPercent,
                        COLORREF crKey);
