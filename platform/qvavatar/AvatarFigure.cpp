/*
 * Paints the avatar picture with plain GDI calls at fixed pixel coordinates, later shapes covering
 * earlier ones, so the order of the calls is the depth order. One index from 0 to 11, reduced from
 * the figure value, chooses the skin, the hair length and colour and the clothes, so equal values
 * give equal figures. The name and the note are drawn last, over the clothes.
 */
#include "AvatarFigure.h"

namespace {

const COLORREF kSkin[3] = {RGB(250, 214, 180), RGB(226, 180, 140), RGB(186, 140, 100)};
const COLORREF kHair[4] = {RGB(30, 24, 20), RGB(110, 66, 30), RGB(200, 160, 60), RGB(140, 140, 150)};
const COLORREF kClothes[AVATAR_FIGURES] = {RGB(200, 40, 40),  RGB(40, 90, 200),  RGB(30, 140, 70),  RGB(220, 150, 30),
                                           RGB(120, 60, 170), RGB(20, 150, 160), RGB(90, 90, 90),   RGB(210, 80, 140),
                                           RGB(60, 60, 130),  RGB(150, 100, 40), RGB(160, 30, 60),  RGB(50, 120, 40)};

// Fills one shape and outlines it at half its colour's brightness, so RGB(200, 40, 40) gets an
// edge of RGB(100, 20, 20). nKind 0 is an ellipse, 1 a rounded rectangle, anything else a plain
// rectangle.
void FillShape(HDC hdc, COLORREF cr, int nKind, int l, int t, int r, int b)
{
    HBRUSH hBrush = CreateSolidBrush(cr);
    HPEN hPen = CreatePen(PS_SOLID, 1, RGB(GetRValue(cr) / 2, GetGValue(cr) / 2, GetBValue(cr) / 2));
    HGDIOBJ hOldBrush = SelectObject(hdc, hBrush);
    HGDIOBJ hOldPen = SelectObject(hdc, hPen);
    if (nKind == 0)
        Ellipse(hdc, l, t, r, b);
    else if (nKind == 1)
        RoundRect(hdc, l, t, r, b, 18, 18);
    else
        Rectangle(hdc, l, t, r, b);
    // The old objects go back first, since a brush or pen must not be deleted while it is selected
    // into a device context.
    SelectObject(hdc, hOldBrush);
    SelectObject(hdc, hOldPen);
    DeleteObject(hBrush);
    DeleteObject(hPen);
}

}  // namespace

int AvatarFigureIndex(int nFigure)
{
    // The remainder keeps the sign of the dividend, so -1 gives -1 and becomes 11, while 25 gives
    // 1; the result can index kClothes.
    int n = nFigure % AVATAR_FIGURES;
    return n < 0 ? n + AVATAR_FIGURES : n;
}

COLORREF AvatarClothesColour(int nFigure)
{
    return kClothes[AvatarFigureIndex(nFigure)];
}

void DrawAvatarFigure(HDC hdc, const AvatarLook& look)
{
    int n = AvatarFigureIndex(look.nFigure);
    COLORREF crSkin = kSkin[n % 3], crHair = kHair[n % 4], crClothes = kClothes[n];
    // Indexes 3 to 5 and 9 to 11 have long hair; index 7, for example, has short hair, skin 1,
    // hair colour 3 and clothes 7.
    bool bLongHair = (n / 3) % 2 == 1;

    RECT rcAll = {0, 0, AVATAR_WIDTH, AVATAR_HEIGHT};
    HBRUSH hBack = CreateSolidBrush(look.crBack);
    FillRect(hdc, &rcAll, hBack);
    DeleteObject(hBack);

    // Legs and shoes (seen only by the tall panel sizes), the body, arms, neck, head and hair.
    FillShape(hdc, RGB(60, 60, 80), 2, 56, 140, 73, 182);
    FillShape(hdc, RGB(60, 60, 80), 2, 77, 140, 94, 182);
    FillShape(hdc, RGB(40, 30, 20), 1, 50, 178, 74, 189);
    FillShape(hdc, RGB(40, 30, 20), 1, 76, 178, 100, 189);
    FillShape(hdc, crClothes, 1, 40, 66, 110, 146);
    FillShape(hdc, crClothes, 1, 28, 70, 44, 132);
    FillShape(hdc, crClothes, 1, 106, 70, 122, 132);
    FillShape(hdc, crSkin, 0, 28, 126, 44, 140);
    FillShape(hdc, crSkin, 0, 106, 126, 122, 140);
    FillShape(hdc, crSkin, 2, 68, 56, 82, 68);
    // Long hair goes in before the head so that the face covers its middle and leaves the sides
    // and the part below the chin.
    if (bLongHair)
        FillShape(hdc, crHair, 1, 46, 24, 104, 84);
    FillShape(hdc, crSkin, 0, 52, 22, 98, 66);
    FillShape(hdc, crHair, 1, 50, 18, 100, 36);
    // Eyes and mouth.
    FillShape(hdc, RGB(30, 30, 30), 0, 63, 40, 69, 46);
    FillShape(hdc, RGB(30, 30, 30), 0, 81, 40, 87, 46);
    HPEN hMouth = CreatePen(PS_SOLID, 2, RGB(170, 60, 60));
    HGDIOBJ hOldPen = SelectObject(hdc, hMouth);
    MoveToEx(hdc, 68, 55, nullptr);
    LineTo(hdc, 82, 55);
    SelectObject(hdc, hOldPen);
    DeleteObject(hMouth);

    // The name band.
    RECT rcBand = {30, AVATAR_BAND_TOP, 120, AVATAR_BAND_TOP + AVATAR_BAND_HEIGHT};
    HBRUSH hBand = CreateSolidBrush(RGB(255, 255, 240));
    FillRect(hdc, &rcBand, hBand);
    DeleteObject(hBand);
    HFONT hFont = CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "宋体");
    HGDIOBJ hOldFont = SelectObject(hdc, hFont);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0, 0, 0));
    DrawTextA(hdc, look.strName.c_str(), (int)look.strName.size(), &rcBand,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (!look.strNote.empty()) {
        RECT rcNote = {30, AVATAR_BAND_TOP + AVATAR_BAND_HEIGHT, 120, AVATAR_BAND_TOP + 2 * AVATAR_BAND_HEIGHT};
        SetTextColor(hdc, RGB(255, 255, 255));
        DrawTextA(hdc, look.strNote.c_str(), (int)look.strNote.size(), &rcNote,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    SelectObject(hdc, hOldFont);
    DeleteObject(hFont);
}
