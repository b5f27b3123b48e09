// What the library's two combo boxes share: a window of its own holding an owner-draw edit for the
// text field, an owner-draw drop button and a hidden pop-up drop-down window with the list; the
// layout of the parts, opening, placing and closing the drop-down with the CBN_ notifications, focus,
// painting of the field, the text messages and taking the place of a dialog's combo box. The list
// itself (a list box or a list control) belongs to the derived class.
#pragma once

#include <afxwin.h>

#include "ODButton.h"
#include "ODCtrl.h"
#include "ODEdit.h"
#include "ODNcMgrWnd.h"

class CSBContainerWnd;

enum
{
    ODCOMBO_BUTTON_ID = 4317,
    ODCOMBO_EDIT_ID = 4318
};

// The class values of a combo class, read from the theme section "ODComboBox" with the current values
// as defaults: the field colour and the drop button's pressed or hot and normal images ("GIF").
struct ODComboTheme
{
    COLORREF crBk;
    int nImageDropBtnIn;
    int nImageDropBtnOut;
    void Load();
};

class CODComboBase : public CODNcMgrWnd, public CODDlgItemReplacer
{
    DECLARE_DYNAMIC(CODComboBase)
public:
    CODComboBase();
    ~CODComboBase() override;

    CODComboBase(const CODComboBase&) = delete;
    CODComboBase& operator=(const CODComboBase&) = delete;

    // Puts the combo in place of that window (its control id and parent).
    virtual BOOL ReplaceWindow(HWND hWnd);
    // Puts the combo in place of the parent's child with that id; 0 when there is none or creation fails.
    virtual BOOL ReplaceDlgItem(UINT nID, CWnd* pParent);
    // The dialog-data-exchange entry: the same as ReplaceWindow.
    BOOL ReplaceDlgItem(HWND hWndItem) override { return ReplaceWindow(hWndItem); }
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID);
    virtual CODNcMgrWnd* GetDropDownWnd() = 0;
    virtual CODEdit* GetEditWnd() { return &m_edit; }
    virtual CODButton* GetButtonWnd() { return &m_button; }
    // Draws the current item in the field of a CBS_DROPDOWNLIST combo.
    virtual void DrawSelectedItem(CDC* pDC, RECT* pRect) = 0;

    // The list's operations that the shared behaviour needs.
    virtual int GetCount() = 0;
    virtual int GetCurSel() = 0;
    virtual int SetCurSel(int nIndex) = 0;
    virtual int GetLBText(int nIndex, CString& strText) = 0;
    virtual int AddString(LPCSTR pszText) = 0;
    virtual int SetTopIndex(int nIndex) = 0;
    int GetLBText(int nIndex, char* pszBuffer);

    void SetEditTextAndRedraw(LPCSTR pszText);
    CString GetWindowText();
    int SetItemHeight(int nIndex, int nHeight);
    int SetDroppedWidth(int nWidth);
    int SetDroppedHeight(int nHeight);
    int GetDroppedWidth() const { return m_nDropWidth; }
    int GetDroppedHeight() const { return m_nDropHeight; }
    BOOL GetDroppedState() const { return m_bDropped; }
    // The screen rectangle the drop-down opens at: below the combo, or above it when the work area
    // ends first; left-aligned, or right-aligned when the work area ends first.
    void GetDroppedControlRect(RECT* pRect);
    void SetButtonWidth(int nWidth);
    int GetButtonWidth() const { return m_nButtonWidth; }
    int GetFieldHeight() const { return m_nFieldHeight; }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    void SetBkColor(COLORREF color, BOOL bRedraw = TRUE);
    COLORREF GetBkColor() const { return m_crBk; }
    void ShowDropDown();
    // Closing sends CBN_SELENDCANCEL (bCancel) or CBN_SELENDOK, then CBN_CLOSEUP.
    void SetDroppedState(BOOL bDropped, BOOL bCancel);
    // Opens the drop-down, or hides it and closes with bCancel.
    void OnDropButton(BOOL bCancel);
    // The drop-down's choice: the current item's text into the field, then CBN_SELCHANGE.
    void TakeChoiceText();
    // A set selection: a non-empty item text goes into the field, then CBN_SELCHANGE.
    void ShowItemInField(int nIndex);
    void SendNotify(UINT nCode);
    BOOL IsDropDownList() const;
    void ApplyTheme();

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

    // The registered window class ("ODComboBox", "ODComboList").
    virtual LPCSTR GetComboClassName() const = 0;
    // The class values of the derived class.
    virtual ODComboTheme& GetClassTheme() const = 0;
    virtual CSBContainerWnd* GetDropContainer() = 0;
    // After the drop-down window exists (the list control's column).
    virtual void OnDropDownCreated() {}
    // The drop-down was just shown.
    virtual void OnDropDownShown() {}
    // A cancel puts back the selection that was last announced (the mouse moves it in the open list).
    virtual void RestoreSelection(int) {}

    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg LRESULT OnGetCurSel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetCurSel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    static void RegisterComboClass(LPCSTR pszClassName);
    BOOL CreateParts();
    void Layout();
    BOOL IsOverWindow(CWnd* pWnd) const;
    BOOL HasFocusInside() const;
    BOOL IsPasswordEdit() const;
    void SetButtonBitmaps();

    CODEdit m_edit;
    CODButton m_button;
    int m_nDropWidth;
    int m_nDropHeight;
    BOOL m_bDropped;
    int m_nButtonWidth;
    int m_nFieldHeight;
    COLORREF m_crBk;
    // Time of the message during which the drop-down last closed by a cancel: the click that took the
    // focus away from it must not open it again.
    DWORD m_dwCancelTime;
    BOOL m_bCancelTimeSet;
    // The selection at the last CBN_SELCHANGE or at opening.
    int m_nAnnouncedSel;
};
