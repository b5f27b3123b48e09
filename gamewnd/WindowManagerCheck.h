// Whether a window of the program lies on a display with a window manager. Wine's X11 driver hands
// a minimised window to the window manager (it asks for the window to be iconified and leaves the
// rest to it); on a bare X display nobody takes it: the window stands where it was with its last
// picture, the program counts it as minimised and off the screen, and no click, key or close reaches
// it again.
#pragma once

#include <windows.h>

// FALSE only when hWnd is an X window on a display that nobody manages. A window of another driver
// (no X window behind it) is taken as managed: its own driver minimises it.
BOOL HasWindowManager(HWND hWnd);
