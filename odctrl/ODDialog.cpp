/*
 * A dialog that draws its own caption, frame and client background from theme values. Class-wide
 * values are read by LoadThemeSettings, copied into the dialog by Init and again by ApplyTheme,
 * which also loads the pictures. OnInitDialog saves the window style in m_dwSavedStyle; until then
 * it is 0, and the sizing, region and title handlers leave the work to the system or skip it.
 * Afterwards WM_NCCALCSIZE reserves room for the frame and caption, PaintNonClient draws them
 * through a memory DC, and the non-client mouse handlers run the caption buttons. A theme message
 * repeats the load, the apply and the frame calculation.
 */
#include "ODDialog.h"

#include "LogFile.h"
#include "ODButton.h"
#include "ODCtrl.h"
#include "ODMemDC.h"
#include "ODStatic.h"

namespace {

// Indexes into m_bValueSet. A set flag means the program chose that value itself, so ApplyTheme
// must not replace it with the theme's.
enum
{
    VAL_BORDER,
    VAL_START,
    VAL_END,
    VAL_MODE
};

// The order is fixed: left, right, top, bottom, then the four corners. FrameImage, s_strEdge and
// s_strBorder use the same indexes, and ApplyTheme tiles those below 4 as sides.
const char* const kEdgeKeys[8] = {"EdgeLeftImg",    "EdgeRightImg",    "EdgeTopImg",        "EdgeBottomImg",
                                  "EdgeLeftTopImg", "EdgeRightTopImg", "EdgeLeftBottomImg", "EdgeRightBottomImg"};
const char* const kBorderKeys[8] = {"BorderLeftImg",    "BorderRightImg",    "BorderTopImg",
                                    "BorderBottomImg",  "BorderLeftTopImg",  "BorderRightTopImg",
                                    "BorderLeftBottomImg", "BorderRightBottomImg"};
CString s_strClientBkImg;
// A COLORREF holds blue in its high byte, so this default is pure blue, not red.
COLORREF s_crBorder = 0xFF0000;
COLORREF s_crClientStart = GetSysColor(COLOR_3DFACE);
COLORREF s_crClientEnd = GetSysColor(COLOR_3DFACE);
int s_nClientBkMode = 0;
CString s_strEdge[8];
CString s_strBorder[8];

// The ranges must not overlap, as OnTimer tells the images apart by id alone: 60001 to 60003,
// 60004, 60005, 60006 to 60010 and 60011 to 60018.
const UINT_PTR kTimerTitleFirst = 60001;  // the skin's first three images
const UINT_PTR kTimerCaption = 60004;
const UINT_PTR kTimerClient = 60005;
const UINT_PTR kTimerTitleRest = 60006;  // the skin's other five images
const UINT_PTR kTimerFrameFirst = 60011;

// The current value is passed in as the default, so a key the theme does not have leaves the
// setting unchanged.
CString ReadSpec(LPCSTR pszKey, const CString& strDefault)
{
    char szSpec[128] = "";
    ODCtrlGetThemeString("ODDialog", pszKey, strDefault, szSpec, sizeof(szSpec));
    return szSpec;
}

}  // namespace

IMPLEMENT_DYNAMIC(CODDialog, CDialog)

BEGIN_MESSAGE_MAP(CODDialog, CDialog)
    ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSizeMessage)
    ON_MESSAGE(WM_NCPAINT, OnNcPaintMessage)
    ON_MESSAGE(WM_NCACTIVATE, OnNcActivateMessage)
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDownMessage)
    ON_MESSAGE(WM_NCLBUTTONUP, OnNcLButtonUpMessage)
    ON_MESSAGE(WM_NCMOUSEMOVE, OnNcMouseMoveMessage)
    ON_MESSAGE(WM_SETTEXT, OnSetTextMessage)
    ON_WM_MOUSEMOVE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CODDialog::CODDialog()
{
    Init(25);
}

CODDialog::CODDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent)
{
    Init(20);
}

