// The header of the owner-draw list: the library's header with per-item width limits and the right
// button reported to the list's parent.
#pragma once

#include "ODHeaderCtrl.h"

class CODListHeaderCtrl : public CODHeaderCtrl
{
    DECLARE_DYNCREATE(CODListHeaderCtrl)
public:
    // Stores the limits in the item's column record; FALSE for an item without a record.
    BOOL SetItemWidthLimits(int nItem, int nMin, int nMax);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
