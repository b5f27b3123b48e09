// The X side of the window-manager check, in a file of its own: Xlib's names clash with Win32's, so
// this header and its source see no Win32 header.
#pragma once

// 1 when the screen of X window nXWindow (on the display of $DISPLAY) has a window manager (a client
// holds the root window's substructure redirection, which only a window manager takes), 0 when it
// has none. 1 too when it cannot be told (no X library, the display does not open): then the window
// is left to the usual minimise.
int X11DisplayIsManaged(unsigned long nXWindow);
