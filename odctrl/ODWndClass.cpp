/*
 * Registers a window class for this module under the given name. A class already found under that
 * name counts as success and keeps its own style and brush, even if the arguments differ.
 */
#include "ODWndClass.h"

#include <afxwin.h>

#include "LogFile.h"

BOOL ODRegisterWndClass(LPCSTR pszClassName, UINT nStyle, HBRUSH hbrBackground)
{
    WNDCLASSA wc = {};
    if (GetClassInfoA(AfxGetInstanceHandle(), pszClassName, &wc))
        return TRUE;
    wc.style = nStyle;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = pszClassName;
    if (RegisterClassA(&wc))
        return TRUE;
    theLog.WriteLine("[ODRegisterWndClass] the window class %s could not be registered", pszClassName);
    return FALSE;
}
