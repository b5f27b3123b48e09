// CAvatarControl: the avatar control. It keeps the avatar record it is handed (the player's name),
// the caller's avatar parameter (the player's figure value) and a status mark, draws its 150 x 190
// picture into its window and, on request, into any device context.
//
// Dispatch ids (method calls, 32-bit integer results):
//   1 (short*)           finish loading: the picture is made from what was handed over; 1
//   8 (BYTE*, length)    the avatar record: the name at its start (at most length bytes); 1
//   10 (x, y, cx, cy, BITMAP*)  the status mark at (x, y) of the picture, or none when the pointer is null
//   12, 20 (int)         loading options, kept; 14 (int) the figure value
//   18 (x, y, cx, cy)    the part of the picture its panel shows, kept
//   19 ()                start: 1
//   23, 24 (dc, x, y, sx, sy, cx, cy, 0, 0)  copies the picture's (sx, sy, cx, cy) to (x, y) of the dc
//   38 ()                the figure value
//   39 (r, g, b)         the picture's background colour
//   40 (text, text, text) the first replaces the name drawn (when not empty), the second is drawn under it
// The other ids the platform's control has answer 0 and do nothing.
#pragma once

#include <string>

#include "AvatarFigure.h"
#include "StandInControl.h"

extern const CLSID CLSID_AvatarControl;

class CAvatarControl : public CStandInControl
{
public:
    CAvatarControl();
    ~CAvatarControl() override;

protected:
    HRESULT OnInvoke(DISPID dispid, WORD wFlags, DISPPARAMS* pParams, VARIANT* pResult) override;
    LPCSTR GetWindowClassName() const override { return "QVAvatarControl"; }
    void OnPaint(HDC hdc, const RECT& rcClient) override;

private:
    // Marks the picture for drawing again and asks for the window's paint.
    void Redraw();
    // Draws the picture from the look and the mark when a change came since it was last drawn.
    void DrawStalePicture();
    void SetMark(int x, int y, int cx, int cy, const BITMAP* pBitmap);
    int DrawTo(HDC hdc, int x, int y, int sx, int sy, int cx, int cy);

    AvatarLook m_look;
    std::string m_strNameOverride;
    int m_nOptions12;
    int m_nOptions20;
    RECT m_rcView;
    BOOL m_bStarted;
    // The picture (32-bit DIB section) and the status mark (a copy of the caller's, or none).
    HDC m_hdcPicture;
    HBITMAP m_hPicture;
    HGDIOBJ m_hOldPicture;
    HBITMAP m_hMark;
    RECT m_rcMark;
    BOOL m_bStale;  // the picture does not show the look yet
};
