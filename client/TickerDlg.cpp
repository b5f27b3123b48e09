/*
 * Runs the strip as a small state machine whose state is m_nActiveTimer. AddText puts a record in
 * the queue under the critical section and posts a wake message; the handlers do the rest on the
 * window's thread. From idle, a taken text starts the opening, full height starts the scrolling,
 * an empty queue starts the closing, and height zero leads back to idle. Each scroll step is drawn
 * into a memory DC first and then copied to the window.
 */
#include "TickerDlg.h"

#include <string.h>

#include "GbkText.h"
#include "LogFile.h"

namespace {

// Posted by AddText: a text waits in the queue.
const UINT WM_TICKER_WAKE = WM_APP + 0x51;

}  // namespace

BEGIN_MESSAGE_MAP(CTickerDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_TICKER_WAKE, OnWake)
END_MESSAGE_MAP()

CTickerDlg::CTickerDlg()
{
    InitializeCriticalSection(&m_csQueue);
}

CTickerDlg::~CTickerDlg()
{
    // CDialog's own destructor would destroy the window too late: this class's OnDestroy would no
    // longer be reached, and it needs the critical section deleted below.
    if (m_hWnd != nullptr)
        DestroyWindow();
    DeleteCriticalSection(&m_csQueue);
}

BOOL CTickerDlg::Create(CWnd* pParent, int x, int y, int cx, int cy)
{
    if (cx <= 0 || cy <= 0) {
        theLog.WriteLine("[CTickerDlg::Create] bad size %d x %d", cx, cy);
        return FALSE;
    }
    // Stored before the dialog is made, because OnInitDialog runs inside CDialog::Create and sizes
    // the bitmap from them.
    m_x = x;
    m_y = y;
    m_cx = cx;
    m_cyFull = cy;
    if (!CDialog::Create(IDD, pParent)) {
        theLog.WriteLine("[CTickerDlg::Create] create dialog %d failed!", IDD);
        return FALSE;
    }
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CTickerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    MoveWindow(0, 0, 0, 0, FALSE);

    CClientDC dc(this);
    if (!m_dcMem.CreateCompatibleDC(&dc) || !m_bmMem.CreateCompatibleBitmap(&dc, m_cx, m_cyFull)) {
        theLog.WriteLine("[CTickerDlg::OnInitDialog] create memory DC failed!");
    } else {
        m_hOldBitmap = m_dcMem.SelectObject(m_bmMem.GetSafeHandle());
        if (CFont* pFont = GetFont())
            m_hOldFont = m_dcMem.SelectObject(pFont->GetSafeHandle());
        m_dcMem.SetBkMode(TRANSPARENT);
        m_dcMem.FillSolidRect(0, 0, m_cx, m_cyFull, m_crBack);
    }
    EnterIdle();
    return TRUE;
}

void CTickerDlg::AddText(LPCSTR pszText, int nLength)
{
    if (pszText == nullptr)
        return;
    TickerText record = {};
    GbkCopy(record.szText, sizeof(record.szText), pszText, nLength < 0 ? (size_t)-1 : (size_t)nLength);
    EnterCriticalSection(&m_csQueue);
    m_queue.push_back(record);
    LeaveCriticalSection(&m_csQueue);
    // Without a window the text just waits; EnterIdle, called at the end of OnInitDialog, finds
    // it.
    HWND hWnd = m_hWnd;
    if (hWnd != nullptr)
        ::PostMessageA(hWnd, WM_TICKER_WAKE, 0, 0);
}

void CTickerDlg::AddText(LPCSTR pszText)
{
    AddText(pszText, -1);
}

int CTickerDlg::GetQueueCount()
{
    EnterCriticalSection(&m_csQueue);
    int nCount = (int)m_queue.size();
    LeaveCriticalSection(&m_csQueue);
    return nCount;
}

bool CTickerDlg::TakeNextText()
{
    EnterCriticalSection(&m_csQueue);
    bool bTaken = !m_queue.empty();
    if (bTaken) {
        m_current = m_queue.front();
        m_queue.pop_front();
    }
    LeaveCriticalSection(&m_csQueue);
    if (!bTaken)
        return false;
    // Measured here, on the thread that owns the memory DC, whoever queued the text.
    SIZE size = {0, 0};
    if (m_dcMem.GetSafeHdc() != nullptr)
        GetTextExtentPoint32A(m_dcMem.GetSafeHdc(), m_current.szText, (int)strlen(m_current.szText), &size);
    m_current.nWidth = size.cx;
    m_current.nHeight = size.cy;
    return true;
}

void CTickerDlg::SwitchTimer(int nTimer, UINT nElapse)
{
    if (m_nActiveTimer != 0)
        KillTimer(m_nActiveTimer);
    m_nActiveTimer = nTimer;
    SetTimer(nTimer, nElapse, nullptr);
}

void CTickerDlg::EnterIdle()
{
    if (m_nActiveTimer != 0)
        KillTimer(m_nActiveTimer);
    m_nActiveTimer = TIMER_IDLE;
    // A text queued while the strip was open or closing opens it again.
    if (GetQueueCount() > 0)
        PostMessage(WM_TICKER_WAKE);
}

