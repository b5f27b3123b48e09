// A theme image of one colour, for the tests that place and draw pictures.
#pragma once

#include "DibCanvas.h"
#include "ODImage.h"
#include "QuonGTest.h"

inline void LoadSolidImage(CODImage& image, int cx, int cy, COLORREF color)
{
    CDibCanvas canvas(cx, cy, color);
    CBitmap bitmap;
    bitmap.Attach(CopyImage(canvas.bitmap.GetSafeHandle(), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_TRUE(image.LoadFromBitmap(&bitmap, -1, 1, 1, 1, 0, FALSE));
}
