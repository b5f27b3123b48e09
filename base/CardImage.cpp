/*
 * Draws playing cards from bitmap sheets and, separately, offers keyed, stretched and blended
 * blits. CCardBitmaps loads sheets from a library, at once through Load or on first use after
 * LoadWhenDrawn, and owns them together with two DCs and a work bitmap. m_wLoaded and m_wPending
 * record which sets are held and which still wait. CCardImage turns a card code into a face and a
 * mask position, prefers a special sheet where one covers the card, and lets DrawCell compose the
 * result off screen. The free blit functions share none of this state.
 */
#include "CardImage.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "BitmapToolkit.h"
#include "FileUtil.h"
#include "LogFile.h"
#include "PictureDecodes.h"
#include "WindowHelpers.h"
#include "afxwin.h"

namespace {

// The position in this table is also the index into m_hSheets, m_hSpecial and m_wSpecialCards.
// Each wSet is a bit that callers may combine, nWidth and nHeight give the size of one cell, and
// nResource is the sheet's bitmap id in the library.
const struct
{
    WORD wSet;
    int nWidth, nHeight;
    UINT nResource;
} kSets[4] = {{CARDSET_54X72, 54, 72, 135}, {CARDSET_42X56, 42, 56, 133}, {CARDSET_27X38, 27, 38, 132},
              {CARDSET_71X96, 71, 96, 131}};

} // namespace

CCardBitmaps::CCardBitmaps()
    : m_hLibrary(nullptr), m_hSavedResource(nullptr), m_hSheets{}, m_hSourceDC(nullptr), m_hWorkDC(nullptr),
      m_hWorkBitmap(nullptr), m_hOldWorkBitmap(nullptr), m_nWorkWidth(0), m_nWorkHeight(0), m_wLoaded(0),
      m_wPending(0), m_szFolder{}
{
}

CCardBitmaps::~CCardBitmaps()
{
    Free();
}

// Also forgets pending sets, so after this nothing is drawn until Load or LoadWhenDrawn is called
// again. The null source DC makes the next load build the drawing objects anew.
void CCardBitmaps::Free()
{
    for (HBITMAP& h : m_hSheets)
        if (h != nullptr) {
            DeleteObject(h);
            h = nullptr;
        }
    if (m_hWorkDC != nullptr) {
        // A bitmap cannot be deleted while a DC holds it, so the DC's original bitmap goes back in
        // first.
        SelectObject(m_hWorkDC, m_hOldWorkBitmap);
        DeleteDC(m_hWorkDC);
        m_hWorkDC = nullptr;
    }
    if (m_hWorkBitmap != nullptr) {
        DeleteObject(m_hWorkBitmap);
        m_hWorkBitmap = nullptr;
    }
    if (m_hSourceDC != nullptr) {
        DeleteDC(m_hSourceDC);
        m_hSourceDC = nullptr;
    }
    m_wLoaded = 0;
    m_wPending = 0;
}

// Matches a single set exactly; a combination of sets, like an unknown one, gives -1.
int CCardBitmaps::SetIndex(WORD wSet)
{
    for (int i = 0; i < 4; i++)
        if (kSets[i].wSet == wSet)
            return i;
    return -1;
}

BOOL CCardBitmaps::GetCardSize(WORD wSet, int* pnWidth, int* pnHeight)
{
    int i = SetIndex(wSet);
    if (i < 0)
        return FALSE;
    if (pnWidth != nullptr)
        *pnWidth = kSets[i].nWidth;
    if (pnHeight != nullptr)
        *pnHeight = kSets[i].nHeight;
    return TRUE;
}

// The sheet stays owned by this object, so the caller must not delete it. The result is null when
// the set was never requested or its one deferred load failed.
HBITMAP CCardBitmaps::GetSheet(WORD wSet)
{
    int i = SetIndex(wSet);
    if (i < 0)
        return nullptr;
    LoadPendingSet(wSet);
    return m_hSheets[i];
}