// The caption height differs by constructor, 25 or 20, and holds until OnInitDialog finds a centre
// title image and takes that image's height. The colours come from the class values at this
// moment, so a dialog built before a theme load starts with the built-in ones.
void CODDialog::Init(int nCaptionHeight)
{
    m_crBorder = s_crBorder;
    m_crClientStart = s_crClientStart;
    m_crClientEnd = s_crClientEnd;
    m_nClientBkMode = s_nClientBkMode;
    for (BOOL& b : m_bValueSet)
        b = FALSE;
    m_strClientBkImg = s_strClientBkImg;
    m_bClientBkImgSet = FALSE;
    for (int i = 0; i < 8; ++i) {
        m_strEdge[i] = s_strEdge[i];
        m_strBorder[i] = s_strBorder[i];
    }
    m_clientGradient.SetColors(m_crClientStart, m_crClientEnd);
    m_clientGradient.SetDirection(2);
    m_nCaptionHeight = nCaptionHeight;
    m_dwSavedStyle = 0;
    m_nClientCx = m_nClientCy = 0;
}

CODDialog::~CODDialog()
{
    m_imgClient.StopAnimation();
    m_imgClient.Clear();
}

void CODDialog::LoadThemeSettings()
{
    CODTitleSkin::LoadThemeSettings("ODDialog");
    s_strClientBkImg = ReadSpec("ClientBkImg", s_strClientBkImg);
    s_crBorder = ODCtrlGetThemeColor("ODDialog", "BorderColor", s_crBorder);
    s_crClientStart = ODCtrlGetThemeColor("ODDialog", "ClientStartColor", s_crClientStart);
    s_crClientEnd = ODCtrlGetThemeColor("ODDialog", "ClientEndColor", s_crClientEnd);
    s_nClientBkMode = ODCtrlGetThemeInt("ODDialog", "ClientBkMode", s_nClientBkMode);
    for (int i = 0; i < 8; ++i) {
        s_strEdge[i] = ReadSpec(kEdgeKeys[i], s_strEdge[i]);
        s_strBorder[i] = ReadSpec(kBorderKeys[i], s_strBorder[i]);
    }
}

CODImage* CODDialog::FrameImage(int nIndex)
{
    CODImage* apImages[8] = {&m_imgLeft,    &m_imgRight,    &m_imgTop,        &m_imgBottom,
                             &m_imgLeftTop, &m_imgRightTop, &m_imgLeftBottom, &m_imgRightBottom};
    return apImages[nIndex];
}

// Brings the dialog in line with the class values, except where a setter has marked a value as its
// own. It can run again at any time: the frame images are rebuilt from their specs on every call.
void CODDialog::ApplyTheme()
{
    if (!m_bValueSet[VAL_BORDER])
        m_crBorder = s_crBorder;
    if (!m_bValueSet[VAL_START])
        m_crClientStart = s_crClientStart;
    if (!m_bValueSet[VAL_END])
        m_crClientEnd = s_crClientEnd;
    if (!m_bValueSet[VAL_MODE])
        m_nClientBkMode = s_nClientBkMode;
    if (!m_bClientBkImgSet)
        m_strClientBkImg = s_strClientBkImg;
    for (int i = 0; i < 8; ++i) {
        m_strEdge[i] = s_strEdge[i];
        m_strBorder[i] = s_strBorder[i];
    }
    if (m_nClientBkMode == 1 && !m_strClientBkImg.IsEmpty()) {
        ODCtrlLoadThemeImageSpec(m_strClientBkImg, &m_imgClient);
        m_imgClient.SetDrawMode(ODDRAW_TILE);
    } else {
        m_imgClient.Clear();
    }
    DWORD dwStyle = GetSafeHwnd() ? CWnd::GetStyle() : m_dwSavedStyle;
    // The saved style wins over the live one, because OnInitDialog takes WS_SYSMENU off the window
    // after saving it.
    if (m_dwSavedStyle)
        dwStyle = m_dwSavedStyle;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be compared; a plain
    // non-zero test would take a dialog with just a border for one with a caption.
    const BOOL bCaption = (dwStyle & WS_CAPTION) == WS_CAPTION;
    // The left border spec decides for all eight: without it, a dialog with no caption uses the
    // edge images too.
    const BOOL bBorderImages = !bCaption && !m_strBorder[0].IsEmpty();
    for (int i = 0; i < 8; ++i) {
        CODImage* pImage = FrameImage(i);
        // Cleared first, because an empty or unreadable spec makes the loader leave the image as
        // it was, and the previous theme's picture would stay.
        pImage->Clear();
        ODCtrlLoadThemeImageSpec(bBorderImages ? m_strBorder[i] : m_strEdge[i], pImage);
        // Sides are repeated along the frame; corners keep their natural size.
        pImage->SetDrawMode(i < 4 ? ODDRAW_TILE : ODDRAW_NATURAL);
    }
    CODFrame::SetColor(m_crBorder, 0);
    m_clientGradient.SetColors(m_crClientStart, m_crClientEnd);
    ApplyTitleSkin();
}

