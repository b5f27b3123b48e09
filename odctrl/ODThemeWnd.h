// The hidden window that reloads the theme when any window of any process sends it ChangeThemeMsg.
#pragma once

#include <afxwin.h>

class CODThemeWnd : public CWnd
{
public:
    // A hidden top-level window of its own class.
    BOOL Create();

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