BOOL CCardBitmaps::Load(WORD wSets, LPCSTR pszFolder)
{
    SetFolder(pszFolder);
    return LoadSheets(wSets);
}

// Frees the memory of one sheet but marks the set as pending, so the next GetSheet or DrawCard
// loads it again from the remembered folder.
void CCardBitmaps::ReleaseSheet(WORD wSet)
{
    int i = SetIndex(wSet);
    if (i < 0 || !(m_wLoaded & wSet))
        return;
    DeleteObject(m_hSheets[i]);
    m_hSheets[i] = nullptr;
    m_wLoaded &= ~wSet;
    m_wPending |= wSet;
}

void CCardBitmaps::LoadWhenDrawn(WORD wSets, LPCSTR pszFolder)
{
    SetFolder(pszFolder);
    // Unknown bits are masked out, and sets already loaded are not queued for a second load.
    m_wPending |= wSets & (CARDSET_54X72 | CARDSET_42X56 | CARDSET_27X38 | CARDSET_71X96) & ~m_wLoaded;
}

// A null or overlong folder leaves the path empty, and LoadSheets then uses the bare library name.
// There is one folder for all sets, so a later call also changes where sets already pending are
// loaded from.
void CCardBitmaps::SetFolder(LPCSTR pszFolder)
{
    m_szFolder[0] = '\0';
    if (pszFolder != nullptr && strlen(pszFolder) < MAX_PATH)
        strcpy(m_szFolder, pszFolder);
}

BOOL CCardBitmaps::LoadPendingSet(WORD wSet)
{
    if (!(m_wPending & wSet))
        return (m_wLoaded & wSet) != 0;
    // Tried once: a library without the sheet is not opened again at every card.
    m_wPending &= ~wSet;
    return LoadSheets(wSet);
}

BOOL CCardBitmaps::LoadSheets(WORD wSets)
{
    // The drawing objects are made once, on the first load, and m_hSourceDC marks that they exist.
    // If one of them fails, Free removes the others so that a later load starts over.
    if (m_hSourceDC == nullptr) {
        HDC hScreen = ::GetDC(nullptr);
        m_hSourceDC = CreateCompatibleDC(hScreen);
        m_hWorkDC = CreateCompatibleDC(hScreen);
        // Made from the screen DC because a new memory DC holds a monochrome bitmap, which would
        // make this one monochrome too. 71x96 is the largest cell in kSets.
        m_hWorkBitmap = CreateCompatibleBitmap(hScreen, 71, 96);
        ::ReleaseDC(nullptr, hScreen);
        if (m_hSourceDC == nullptr || m_hWorkDC == nullptr || m_hWorkBitmap == nullptr) {
            theLog.WriteLine("[CCardBitmaps::Load] cannot make the drawing DCs");
            Free();
            return FALSE;
        }
        m_hOldWorkBitmap = SelectObject(m_hWorkDC, m_hWorkBitmap);
        m_nWorkWidth = 71;
        m_nWorkHeight = 96;
    }
    char szPath[MAX_PATH + 16] = "QVCards.dll";
    if (m_szFolder[0] != '\0') {
        char szCandidate[MAX_PATH + 16];
        // SetFolder allows at most 259 characters; with 12 for the backslash and name and one NUL
        // that makes 272, within the 276 bytes of the buffer.
        wsprintfA(szCandidate, "%s\\QVCards.dll", m_szFolder);
        if (PathExists(szCandidate))
            strcpy(szPath, szCandidate);
    }
    m_hLibrary = LoadLibraryA(szPath);
    if (m_hLibrary == nullptr) {
        theLog.WriteLine("[CCardBitmaps::Load] cannot load %s (%lu)", szPath, GetLastError());
        return FALSE;
    }
    m_hSavedResource = AfxGetResourceHandle();
    // While this is set, AfxGetResourceHandle in the loop yields the card library. The loop leaves
    // through bOk and break instead of returning, so that the saved handle is put back and the
    // library released on failure too.
    AfxSetResourceHandle(m_hLibrary);
    BOOL bOk = TRUE;
    for (int i = 0; i < 4 && bOk; i++) {
        if (!(wSets & kSets[i].wSet))
            continue;
        char szSheet[32];
        wsprintfA(szSheet, "QVCards.dll#%u", kSets[i].nResource);
        NotePictureDecode(szSheet);
        HBITMAP hSheet = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kSets[i].nResource));
        if (hSheet == nullptr) {
            theLog.WriteLine("[CCardBitmaps::Load] the library has no sheet %u", kSets[i].nResource);
            bOk = FALSE;
            break;
        }
        // The old sheet is deleted only once its replacement is loaded, so a failure leaves it
        // usable. Sheets loaded earlier in the loop are kept as well.
        if (m_hSheets[i] != nullptr)
            DeleteObject(m_hSheets[i]);
        m_hSheets[i] = hSheet;
        m_wLoaded |= kSets[i].wSet;
        m_wPending &= ~kSets[i].wSet;
    }
    AfxSetResourceHandle(m_hSavedResource);
    // Bitmaps from LoadBitmapA do not depend on the module, so the library can go. The MFC
    // resource handle had to be restored first, or it would name an unloaded module.
    FreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
    return bOk;
}

