// The avatar control's picture: a 150 x 190 figure drawn in code, chosen by the player's figure
// value (build, skin, hair and clothes colours), with the player's name on a band across the chest,
// where every preset panel size shows it, and an optional status mark.
#pragma once

#include <windows.h>

#include <string>

struct AvatarLook
{
    int nFigure;            // the player's figure value; any value picks one of the figures
    std::string strName;    // drawn on the band
    std::string strNote;    // a second, smaller line under the name (may be empty)
    COLORREF crBack;        // background of the picture
};

enum { AVATAR_WIDTH = 150, AVATAR_HEIGHT = 190, AVATAR_FIGURES = 12 };

// The top of the name band and its height (inside every preset panel's visible area).
enum { AVATAR_BAND_TOP = 92, AVATAR_BAND_HEIGHT = 16 };

// The figure's colours for a figure value: index (0..AVATAR_FIGURES-1) and the clothes colour.
int AvatarFigureIndex(int nFigure);
COLORREF AvatarClothesColour(int nFigure);

// Draws the figure into hdc at (0, 0), AVATAR_WIDTH x AVATAR_HEIGHT.
void DrawAvatarFigure(HDC hdc, const AvatarLook& look);
