// CNoticeTextItem: one notice of the floating notice window. Its text is laid out once in a memory
// bitmap; on each step the box rises over the parent window and its constant alpha falls, from
// 128 at the start to 0 at the last step.
#pragma once

#include "afxwin.h"

class CNoticeTextItem
{
public:
    CNoticeTextItem();
    ~CNoticeTextItem();

    CNoticeTextItem(const CNoticeTextItem&) = delete;
    CNoticeTextItem& operator=(const CNoticeTextItem&) = delete;

    // Starts the notice over hParent (percentages of the parent's client height; 0 = defaults
    // 20 % end, 70 % start, half the client width, 3000 ms). 0 for an empty text, a parent that is
    // not a window, or a text that cannot be laid out.
    BOOL Start(LPCSTR pszText, HWND hParent, int nEndPercent, int nStartPercent, int nCentreX, int nDuration,
               CFont* pFont, COLORREF crText, COLORREF crBox);
    // One tick: the box moves up; past the last step the notice is finished. TRUE while running.
    BOOL Step();
    // Draws the running notice onto the DC at its current box.
    void Draw(HDC hDC);

    BOOL IsFinished() const { return m_bFinished; }
    const CString& GetText() const { return m_strText; }
    const CRect& GetCurrentBox() const { return m_rcCurrent; }
    const CRect& GetStartBox() const { return m_rcStart; }
    // The area the last step changed (old and new box).
    const CRect& GetInvalidArea() const { return m_rcInvalid; }
    int GetStep() const { return m_nStep; }
    int GetStepCount() const { return m_nStepCount; }
    // The constant alpha the box is drawn with at the current step.
    BYTE GetAlpha() const;

private:
    void Release();

    CString m_strText;
    BOOL m_bFinished;
    CRect m_rcInvalid;
    CRect m_rcCurrent;
    CRect m_rcPrevious;
    CRect m_rcStart;
    HWND m_hParent;
    int m_nEndPercent;
    int m_nStartPercent;
    int m_nCentreX;
    int m_nDuration;
    CFont m_font;
    HGDIOBJ m_hOldFont;
    double m_dPixelsPerStep;
    double m_dAlphaPerStep;
    int m_nStepCount;
    int m_nStep;
    CDC m_dcMemory;
    COLORREF m_crText;
    COLORREF m_crBox;
    CBitmap m_bitmap;
    HGDIOBJ m_hOldBitmap;
    BLENDFUNCTION m_blend;
    CPen m_pen;
    CBrush m_brush;
};