// Composes the card over a copy of the background, then writes the result to hdc in one blit. The
// AND clears the pixels where the mask is black and keeps those where it is white; the OR then
// adds the face, which must be black outside the card's shape. Nothing is scaled: nWidth and
// nHeight apply to source and target alike.
void CCardBitmaps::DrawCell(HDC hdc, int x, int y, int nWidth, int nHeight, HBITMAP hSheet, POINT ptFace,
                            POINT ptMask, const BLENDFUNCTION* pAlpha)
{
    if (nWidth > m_nWorkWidth || nHeight > m_nWorkHeight) {
        // A larger card than the work bitmap holds: grow it.
        HBITMAP hBigger = CreateCompatibleBitmap(hdc, std::max(nWidth, m_nWorkWidth), std::max(nHeight, m_nWorkHeight));
        if (hBigger == nullptr)
            return;
        // The new bitmap must replace the old one in the DC before the old one can be deleted.
        // m_hOldWorkBitmap keeps the DC's original bitmap for Free.
        SelectObject(m_hWorkDC, hBigger);
        DeleteObject(m_hWorkBitmap);
        m_hWorkBitmap = hBigger;
        m_nWorkWidth = std::max(nWidth, m_nWorkWidth);
        m_nWorkHeight = std::max(nHeight, m_nWorkHeight);
    }
    HGDIOBJ hOld = SelectObject(m_hSourceDC, hSheet);
    BitBlt(m_hWorkDC, 0, 0, nWidth, nHeight, hdc, x, y, SRCCOPY);
    BitBlt(m_hWorkDC, 0, 0, nWidth, nHeight, m_hSourceDC, ptMask.x, ptMask.y, SRCAND);
    BitBlt(m_hWorkDC, 0, 0, nWidth, nHeight, m_hSourceDC, ptFace.x, ptFace.y, SRCPAINT);
    // The background is already in the work bitmap, so with a constant alpha the pixels outside
    // the card's shape blend with themselves and stay as they were.
    if (pAlpha == nullptr)
        BitBlt(hdc, x, y, nWidth, nHeight, m_hWorkDC, 0, 0, SRCCOPY);
    else
        GdiAlphaBlend(hdc, x, y, nWidth, nHeight, m_hWorkDC, 0, 0, nWidth, nHeight, *pAlpha);
    SelectObject(m_hSourceDC, hOld);
}

CCardImage::CCardImage() : m_wSpecialSets(0), m_hSpecial{}, m_wSpecialCards{}
{
}

