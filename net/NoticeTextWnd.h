// CNoticeTextWnd: short notices shown as text in a rounded, half-transparent box that rises over
// the parent window and fades out. Up to 10 notices rise at once; up to 10 further texts wait in a
// queue. The parent paints the notices from its own paint (DrawNotices); this window only keeps
// their schedule on its timer.
#pragma once

#include "NoticeTextItem.h"

constexpr int NOTICE_ITEM_COUNT = 10;
constexpr int NOTICE_QUEUE_COUNT = 10;
constexpr int NOTICE_TEXT_SIZE = 256;
constexpr UINT_PTR NOTICE_TIMER_ID = 13528;

class CNoticeTextWnd : public CStatic
{
    DECLARE_DYNAMIC(CNoticeTextWnd)
public:
    CNoticeTextWnd();
    ~CNoticeTextWnd() override;

    // Queues a text (0 for a null or empty text, or when the queue is full).
    BOOL AddText(LPCSTR pszText);
    // Queues a string of the resource module (0 when it is missing or empty).
    BOOL AddTextId(UINT nStringId);
    BOOL HasActiveNotice() const;
    // Draws every running notice onto the DC, in ring order from the next item.
    void DrawNotices(HDC hDC);
    void DrawNotices(CDC* pDC) { DrawNotices(pDC ? pDC->GetSafeHdc() : nullptr); }

    void SetPlacement(int nStartPercent, int nEndPercent, int nCentreX);
    void SetNoticeFont(CFont* pFont);
    void SetDuration(int nMilliseconds) { m_nDuration = nMilliseconds; }
    void SetBoxColour(COLORREF crBox) { m_crBox = crBox; }

    const CNoticeTextItem& GetItem(int nIndex) const { return m_items[nIndex]; }
    int GetNextItem() const { return m_nNextItem; }

protected:
    BOOL Enqueue(LPCSTR pszText);
    // Starts the next waiting text once the notice started last has risen clear of the start.
    void PumpQueue();
    BOOL StartNotice(LPCSTR pszText);
    void EnsureFont();

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

    CNoticeTextItem m_items[NOTICE_ITEM_COUNT];
    int m_nNextItem;
    char m_aszQueue[NOTICE_QUEUE_COUNT][NOTICE_TEXT_SIZE];
    int m_nQueueWrite;
    int m_nQueueRead;
    int m_nEndPercent;
    int m_nStartPercent;
    int m_nCentreX;
    int m_nDuration;
    COLORREF m_crText;
    COLORREF m_crBox;
    CFont m_font;
};
