// The library's combo box: an owner-draw edit, a drop button and a drop-down holding a CODListBox;
// the combo-box operations forward to the list box.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include "ODComboBase.h"
#include "ODComboLB.h"
#include "ODListBox.h"

class CODComboBox : public CODComboBase
{
    DECLARE_DYNAMIC(CODComboBox)
public:
    CODComboBox();
    ~CODComboBox() override;

    // Class values of the theme section "ODComboBox".
    static void LoadThemeSettings() { s_theme.Load(); }
    static ODComboTheme s_theme;

    CODNcMgrWnd* GetDropDownWnd() override { return &m_dropDown; }
    CODComboLB* GetDropDown() { return &m_dropDown; }
    void DrawSelectedItem(CDC* pDC, RECT* pRect) override;

    // Forwarded to the list box; the bracketed values of a combo without one.
    int AddString(LPCSTR pszText) override;
    int InsertString(int nIndex, LPCSTR pszText);
    int InsertItem(int nIndex, const ODLBITEM* pItem);
    BOOL GetItem(int nIndex, ODLBITEM* pItem);
    int DeleteString(int nIndex);
    void ResetContent();
    int GetCount() override;
    int GetCurSel() override;
    int SetCurSel(int nIndex) override;
    int SelectString(int nStart, LPCSTR pszText);
    int FindStringExact(int nStart, LPCSTR pszText);
    DWORD GetItemData(int nIndex);
    int SetItemData(int nIndex, DWORD dwData);
    int GetItemHeight(int nIndex);
    int SetItemHeight(int nIndex, int nHeight);
    int GetTopIndex();
    int SetTopIndex(int nIndex) override;
    BOOL SetImageList(CImageList* pImageList);
    using CODComboBase::GetLBText;
    int GetLBText(int nIndex, CString& strText) override;
    // Lowers (never raises) the drop height to the rows' height plus the frame.
    void FitDropHeight();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LPCSTR GetComboClassName() const override { return "ODComboBox"; }
    ODComboTheme& GetClassTheme() const override { return s_theme; }
    CSBContainerWnd* GetDropContainer() override { return m_dropDown.GetContainer(); }
    void RestoreSelection(int nIndex) override;

private:
    CODListBox* List() const { return m_dropDown.GetList(); }

    CODComboLB m_dropDown;
};
