// Clicks meant for a modal box that has just closed. Without a window manager, wine keeps the
// closed box's picture on screen for up to a second while it waits for one; a click made on it then
// lands on the window under it. For a moment after a modal dialog closes, a mouse press or release
// on its place (or for one of its windows) is dropped; the first press elsewhere, or the moment's
// end, ends that.
#pragma once

#include <windows.h>

// The place (screen coordinates) of the modal dialog that closed just now.
void AfxRememberClosedBox(const RECT& rcBox);
// A new dialog is coming: nothing is dropped for the one before.
void AfxForgetClosedBox();
// TRUE when the message is a press or release meant for the box that closed: it is to be dropped.
BOOL AfxIsClickForClosedBox(const MSG* pMsg);
