// The table's notice ticker: a one-line strip that slides open, scrolls each queued text from right to
// left across itself, and slides shut when the queue is empty. A modeless child dialog of the table
// view, driven by three timers: 2 opening, 4 scrolling, 3 closing (30 ms each). Shut, it is idle (1)
// and runs no timer: a queued text wakes it.
#pragma once

#include <afxwin.h>
#include <stdint.h>

#include <list>

#include "ClientRes.h"

// One queued text with its size in pixels.
struct TickerText
{
    char szText[1024];
    int32_t nWidth;
    int32_t nHeight;
};
static_assert(sizeof(TickerText) == 1032, "a ticker record is 1024 bytes of text and two 32-bit words");

class CTickerDlg : public CDialog
{
public:
    enum { IDD = IDD_TICKER };
    enum { TIMER_IDLE = 1, TIMER_OPEN = 2, TIMER_CLOSE = 3, TIMER_SCROLL = 4 };

    CTickerDlg();
    ~CTickerDlg() override;

    // Keeps the place and size (in the parent's client coordinates), creates the dialog and shows it.
    BOOL Create(CWnd* pParent, int x, int y, int cx, int cy);

    // Queues nLength bytes of a text (a negative length: up to its end); a text of 1024 bytes or more
    // is cut to 1023 bytes, never inside a double-byte character. Any thread may call it.
    void AddText(LPCSTR pszText, int nLength);
    void AddText(LPCSTR pszText);

    void SetTextColor(COLORREF cr) { m_crText = cr; }
    void SetBkColor(COLORREF cr) { m_crBack = cr; }

    // Copies the ticker's picture to a DC (the paint handler's work).
    void PaintTo(CDC* pDC);

    int GetQueueCount();
    // The timer that drives the ticker now (TIMER_*).
    int GetActiveTimer() const { return m_nActiveTimer; }
    LPCSTR GetCurrentText() const { return m_current.szText; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnWake(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void SwitchTimer(int nTimer, UINT nElapse);
    // Shut: no timer runs until a text is queued.
    void EnterIdle();
    bool TakeNextText();
    int SlideHeight() const;
    void OnIdleTick();
    void OnOpenTick();
    void OnScrollTick();
    void OnCloseTick();
    void DrawScroll();

    int m_x = 0;
    int m_y = 0;
    int m_cx = 0;
    int m_cyFull = 0;
    int m_nStep = 0;
    int m_nAcceleration = 1;
    int m_nSpeed = 1;
    double m_dOffset = 0;
    COLORREF m_crText = 0x1515FF;
    COLORREF m_crBack = 0xFFFFFF;
    TickerText m_current = {};
    int m_nActiveTimer = 0;

    std::list<TickerText> m_queue;
    CRITICAL_SECTION m_csQueue;

    CDC m_dcMem;
    CBitmap m_bmMem;
    // What the memory DC held before (handles: a wrapper of them would be gone by the next idle time).
    HGDIOBJ m_hOldBitmap = nullptr;
    HGDIOBJ m_hOldFont = nullptr;
};
