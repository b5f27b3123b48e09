// Tree mode of the list: nodes, insertion, expansion and traversal, sorting of children, and the
// dotted tree lines.
#include "ODListCtrl.h"

#include <algorithm>

#include "LogFile.h"

void CODListCtrl::SetTreeLines(BOOL bOn)
{
    bOn = bOn != FALSE;
    if (bOn == m_bTreeLines)
        return;
    m_bTreeLines = bOn;
    if (GetSafeHwnd() && IsWindowVisible())
        Invalidate(TRUE);
}
