// The keyboard on a display without a window manager. The X server gives the keys to the window under
// the pointer once the window that had them has gone, but the X11 driver takes that for no
// activation, and a window left on the screen would answer no key until it is clicked. So while the
// prefix manages no window (the run prefix on a bare display), the pointer moving over a window of
// the program when no window of the prefix is active activates that window (the box of a modal
// loop when one is up). With a window manager the manager gives the focus; nothing is done.
#pragma once

#include <windows.h>

// Installs the thread's mouse hook that does it, when the prefix manages no window; false when it
// does (or the hook cannot be set, with a log line). Remove undoes it.
bool InstallPointerFocus();
void RemovePointerFocus();

// Whether the X11 driver of the prefix manages no window ("Managed" of its key is not true).
bool IsBareDisplayPrefix();
// The window the pointer over hUnderPointer gives the keyboard to: the top window it belongs to,
// or that window's last active popup while it is disabled by a modal loop; null when a window of
// the prefix is active already or the window cannot be activated.
HWND PointerFocusTarget(HWND hUnderPointer);
