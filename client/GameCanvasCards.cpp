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
    if (!(m_cards.GetLoadedSets() & nMode) || cx <= 0 || cy <= 0 || m_atlases.size() >= kMaxAtlases)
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
    // The atlas holds the set's own size; another size is stretched from it.
    int cxSet = 0, cySet = 0;
    if (!CCardBitmaps::GetCardSize((WORD)nMode, &cxSet, &cySet))
        return FALSE;
    if (cx <= 0)
        cx = cxSet;
    if (cy <= 0)
        cy = cySet;
    CardAtlas* pAtlas = GetCardAtlas(pDC, nMode, cxSet, cySet);
    int nRow = (nPicture >> 4) - 1, nColumn = (nPicture & 15) - 1;
    if (!pAtlas || nRow < 0 || nRow >= kAtlasRows || nColumn < 0 || nColumn >= kAtlasColumns)
        return FALSE;
    int xCell = nColumn * cxSet, yCell = nRow * cySet;
    if (cx == cxSet && cy == cySet)
    {
        pDC->BitBlt(x, y, cx, cy, &pAtlas->dcMask, xCell, yCell, SRCAND);
        pDC->BitBlt(x, y, cx, cy, &pAtlas->dcFace, xCell, yCell, SRCPAINT);
        return TRUE;
    }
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