// A start of -1 keeps the current start colour, and an end of -1 takes the start colour, giving a
// plain fill. With (-1, -1) the background becomes solid in the present start colour. The end
// colour counts as set by the program in either case.
void CODDialog::SetClientColors(COLORREF crStart, COLORREF crEnd)
{
    if (crStart != (COLORREF)-1) {
        m_crClientStart = crStart;
        m_bValueSet[VAL_START] = TRUE;
    }
    m_crClientEnd = crEnd == (COLORREF)-1 ? m_crClientStart : crEnd;
    m_bValueSet[VAL_END] = TRUE;
    m_clientGradient.SetColors(m_crClientStart, m_crClientEnd);
    if (GetSafeHwnd())
        Invalidate();
}

// Mode 1 loads the tiled picture; any other mode drops it, which makes OnEraseBkgnd fall back to
// the gradient. Returns the previous mode, and repaints when the mode really changes.
int CODDialog::SetClientBkMode(int nMode)
{
    int nOld = m_nClientBkMode;
    m_nClientBkMode = nMode;
    m_bValueSet[VAL_MODE] = TRUE;
    if (nMode == 1) {
        if (!m_bClientBkImgSet)
            m_strClientBkImg = s_strClientBkImg;
        ODCtrlLoadThemeImageSpec(m_strClientBkImg, &m_imgClient);
        m_imgClient.SetDrawMode(ODDRAW_TILE);
    } else {
        m_imgClient.Clear();
    }
    if (nOld != nMode && GetSafeHwnd())
        Invalidate();
    return nOld;
}

// The tooltip window is created on the first call made while the dialog has a window; before that
// the text is just stored. Returns the old text.
CString CODDialog::SetTipText(LPCSTR pszText)
{
    CString strOld = m_strTip;
    m_strTip = pszText ? pszText : "";
    if (!m_tooltip.GetSafeHwnd()) {
        if (GetSafeHwnd() && m_tooltip.Create(this, TRUE)) {
            m_tooltip.AddTool(this, m_strTip);
            // Setting a maximum width is what lets a tooltip break long text into several lines.
            m_tooltip.SendMessage(TTM_SETMAXTIPWIDTH, 0, 300);
        }
    } else {
        m_tooltip.UpdateTipText(m_strTip, this, 0);
    }
    return strOld;
}

