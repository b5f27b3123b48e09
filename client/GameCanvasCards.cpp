// The library's cards as the scene draws them: each card set is composed once into a card atlas
// (every picture on black, and a mask white around the cards), so that a card costs two blits from
// DCs that stay selected; a card of another size is stretched from its set's cell.
#include "GameCanvas.h"

#include "LogFile.h"

namespace {

const int kAtlasColumns = 14;
const int kAtlasRows = 4;

}  // namespace

CGameCanvas::CardAtlas* CGameCanvas::GetCardAtlas(CDC* pDC, int nMode, int cx, int cy)
{
    for (const std::unique_ptr<CardAtlas>& pAtlas : m_atlases)
        if (pAtlas->nMode == nMode && pAtlas->cx == cx && pAtlas->cy == cy)
            return pAtlas.get();
    int cxSet = 0, cySet = 0;
    if (!(m_cards.GetLoadedSets() & nMode) || !CCardBitmaps::GetCardSize((WORD)nMode, &cxSet, &cySet) || cx <= 0 ||
        cy <= 0)
        return nullptr;
    // Another size is made from the set's own atlas, which must come first.
    CardAtlas* pSetAtlas = (cx != cxSet || cy != cySet) ? GetCardAtlas(pDC, nMode, cxSet, cySet) : nullptr;
    if ((pSetAtlas == nullptr && (cx != cxSet || cy != cySet)) || m_atlases.size() >= kMaxAtlases)
        return nullptr;

    auto pAtlas = std::make_unique<CardAtlas>();
    pAtlas->nMode = nMode;
    pAtlas->cx = cx;
    pAtlas->cy = cy;
    int cxAtlas = kAtlasColumns * cx, cyAtlas = kAtlasRows * cy;
    if (!pAtlas->dcFace.CreateCompatibleDC(pDC) || !pAtlas->dcMask.CreateCompatibleDC(pDC) ||
        !pAtlas->bmFace.CreateCompatibleBitmap(pDC, cxAtlas, cyAtlas) ||
        !pAtlas->bmMask.CreateCompatibleBitmap(pDC, cxAtlas, cyAtlas))
    {
        theLog.WriteLine("[CGameCanvas::GetCardAtlas] no atlas of %d x %d cards", cx, cy);
        return nullptr;
    }
    pAtlas->pOldFace = pAtlas->dcFace.SelectObject(&pAtlas->bmFace);
    pAtlas->pOldMask = pAtlas->dcMask.SelectObject(&pAtlas->bmMask);
    pAtlas->dcFace.FillSolidRect(0, 0, cxAtlas, cyAtlas, RGB(0, 0, 0));
    pAtlas->dcMask.FillSolidRect(0, 0, cxAtlas, cyAtlas, RGB(255, 255, 255));
    if (pSetAtlas)
    {
        // Cell by cell, so that no neighbour bleeds in: the faces smoothed, the mask kept sharp.
        int nOldFace = pAtlas->dcFace.SetStretchBltMode(HALFTONE);
        SetBrushOrgEx(pAtlas->dcFace.GetSafeHdc(), 0, 0, nullptr);
        int nOldMask = pAtlas->dcMask.SetStretchBltMode(COLORONCOLOR);
        for (int nRow = 0; nRow < kAtlasRows; nRow++)
            for (int nColumn = 0; nColumn < kAtlasColumns; nColumn++)
            {
                pAtlas->dcFace.StretchBlt(nColumn * cx, nRow * cy, cx, cy, &pSetAtlas->dcFace, nColumn * cxSet,
                                          nRow * cySet, cxSet, cySet, SRCCOPY);
                pAtlas->dcMask.StretchBlt(nColumn * cx, nRow * cy, cx, cy, &pSetAtlas->dcMask, nColumn * cxSet,
                                          nRow * cySet, cxSet, cySet, SRCCOPY);
            }
        pAtlas->dcFace.SetStretchBltMode(nOldFace);
        pAtlas->dcMask.SetStretchBltMode(nOldMask);
        // Smoothing mixes the black around a card into its edge: keep the face black wherever the mask is white.
        pAtlas->dcFace.BitBlt(0, 0, cxAtlas, cyAtlas, &pAtlas->dcMask, 0, 0, 0x00220326);  // DSna
        m_atlases.push_back(std::move(pAtlas));
        return m_atlases.back().get();
    }
    for (int nRow = 0; nRow < kAtlasRows; nRow++)
        for (int nColumn = 0; nColumn < kAtlasColumns; nColumn++)
        {
            int nPicture = (nRow + 1) * 16 + nColumn + 1;
            int x = nColumn * cx, y = nRow * cy;
            m_cards.DrawCard(&pAtlas->dcFace, nPicture, x, y, cx, cy, (WORD)nMode);
            m_cards.DrawCard(&pAtlas->dcMask, nPicture, x, y, cx, cy, (WORD)nMode);
        }
    // On white and on black the cards agree and their surroundings differ: the difference is the mask.
    pAtlas->dcMask.BitBlt(0, 0, cxAtlas, cyAtlas, &pAtlas->dcFace, 0, 0, SRCINVERT);
    m_atlases.push_back(std::move(pAtlas));
    return m_atlases.back().get();
}