// Free handles only m_hSheets, so the special sheets are deleted here.
CCardImage::~CCardImage()
{
    for (HBITMAP h : m_hSpecial)
        if (h != nullptr)
            DeleteObject(h);
}

// Takes the bitmap from the program's own resource chain, not from the card library. wCards holds
// the bits that DrawCard tests: 1 for code 30, 2 for 46 and 4 for 62. A sheet already held for the
// set is replaced only after the new one has loaded.
BOOL CCardImage::LoadSpecialSheet(WORD wSet, UINT nBitmapId, WORD wCards)
{
    int i = SetIndex(wSet);
    if (i < 0)
        return FALSE;
    HBITMAP hSheet = LoadBitmapA(AfxFindResourceHandle(MAKEINTRESOURCEA(nBitmapId), (LPCSTR)RT_BITMAP),
                                 MAKEINTRESOURCEA(nBitmapId));
    if (hSheet == nullptr) {
        theLog.WriteLine("[CCardImage::LoadSpecialSheet] no bitmap %u", nBitmapId);
        return FALSE;
    }
    if (m_hSpecial[i] != nullptr)
        DeleteObject(m_hSpecial[i]);
    m_hSpecial[i] = hSheet;
    m_wSpecialCards[i] = wCards;
    m_wSpecialSets |= wSet;
    return TRUE;
}

int CCardImage::DrawCard(CDC* pDC, int nCode, int x, int y, int nWidth, int nHeight, WORD wSet, int nSourceWidth,
                         int nSourceHeight, const BLENDFUNCTION* pAlpha, const POINT* pSourceOffset)
{
    HDC hdc = pDC != nullptr ? pDC->GetSafeHdc() : nullptr;
    if (hdc == nullptr)
        return CARD_NO_DC;
    int i = SetIndex(wSet);
    if (i < 0)
        return CARD_BAD_SET;
    LoadPendingSet(wSet);
    // The ordinary set must be loaded even for a card from a special sheet, because LoadSheets is
    // what creates the DCs that DrawCell uses.
    if (!(m_wLoaded & wSet) || m_hSheets[i] == nullptr || m_hWorkDC == nullptr)
        return CARD_SET_NOT_LOADED;
    // The high four bits are the row and the low four the column. In the 71x96 set code 0x2B is
    // row 2, column 11, so its face starts at x = 10 * 71 = 710 and y = 96.
    int nRow = (nCode >> 4) & 0x0F, nColumn = nCode & 0x0F;
    // The range is tested on the whole code, since masking alone would let 0x123 pass as row 2,
    // column 3.
    if (nCode < 16 || nCode > 0xFF || nRow > 4)
        return CARD_BAD_ROW;
    if (nColumn < 1 || nColumn > 14)
        return CARD_BAD_COLUMN;
    int w = kSets[i].nWidth, h = kSets[i].nHeight;
    // Zero stands for the set's own cell size. The source size is the spacing of cells on the
    // sheet, while nWidth and nHeight say how much of a cell is copied, so smaller values crop the
    // card.
    if (nWidth == 0)
        nWidth = w;
    if (nHeight == 0)
        nHeight = h;
    if (nSourceWidth == 0)
        nSourceWidth = w;
    if (nSourceHeight == 0)
        nSourceHeight = h;
    // The offset moves face and mask together, which keeps them aligned when only part of a card
    // is drawn.
    POINT offset = pSourceOffset != nullptr ? *pSourceOffset : POINT{0, 0};
    // The three codes are 0x1E, 0x2E and 0x3E, the cards in column 14 of rows 1 to 3.
    WORD wCardBit = nCode == 30 ? 1 : nCode == 46 ? 2 : nCode == 62 ? 4 : 0;
    if ((m_wSpecialSets & wSet) && m_hSpecial[i] != nullptr && (m_wSpecialCards[i] & wCardBit)) {
        // A special sheet has two by two cells: code 30 top left, 46 below it, 62 top right and
        // the shared mask bottom right. For 71x96 the mask starts at (71, 96).
        POINT face = {nCode == 62 ? nSourceWidth : 0, nCode == 46 ? nSourceHeight : 0};
        POINT mask = {nSourceWidth, nSourceHeight};
        DrawCell(hdc, x, y, nWidth, nHeight, m_hSpecial[i], {face.x + offset.x, face.y + offset.y},
                 {mask.x + offset.x, mask.y + offset.y}, pAlpha);
        return CARD_DRAWN;
    }
    POINT face = {(nColumn - 1) * nSourceWidth + offset.x, (nRow - 1) * nSourceHeight + offset.y};
    // One mask, in row 4 and column 14, serves all the faces of the sheet.
    POINT mask = {13 * nSourceWidth + offset.x, 3 * nSourceHeight + offset.y};
    DrawCell(hdc, x, y, nWidth, nHeight, m_hSheets[i], face, mask, pAlpha);
    return CARD_DRAWN;
}

