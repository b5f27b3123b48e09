// The program's message boxes: CMsgBoxDlg, skinned on CQVDialog (skin "MsgBox", template 29733), and
// CPlainMsgBoxDlg on the framework's CDialog (template 29810) for when no theme is in use. Both take
// the system message box's style word (buttons in bits 0-3, icon in bits 4-7, default button in bits
// 8-11) and can close themselves after a count-down (read from the clock) with the default button's
// result. Either box runs modally (DoModal) or as a notice (CreateModeless).
#pragma once

#include <afxwin.h>

#include "CoolButton.h"
#include "Countdown.h"
#include "HyperLink.h"
#include "MsgBoxRes.h"
#include "QVDialog.h"

// The buttons of a style: their count, results, caption string ids and skin keys.
struct MsgBoxButtons
{
    int nCount;
    int nResults[3];
    UINT nCaptionIds[3];
    const char* pszKeys[3];
};
MsgBoxButtons GetMsgBoxButtons(UINT nStyle);
// The default button (0-based) by bits 8-11, or -1 when only button 1 is focused and none is default.
int GetMsgBoxDefaultButton(UINT nStyle, int nButtons);
// The size of the text as the box lays it out: lines end at CR, LF (a pair once) or backslash + "n";
// an empty line counts as one blank; each line adds its height plus 2.
CSize MeasureMsgBoxText(CDC* pDC, LPCSTR pszText);

class CMsgBoxDlg : public CQVDialog
{
public:
    CMsgBoxDlg(CWnd* pOwner, LPCSTR pszText, UINT nStyle, int nSeconds);
    CMsgBoxDlg(CWnd* pOwner, UINT nTextId, UINT nStyle, int nSeconds);
    // The box hands its two extra text fields back, joined, into *pstrResult when it ends.
    CMsgBoxDlg(CWnd* pOwner, LPCSTR pszText, UINT nStyle, int nSeconds, CString* pstrResult);
    ~CMsgBoxDlg() override;

    // Shows the box as a notice, without a modal loop: owned by its owner, never activated (a click
    // on it neither), the keyboard focus left where it is. It destroys its window when a button or
    // the count-down ends it (the result is then GetResult()).
    BOOL CreateModeless();
    BOOL IsModeless() const { return m_bModeless; }
    // A notice still up takes a new text (laid out again) and counts down afresh; FALSE when it is
    // no notice on screen.
    BOOL Renew(LPCSTR pszText);
    int GetResult() const { return m_nResult; }
    // The box's two extra text fields, joined.
    CString GetFields() const { return m_strExtra1 + m_strExtra2; }

    int GetTimeoutResult() const { return m_nTimeoutResult; }
    int GetButtonCount() const { return m_nButtons; }
    // The seconds the count-down shows (0: none runs).
    int GetSecondsLeft() const { return m_countdown.SecondsLeft(); }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    void OnAfterSkinPaint(CDC* pDC) override;
    DECLARE_MESSAGE_MAP()

    void EndWith(int nResult);
    void Layout();

    CStatic m_stIcon;
    CStatic m_stCountdown;
    CHyperLink m_stText;
    CCoolButton m_buttons[3];
    CString m_strText;
    CString m_strExtra1;
    CString m_strExtra2;
    UINT m_nStyle;
    int m_nSeconds;
    CCountdown m_countdown;
    int m_nButtons;
    int m_nResults[3];
    int m_nTimeoutResult;
    HICON m_hIcon;
    BOOL m_bOwnsIcon;
    CString* m_pstrResult;
    BOOL m_bModeless;
    int m_nResult;
};

class CPlainMsgBoxDlg : public CDialog
{
public:
    CPlainMsgBoxDlg(CWnd* pOwner, LPCSTR pszText, UINT nStyle, int nSeconds);
    CPlainMsgBoxDlg(CWnd* pOwner, UINT nTextId, UINT nStyle, int nSeconds);

    int GetTimeoutResult() const { return m_nTimeoutResult; }
    int GetButtonCount() const { return m_nButtons; }
    // The seconds the count-down shows (0: none runs).
    int GetSecondsLeft() const { return m_countdown.SecondsLeft(); }

    // Shows the box as a notice, as CMsgBoxDlg::CreateModeless; its window goes when a button or the
    // count-down ends it.
    BOOL CreateModeless();
    BOOL IsModeless() const { return m_bModeless; }
    // As CMsgBoxDlg::Renew.
    BOOL Renew(LPCSTR pszText);
    int GetResult() const { return m_nResult; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Escape and the system close command do nothing.
    void OnCancel() override;
    virtual void OnButton2();

protected:
    afx_msg void OnButton1();
    afx_msg void OnButton3();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnButton2Command() { OnButton2(); }
    DECLARE_MESSAGE_MAP()

    void EndWith(int nResult);
    // Sizes the box to its text and centres the row of buttons in use under it.
    void Layout();

    CHyperLink m_stText;
    CString m_strText;
    UINT m_nStyle;
    int m_nSeconds;
    CCountdown m_countdown;
    int m_nButtons;
    int m_nResults[3];
    int m_nTimeoutResult;
    BOOL m_bModeless;
    int m_nResult;
};
