/*
 * Creates an invisible, zero-size top-level window, marks it with the library's window properties,
 * and reloads the theme when ChangeThemeMsg reaches DefWindowProc, which answers 0 and passes the
 * message no further.
 */
#include "ODThemeWnd.h"

#include "ODCtrl.h"

BEGIN_MESSAGE_MAP(CODThemeWnd, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

BOOL CODThemeWnd::Create()
{
    return CreateEx(0, AfxRegisterWndClass(0), nullptr, 0, CRect(0, 0, 0, 0), nullptr, 0);
}

int CODThemeWnd::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    ODSetWindowProperties(m_hWnd, ODPROP_THEMEWND, ODCLASS_THEMEWND);
    return 0;
}

LRESULT CODThemeWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ChangeThemeMsg) {
        ODCtrlLoadTheme();
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
