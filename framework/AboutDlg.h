// CAboutDlg: the program's skinned About box (skin "About", template 29891): an icon, two text blocks
// built from the resource library's version record and an OK button.
#pragma once

#include <afxwin.h>

#include "AboutDlgRes.h"
#include "CoolButton.h"
#include "HyperLink.h"
#include "QVDialog.h"

class CAboutDlg : public CQVDialog
{
public:
    explicit CAboutDlg(UINT nIconId, CWnd* pParent = nullptr);

    void SetIconId(UINT nIconId) { m_nIconId = nIconId; }
    const CString& GetUpperText() const { return m_strUpper; }
    const CString& GetLowerText() const { return m_strLower; }
    HICON GetIcon() const { return m_hIcon; }

    BOOL OnInitDialog() override;

protected:
    void OnAfterSkinPaint(CDC* pDC) override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CString m_strUpper;
    CString m_strLower;
    CCoolButton m_btnOK;
    CHyperLink m_stUpper;
    CHyperLink m_stLower;
    UINT m_nIconId;
    HICON m_hIcon;
};
