// CGameView: its creation by the main frame, with the application's host. Apart from the rest of
// the view, so that a view made with another host does not bring the application along.
#include "QVGameChannel.h"  // WinSock first

#include "GameView.h"

BOOL CGameView::Create(CWnd* pParent, const RECT& rc, UINT nId)
{
    return Create(pParent, rc, nId, GetAppViewHost());
}
