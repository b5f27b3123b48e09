// The window pair the list-control tests share: a 400x300 parent and a 300x200 list in it with two
// visible 100-pixel columns and 20-pixel rows.
#pragma once

#include "ODListCtrl.h"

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