BOOL CODDialog::PreTranslateMessage(MSG* pMsg)
{
    if (m_tooltip.GetSafeHwnd()) {
        m_tooltip.UpdateTipText(m_strTip, this, 0);
        // The tooltip control sees the mouse through the messages relayed here, before they are
        // dispatched.
        m_tooltip.RelayEvent(pMsg);
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// The order matters: image owners and timers first, then the title, the saved style, the theme,
// the border widths taken from the loaded images, and last the window size that depends on those
// widths.
BOOL CODDialog::OnInitDialog()
{
    if (!CDialog::OnInitDialog())
        return FALSE;
    ODSetWindowProperties(m_hWnd, "ODDialog", ODCLASS_DIALOG);
    for (int i = 0; i < 3; ++i)
        GetImage(i).SetOwner(this, kTimerTitleFirst + i, FALSE);
    GetCaption().Attach(this, kTimerCaption, FALSE);
    m_imgClient.SetOwner(this, kTimerClient, TRUE);
    for (int i = 3; i < ODTITLE_IMG_COUNT; ++i)
        GetImage(i).SetOwner(this, kTimerTitleRest + (i - 3), FALSE);
    for (int i = 0; i < 8; ++i)
        FrameImage(i)->SetOwner(this, kTimerFrameFirst + i, TRUE);
    GetCaption().SetVAlign(1);
    CString strTitle;
    GetWindowText(strTitle);
    // Setting the text to itself sends it through OnSetTextMessage, which copies it into the
    // caption object. The saved style is still 0 here, so nothing is painted yet.
    SetWindowText(strTitle);

    // From this line on the handlers treat the non-client area as the dialog's own. It must come
    // before WS_SYSMENU is removed, since the title skin is given this full style.
    m_dwSavedStyle = CWnd::GetStyle();
    ApplyTheme();
    RECT widths;
    GetBorderWidths(&widths);
    // Where a side has an image, its frame size replaces the default width, so that the picture
    // fits the border exactly.
    if (!m_imgLeft.IsEmpty())
        widths.left = m_imgLeft.GetFrameSize().cx;
    if (!m_imgRight.IsEmpty())
        widths.right = m_imgRight.GetFrameSize().cx;
    if (!m_imgTop.IsEmpty())
        widths.top = m_imgTop.GetFrameSize().cy;
    if (!m_imgBottom.IsEmpty())
        widths.bottom = m_imgBottom.GetFrameSize().cy;
    SetBorderWidths(nullptr, &widths);
    if (!GetImage(ODTITLE_IMG_CENTER).IsEmpty())
        m_nCaptionHeight = GetImage(ODTITLE_IMG_CENTER).GetFrameSize().cy;
    CODTitleSkin::SetStyle(m_dwSavedStyle);
    // Without this style the system has no caption buttons of its own beside the drawn ones.
    ModifyStyle(WS_SYSMENU, 0);

    CRect rcClient;
    GetClientRect(&rcClient);
    // Enlarges the window so that the client keeps its size. A 300 x 200 client with borders of 4
    // and a caption of 25 needs 308 x 229; the top border is not added, because the caption takes
    // its place.
    int cx = rcClient.Width() + widths.left + widths.right;
    int cy = 0;
    if ((m_dwSavedStyle & WS_CAPTION) == WS_CAPTION)
        cy = rcClient.Height() + m_nCaptionHeight + widths.bottom;
    else
        cy = rcClient.Height() + widths.top + widths.bottom;
    if ((m_dwSavedStyle & WS_CAPTION) == WS_CAPTION || (m_dwSavedStyle & WS_BORDER))
        SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);

    // The caption uses the dialog's own font. A null answer means the system font, and the
    // caption's font is then left alone.
    HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
    LOGFONTA lf = {};
    if (hFont && ::GetObjectA(hFont, sizeof(lf), &lf))
        GetCaption().SetFont(&lf);

    for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        CWnd* pPermanent = CWnd::FromHandlePermanent(pChild->GetSafeHwnd());
        // The exact class name is what makes the static_cast below valid; children without a
        // permanent CWnd, or of a derived class with its own name, are passed over.
        if (!pPermanent || strcmp(pPermanent->GetRuntimeClass()->m_lpszClassName, "CODButton") != 0)
            continue;
        DWORD dwButton = pPermanent->GetStyle();
        // The button type is in the low four bits. Bit 0x2 is set in BS_CHECKBOX (2) and
        // BS_AUTOCHECKBOX (3), among others, but not in BS_AUTORADIOBUTTON (9), hence the second
        // test.
        if ((dwButton & 0x2) || (dwButton & 0xF) == BS_AUTORADIOBUTTON)
            static_cast<CODButton*>(pPermanent)->SetFlat(FALSE);
    }
    return TRUE;
}

// Runs after the background has reached pDC, because the static controls capture what lies behind
// them from it. Buttons are repainted only when they touch the part of the DC being drawn. Nothing
// is erased, as the children draw over the new background.
void CODDialog::RefreshChildBackgrounds(CDC* pDC)
{
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        CWnd* pPermanent = CWnd::FromHandlePermanent(pChild->GetSafeHwnd());
        if (!pPermanent)
            continue;
        LPCSTR pszClass = pPermanent->GetRuntimeClass()->m_lpszClassName;
        if (strcmp(pszClass, "CODStatic") == 0) {
            static_cast<CODStatic*>(pPermanent)->RecaptureBackground(pDC);
            pPermanent->Invalidate(FALSE);
        } else if (strcmp(pszClass, "CODButton") == 0) {
            CRect rc;
            pPermanent->GetWindowRect(&rc);
            ScreenToClient(&rc);
            if (pDC && pDC->RectVisible(&rc))
                pPermanent->Invalidate(FALSE);
        }
    }
}

// Non-client area.