// Blit helpers.

namespace {

// A DC holding the bitmap for the length of a helper call.
class CBitmapDC
{
public:
    explicit CBitmapDC(HBITMAP hBitmap) : m_hdc(CreateCompatibleDC(nullptr)), m_hOld(nullptr)
    {
        if (m_hdc != nullptr && hBitmap != nullptr)
            m_hOld = SelectObject(m_hdc, hBitmap);
    }
    ~CBitmapDC()
    {
        if (m_hdc != nullptr) {
            if (m_hOld != nullptr)
                SelectObject(m_hdc, m_hOld);
            DeleteDC(m_hdc);
        }
    }
    // Null when no bitmap could be selected, so the helpers' own null test on the source turns
    // that into FALSE.
    HDC Get() const { return m_hOld != nullptr ? m_hdc : nullptr; }

private:
    HDC m_hdc;
    HGDIOBJ m_hOld;
};

// The source rectangle stretched to the destination's size in a work bitmap (when the sizes differ), so
// that the unstretched helpers can run on it.
class CStretchedSource
{
public:
    CStretchedSource(HDC hDest, const RECT* pDest, HDC hSource, const RECT* pSource)
        : m_hdc(nullptr), m_hBitmap(nullptr), m_hOld(nullptr)
    {
        int dw = pDest->right - pDest->left, dh = pDest->bottom - pDest->top;
        int sw = pSource->right - pSource->left, sh = pSource->bottom - pSource->top;
        // With equal sizes nothing is copied: the caller's DC is used directly from the
        // rectangle's corner.
        if (dw == sw && dh == sh) {
            m_hUse = hSource;
            m_ptFrom = {pSource->left, pSource->top};
            return;
        }
        m_hdc = CreateCompatibleDC(hDest);
        m_hBitmap = m_hdc != nullptr ? CreateCompatibleBitmap(hDest, dw, dh) : nullptr;
        if (m_hBitmap == nullptr) {
            m_hUse = nullptr;
            return;
        }
        m_hOld = SelectObject(m_hdc, m_hBitmap);
        // This mode drops or repeats pixels instead of mixing them, so the key colour survives
        // stretching exactly.
        SetStretchBltMode(m_hdc, COLORONCOLOR);
        StretchBlt(m_hdc, 0, 0, dw, dh, hSource, pSource->left, pSource->top, sw, sh, SRCCOPY);
        m_hUse = m_hdc;
        m_ptFrom = {0, 0};
    }
    ~CStretchedSource()
    {
        if (m_hOld != nullptr)
            SelectObject(m_hdc, m_hOld);
        if (m_hBitmap != nullptr)
            DeleteObject(m_hBitmap);
        if (m_hdc != nullptr)
            DeleteDC(m_hdc);
    }
    HDC Get() const { return m_hUse; }
    const POINT* From() const { return &m_ptFrom; }

private:
    HDC m_hdc;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
    // May be the caller's DC, so the destructor releases only m_hdc and never this one.
    HDC m_hUse = nullptr;
    POINT m_ptFrom = {0, 0};
};

// Copies both areas into 32-bit sections, mixes them in memory and writes the result back.
// nPercent must lie within 0 to 100, or the mixed values no longer fit a byte. An empty rectangle
// counts as success.
BOOL AlphaMix(HDC hDest, const RECT* pDest, HDC hSource, const POINT* pSource, int nPercent, bool bKeyed,
              COLORREF crKey)
{
    if (hDest == nullptr || pDest == nullptr || hSource == nullptr)
        return FALSE;
    int w = pDest->right - pDest->left, h = pDest->bottom - pDest->top;
    if (w <= 0 || h <= 0)
        return TRUE;
    POINT from = pSource != nullptr ? *pSource : POINT{0, 0};
    DWORD* pDestBits = nullptr;
    DWORD* pSourceBits = nullptr;
    HBITMAP hDestDib = CreateDib32(hDest, w, h, (void**)&pDestBits);
    HBITMAP hSourceDib = CreateDib32(hDest, w, h, (void**)&pSourceBits);
    HDC hDestDC = CreateCompatibleDC(hDest), hSourceDC = CreateCompatibleDC(hDest);
    BOOL bOk = hDestDib != nullptr && hSourceDib != nullptr && hDestDC != nullptr && hSourceDC != nullptr;
    if (bOk) {
        HGDIOBJ hOldDest = SelectObject(hDestDC, hDestDib);
        HGDIOBJ hOldSource = SelectObject(hSourceDC, hSourceDib);
        BitBlt(hDestDC, 0, 0, w, h, hDest, pDest->left, pDest->top, SRCCOPY);
        BitBlt(hSourceDC, 0, 0, w, h, hSource, from.x, from.y, SRCCOPY);
        // GDI may still be holding the two blits in its batch; they must be finished before the
        // bits are read directly.
        GdiFlush();
        // Scales percent to 256ths with rounding: 50 gives 12850 / 100 = 128, and 100 gives
        // exactly 256, so the shift by 8 returns the source unchanged.
        int a = (nPercent * 256 + 50) / 100;
        // A COLORREF has red in its lowest byte while the pixels have blue there, so RGB(255, 128,
        // 0) becomes 0xFF8000. The top byte of a pixel is left out of the comparison.
        DWORD dwKey = (GetRValue(crKey) << 16) | (GetGValue(crKey) << 8) | GetBValue(crKey);
        for (int i = 0; i < w * h; i++) {
            if (bKeyed && (pSourceBits[i] & 0xFFFFFF) == dwKey)
                continue;
            BYTE* d = (BYTE*)&pDestBits[i];
            const BYTE* s = (const BYTE*)&pSourceBits[i];
            // With a = 128, a source byte of 200 over 100 gives (25600 + 12800) >> 8 = 150.
            for (int k = 0; k < 4; k++)
                d[k] = (BYTE)((s[k] * a + d[k] * (256 - a)) >> 8);
        }
        BitBlt(hDest, pDest->left, pDest->top, w, h, hDestDC, 0, 0, SRCCOPY);
        SelectObject(hDestDC, hOldDest);
        SelectObject(hSourceDC, hOldSource);
    }
    if (hDestDib != nullptr)
        DeleteObject(hDestDib);
    if (hSourceDib != nullptr)
        DeleteObject(hSourceDib);
    if (hDestDC != nullptr)
        DeleteDC(hDestDC);
    if (hSourceDC != nullptr)
        DeleteDC(hSourceDC);
    return bOk;
}

} // namespace