void CGameCanvas::ReleaseCardAtlases()
{
    for (const std::unique_ptr<CardAtlas>& pAtlas : m_atlases)
    {
        pAtlas->dcFace.SelectObject(pAtlas->pOldFace);
        pAtlas->dcMask.SelectObject(pAtlas->pOldMask);
    }
    m_atlases.clear();
}

BOOL CGameCanvas::DrawLibraryCard(CDC* pDC, int nPicture, int x, int y, int nMode, int cx, int cy)
{
    // A size with its own atlas (the set's own, or one made smoothed from it) costs two blits; any
    // other size is stretched from the set's atlas.
    int cxSet = 0, cySet = 0;
    if (!CCardBitmaps::GetCardSize((WORD)nMode, &cxSet, &cySet))
        return FALSE;
    if (cx <= 0)
        cx = cxSet;
    if (cy <= 0)
        cy = cySet;
    int nRow = (nPicture >> 4) - 1, nColumn = (nPicture & 15) - 1;
    if (nRow < 0 || nRow >= kAtlasRows || nColumn < 0 || nColumn >= kAtlasColumns)
        return FALSE;
    if (CardAtlas* pSized = GetCardAtlas(pDC, nMode, cx, cy))
    {
        pDC->BitBlt(x, y, cx, cy, &pSized->dcMask, nColumn * cx, nRow * cy, SRCAND);
        pDC->BitBlt(x, y, cx, cy, &pSized->dcFace, nColumn * cx, nRow * cy, SRCPAINT);
        return TRUE;
    }
    CardAtlas* pAtlas = GetCardAtlas(pDC, nMode, cxSet, cySet);
    if (!pAtlas)
        return FALSE;
    int xCell = nColumn * cxSet, yCell = nRow * cySet;
    int nOldMode = pDC->SetStretchBltMode(COLORONCOLOR);
    pDC->StretchBlt(x, y, cx, cy, &pAtlas->dcMask, xCell, yCell, cxSet, cySet, SRCAND);
    pDC->StretchBlt(x, y, cx, cy, &pAtlas->dcFace, xCell, yCell, cxSet, cySet, SRCPAINT);
    pDC->SetStretchBltMode(nOldMode);
    return TRUE;
}

