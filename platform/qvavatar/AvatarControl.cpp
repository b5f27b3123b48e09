/*
 * Keeps the avatar's look and status mark, and renders them into an off-screen bitmap that is then
 * copied to the window or to a caller's device context. OnInvoke stores what it is handed, and
 * calls that change the look go through Redraw, which only sets the stale flag and asks for a
 * paint. OnPaint and DrawTo both call DrawStalePicture before copying, so several changes in a row
 * cost one drawing. The bitmap stays selected in its memory context for the control's whole life.
 */
#include "AvatarControl.h"

#include <string.h>

// {26174e2f-0b86-4d78-812b-a8063cbf4333}
const CLSID CLSID_AvatarControl = {0x26174e2f, 0x0b86, 0x4d78, {0x81, 0x2b, 0xa8, 0x06, 0x3c, 0xbf, 0x43, 0x33}};

using namespace standin;

namespace {

// The most bytes of a handed record that are searched for the name.
const int kRecordSize = 116;
// Largest width and height of a status mark, in pixels.
const int kMaxMark = 64;

}  // namespace

CAvatarControl::CAvatarControl()
    : CStandInControl(CLSID_AvatarControl, nullptr), m_nOptions12(0), m_nOptions20(0), m_rcView(), m_bStarted(FALSE),
      m_hdcPicture(nullptr), m_hPicture(nullptr), m_hOldPicture(nullptr), m_hMark(nullptr), m_rcMark(), m_bStale(TRUE)
{
    m_look.nFigure = 0;
    m_look.crBack = RGB(236, 228, 210);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = AVATAR_WIDTH;
    bmi.bmiHeader.biHeight = AVATAR_HEIGHT;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    m_hdcPicture = CreateCompatibleDC(nullptr);
    m_hPicture = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    // m_hOldPicture is set only when both the context and the bitmap exist and the selection
    // worked. The drawing methods therefore test this one handle to learn whether there is a
    // picture.
    if (m_hdcPicture != nullptr && m_hPicture != nullptr)
        m_hOldPicture = SelectObject(m_hdcPicture, m_hPicture);
}

CAvatarControl::~CAvatarControl()
{
    if (m_hdcPicture != nullptr) {
        // A bitmap cannot be deleted while it is selected into a device context, so the original
        // one is put back first.
        if (m_hOldPicture != nullptr)
            SelectObject(m_hdcPicture, m_hOldPicture);
        DeleteDC(m_hdcPicture);
    }
    if (m_hPicture != nullptr)
        DeleteObject(m_hPicture);
    if (m_hMark != nullptr)
        DeleteObject(m_hMark);
}

// A change of look is drawn once, when the picture is next painted or copied: a panel hands its
// record, figure value, strings and mark one call after the other.
void CAvatarControl::Redraw()
{
    m_bStale = TRUE;
    Repaint();
}

void CAvatarControl::DrawStalePicture()
{
    // Without a bitmap the flag is left set, and nothing is drawn.
    if (!m_bStale || m_hOldPicture == nullptr)
        return;
    m_bStale = FALSE;
    // The override goes into a copy, so the name from the record is kept and comes back when the
    // override is emptied.
    AvatarLook look = m_look;
    if (!m_strNameOverride.empty())
        look.strName = m_strNameOverride;
    DrawAvatarFigure(m_hdcPicture, look);
    // The mark is copied after the figure, so it lies on top of it.
    if (m_hMark != nullptr) {
        HDC hdcMark = CreateCompatibleDC(m_hdcPicture);
        HGDIOBJ hOld = SelectObject(hdcMark, m_hMark);
        BitBlt(m_hdcPicture, m_rcMark.left, m_rcMark.top, m_rcMark.right - m_rcMark.left, m_rcMark.bottom - m_rcMark.top,
               hdcMark, 0, 0, SRCCOPY);
        SelectObject(hdcMark, hOld);
        DeleteDC(hdcMark);
    }
    // GDI may batch drawing calls; the flush completes them on the bitmap before it is used
    // further.
    GdiFlush();
}