// Several texts may post several wakes: the first opens the strip, and later ones, finding another
// timer active, do nothing.
LRESULT CTickerDlg::OnWake(WPARAM, LPARAM)
{
    // Only a shut strip takes the next text here; an open one takes it when the current one is off.
    if (m_nActiveTimer == TIMER_IDLE)
        OnIdleTick();
    return 0;
}

// The height after m_nStep ticks, as accelerated motion in whole pixels. With both factors 1,
// steps 1 to 6 give 1, 4, 7, 12, 17 and 24, the halves of odd squares being cut off.
int CTickerDlg::SlideHeight() const
{
    return m_nAcceleration * m_nStep * m_nStep / 2 + m_nSpeed * m_nStep;
}

void CTickerDlg::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case TIMER_IDLE:
        OnIdleTick();
        break;
    case TIMER_OPEN:
        OnOpenTick();
        break;
    case TIMER_SCROLL:
        OnScrollTick();
        break;
    case TIMER_CLOSE:
        OnCloseTick();
        break;
    default:
        CDialog::OnTimer(nIDEvent);
        break;
    }
}

void CTickerDlg::OnIdleTick()
{
    if (TakeNextText())
        SwitchTimer(TIMER_OPEN, 30);
}

// A strip 20 pixels high reaches 24 at step 6, is capped to 20 and goes on to scrolling; m_nStep
// stays 6 for the way back.
void CTickerDlg::OnOpenTick()
{
    m_nStep++;
    int cy = SlideHeight();
    if (cy > m_cyFull)
        cy = m_cyFull;
    MoveWindow(m_x, m_y, m_cx, cy);
    if (cy >= m_cyFull)
        SwitchTimer(TIMER_SCROLL, 30);
}

// Moves the text one pixel a tick from the right edge. In a strip 400 wide, a text of 100 pixels
// is off after 500 ticks, when xText is -100.
void CTickerDlg::OnScrollTick()
{
    m_dOffset += 1;
    DrawScroll();
    int xText = (int)(m_cx - m_dOffset);
    if (xText > -m_current.nWidth)
        return;
    // The text has left on the left: the next one follows, or the strip closes.
    m_dOffset = 0;
    m_current = TickerText{};
    if (!TakeNextText())
        SwitchTimer(TIMER_CLOSE, 30);
}

// Counts m_nStep back from where the opening stopped, so the heights return in reverse: after step
// 6 come 17, 12, 7, 4, 1 and 0.
void CTickerDlg::OnCloseTick()
{
    m_nStep--;
    int cy = SlideHeight();
    if (m_nStep <= 0 || cy < 0) {
        m_nStep = 0;
        cy = 0;
    }
    MoveWindow(m_x, m_y, m_cx, cy);
    if (cy == 0)
        EnterIdle();
}

void CTickerDlg::DrawScroll()
{
    if (m_dcMem.GetSafeHdc() == nullptr)
        return;
    // The whole picture is redrawn each tick, so changed colours show from the next tick on. The
    // last frame, with the text off, leaves plain background for the closing and the next opening.
    m_dcMem.FillSolidRect(0, 0, m_cx, m_cyFull, m_crBack);
    m_dcMem.SetTextColor(m_crText);
    int xText = (int)(m_cx - m_dOffset);
    if (xText < -m_current.nWidth)
        xText = -m_current.nWidth;
    CRect rc(xText, (m_cyFull - m_current.nHeight) / 2, m_cx, m_cyFull);
    m_dcMem.DrawText(m_current.szText, -1, &rc, DT_SINGLELINE | DT_VCENTER);
    CClientDC dc(this);
    PaintTo(&dc);
}

void CTickerDlg::PaintTo(CDC* pDC)
{
    if (pDC != nullptr && m_dcMem.GetSafeHdc() != nullptr)
        pDC->BitBlt(0, 0, m_cx, m_cyFull, &m_dcMem, 0, 0, SRCCOPY);
}

void CTickerDlg::OnPaint()
{
    CPaintDC dc(this);
    PaintTo(&dc);
}

void CTickerDlg::OnDestroy()
{
    for (UINT_PTR nTimer = 1; nTimer <= 4; nTimer++)
        KillTimer(nTimer);
    m_nActiveTimer = 0;
    EnterCriticalSection(&m_csQueue);
    m_queue.clear();
    LeaveCriticalSection(&m_csQueue);
    if (m_dcMem.GetSafeHdc() != nullptr) {
        // The former font and bitmap go back in first, since GDI does not delete a bitmap still
        // selected into a DC.
        if (m_hOldFont != nullptr)
            m_dcMem.SelectObject(m_hOldFont);
        if (m_hOldBitmap != nullptr)
            m_dcMem.SelectObject(m_hOldBitmap);
        m_dcMem.DeleteDC();
    }
    m_hOldFont = nullptr;
    m_hOldBitmap = nullptr;
    m_bmMem.DeleteObject();
    CDialog::OnDestroy();
}
