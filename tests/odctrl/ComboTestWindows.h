// A top-level parent that records the WM_COMMAND and WM_NOTIFY notifications of its children, for the
// list box and combo box tests.
#pragma once

#include <afxwin.h>

#include <ostream>
#include <vector>

// Rectangles print as their edges in test failures.
inline void PrintTo(const CRect& rc, std::ostream* os)
{
    *os << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}

class CNotifyRecorder : public CWnd
{
public:
    std::vector<UINT> commands;   // notification codes of WM_COMMAND, in order
    std::vector<int> notifies;    // codes of WM_NOTIFY, in order

    BOOL CreateParent(const RECT& rc = CRect(0, 0, 400, 300))
    {
        return CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, rc, nullptr, 0);
    }
    void Clear()
    {
        commands.clear();
        notifies.clear();
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (lParam)
            commands.push_back(HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (lParam)
            notifies.push_back((int)reinterpret_cast<NMHDR*>(lParam)->code);
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};
