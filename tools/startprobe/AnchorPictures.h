// The pictures the table reads at its start, made as the program makes them and nothing more: each
// file read whole, decoded once into a 32-bit top-down section of its size; and the room composed
// once from the scene's pictures into a section of the view's size at the view's first paint.
#pragma once

#include <windows.h>

// A 32-bit top-down section of cx x cy; its bits in *ppBits when asked for.
HBITMAP TopDownSection(HDC hDC, int cx, int cy, void** ppBits = nullptr);

// Reads the pictures from the game's folder pszFolder, in the order the table (or the history viewer)
// reads them; returns how many could be made.
int LoadProgramPictures(LPCSTR pszFolder, bool bViewer);

// Paints the viewer's notice's back picture over rc.
void PaintNoticeBack(HDC hDC, const RECT& rc);

// Paints the view's area from the room, composing it first when the view has none of its size.
void PaintRoom(HWND hView, HDC hDC, const RECT& rcPaint);