LRESULT CODDialog::OnNcCalcSizeMessage(WPARAM wParam, LPARAM lParam)
{
    if (!m_dwSavedStyle || !lParam)
        return Default();
    // The whole non-client area is drawn here, so the client is the window less this frame and
    // caption (the system's own caption and border would otherwise be taken off as well).
    RECT* pRect = wParam ? &((NCCALCSIZE_PARAMS*)lParam)->rgrc[0] : (RECT*)lParam;
    // Despite the names, these hold the proposed window size, before the frame is taken off.
    m_nClientCx = pRect->right - pRect->left;
    m_nClientCy = pRect->bottom - pRect->top;
    RECT widths;
    GetBorderWidths(&widths);
    // The reverse of the sum in OnInitDialog: a window of 308 x 229 with borders of 4 and a
    // caption of 25 leaves a client from (4, 25) to (304, 225), again 300 x 200.
    if ((m_dwSavedStyle & WS_CAPTION) == WS_CAPTION) {
        pRect->left += widths.left;
        pRect->right -= widths.right;
        pRect->bottom -= widths.bottom;
        pRect->top += m_nCaptionHeight;
    } else if (m_dwSavedStyle & WS_BORDER) {
        pRect->left += widths.left;
        pRect->right -= widths.right;
        pRect->top += widths.top;
        pRect->bottom -= widths.bottom;
    } else {
        return Default();
    }
    return 0;
}

LRESULT CODDialog::OnNcPaintMessage(WPARAM, LPARAM)
{
    PaintNonClient();
    return 0;
}

// The default handler is not called, since it would draw the system's caption over this one. TRUE
// lets the change of activation go ahead.
LRESULT CODDialog::OnNcActivateMessage(WPARAM wParam, LPARAM)
{
    SetInactive(wParam == FALSE);
    PaintNonClient();
    return TRUE;
}

// Works in window coordinates, with (0, 0) at the window's corner. The client is cut out of the
// clip region, so neither frame nor title can paint into it. The title comes after the frame
// because it covers the frame's upper part. A minimised dialog with a caption shows just its
// title, and one with neither caption nor border draws nothing.
void CODDialog::DrawNonClient(CDC* pDC)
{
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CRect rc(0, 0, rcWindow.Width(), rcWindow.Height());
    RECT widths;
    GetBorderWidths(&widths);
    const BOOL bCaption = (m_dwSavedStyle & WS_CAPTION) == WS_CAPTION;
    CRect rcCaption(0, 0, rc.Width(), m_nCaptionHeight);
    if (IsIconic() && bCaption) {
        PaintTitle(pDC, &rcCaption);
    } else if (bCaption) {
        CRgn rgn;
        rgn.CreateRectRgnIndirect(&rc);
        CRgn rgnClient;
        rgnClient.CreateRectRgn(widths.left, m_nCaptionHeight, rc.right - widths.right, rc.bottom - widths.bottom);
        rgn.CombineRgn(&rgn, &rgnClient, RGN_DIFF);
        pDC->SelectClipRgn(&rgn);
        DrawFrame(pDC, &rc, 0);
        PaintTitle(pDC, &rcCaption);
        pDC->SelectClipRgn(nullptr);
    } else if (m_dwSavedStyle & WS_BORDER) {
        CRgn rgn;
        rgn.CreateRectRgnIndirect(&rc);
        CRgn rgnClient;
        rgnClient.CreateRectRgn(widths.left, widths.top, rc.right - widths.right, rc.bottom - widths.bottom);
        rgn.CombineRgn(&rgn, &rgnClient, RGN_DIFF);
        pDC->SelectClipRgn(&rgn);
        DrawFrame(pDC, &rc, 0);
        pDC->SelectClipRgn(nullptr);
    }
}

void CODDialog::PaintNonClient()
{
    if (!GetSafeHwnd())
        return;
    CWindowDC dc(this);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CRect rc(0, 0, rcWindow.Width(), rcWindow.Height());
    CODMemDC memDC;
    if (!memDC.Begin(&dc, rc))
        return;
    // Starts from the pixels now on screen, so whatever DrawNonClient leaves out is copied back
    // unchanged.
    memDC.CopyFromTarget();
    DrawNonClient(&memDC);
    // Only the non-client part goes back; the client keeps its own painting.
    RECT widths;
    GetBorderWidths(&widths);
    const BOOL bCaption = (m_dwSavedStyle & WS_CAPTION) == WS_CAPTION;
    CRgn rgn;
    rgn.CreateRectRgnIndirect(&rc);
    CRgn rgnClient;
    rgnClient.CreateRectRgn(widths.left, bCaption ? m_nCaptionHeight : widths.top, rc.right - widths.right,
                            rc.bottom - widths.bottom);
    rgn.CombineRgn(&rgn, &rgnClient, RGN_DIFF);
    dc.SelectClipRgn(&rgn);
    memDC.End(TRUE);
    dc.SelectClipRgn(nullptr);
}

