// Clicks meant for a box that has just closed. A click made on a box's button may be followed, in
// the queue, by presses and releases the player aimed at the box before it went (a double click, a
// second press on its button); those land on the window under the box once it is gone. A press or
// release whose message time is before the moment the box went, on its place (or for one of its
// windows, gone now), is dropped; every click made after the box went is taken, wherever it lands.
#pragma once

#include <windows.h>

// The place (screen coordinates) of the box that a click of the player closed just now, and the
// moment (GetTickCount) it went. A box that ended by itself is not remembered.
void AfxRememberClosedBox(const RECT& rcBox, DWORD dwClosedTick);
// A new dialog is coming: nothing is dropped for the one before.
void AfxForgetClosedBox();
// TRUE when the message is a press or release meant for the box that closed: it is to be dropped.
BOOL AfxIsClickForClosedBox(const MSG* pMsg);