BOOL BltRect(HDC hDest, const RECT* pDest, HDC hSource, const POINT* pSource, DWORD dwRop)
{
    if (hDest == nullptr || pDest == nullptr || hSource == nullptr)
        return FALSE;
    POINT from = pSource != nullptr ? *pSource : POINT{0, 0};
    return BitBlt(hDest, pDest->left, pDest->top, pDest->right - pDest->left, pDest->bottom - pDest->top, hSource,
                  from.x, from.y, dwRop);
}

BOOL BltRect(HDC hDest, const RECT* pDest, HBITMAP hSource, const POINT* pSource, DWORD dwRop)
{
    CBitmapDC source(hSource);
    return BltRect(hDest, pDest, source.Get(), pSource, dwRop);
}

BOOL StretchRect(HDC hDest, const RECT* pDest, HDC hSource, const RECT* pSource, DWORD dwRop)
{
    if (hDest == nullptr || pDest == nullptr || hSource == nullptr || pSource == nullptr)
        return FALSE;
    int nOldMode = SetStretchBltMode(hDest, COLORONCOLOR);
    BOOL bOk = StretchBlt(hDest, pDest->left, pDest->top, pDest->right - pDest->left, pDest->bottom - pDest->top,
                          hSource, pSource->left, pSource->top, pSource->right - pSource->left,
                          pSource->bottom - pSource->top, dwRop);
    // The DC belongs to the caller, so its stretch mode is put back.
    SetStretchBltMode(hDest, nOldMode);
    return bOk;
}

