// The combo box whose drop-down holds a one-column list control instead of a list box: the items are
// the rows, and choices arrive as the list control's notifications.
#pragma once

#include <afxwin.h>

#include "ODComboBase.h"
#include "ODComboLC.h"

class CODListCtrl;

class CODComboList : public CODComboBase
{
    DECLARE_DYNAMIC(CODComboList)
public:
    CODComboList();
    ~CODComboList() override;

    // Class values read from the theme section "ODComboBox", kept apart from CODComboBox's.
    static void LoadThemeSettings() { s_theme.Load(); }
    static ODComboTheme s_theme;

    CODNcMgrWnd* GetDropDownWnd() override { return &m_dropDown; }
    CODComboLC* GetDropDown() { return &m_dropDown; }
    // The field of a drop-down list shows only its background.
    void DrawSelectedItem(CDC*, RECT*) override {}

    // Items are rows; an item's text is the row's cell in column 0. Bracketed values without a list.
    using CODComboBase::GetLBText;
    int GetLBText(int nIndex, CString& strText) override;
    int AddString(LPCSTR pszText) override;
    int InsertString(int nIndex, LPCSTR pszText);
    int DeleteString(int nIndex);
    int GetCount() override;
    int GetCurSel() override;
    int SetCurSel(int nIndex) override;
    int SetItemData(int nIndex, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nIndex);
    // As the list-box twin does, on the rows: exact, case-sensitive search after start (no wrap).
    int FindStringExact(int nStart, LPCSTR pszText);
    int SelectString(int nStart, LPCSTR pszText);
    void ResetContent();
    int GetItemHeight(int nIndex);
    // Index below 0: the field's height; else the list control's row height.
    int SetItemHeight(int nIndex, int nHeight);
    int GetTopIndex();
    // Brings the row into view.
    int SetTopIndex(int nIndex) override;
    void SetColumnTitle(LPCSTR pszTitle) { m_strColumnTitle = pszTitle ? pszTitle : ""; }
    const CString& GetColumnTitle() const { return m_strColumnTitle; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LPCSTR GetComboClassName() const override { return "ODComboList"; }
    ODComboTheme& GetClassTheme() const override { return s_theme; }
    CSBContainerWnd* GetDropContainer() override { return m_dropDown.GetContainer(); }
    void OnDropDownCreated() override;
    void OnDropDownShown() override { m_nNotifiedItem = -2; }

private:
    CODListCtrl* List() const { return m_dropDown.GetList(); }
    // The row's text into the field and CBN_SELCHANGE, unless this row was already announced.
    void AnnounceRow(int nPos);
    // A choice: the focused row, then the close with CBN_SELENDOK and CBN_CLOSEUP.
    void Choose();

    CODComboLC m_dropDown;
    CString m_strColumnTitle;
    // The row last announced with CBN_SELCHANGE while the list is open: a choice announces once.
    int m_nNotifiedItem;
};
