// The history viewer's notice that its file is loaded, made as the program makes it and nothing more:
// a dialog from a template of the program's message box (its text, three buttons of which one is
// shown, a count-down), its back a picture, centred over the frame, counting down once a second and
// closed at zero.
#pragma once

#include <windows.h>

// Shows the notice over hOwner; false when the dialog could not be made.
bool MakeNotice(HWND hOwner);