BOOL StretchRect(HDC hDest, const RECT* pDest, HBITMAP hSource, const RECT* pSource, DWORD dwRop)
{
    int w = 0, h = 0;
    if (!GetBitmapSize(hSource, &w, &h))
        return FALSE;
    // Without a source rectangle the whole bitmap is used; the DC overload cannot know that size
    // and refuses null.
    RECT whole = {0, 0, w, h};
    CBitmapDC source(hSource);
    return StretchRect(hDest, pDest, source.Get(), pSource != nullptr ? pSource : &whole, dwRop);
}

// Works by XOR: the work bitmap gets target ^ source, the mask zeroes it where the pixel is not
// the key, and a second XOR with the source finishes it. For target 0x0F and source 0x33 the first
// step gives 0x3C; a key pixel keeps it and returns to 0x0F, while another becomes 0 and then
// 0x33.
BOOL TransparentBltColour(HDC hDest, const RECT* pDest, HDC hSource, const POINT* pSource, COLORREF crKey)
{
    if (hDest == nullptr || pDest == nullptr || hSource == nullptr)
        return FALSE;
    int w = pDest->right - pDest->left, h = pDest->bottom - pDest->top;
    if (w <= 0 || h <= 0)
        return TRUE;
    POINT from = pSource != nullptr ? *pSource : POINT{0, 0};
    HDC hMaskDC = CreateCompatibleDC(hDest), hWorkDC = CreateCompatibleDC(hDest);
    HBITMAP hMask = CreateBitmap(w, h, 1, 1, nullptr);
    HBITMAP hWork = CreateCompatibleBitmap(hDest, w, h);
    BOOL bOk = hMaskDC != nullptr && hWorkDC != nullptr && hMask != nullptr && hWork != nullptr;
    if (bOk) {
        HGDIOBJ hOldMask = SelectObject(hMaskDC, hMask);
        HGDIOBJ hOldWork = SelectObject(hWorkDC, hWork);
        // A blit from colour to monochrome turns pixels of the source's background colour white
        // and the rest black, which is how the mask is made.
        COLORREF crOldBack = SetBkColor(hSource, crKey);
        BitBlt(hMaskDC, 0, 0, w, h, hSource, from.x, from.y, SRCCOPY);     // key pixels white
        SetBkColor(hSource, crOldBack);
        // Going from monochrome to colour, white bits take the background colour and black bits
        // the text colour. These two settings make the mask all ones or all zeros for the AND.
        SetBkColor(hWorkDC, RGB(255, 255, 255));
        SetTextColor(hWorkDC, RGB(0, 0, 0));
        BitBlt(hWorkDC, 0, 0, w, h, hDest, pDest->left, pDest->top, SRCCOPY);
        BitBlt(hWorkDC, 0, 0, w, h, hSource, from.x, from.y, SRCINVERT);
        BitBlt(hWorkDC, 0, 0, w, h, hMaskDC, 0, 0, SRCAND);
        BitBlt(hWorkDC, 0, 0, w, h, hSource, from.x, from.y, SRCINVERT);
        BitBlt(hDest, pDest->left, pDest->top, w, h, hWorkDC, 0, 0, SRCCOPY);
        SelectObject(hMaskDC, hOldMask);
        SelectObject(hWorkDC, hOldWork);
    }
    if (hMask != nullptr)
        DeleteObject(hMask);
    if (hWork != nullptr)
        DeleteObject(hWork);
    if (hMaskDC != nullptr)
        DeleteDC(hMaskDC);
    if (hWorkDC != nullptr)
        DeleteDC(hWorkDC);
    return bOk;
}

