// QVCards.dll: the card-bitmap library, a resource library of card sheets (BITMAP resources 135, 133,
// 132 and 131 for the card sizes 54 x 72, 42 x 56, 27 x 38 and 71 x 96). It has no code of its own
// beyond the library entry.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
