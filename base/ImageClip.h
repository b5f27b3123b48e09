// The clip shared by the surface and the image object: a source rectangle placed at a destination
// position, each cut to its own bounds, every edge of one following the other.
#pragma once

#include <windows.h>

// The placement steps: S cut to the source bounds (*pS1); D = S placed at (x, y), each edge moved as S's
// edge moved (*pD); D cut to the destination bounds (*pD1). False when nothing is left.
bool ClipPlacement(const RECT& rcSource, int nSourceWidth, int nSourceHeight, int x, int y, int nDestWidth,
                   int nDestHeight, RECT* pS1, RECT* pD, RECT* pD1);

// S is cut to the source bounds (0, 0, nSourceWidth, nSourceHeight); D = S placed at (x, y) is cut to
// the destination bounds and, when pClip is not null and not empty, to *pClip. On success *pSource2 is
// the source part to draw and *pDest where its top-left pixel goes; false when nothing is visible.
bool ClipBlitRects(const RECT& rcSource, int nSourceWidth, int nSourceHeight, int x, int y, int nDestWidth,
                   int nDestHeight, const RECT* pClip, RECT* pSource2, POINT* pDest);

// A clip rectangle for an image of nWidth x nHeight: null gives an empty one; left and top below 0
// become 0, right and bottom are cut to the size; a result without area is empty.
RECT ClipRectWithin(const RECT* pRect, int nWidth, int nHeight);