void CAvatarControl::SetMark(int x, int y, int cx, int cy, const BITMAP* pBitmap)
{
    // The old mark goes first, so a null pointer or a size outside 1 to 64 simply removes it.
    if (m_hMark != nullptr) {
        DeleteObject(m_hMark);
        m_hMark = nullptr;
    }
    if (pBitmap == nullptr || cx <= 0 || cy <= 0 || cx > kMaxMark || cy > kMaxMark)
        return;
    // A device-independent mark is copied pixel for pixel; for any other the mark is a plain dot.
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    m_hMark = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (m_hMark == nullptr)
        return;
    bool bCopied = false;
    // Direct copying needs readable pixel bits, the exact size, 24 or 32 bits per pixel, and a row
    // length that holds a full row but is at most 259 bytes. A 10-pixel row at 24 bits needs at
    // least 30 bytes and is normally padded to 32, which passes.
    if (pBitmap->bmBits != nullptr && pBitmap->bmWidth == cx && pBitmap->bmHeight == cy &&
        (pBitmap->bmBitsPixel == 24 || pBitmap->bmBitsPixel == 32) &&
        pBitmap->bmWidthBytes >= cx * (pBitmap->bmBitsPixel / 8) && pBitmap->bmWidthBytes <= kMaxMark * 4 + 3) {
        const BYTE* pSource = (const BYTE*)pBitmap->bmBits;
        DWORD* pTarget = (DWORD*)pBits;
        int nStep = pBitmap->bmBitsPixel / 8;
        for (int row = 0; row < cy; ++row) {
            for (int col = 0; col < cx; ++col) {
                const BYTE* p = pSource + row * pBitmap->bmWidthBytes + col * nStep;
                // Source rows are stepped by their own byte length, while the 32-bit target has no
                // padding and is indexed by cx. The bytes are in blue, green, red order: 40, 80,
                // 200 become 0x00C85028. A fourth source byte is dropped.
                pTarget[row * cx + col] = (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16);
            }
        }
        bCopied = true;
    }
    if (!bCopied) {
        HDC hdc = CreateCompatibleDC(nullptr);
        HGDIOBJ hOld = SelectObject(hdc, m_hMark);
        RECT rc = {0, 0, cx, cy};
        FillRect(hdc, &rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
        HBRUSH hDot = CreateSolidBrush(RGB(220, 40, 40));
        HGDIOBJ hOldBrush = SelectObject(hdc, hDot);
        Ellipse(hdc, 0, 0, cx, cy);
        SelectObject(hdc, hOldBrush);
        DeleteObject(hDot);
        SelectObject(hdc, hOld);
        DeleteDC(hdc);
    }
    // The rectangle is set only once a mark exists; DrawStalePicture reads it only when m_hMark is
    // set.
    SetRect(&m_rcMark, x, y, x + cx, y + cy);
}

int CAvatarControl::DrawTo(HDC hdc, int x, int y, int sx, int sy, int cx, int cy)
{
    if (hdc == nullptr || m_hOldPicture == nullptr || cx <= 0 || cy <= 0)
        return 0;
    // Only the picture's own area is copied.
    if (sx < 0 || sy < 0 || sx >= AVATAR_WIDTH || sy >= AVATAR_HEIGHT)
        return 0;
    // The start was checked above, so the remaining width is at least 1. With the 150-pixel
    // picture, sx 100 and cx 80 are cut to 50 columns; the height is limited in the same way.
    if (cx > AVATAR_WIDTH - sx)
        cx = AVATAR_WIDTH - sx;
    if (cy > AVATAR_HEIGHT - sy)
        cy = AVATAR_HEIGHT - sy;
    // Brings the picture up to date first, so a caller gets the latest look even if the window has
    // not painted since.
    DrawStalePicture();
    return BitBlt(hdc, x, y, cx, cy, m_hdcPicture, sx, sy, SRCCOPY) ? 1 : 0;
}

void CAvatarControl::OnPaint(HDC hdc, const RECT&)
{
    DrawStalePicture();
    // The picture is copied at its own size to the window's top left corner, without scaling.
    if (m_hOldPicture != nullptr)
        BitBlt(hdc, 0, 0, AVATAR_WIDTH, AVATAR_HEIGHT, m_hdcPicture, 0, 0, SRCCOPY);
}

HRESULT CAvatarControl::OnInvoke(DISPID dispid, WORD, DISPPARAMS* p, VARIANT* pResult)
{
    // A handled call answers 1 unless its case sets another value or returns early with an empty
    // result.
    LONG nResult = 1;
    switch (dispid) {
    case 1:
        Redraw();
        break;
    case 8: {
        const char* pRecord = (const char*)ArgPointer(p, 0);
        LONG nLength = ArgInt(p, 1);
        // A missing record clears the name and answers 0.
        if (pRecord == nullptr || nLength <= 0) {
            m_look.strName.clear();
            nResult = 0;
            break;
        }
        if (nLength > kRecordSize)
            nLength = kRecordSize;
        // The name ends at the first zero byte or at the length limit, so it needs no terminator.
        // Storing it does not mark the picture stale; it is drawn after the next call that does,
        // such as id 1.
        m_look.strName.assign(pRecord, strnlen(pRecord, (size_t)nLength));
        break;
    }
    case 10:
        SetMark(ArgInt(p, 0), ArgInt(p, 1), ArgInt(p, 2), ArgInt(p, 3), (const BITMAP*)ArgPointer(p, 4));
        Redraw();
        break;
    case 12:
        m_nOptions12 = ArgInt(p, 0);
        break;
    case 14:
        m_look.nFigure = ArgInt(p, 0);
        Redraw();
        break;
    case 18:
        // Position and size become edges: 10, 20, 100, 50 is kept as left 10, top 20, right 110,
        // bottom 70.
        SetRect(&m_rcView, ArgInt(p, 0), ArgInt(p, 1), ArgInt(p, 0) + ArgInt(p, 2), ArgInt(p, 1) + ArgInt(p, 3));
        break;
    case 19:
        m_bStarted = TRUE;
        break;
    case 20:
        m_nOptions20 = ArgInt(p, 0);
        break;
    case 23:
    case 24:
        // The device context arrives as a 32-bit integer. Windows handles have 32 significant
        // bits, so widening it with its sign restores the handle in a 64-bit process.
        nResult = DrawTo((HDC)(INT_PTR)ArgInt(p, 0), ArgInt(p, 1), ArgInt(p, 2), ArgInt(p, 3), ArgInt(p, 4), ArgInt(p, 5),
                         ArgInt(p, 6));
        break;
    case 38:
        nResult = m_look.nFigure;
        break;
    case 39:
        // Each component keeps its low eight bits, so 300 becomes 44.
        m_look.crBack = RGB(ArgInt(p, 0) & 0xFF, ArgInt(p, 1) & 0xFF, ArgInt(p, 2) & 0xFF);
        Redraw();
        if (pResult != nullptr)
            VariantInit(pResult);
        return S_OK;
    case 40:
        // Both texts are replaced together, so an empty argument removes the earlier override or
        // note.
        m_strNameOverride = ArgText(p, 0);
        m_look.strNote = ArgText(p, 1);
        Redraw();
        if (pResult != nullptr)
            VariantInit(pResult);
        return S_OK;
    case 2: case 3: case 4: case 5: case 6: case 7: case 9: case 11: case 13: case 15: case 16: case 17: case 21:
    case 22: case 25: case 26: case 27:
        nResult = 0;
        break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    SetResultInt(pResult, nResult);
    return S_OK;
}
