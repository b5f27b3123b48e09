/*
 * Sets width limits on header items and offers right-button presses to the parent list, which can
 * swallow them with a nonzero answer.
 */
#include "ODListHeaderCtrl.h"

#include <cstring>

#include "ODListCtrl.h"

IMPLEMENT_DYNCREATE(CODListHeaderCtrl, CODHeaderCtrl)

BOOL CODListHeaderCtrl::SetItemWidthLimits(int nItem, int nMin, int nMax)
{
    // Fills the record first, so that only the limits change when it is written back.
    ODHEADERCOLUMN record;
    if (!GetColumnInfo(nItem, &record))
        return FALSE;
    if (GetColumnFlags(nItem) & ODHC_FIXEDWIDTH)
        record.flags = GetColumnFlags(nItem);  // the stored limits, not the reported width
    record.minWidth = nMin;
    record.maxWidth = nMax;
    return SetColumnRecord(nItem, record);
}

LRESULT CODListHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RBUTTONDOWN) {
        CWnd* pList = GetParent();
        // The exact class name is what permits the cast below; under any other parent the press
        // goes to the base class.
        if (pList && strcmp(pList->GetRuntimeClass()->m_lpszClassName, "CODListCtrl") == 0) {
            HDHITTESTINFO hit = {};
            // The casts to short keep negative coordinates negative.
            hit.pt = CPoint((short)LOWORD(lParam), (short)HIWORD(lParam));
            SendMessage(HDM_HITTEST, 0, (LPARAM)&hit);
            NMODLISTCTRL nm = {};
            nm.item = hit.iItem;
            nm.subItem = hit.iItem;
            nm.x = hit.pt.x;
            nm.y = hit.pt.y;
            nm.keys = (UINT)wParam;
            if (static_cast<CODListCtrl*>(pList)->SendNotify(&nm, -2066))
                return 0;
        }
    }
    return CODHeaderCtrl::WindowProc(message, wParam, lParam);
}
