// The window pair the list-control tests share: a 400x300 parent and a 300x200 list in it with two
// visible 100-pixel columns and 20-pixel rows.
#pragma once

#include <vector>

#include "ODListCtrl.h"

// A parent that keeps the list's notifications (custom-draw ones too unless told to skip them) and
// answers nonzero to the code it is told to veto. A test parent adds its own answers in OnNote.
class CListNoteParent : public CWnd
{
public:
    explicit CListNoteParent(bool bSkipCustomDraw = false) : m_bSkipCustomDraw(bSkipCustomDraw) {}
    std::vector<NMODLISTCTRL> m_notes;
    int m_nVetoCode = 0;
    int Count(int nCode) const
    {
        int n = 0;
        for (const NMODLISTCTRL& nm : m_notes)
            n += (int)nm.hdr.code == nCode;
        return n;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            auto* pNm = reinterpret_cast<NMODLISTCTRL*>(lParam);
            int nCode = (int)pNm->hdr.code;
            if (nCode <= -2049 && nCode >= -2067 && !(m_bSkipCustomDraw && nCode == ODLVN_CUSTOMDRAW)) {
                m_notes.push_back(*pNm);
                return OnNote(nCode, lParam);
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

protected:
    virtual LRESULT OnNote(int nCode, LPARAM) { return nCode == m_nVetoCode; }

private:
    bool m_bSkipCustomDraw;
};

inline void CreateTwoColumnList(CWnd& parent, CODListCtrl& list, DWORD dwListStyle)
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
    list.Create(WS_CHILD | WS_VISIBLE | dwListStyle, CRect(0, 0, 300, 200), &parent, 12);
    for (int i = 0; i < 2; ++i) {
        ODLVCOLUMN column;
        column.width = 100;
        list.InsertColumn(i, column);
        list.ShowColumn(i, i);
    }
    list.SetRowHeight(20);
}
