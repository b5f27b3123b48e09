/*
 * Shows a header column as a topmost popup that draws nothing of its own design: it asks the
 * header for colours, background, font and sort state and lets the header's DrawColumn do the
 * rest. Create must come first, as it stores the header, the column and a private copy of the item
 * that painting uses.
 */
#include "ODHeaderDragWnd.h"

#include "ODWndClass.h"
#include <cstring>

#include "LogFile.h"
#include "ODHeaderCtrl.h"
#include "ODMemDC.h"

namespace {
const char kClassName[] = "MFCODFHDragWnd";
}

BEGIN_MESSAGE_MAP(CODHeaderDragWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CODHeaderDragWnd::CODHeaderDragWnd() : m_pHeader(nullptr), m_nColumn(-1), m_item(), m_szText()
{
}

// The edges are screen coordinates, as for a popup without a parent; left 100 and right 180 give a
// width of 80. WS_DISABLED keeps mouse input from going to the picture.
BOOL CODHeaderDragWnd::Create(int nLeft, int nTop, int nRight, int nBottom, CODHeaderCtrl* pHeader, int nColumn,
                              const HDITEMA* pItem)
{
    if (!ODRegisterWndClass(kClassName, CS_SAVEBITS, (HBRUSH)(COLOR_BTNFACE + 1)))
        return FALSE;
    m_pHeader = pHeader;
    m_nColumn = nColumn;
    if (pItem) {
        m_item = *pItem;
        if (pItem->pszText)
            lstrcpynA(m_szText, pItem->pszText, sizeof(m_szText));
        // Points the copied item at the window's own buffer, so painting doesn't depend on the
        // caller's text. Text beyond 80 characters is cut.
        m_item.pszText = m_szText;
        m_item.cchTextMax = sizeof(m_szText);
    }
    return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP | WS_DISABLED, nLeft, nTop,
                    nRight - nLeft, nBottom - nTop, nullptr, nullptr);
}

void CODHeaderDragWnd::DrawDragColumn(CDC* pDC)
{
    if (!m_pHeader || !m_pHeader->GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, m_pHeader->GetBkColor());
    m_pHeader->DrawBackground(pDC, rc);
    CFont font;
    m_pHeader->SelectDrawingFont(pDC, font);
    pDC->SetBkColor(m_pHeader->GetBkColor());
    pDC->SetTextColor(m_pHeader->GetTextColor());
    int bAscending = 0;
    BOOL bSorted = m_pHeader->GetSortColumn(&bAscending) == m_nColumn;
    m_pHeader->DrawColumn(pDC, &rc, m_nColumn, &m_item, bSorted, bAscending);
}

void CODHeaderDragWnd::OnPaint()
{
    CPaintDC dc(this);
    if (m_pHeader && m_pHeader->IsDoubleBuffered()) {
        CRect rc;
        GetClientRect(&rc);
        CODMemDC mem;
        if (mem.Begin(&dc, rc)) {
            DrawDragColumn(&mem);
            mem.End(TRUE);
            // If Begin fails, control falls through to drawing straight on the window.
            return;
        }
    }
    {
        DrawDragColumn(&dc);
    }
}

BOOL CODHeaderDragWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CODHeaderDragWnd::PostNcDestroy()
{
    // The window must therefore be created with new.
    delete this;
}