BOOL TransparentBltColour(HDC hDest, const RECT* pDest, HDC hSource, const RECT* pSource, COLORREF crKey)
{
    // The rectangles are tested here because the CStretchedSource constructor reads both without a
    // check.
    if (hDest == nullptr || pDest == nullptr || hSource == nullptr || pSource == nullptr)
        return FALSE;
    CStretchedSource source(hDest, pDest, hSource, pSource);
    return source.Get() != nullptr && TransparentBltColour(hDest, pDest, source.Get(), source.From(), crKey);
}

BOOL TransparentBltColour(HDC hDest, const RECT* pDest, HBITMAP hSource, const POINT* pSource, COLORREF crKey)
{
    CBitmapDC source(hSource);
    return TransparentBltColour(hDest, pDest, source.Get(), pSource, crKey);
}

// pKeyAt is in source DC coordinates and does not depend on pSource; when it is null the pixel at
// (0, 0) gives the key.
BOOL TransparentBltPixel(HDC hDest, const RECT* pDest, HDC hSource, const POINT* pSource, const POINT* pKeyAt)
{
    if (hSource == nullptr)
        return FALSE;
    POINT at = pKeyAt != nullptr ? *pKeyAt : POINT{0, 0};
    return TransparentBltColour(hDest, pDest, hSource, pSource, GetPixel(hSource, at.x, at.y));
}

BOOL AlphaBltPercent(HDC hDest, const RECT* pDest, HDC hSource, const POINT* pSource, int nPercent)
{
    return AlphaMix(hDest, pDest, hSource, pSource, nPercent, false, 0);
}

BOOL AlphaBltPercent(HDC hDest, const RECT* pDest, HDC hSource, const RECT* pSource, int nPercent)
{
    if (hDest == nullptr || pDest == nullptr || hSource == nullptr || pSource == nullptr)
        return FALSE;
    // Stretching comes first because AlphaMix reads source and target at the same size.
    CStretchedSource source(hDest, pDest, hSource, pSource);
    return source.Get() != nullptr && AlphaMix(hDest, pDest, source.Get(), source.From(), nPercent, false, 0);
}

BOOL AlphaBltPercent(HDC hDest, const RECT* pDest, HBITMAP hSource, const POINT* pSource, int nPercent)
{
    CBitmapDC source(hSource);
    return AlphaMix(hDest, pDest, source.Get(), pSource, nPercent, false, 0);
}

// Pixels of the key colour leave the target as it is; the others are mixed by nPercent.
BOOL AlphaBltPercentKey(HDC hDest, const RECT* pDest, HDC hSource, const POINT* pSource, int nPercent, COLORREF crKey)
{
    return AlphaMix(hDest, pDest, hSource, pSource, nPercent, true, crKey);
}
