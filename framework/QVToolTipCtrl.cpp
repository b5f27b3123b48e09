/*
 * Swallows WM_DISABLEMODAL, so the base class's handler, which would deactivate the tooltip, never
 * runs.
 */
#include "QVToolTipCtrl.h"

IMPLEMENT_DYNAMIC(CQVToolTipCtrl, CToolTipCtrl)

BEGIN_MESSAGE_MAP(CQVToolTipCtrl, CToolTipCtrl)
    ON_MESSAGE(WM_DISABLEMODAL, OnDisableModal)
END_MESSAGE_MAP()

LRESULT CQVToolTipCtrl::OnDisableModal(WPARAM, LPARAM)
{
    return 0;
}