// A picture with its key colour (or, with hMask, the mask picture's white) left out, made once into
// a face on black and a mask that is white where the table shows through.
CGameCanvas::Sprite* CGameCanvas::GetSprite(CDC* pDC, HBITMAP hPicture, COLORREF crKey, HBITMAP hMask)
{
    for (const std::unique_ptr<Sprite>& pSprite : m_sprites)
        if (pSprite->hPicture == hPicture && pSprite->crKey == crKey && pSprite->hMask == hMask)
            return pSprite.get();
    BITMAP bm = {};
    if (!hPicture || !GetObjectA(hPicture, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0 ||
        m_sprites.size() >= kMaxSprites)
        return nullptr;
    int cx = bm.bmWidth, cy = bm.bmHeight;
    auto pSprite = std::make_unique<Sprite>();
    pSprite->hPicture = hPicture;
    pSprite->crKey = crKey;
    pSprite->hMask = hMask;
    CDC dcSource, dcMono;
    CBitmap bmMono;
    if (!pSprite->dcFace.CreateCompatibleDC(pDC) || !pSprite->dcMask.CreateCompatibleDC(pDC) ||
        !pSprite->bmFace.CreateCompatibleBitmap(pDC, cx, cy) || !pSprite->bmMask.CreateCompatibleBitmap(pDC, cx, cy) ||
        !dcSource.CreateCompatibleDC(pDC) || !dcMono.CreateCompatibleDC(pDC) || !bmMono.CreateBitmap(cx, cy, 1, 1, nullptr))
    {
        theLog.WriteLine("[CGameCanvas::GetSprite] no sprite of %d x %d", cx, cy);
        return nullptr;
    }
    pSprite->pOldFace = pSprite->dcFace.SelectObject(&pSprite->bmFace);
    pSprite->pOldMask = pSprite->dcMask.SelectObject(&pSprite->bmMask);
    HGDIOBJ hOldSource = SelectObject(dcSource.GetSafeHdc(), hMask ? hMask : hPicture);
    CBitmap* pOldMono = dcMono.SelectObject(&bmMono);
    // Monochrome: 1 where the table shows (the key colour, or the mask's white).
    dcSource.SetBkColor(hMask ? RGB(255, 255, 255) : crKey);
    dcMono.BitBlt(0, 0, cx, cy, &dcSource, 0, 0, SRCCOPY);
    pSprite->dcMask.SetTextColor(RGB(0, 0, 0));
    pSprite->dcMask.SetBkColor(RGB(255, 255, 255));
    pSprite->dcMask.BitBlt(0, 0, cx, cy, &dcMono, 0, 0, SRCCOPY);
    SelectObject(dcSource.GetSafeHdc(), hPicture);
    pSprite->dcFace.BitBlt(0, 0, cx, cy, &dcSource, 0, 0, SRCCOPY);
    pSprite->dcFace.BitBlt(0, 0, cx, cy, &pSprite->dcMask, 0, 0, 0x00220326);  // face AND NOT mask
    dcMono.SelectObject(pOldMono);
    SelectObject(dcSource.GetSafeHdc(), hOldSource);
    pSprite->size = {cx, cy};
    m_sprites.push_back(std::move(pSprite));
    return m_sprites.back().get();
}

void CGameCanvas::ReleaseSprites()
{
    for (const std::unique_ptr<Sprite>& pSprite : m_sprites)
    {
        pSprite->dcFace.SelectObject(pSprite->pOldFace);
        pSprite->dcMask.SelectObject(pSprite->pOldMask);
    }
    m_sprites.clear();
}

BOOL CGameCanvas::DrawSprite(CDC* pDC, int x, int y, int cx, int cy, HBITMAP hPicture, int sx, int sy, COLORREF crKey,
    HBITMAP hMask)
{
    Sprite* pSprite = GetSprite(pDC, hPicture, crKey, hMask);
    if (!pSprite)
        return hMask ? FALSE : DrawTransparent(pDC, x, y, cx, cy, hPicture, sx, sy, crKey);
    if (cx <= 0 || cy <= 0 || sx < 0 || sy < 0 || sx + cx > pSprite->size.cx || sy + cy > pSprite->size.cy)
        return FALSE;
    pDC->BitBlt(x, y, cx, cy, &pSprite->dcMask, sx, sy, SRCAND);
    pDC->BitBlt(x, y, cx, cy, &pSprite->dcFace, sx, sy, SRCPAINT);
    return TRUE;
}
