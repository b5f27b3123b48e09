// A single-line text box drawn and edited entirely by the library: its own text (double-byte
// characters kept whole), caret, selection and horizontal scroll, keyboard, mouse, clipboard and
// context-menu editing, password characters or images, and EN_CHANGE to the parent.
#pragma once

#include <afxwin.h>

#include "ODThemeValues.h"

#include "ODBkCache.h"
#include "ODCtrl.h"
#include "ODFrame.h"
#include "ODImage.h"
#include "ODMenu.h"
#include "ODTooltip.h"

// Colour values.
enum
{
    ODEDIT_DISABLE_TEXT = 0,
    ODEDIT_TEXT,
    ODEDIT_DISABLE_BKGND,
    ODEDIT_BKGND,
    ODEDIT_SEL_TEXT,
    ODEDIT_SEL_BKGND,
    ODEDIT_CARET,
    ODEDIT_BORDER,
    // Sizes m_colors. Keep it last and add new colours above it, or the table comes out too short.
    ODEDIT_COLOR_COUNT
};

// Context-menu commands.
enum
{
    // The ids run on from 9001, so the last one is 9005; a command put in between renumbers those
    // after it.
    ODEDIT_CMD_CUT = 9001,
    ODEDIT_CMD_COPY,
    ODEDIT_CMD_PASTE,
    ODEDIT_CMD_CLEAR,
    ODEDIT_CMD_SELALL
};

// CWnd has to stay the first base: MFC's message maps cast member pointers on the assumption that
// the window class comes first. The edge drawing comes from CODFrame, and CODDlgItemReplacer
// supplies the ReplaceDlgItem hook.
class CODEdit : public CWnd, public CODFrame, public CODDlgItemReplacer
{
    DECLARE_DYNCREATE(CODEdit)
public:
    CODEdit();
    ~CODEdit() override;

    static void LoadThemeSettings();

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID,
                CCreateContext* pContext = nullptr) override;
    virtual BOOL CreateFromDlgItem(DWORD dwStyle, UINT nID, CWnd* pDialog);
    virtual BOOL ReplaceWindow(HWND hWnd);
    // Forwards to the virtual ReplaceWindow, so a derived class that overrides ReplaceWindow
    // changes this route as well.
    BOOL ReplaceDlgItem(HWND hWndItem) override { return ReplaceWindow(hWndItem); }
    virtual void NotifyChange();
    virtual void ApplyTheme();
    virtual void DrawContent(CDC* pDC, RECT* pRect);
    using CODFrame::DrawFrame;
    // An overload with two arguments, not an override of CODFrame's three-argument version.
    // Without the using line above, it would hide that one from callers of this class.
    virtual void DrawFrame(CDC* pDC, RECT* pRect);
    virtual void DrawBackground(CDC* pDC, RECT* pRect);
    virtual void DrawPasswordImages(CDC* pDC, RECT* pRect);
    virtual void DrawText(CDC* pDC, RECT* pRect);

    // Theme setters: the value is this control's own from then on.
    BOOL SetUsePwdImg(BOOL bUse);
    int SetBkMode(int nMode);
    COLORREF SetColor(int nIndex, COLORREF color);
    COLORREF GetColor(int nIndex) const;
    void SetBorder(COLORREF color, int nWidth);
    void SetLogFont(const LOGFONTA* pFont, BOOL bRepaint = TRUE);
    void GetLogFont(LOGFONTA* pFont) const;
    void SetPwdChar(char ch);

    void SetReadOnly(BOOL bReadOnly);
    void SetSel(int nStart, int nEnd);
    // Relies on SetSel reading an end of -1 as the end of the text.
    void SelectAll() { SetSel(0, -1); }
    void GetSel(int& nStart, int& nEnd) const;
    int GetSelText(CString& strOut) const;
    // Signed: negative when the selection runs back from its anchor, 0 when nothing is selected.
    // Take the absolute value where a size is needed.
    int GetSelLength() const { return m_nSelLength; }
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    BOOL SetNotify(BOOL bNotify);
    BOOL GetNotify() const { return m_bNotify; }
    void InsertText(const CString& strText, int nPos);
    CString SetTipText(LPCSTR pszText);
    // Refers to the live member, so it changes with later edits and must not outlive the control;
    // copy it to keep a snapshot.
    const CString& GetText() const { return m_strText; }
    int GetCaret() const { return m_nCaret; }
    int GetScrollOffset() const { return m_nScroll; }
    BOOL IsDragging() const { return m_bDragging; }
    CODMenu& GetContextMenu() { return m_menu; }
    // The whole control into a DC of its client size.
    void DrawControl(CDC* pDC);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    // Windows sends the leave message once per TrackMouseEvent request, so tracking has to be
    // asked for again after each one.
    afx_msg void OnMouseLeave();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCutMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCopyMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPasteMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnClearMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Both style tests read the stored copy in m_dwStyle, not the window's live style bits, so a
    // style changed on the window alone goes unnoticed here.
    BOOL IsPassword() const { return (m_dwStyle & ES_PASSWORD) != 0; }
    BOOL IsReadOnly() const { return (m_dwStyle & ES_READONLY) != 0; }
    BOOL UsesPwdImages() const;
    void FinishSetUp();
    void ChooseFont();
    // A character may take one or two bytes, so moves through the text need these lengths; a fixed
    // step of one could stop between the halves of a character.
    int CharLenAt(int nIndex) const;
    int PrevCharLen(int nIndex) const;
    // Width of the first nBytes bytes as shown (password characters or images).
    int TextWidth(int nBytes) const;
    int PwdCellWidth() const;
    CRect InnerRect() const;
    int HitTest(int x) const;
    void ScrollToCaret(BOOL bRight);
    void DeleteSelection();
    // The lower end of the selection, whichever way it was made: anchor 5 with length -3 gives 2,
    // and anchor 2 with length 3 also gives 2.
    int SelStart() const { return m_nAnchor + (m_nSelLength < 0 ? m_nSelLength : 0); }
    void ClearSel();
    void ExtendSel(int nNewCaret);
    void Repaint();
    void DrawCaret(CDC* pDC, const CRect& rc, int nTextTop, int nTextHeight);

    CODBkCache m_bkCache;
    CODThemeValues<COLORREF, ODEDIT_COLOR_COUNT> m_colors;
    int m_nCaretWidth;
    int m_nBorderWidth;
    BOOL m_bUsePwdImg;
    int m_nBkMode;
    BOOL m_bValueSet[4];  // caret width, border width, password images, mode
    // One character and its terminating zero, so it can be used as a string.
    char m_szPwdChar[2];
    BOOL m_bPwdCharSet;
    CString m_strTextFont, m_strBkImg, m_strPwdImg;
    CString m_strMenu[5];
    LOGFONTA m_logFont;
    BOOL m_bFontSet;
    CString m_strTip;
    CODTooltip m_tooltip;
    CString m_strBeforeKey;
    CODMenu m_menu;
    DWORD m_dwStyle;
    BOOL m_bFocus;
    BOOL m_bFocus2;
    BOOL m_bCaretShown;
    CString m_strText;
    int m_nCaret;
    BOOL m_bNotify;
    int m_nImageSpacing;
    int m_nLeftMargin;
    int m_nRightMargin;
    int m_nAnchor;
    int m_nSelLength;
    int m_nMouseAnchor;
    BOOL m_bDragging;
    int m_nScroll;
    BOOL m_bHover;
    UINT m_nID;
    CODImage m_imgBackground;
    CODImage m_imgPassword;
    BOOL m_bInCreate;
};
