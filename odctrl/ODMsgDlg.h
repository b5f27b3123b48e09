// The themed message box: a modal dialog on the themed dialog, built from a dialog template of the
// theme and laid out around its icon, text and buttons.
#pragma once

#include <afxwin.h>

#include "Countdown.h"
#include "ODButton.h"
#include "ODDialog.h"
#include "ODStatic.h"

// A modal message box with an animated icon, a text that may move, one to four buttons chosen by the
// MB_ type, an optional count-down and button texts from the theme.
class CODMsgDlg : public CODDialog
{
public:
    CODMsgDlg(LPCSTR pszText, LPCSTR pszCaption, UINT nType, int nSeconds, BOOL bMoving, CWnd* pParent);
    ~CODMsgDlg() override;

    static void LoadThemeSettings();

    INT_PTR DoModal() override;
    CString SetButtonText(int nIndex, LPCSTR pszText);
    CString GetButtonText(int nIndex) const;
    int GetButtonCount() const { return m_nButtonCount; }
    int GetButtonResult(int nIndex) const { return nIndex >= 0 && nIndex < 4 ? m_nResults[nIndex] : 0; }
    int GetButtonId(int nIndex) const { return nIndex >= 0 && nIndex < 4 ? m_nButtonIds[nIndex] : 0; }
    CODStatic& GetImageStatic() { return m_image; }
    CODStatic& GetTextStatic() { return m_text; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void ChooseButtons();
    void UpdateTitle();

    CODStatic m_image;
    CODStatic m_text;
    CODButton m_buttons[4];
    CString m_strButtons[4];
    int m_nButtonCount;
    int m_nResults[4];
    CString m_strCaption;
    CString m_strText;
    UINT m_nType;
    int m_nSeconds;
    CCountdown m_countdown;
    BOOL m_bMoving;
    CWnd* m_pParentWnd;
    void* m_pTemplate;
    int m_nImageId, m_nTextId, m_nDialogId;
    int m_nButtonIds[4];
    CString m_strIcons[4];
    CString m_strTypeTexts[6];
};

int ODMessageBox(LPCSTR pszText, LPCSTR pszCaption, UINT nType, int nSeconds, BOOL bMoving, CWnd* pParent);
