/*
 * Owns the parsed definitions and source rectangles of an effect and works out which part of a
 * picture a frame shows.
 */
#include "Effect.h"

CEffect::CEffect()
{
    m_defs.SetSize(0, 10);
    m_rects.SetSize(0, 10);
}

CEffect::~CEffect()
{
    for (INT_PTR i = 0; i < m_defs.GetSize(); ++i) {
        EffectDef* pDef = (EffectDef*)m_defs[i];
        delete[] pDef->pPath;
        delete pDef->pGrid;
        delete[] pDef->pFrames;
        delete pDef;
    }
    for (INT_PTR i = 0; i < m_rects.GetSize(); ++i)
        delete (RECT*)m_rects[i];
}

const RECT* CEffect::AddRect(const RECT& rc)
{
    // Allocated singly, so the pointer a frame holds stays valid when the array grows.
    RECT* p = new RECT(rc);
    m_rects.Add(p);
    return p;
}

BOOL CEffect::GetFrameSource(const EffectDef* pDef, const EffectFrame* pFrame, RECT* pOut)
{
    if (pFrame->nCell >= 0 && pDef->pGrid && pFrame->frame.pPicture) {
        int nColumns = pDef->pGrid->nColumns, nRows = pDef->pGrid->nRows;
        int w = pFrame->frame.pPicture->GetWidth() / nColumns;
        int h = pFrame->frame.pPicture->GetHeight() / nRows;
        // Cells count row by row and wrap: a 200x100 picture in a 4x2 grid has 50x50 cells, so
        // cell 5 is (50, 50, 100, 100) and cell 9 shows cell 1.
        int nCell = pFrame->nCell % (nColumns * nRows);
        pOut->left = (nCell % nColumns) * w;
        pOut->top = (nCell / nColumns) * h;
        pOut->right = pOut->left + w;
        pOut->bottom = pOut->top + h;
        return TRUE;
    }
    if (pFrame->frame.pSource) {
        *pOut = *pFrame->frame.pSource;
        return TRUE;
    }
    return FALSE;
}
