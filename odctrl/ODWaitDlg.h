// The themed wait dialog: a modeless dialog on the themed dialog, built from a dialog template of the
// theme, with an animated image, a text, a progress bar and a cancel button.
#pragma once

#include <afxwin.h>

#include "ODButton.h"
#include "ODDialog.h"
#include "ODProgressCtrl.h"
#include "ODStatic.h"

// Sent to the wait dialog's parent when its cancel button is pressed.
const UINT WM_ODWAIT_CANCEL = WM_USER + 153;

// A modeless waiting window with an animated image, a text, a progress bar that runs by itself and
// a cancel button that notifies the parent.
class CODWaitDlg : public CODDialog
{
public:
    CODWaitDlg();
    ~CODWaitDlg() override;

    static void LoadThemeSettings();

    BOOL Create(CWnd* pParent, BOOL bCaption = TRUE, LPCSTR pszTitle = nullptr);
    void Show(LPCSTR pszText, LPCSTR pszButtonText = nullptr, UINT nInterval = 0, LPCSTR pszTitle = nullptr);
    void Hide();
    int SetMode(int nMode);
    int GetMode() const { return m_nMode; }
    BOOL IsCancelled() const { return m_bCancelled; }
    void ApplyTheme() override;
    CODProgressCtrl& GetProgress() { return m_progress; }
    CODButton& GetButton() { return m_button; }
    CODStatic& GetTextStatic() { return m_text; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void Layout();

    CODStatic m_image;
    CODStatic m_text;
    CODProgressCtrl m_progress;
    CODButton m_button;
    CString m_strButton;
    CString m_strCaption;
    CString m_strText;
    BOOL m_bCaption;
    BOOL m_bCentre;
    UINT m_nInterval;
    BOOL m_bCancelled;
    CWnd* m_pParentWnd;
    int m_nImageId, m_nTextId, m_nDialogId, m_nButtonId, m_nProgressId;
    CString m_strImage;
    int m_nMode;
    BOOL m_bImageSet, m_bModeSet;
};