// Gives the hit code of the caption button under a screen point, or -1 for none. Callers use the
// code less 1 as the button index.
int CODDialog::CaptionButtonAt(LPARAM lParam)
{
    if ((m_dwSavedStyle & WS_CAPTION) != WS_CAPTION)
        return -1;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // The casts to short keep the sign: on a monitor left of the primary one x may arrive as
    // 0xFFF6, which is -10 and not 65526.
    CPoint pt((short)LOWORD(lParam) - rcWindow.left, (short)HIWORD(lParam) - rcWindow.top);
    CRect rcCaption(0, 0, rcWindow.Width(), m_nCaptionHeight);
    int nHit = HitTestButtons(&rcCaption, pt);
    return nHit >= ODTITLE_HIT_CLOSE ? nHit : -1;
}

LRESULT CODDialog::OnNcLButtonDownMessage(WPARAM wParam, LPARAM lParam)
{
    int nHit = CaptionButtonAt(lParam);
    if (nHit > 0) {
        // State 2 is pressed, 1 is under the pointer and 0 is normal. Returning 0 without the
        // default handler keeps the system from starting its own action on this click.
        SetButtonState(nHit - 1, 2);
        PaintNonClient();
        return 0;
    }
    // Swallowed so that a maximised dialog cannot be dragged by its caption.
    if (IsZoomed())
        return 0;
    return Default();
}

LRESULT CODDialog::OnNcMouseMoveMessage(WPARAM wParam, LPARAM lParam)
{
    int nHit = CaptionButtonAt(lParam);
    BOOL bChanged = FALSE;
    for (int i = 0; i < 3; ++i) {
        int nState = GetButtonState(i);
        // A pressed button stays pressed while the pointer is on it and falls to 0 once it leaves.
        // Coming back gives 1, so a release there no longer counts as a click.
        int nNew = (nHit == i + 1) ? (nState == 2 ? 2 : 1) : 0;
        if (nNew != nState) {
            SetButtonState(i, nNew);
            bChanged = TRUE;
        }
    }
    if (bChanged)
        PaintNonClient();
    return Default();
}

LRESULT CODDialog::OnNcLButtonUpMessage(WPARAM wParam, LPARAM lParam)
{
    int nHit = CaptionButtonAt(lParam);
    if (nHit < 0) {
        for (int i = 0; i < 3; ++i)
            SetButtonState(i, 0);
        return Default();
    }
    // Read before the state is reset: the action needs the press and the release on the same
    // button.
    BOOL bPressed = GetButtonState(nHit - 1) == 2;
    SetButtonState(nHit - 1, 0);
    if (bPressed) {
        if (nHit == ODTITLE_HIT_CLOSE) {
            // Posted, not sent, so the window still exists for the painting at the end of this
            // handler.
            PostMessage(WM_CLOSE);
        } else if (nHit == ODTITLE_HIT_MAX) {
            BOOL bZoomed = IsZoomed();
            ShowWindow(bZoomed ? SW_RESTORE : SW_MAXIMIZE);
            SetMaximized(!bZoomed);
        } else if (nHit == ODTITLE_HIT_MIN) {
            BOOL bIconic = IsIconic();
            ShowWindow(bIconic ? SW_RESTORE : SW_MINIMIZE);
            SetMinimized(!bIconic);
        }
    }
    PaintNonClient();
    return 0;
}

// Movement in the client area means the pointer has left the caption. No more non-client moves
// arrive then, so a highlighted button is put back to normal here.
void CODDialog::OnMouseMove(UINT nFlags, CPoint point)
{
    CDialog::OnMouseMove(nFlags, point);
    BOOL bChanged = FALSE;
    for (int i = 0; i < 3; ++i) {
        if (GetButtonState(i) != 0) {
            SetButtonState(i, 0);
            bChanged = TRUE;
        }
    }
    if (bChanged)
        PaintNonClient();
}

void CODDialog::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    SetMinimized(nType == SIZE_MINIMIZED);
    SetMaximized(nType == SIZE_MAXIMIZED);
    PaintNonClient();
    UpdateRegion();
}

