// The modeless wait windows shown while something slow runs (above all the network client's connect):
// CWaitDlg, skinned on CQVDialog (template 29734, skin "Wait"), and CPlainWaitDlg on the framework's
// CDialog (template 29800). The caller shows a text, polls the cancelled flag and destroys the object
// when the wait is over. Both are tool windows shown without activation (the text is a hyperlink
// control), so that they never take the focus from the window the user works in.
#pragma once

#include <afxwin.h>

#include "CoolButton.h"
#include "HyperLink.h"
#include "QVDialog.h"
#include "WaitDlgRes.h"

class CWaitDlg : public CQVDialog
{
public:
    CWaitDlg(CWnd* pOwner, CWnd* pParent, LPCSTR pszSkin = nullptr);
    ~CWaitDlg() override;

    // Creates the window on first use, sets the text, lays out and shows. 0 when the window cannot
    // be made.
    BOOL Show(LPCSTR pszText, BOOL bShowCancel);
    BOOL ShowText(UINT nStringId, BOOL bShowCancel);
    BOOL IsCancelled() const { return m_bCancelled; }
    BOOL IsCreated() const { return m_bCreated; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;

protected:
    void OnAfterSkinPaint(CDC* pDC) override;
    afx_msg void OnCancelCommand();
    DECLARE_MESSAGE_MAP()

    CCoolButton m_btnCancel;
    CHyperLink m_stText;
    CString m_strText;
    CWnd* m_pOwner;
    CWnd* m_pParent;
    BOOL m_bCreated;
    BOOL m_bShowCancel;
    BOOL m_bTopmost;
    BOOL m_bCancelled;
    HICON m_hIcon;
};

class CPlainWaitDlg : public CDialog
{
public:
    // With a text the window is shown at once.
    CPlainWaitDlg(LPCSTR pszText, CWnd* pParent, BOOL bShowCancel);
    ~CPlainWaitDlg() override;

    BOOL Show(LPCSTR pszText, BOOL bShowCancel);
    BOOL ShowText(UINT nStringId, BOOL bShowCancel);
    BOOL IsCancelled() const { return m_bCancelled; }
    void SetTopmost(BOOL bTopmost) { m_bTopmost = bTopmost; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Only sets the cancelled flag; the owner destroys the window.
    void OnCancel() override;

protected:
    afx_msg void OnCancelCommand() { OnCancel(); }
    DECLARE_MESSAGE_MAP()

    CHyperLink m_stText;
    CString m_strText;
    CWnd* m_pParent;
    BOOL m_bCreated;
    BOOL m_bShowCancel;
    BOOL m_bTopmost;
    BOOL m_bCancelled;
    int m_nWindowHeight;
    int m_nCancelTop;
};
