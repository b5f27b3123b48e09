// How the program speaks to the user besides its boxes (GameBoxes.h, included here: the questions,
// the notices and the pauses): cancelling the modes of the main window (menus, mouse drags,
// drop-down lists), the status line, the shell and the screen.
#pragma once

#include <afx.h>

#include "GameBoxes.h"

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