// Gives the window its outline: the full rectangle less the parts that the title and frame images
// report as cut away. A null region from either means there is nothing to cut. The regions they
// return are owned and deleted here.
void CODDialog::UpdateRegion()
{
    if (!m_dwSavedStyle)
        return;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CRect rc(0, 0, rcWindow.Width(), rcWindow.Height());
    HRGN hWindow = CreateRectRgnIndirect(&rc);
    if ((m_dwSavedStyle & WS_CAPTION) == WS_CAPTION) {
        CRect rcCaption(0, 0, rc.Width(), m_nCaptionHeight);
        HRGN hTitle = GetTitleClipRegion(&rcCaption);
        if (hTitle) {
            CombineRgn(hWindow, hWindow, hTitle, RGN_DIFF);
            DeleteObject(hTitle);
        }
        HRGN hFrame = GetFrameClipRegion(&rc);
        if (hFrame) {
            HRGN hBelow = CreateRectRgn(0, m_nCaptionHeight, rc.right, rc.bottom);
            // The frame's cuts are limited to the area below the caption, whose outline the title
            // region has already settled.
            CombineRgn(hFrame, hFrame, hBelow, RGN_AND);
            CombineRgn(hWindow, hWindow, hFrame, RGN_DIFF);
            DeleteObject(hBelow);
            DeleteObject(hFrame);
        }
    } else if (m_dwSavedStyle & WS_BORDER) {
        HRGN hFrame = GetFrameClipRegion(&rc);
        if (hFrame) {
            CombineRgn(hWindow, hWindow, hFrame, RGN_DIFF);
            DeleteObject(hFrame);
        }
    }
    // The system owns the region after this call, so unlike the others it must not be deleted.
    SetWindowRgn(hWindow, TRUE);
}

LRESULT CODDialog::OnSetTextMessage(WPARAM wParam, LPARAM lParam)
{
    GetCaption().SetText(lParam ? (LPCSTR)lParam : "");
    // Stores the text in the window itself. The default handler may redraw the system's caption,
    // so the dialog's own is painted after it.
    Default();
    if (m_dwSavedStyle) {
        ApplyTitleSkin();
        PaintNonClient();
    }
    return TRUE;
}

BOOL CODDialog::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    CODMemDC memDC;
    if (!memDC.Begin(pDC, rc))
        return TRUE;
    // The picture may be empty even in a picture mode, for instance after a spec that did not
    // load; the gradient then fills the client.
    if (m_nClientBkMode != 0 && !m_imgClient.IsEmpty())
        m_imgClient.Draw(&memDC, &rc, 0);
    else
        m_clientGradient.Draw(&memDC, rc, 0, -1, 0);
    memDC.End(TRUE);
    RefreshChildBackgrounds(pDC);
    return TRUE;
}

void CODDialog::OnPaint()
{
    // The background is drawn in OnEraseBkgnd, which BeginPaint triggers. The paint DC is still
    // needed to validate the update region, or WM_PAINT would keep coming.
    CPaintDC dc(this);
}

// Turns a timer id back into the image it was given to in OnInitDialog: 60008 is title image 3 + 2
// = 5, and 60013 is frame image 2, the top side.
void CODDialog::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent >= kTimerTitleFirst && nIDEvent < kTimerTitleFirst + 3)
        GetImage((int)(nIDEvent - kTimerTitleFirst)).Run();
    else if (nIDEvent == kTimerCaption)
        GetCaption().OnTick();
    else if (nIDEvent == kTimerClient)
        m_imgClient.Run();
    else if (nIDEvent >= kTimerTitleRest && nIDEvent < kTimerTitleRest + 5)
        GetImage(3 + (int)(nIDEvent - kTimerTitleRest)).Run();
    else if (nIDEvent >= kTimerFrameFirst && nIDEvent < kTimerFrameFirst + 8)
        FrameImage((int)(nIDEvent - kTimerFrameFirst))->Run();
    CDialog::OnTimer(nIDEvent);
}

LRESULT CODDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A registered message number is known only at run time, so it is caught here and not by a
    // constant in the message map.
    if (message == ChangeThemeMsg) {
        LoadThemeSettings();
        ApplyTheme();
        if (GetSafeHwnd()) {
            CRect rc;
            GetWindowRect(&rc);
            // The size stays the same; SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE again
            // and redraw the frame with the new theme.
            SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
        }
    }
    return CDialog::DefWindowProc(message, wParam, lParam);
}
