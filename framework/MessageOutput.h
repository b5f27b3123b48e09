// How the program asks and tells the user: message boxes in the look the theme asks for, after the
// modes of the main window (menus, mouse drags, drop-down lists) were cancelled where that matters;
// and small helpers for the status line, the shell and the screen.
#pragma once

#include <afx.h>

// One box to show. The skinned boxes (themed) and the plain ones take the same request; the number
// passed as nHelpId is what the boxes count down in seconds (0: no count-down).
struct SkinBoxRequest
{
    LPCSTR pszText;        // the text, or null: the string nStringId of the resource library
    UINT nStringId;
    UINT nType;            // MB_ style word with bit 31 cleared
    UINT nHelpId;
    BOOL bExtraOption;     // bit 31 of the caller's style word
    BOOL bThemed;          // the themed-box flag when the box was asked for
    CString strField1;     // the box's two text fields, as it ended (out)
    CString strField2;
};

// Shows the box modally and returns the button id that ended it.
typedef int (*PFN_MESSAGE_BOX_RUNNER)(SkinBoxRequest& request);

// Replaces the box that runs (tests); null restores the default: the skinned box (CMsgBoxDlg) while
// the theme flag is set, else the plain one (CPlainMsgBoxDlg), modal over the main window, counting
// down nHelpId seconds. When neither can be made the system's box stands in.
void SetMessageBoxRunner(PFN_MESSAGE_BOX_RUNNER pfnRunner);

// Every information box (an OK button alone) closes by itself after this many seconds, whatever
// count its caller names.
const UINT kNoticeSeconds = 10;

// A notice: an information box over the main window that holds nothing. It is left up while the
// caller goes on (the window keeps handling and drawing what comes) and ends by its button or after
// kNoticeSeconds; a new notice takes the place of one still up. Returns IDOK at once. A replaced
// runner (tests) answers it as any box; when the box cannot be made the modal box stands in.
int ShowNotice(LPCSTR pszText, UINT nType);
// The notice on screen, or null.
HWND GetNoticeBox();
// Ends the notice on screen, if any.
void CloseNoticeBox();

int SkinMessageBox(LPCSTR pszText, UINT nType, UINT nHelpId);
int SkinMessageBoxRes(UINT nStringId, UINT nType, UINT nHelpId);
// Cancels modes first; bit 31 of nType switches on the box's extra option. When ppszFields is given
// it receives the box's two text fields joined (malloc'ed, the caller frees it with free), or null
// when both are empty or memory is short.
int SkinMessageBoxEx(LPCSTR pszText, UINT nType, UINT nHelpId, char** ppszFields);
int AppMessageBox(LPCSTR pszText, UINT nType, UINT nHelpId);
int AppMessageBoxRes(UINT nStringId, UINT nType, UINT nHelpId);
int MsgBox(LPCSTR pszText, UINT nType);
int MsgBoxRes(UINT nStringId, UINT nType);

// Posts WM_CANCELMODE to every child of the current thread's main window (nothing without one).
void CancelModes();

// The main window of the current thread, when it is a frame, shows the text in its status line.
void SetStatusText(LPCSTR pszText);
void SetStatusTextRes(UINT nStringId);

// Opens a document or address with the shell ("open", SW_SHOW); the shell's result.
HINSTANCE ShellOpen(LPCSTR pszTarget);
// 1 when there is no desktop window or the screen has 8 bits per pixel or fewer.
int IsLowColorDisplay();
int GetFullScreenWidth();
int GetFullScreenHeight();
