/*
 * Schedules notices through two rings: waiting texts in m_aszQueue and animated items in m_items.
 * Enqueue stores a text, and PumpQueue moves the oldest one into the next item when there is room
 * at the start position. Each timer tick pumps, steps the items and invalidates the parent, whose
 * paint then calls DrawNotices. The timer stops itself once nothing runs and, when the window
 * exists, is set again by each accepted text.
 */
#include "NoticeTextWnd.h"

#include "LogFile.h"

#include <string.h>

IMPLEMENT_DYNAMIC(CNoticeTextWnd, CStatic)

BEGIN_MESSAGE_MAP(CNoticeTextWnd, CStatic)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CNoticeTextWnd::CNoticeTextWnd()
    : m_nNextItem(0),
      m_aszQueue(),
      m_nQueueWrite(0),
      m_nQueueRead(0),
      m_nEndPercent(0),
      m_nStartPercent(0),
      m_nCentreX(0),
      m_nDuration(0),
      m_crText(0xFFFFFFFF),
      m_crBox(0xFFFFFFFF)
{
}

CNoticeTextWnd::~CNoticeTextWnd() = default;

BOOL CNoticeTextWnd::AddText(LPCSTR pszText)
{
    if (!pszText || !pszText[0])
        return FALSE;
    return Enqueue(pszText);
}

BOOL CNoticeTextWnd::AddTextId(UINT nStringId)
{
    CString strText;
    if (!strText.LoadString(nStringId) || strText.IsEmpty())
        return FALSE;
    return Enqueue(strText);
}

BOOL CNoticeTextWnd::Enqueue(LPCSTR pszText)
{
    // A slot is free when its first byte is NUL, which is why both callers refuse empty texts. The
    // copy below keeps at most 255 bytes.
    if (m_aszQueue[m_nQueueWrite][0] != '\0') {
        theLog.WriteLine("[CNoticeTextWnd::Enqueue] queue full, notice refused");
        return FALSE;
    }
    lstrcpynA(m_aszQueue[m_nQueueWrite], pszText, NOTICE_TEXT_SIZE);
    m_nQueueWrite = (m_nQueueWrite + 1) % NOTICE_QUEUE_COUNT;
    PumpQueue();
    if (m_hWnd)
        SetTimer(NOTICE_TIMER_ID, 100);
    return TRUE;
}

BOOL CNoticeTextWnd::HasActiveNotice() const
{
    for (const CNoticeTextItem& item : m_items) {
        if (!item.IsFinished())
            return TRUE;
    }
    return FALSE;
}

void CNoticeTextWnd::PumpQueue()
{
    char* pszWaiting = m_aszQueue[m_nQueueRead];
    if (pszWaiting[0] == '\0')
        return;
    // The notice started last sits just before the next item in the ring (item 9 before item 0).
    const CNoticeTextItem& last = m_items[(m_nNextItem + NOTICE_ITEM_COUNT - 1) % NOTICE_ITEM_COUNT];
    if (!last.IsFinished()) {
        // The rise needed is the box height and about a fifth more: at height 30 the limit is 30 +
        // 35 / 5 = 37, so the next notice starts at a rise of 38.
        int nHeight = last.GetCurrentBox().Height();
        int nRisen = last.GetStartBox().top - last.GetCurrentBox().top;
        if (nRisen <= nHeight + (nHeight + 5) / 5)
            return;
    }
    if (!StartNotice(pszWaiting))
        return;
    // Cleared only after a successful start, so a text that could not start stays first in line
    // for the next tick.
    pszWaiting[0] = '\0';
    m_nQueueRead = (m_nQueueRead + 1) % NOTICE_QUEUE_COUNT;
}

void CNoticeTextWnd::EnsureFont()
{
    if (m_font.GetSafeHandle())
        return;
    LOGFONTA lf = {};
    HWND hParent = ::GetParent(m_hWnd);
    HFONT hFont = hParent ? (HFONT)::SendMessageA(hParent, WM_GETFONT, 0, 0) : nullptr;
    if (!hFont)
        hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    ::GetObjectA(hFont, sizeof(lf), &lf);
    // The parent's font supplies the remaining fields, such as the character set; the negative
    // height asks for a character height of 20, not a cell height.
    lf.lfHeight = -20;
    lf.lfWeight = 1000;
    lstrcpynA(lf.lfFaceName, "楷体_GB2312", LF_FACESIZE);
    m_font.CreateFontIndirect(&lf);
}

BOOL CNoticeTextWnd::StartNotice(LPCSTR pszText)
{
    CNoticeTextItem& item = m_items[m_nNextItem];
    if (!item.IsFinished())
        return FALSE;
    // 0xFFFFFFFF marks a colour that was not set. COLORREF keeps red in its lowest byte and green
    // in the next, so 0x0000FFFF is yellow.
    if (m_crText == 0xFFFFFFFF)
        m_crText = 0x0000FFFF;
    if (m_crBox == 0xFFFFFFFF)
        m_crBox = 0;
    EnsureFont();
    if (!item.Start(pszText, ::GetParent(m_hWnd), m_nEndPercent, m_nStartPercent, m_nCentreX,
                    m_nDuration ? m_nDuration : 7000, &m_font, m_crText, m_crBox)) {
        theLog.WriteLine("[CNoticeTextWnd::StartNotice] notice \"%s\" not started", pszText);
        return FALSE;
    }
    SetTimer(NOTICE_TIMER_ID, 100);
    m_nNextItem = (m_nNextItem + 1) % NOTICE_ITEM_COUNT;
    return TRUE;
}

void CNoticeTextWnd::DrawNotices(HDC hDC)
{
    if (!hDC)
        return;
    // Going round from the next item runs from the oldest notice to the newest, so newer boxes are
    // drawn over older ones.
    for (int i = 0; i < NOTICE_ITEM_COUNT; ++i)
        m_items[(m_nNextItem + i) % NOTICE_ITEM_COUNT].Draw(hDC);
}

void CNoticeTextWnd::SetPlacement(int nStartPercent, int nEndPercent, int nCentreX)
{
    m_nStartPercent = nStartPercent;
    m_nEndPercent = nEndPercent;
    m_nCentreX = nCentreX;
}

void CNoticeTextWnd::SetNoticeFont(CFont* pFont)
{
    LOGFONTA lf = {};
    if (!pFont || !pFont->GetSafeHandle() || !pFont->GetObject(sizeof(lf), &lf))
        return;
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
}

void CNoticeTextWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != NOTICE_TIMER_ID) {
        CStatic::OnTimer(nIDEvent);
        return;
    }
    // Pumping before the loop lets a notice started here count as running, so the timer is not
    // killed under it.
    PumpQueue();
    CRect rcUnion;
    BOOL bRan = FALSE;
    for (CNoticeTextItem& item : m_items) {
        if (item.Step()) {
            rcUnion.UnionRect(&rcUnion, &item.GetInvalidArea());
            bRan = TRUE;
        }
    }
    if (!bRan)
        KillTimer(NOTICE_TIMER_ID);
    else
        ::InvalidateRect(::GetParent(m_hWnd), &rcUnion, TRUE);
}
