/*
 * Turns an existing button into an owner-drawn one and keeps in the object what the system then no
 * longer keeps for it: kind, check state, default look and icon. PreSubclassWindow reads the kind
 * from the original style and applies the theme, whose values all buttons share in one static
 * structure. Input and message handlers change the state and ask for a repaint; DrawItem later
 * turns that state into a picture, layer by layer, in a memory DC. A click is handled by the first
 * role that fits: radio, check box, menu, then link.
 */
#include "ODButton.h"

#include <mmsystem.h>
#include <shellapi.h>

#include "BitmapToolkit.h"
#include "BmpReader.h"
#include "ODCtrl.h"
#include "ODDrawHelpers.h"
#include "ODMemDC.h"

IMPLEMENT_DYNAMIC(CODButton, CButton)

ODButtonTheme CODButton::s_theme = {
    GetSysColor(COLOR_BTNFACE),      GetSysColor(COLOR_BTNTEXT),   GetSysColor(COLOR_BTNFACE),
    GetSysColor(COLOR_BTNTEXT),      GetSysColor(COLOR_BTNFACE),   GetSysColor(COLOR_BTNTEXT),
    GetSysColor(COLOR_BTNTEXT),      GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW),
    GetSysColor(COLOR_BTNTEXT),      GetSysColor(COLOR_BTNTEXT),   GetSysColor(COLOR_BTNTEXT),
    GetSysColor(COLOR_BTNTEXT),      GetSysColor(COLOR_BTNTEXT),   GetSysColor(COLOR_BTNTEXT),
    0, 0,
    (COLORREF)-1, 0, 0, 0, 0, 0,
    0, 0, 0, 0,
    1,
    0,
};

// OnClicked is reflected with the EX form and returns FALSE, so the parent still receives
// BN_CLICKED. WM_MEASUREITEM and WM_MENUCHAR are here because the drop-down menu is opened with
// this button as its owner window.
BEGIN_MESSAGE_MAP(CODButton, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_KILLFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_CANCELMODE()
    ON_WM_ENABLE()
    ON_WM_SETCURSOR()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_GETDLGCODE()
    ON_WM_MEASUREITEM()
    ON_MESSAGE(WM_MENUCHAR, OnMenuChar)
    ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
END_MESSAGE_MAP()

namespace {

// Same order as apColors in LoadThemeSettings, which pairs the two by index: an entry added to or
// moved in one must be changed in the other, along with the loop's count of 15.
const char* const s_apszColorKeys[] = {
    "ColorBkIn",        "ColorFgIn",     "ColorBkOut",         "ColorFgOut",      "ColorBkFocus",
    "ColorFgFocus",     "ColorSolidBorder", "Color3DTopLeft",  "Color3DBottomRight", "ColorCheckFgIn",
    "ColorCheckFgOut",  "ColorCheckFgFocus", "ColorRadioFgIn", "ColorRadioFgOut", "ColorRadioFgFocus",
};

// Compares whole values, so the caller masks the style down to its type bits first.
BOOL IsCheckBoxType(int nType)
{
    return nType == BS_CHECKBOX || nType == BS_AUTOCHECKBOX || nType == BS_3STATE || nType == BS_AUTO3STATE;
}

LOGFONTA DefaultFont()
{
    LOGFONTA lf = {};
    // A negative height asks for the character height, without the internal leading.
    lf.lfHeight = -14;
    lf.lfWeight = 400;
    lf.lfCharSet = 134;
    lf.lfOutPrecision = 3;
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = 2;
    lstrcpynA(lf.lfFaceName, "宋体", LF_FACESIZE);
    return lf;
}

CSize BitmapSize(HBITMAP hBitmap)
{
    BITMAP bm = {};
    if (hBitmap && GetObjectA(hBitmap, sizeof(bm), &bm))
        return CSize(bm.bmWidth, bm.bmHeight);
    // No bitmap counts as an empty size, so layout code can use the result without checking the
    // handle.
    return CSize(0, 0);
}

// A grey copy of the bitmap: each pixel's luminance.
HBITMAP GrayedCopy(HBITMAP hBitmap)
{
    HBITMAP hCopy = ODCopyBitmap(hBitmap);
    DIBSECTION ds = {};
    // Without a copy there is nothing to grey, and the null goes back to the caller, which then
    // keeps its current out image.
    if (!hCopy || !GetObjectA(hCopy, sizeof(ds), &ds))
        return hCopy;
    DWORD* pBits = static_cast<DWORD*>(ds.dsBm.bmBits);
    for (int i = 0; i < ds.dsBm.bmWidth * ds.dsBm.bmHeight; ++i) {
        DWORD v = pBits[i];
        // The weights add up to 100, so white stays 255 and no channel can overflow. For
        // 0x00FF8000 the sum is 255*30 + 128*59 + 0*11 = 15202, which gives 152, and the pixel
        // becomes 0x00989898. The top byte ends up 0.
        DWORD l = (((v >> 16) & 0xFF) * 30 + ((v >> 8) & 0xFF) * 59 + (v & 0xFF) * 11) / 100;
        pBits[i] = (l << 16) | (l << 8) | l;
    }
    return hCopy;
}

}  // namespace

void CODButton::LoadThemeSettings()
{
    // Each current value is passed as the default for its own key. Only the shared values change
    // here; a button takes them up when its ApplyTheme runs.
    COLORREF* apColors[] = {&s_theme.crBkIn,        &s_theme.crFgIn,          &s_theme.crBkOut,
                            &s_theme.crFgOut,       &s_theme.crBkFocus,       &s_theme.crFgFocus,
                            &s_theme.crSolidBorder, &s_theme.cr3DTopLeft,     &s_theme.cr3DBottomRight,
                            &s_theme.crCheckFgIn,   &s_theme.crCheckFgOut,    &s_theme.crCheckFgFocus,
                            &s_theme.crRadioFgIn,   &s_theme.crRadioFgOut,    &s_theme.crRadioFgFocus};
    for (int i = 0; i < 15; ++i)
        *apColors[i] = ODCtrlGetThemeColor("ODButton", s_apszColorKeys[i], *apColors[i]);
    const char* pszSection = "ODButton";
    s_theme.nImageChecked = ODCtrlGetThemeInt(pszSection, "ImageBtnChecked", s_theme.nImageChecked);
    s_theme.nImageUnchecked = ODCtrlGetThemeInt(pszSection, "ImageBtnUnchecked", s_theme.nImageUnchecked);
    s_theme.crTransChecked = ODCtrlGetThemeColor(pszSection, "TransBtnChecked", s_theme.crTransChecked);
    s_theme.crTransUnchecked = ODCtrlGetThemeColor(pszSection, "TransBtnUnchecked", s_theme.crTransUnchecked);
    s_theme.crTransRadioed = ODCtrlGetThemeColor(pszSection, "TransBtnRadioed", s_theme.crTransRadioed);
    s_theme.crTransUnradioed = ODCtrlGetThemeColor(pszSection, "TransBtnUnradioed", s_theme.crTransUnradioed);
    s_theme.crTransOut = ODCtrlGetThemeColor(pszSection, "TransBtnOut", s_theme.crTransOut);
    s_theme.crTransIn = ODCtrlGetThemeColor(pszSection, "TransBtnIn", s_theme.crTransIn);
    s_theme.nImageRadioed = ODCtrlGetThemeInt(pszSection, "ImageBtnRadioed", s_theme.nImageRadioed);
    s_theme.nImageUnradioed = ODCtrlGetThemeInt(pszSection, "ImageBtnUnradioed", s_theme.nImageUnradioed);
    s_theme.nImageOut = ODCtrlGetThemeInt(pszSection, "ImageBtnOut", s_theme.nImageOut);
    s_theme.nImageIn = ODCtrlGetThemeInt(pszSection, "ImageBtnIn", s_theme.nImageIn);
    s_theme.nSetSizeToContent = ODCtrlGetThemeInt(pszSection, "SetSizeToContent", s_theme.nSetSizeToContent);
    s_theme.nDefaultMakeIrregular =
        ODCtrlGetThemeInt(pszSection, "DefaultMakeIrregular", s_theme.nDefaultMakeIrregular);
}

// m_colors is given the address of crBkIn. The first six fields of ODButtonTheme stand in the
// order of the ODBTN_COLOR_ indexes, so neither list may be reordered alone.
CODButton::CODButton()
    : m_nButtonType(BS_PUSHBUTTON), m_bDefault(FALSE), m_bCheckBox(FALSE), m_bRadio(FALSE), m_nChecked(0),
      m_bTracking(TRUE), m_bHover(FALSE), m_bTrackInactive(FALSE), m_bDrawBorder(TRUE), m_bFlat(FALSE),
      m_bFocusRect(FALSE), m_ptMargins(3, 3), m_ptPressedOffset(0, 0), m_colors(&s_theme.crBkIn),
      m_crTransIn((COLORREF)-1), m_crTransOut((COLORREF)-1), m_sizeIn(0, 0), m_sizeOut(0, 0),
      m_logFont(DefaultFont()), m_hMenuCallback(nullptr), m_nMenuCallbackMessage(0), m_lMenuCallbackParam(0),
      m_hMenuOwner(nullptr), m_bMenuOpen(FALSE), m_hCursor(nullptr)
{
}

CODButton::~CODButton()
{
}

// Fills all six entries, so pColors must have room for ODBTN_COLORS values. The kinds share their
// background colours and differ only in the text colours.
void CODButton::ClassColors(COLORREF* pColors) const
{
    pColors[ODBTN_COLOR_BK_IN] = s_theme.crBkIn;
    pColors[ODBTN_COLOR_BK_OUT] = s_theme.crBkOut;
    pColors[ODBTN_COLOR_BK_FOCUS] = s_theme.crBkFocus;
    if (m_bCheckBox) {
        pColors[ODBTN_COLOR_FG_IN] = s_theme.crCheckFgIn;
        pColors[ODBTN_COLOR_FG_OUT] = s_theme.crCheckFgOut;
        pColors[ODBTN_COLOR_FG_FOCUS] = s_theme.crCheckFgFocus;
    } else if (m_bRadio) {
        pColors[ODBTN_COLOR_FG_IN] = s_theme.crRadioFgIn;
        pColors[ODBTN_COLOR_FG_OUT] = s_theme.crRadioFgOut;
        pColors[ODBTN_COLOR_FG_FOCUS] = s_theme.crRadioFgFocus;
    } else {
        pColors[ODBTN_COLOR_FG_IN] = s_theme.crFgIn;
        pColors[ODBTN_COLOR_FG_OUT] = s_theme.crFgOut;
        pColors[ODBTN_COLOR_FG_FOCUS] = s_theme.crFgFocus;
    }
}

// Relies on m_bCheckBox and m_bRadio to choose the pair of pictures, so the kind must be known
// before the theme is applied.
void CODButton::ThemeImages(BOOL bFirstTime)
{
    int nIn, nOut;
    COLORREF crIn, crOut;
    if (m_bCheckBox) {
        nIn = s_theme.nImageChecked, crIn = s_theme.crTransChecked;
        nOut = s_theme.nImageUnchecked, crOut = s_theme.crTransUnchecked;
    } else if (m_bRadio) {
        nIn = s_theme.nImageRadioed, crIn = s_theme.crTransRadioed;
        nOut = s_theme.nImageUnradioed, crOut = s_theme.crTransUnradioed;
    } else {
        nIn = s_theme.nImageIn, crIn = s_theme.crTransIn;
        nOut = s_theme.nImageOut, crOut = s_theme.crTransOut;
    }
    HBITMAP hIn = ODCtrlLoadThemeImage(nIn, "QVImage");
    HBITMAP hOut = ODCtrlLoadThemeImage(nOut, "QVImage");
    // TRUE drops the pictures held so far, including those a caller gave to SetBitmaps, so such
    // pictures last only until the next ApplyTheme.
    SetBitmaps(TRUE, hIn, crIn, hOut, crOut);
    // SetBitmaps has made its own copies, so the loaded bitmaps are freed here.
    if (hIn)
        DeleteObject(hIn);
    if (hOut)
        DeleteObject(hOut);
    // Check boxes and radios keep their window size, because the picture is only a mark beside the
    // text. They do not move when pressed.
    if (m_bCheckBox || m_bRadio) {
        m_bDrawBorder = FALSE;
        m_ptPressedOffset = CPoint(0, 0);
        return;
    }
    if (s_theme.nSetSizeToContent > 0 && m_bmpOut.GetSafeHandle() && GetSafeHwnd()) {
        // The button takes its picture's size, and with DefaultMakeIrregular its opaque pixels' shape.
        m_ptMargins = CPoint(0, 0);
        // With zero margins the picture covers the client area exactly. SWP_NOMOVE makes the two
        // zero coordinates irrelevant.
        SetWindowPos(nullptr, 0, 0, m_sizeOut.cx, m_sizeOut.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (s_theme.nDefaultMakeIrregular) {
            HRGN hShape = BitmapToRegion((HBITMAP)m_bmpOut.GetSafeHandle(), m_crTransOut);
            // After a successful SetWindowRgn the system owns the region, so it is not deleted
            // here. DrawBackground reads it back to fill only the shape.
            if (hShape)
                SetWindowRgn(hShape, TRUE);
        }
    }
    m_bDrawBorder = FALSE;
}

// Colours go through m_colors, which keeps the ones set on this button; pictures are replaced
// outright. Runs at subclassing and again on a theme change.
void CODButton::ApplyTheme()
{
    COLORREF colors[ODBTN_COLORS];
    ClassColors(colors);
    m_colors.ApplyTheme(colors);
    ThemeImages(FALSE);
}

void CODButton::PreSubclassWindow()
{
    DWORD dwStyle = GetStyle();
    m_nButtonType = (int)(dwStyle & 0x1F);
    m_bDefault = m_nButtonType == BS_DEFPUSHBUTTON;
    m_bCheckBox = IsCheckBoxType(m_nButtonType & 0xF);
    // Only the auto style makes a radio: a plain BS_RADIOBUTTON is treated as a push button.
    m_bRadio = !m_bCheckBox && (m_nButtonType & 0xF) == BS_AUTORADIOBUTTON;
    // Needs the kind flags set just above, since both colours and pictures depend on them.
    ApplyTheme();
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, (LONG_PTR)((dwStyle & ~(DWORD)0x1F) | BS_OWNERDRAW));

    CWnd* pParent = GetParent();
    char szClass[16] = "";
    m_logFont = DefaultFont();
    // "#32770" is the window class of dialogs. Under such a parent the button takes the dialog's
    // font; under another parent, or when the dialog reports no font, the default font stays.
    if (pParent && ::GetClassNameA(pParent->GetSafeHwnd(), szClass, sizeof(szClass)) && strcmp(szClass, "#32770") == 0) {
        HFONT hFont = (HFONT)::SendMessageA(pParent->GetSafeHwnd(), WM_GETFONT, 0, 0);
        LOGFONTA lf = {};
        if (hFont && GetObjectA(hFont, sizeof(lf), &lf))
            m_logFont = lf;
    }
    // A CFont must be empty before a new font is created into it, which matters if the object is
    // subclassed a second time.
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_logFont);
    ODSetWindowProperties(m_hWnd, "ODButton", ODCLASS_BUTTON);
    CButton::PreSubclassWindow();
}

LRESULT CODButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The icon of an owner-drawn button is kept here: the system button keeps images only for its
    // own icon and bitmap styles.
    if (message == BM_SETIMAGE && wParam == IMAGE_ICON) {
        HICON hOld = m_hIcon;
        m_hIcon = (HICON)lParam;
        if (GetSafeHwnd())
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        // The previous icon is returned, as BM_SETIMAGE promises. Neither icon is destroyed here,
        // so the caller must keep the new one alive while the button shows it.
        return (LRESULT)hOld;
    }
    if (message == BM_GETIMAGE && wParam == IMAGE_ICON)
        return (LRESULT)m_hIcon;
    if (message == WM_WINDOWPOSCHANGED)
        m_bkCache.Clear();  // moved or sized: the background under it is taken again
    // Two callbacks are handed over: one reloads the values shared by the class, the other makes
    // this button drop its cached background and apply them. The message still goes on to the base
    // class.
    ODOnThemeChange(this, message, &LoadThemeSettings, [this] {
        m_bkCache.Clear();
        ApplyTheme();
    });
    return CButton::DefWindowProc(message, wParam, lParam);
}

// Does nothing without a window, so the setters that end here can also be called before the button
// is subclassed.
void CODButton::Repaint()
{
    if (GetSafeHwnd())
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Setters.

void CODButton::SetBitmaps(BOOL bDeleteOld, HBITMAP hIn, COLORREF crTransIn, HBITMAP hOut, COLORREF crTransOut)
{
    // Without bDeleteOld, a picture that yields no copy leaves the one already held in place.
    if (bDeleteOld) {
        m_bmpIn.DeleteObject();
        m_bmpOut.DeleteObject();
    }
    // Copies: the caller keeps its bitmaps.
    if (HBITMAP hCopy = ODCopyBitmap(hIn)) {
        m_bmpIn.DeleteObject();
        m_bmpIn.Attach(hCopy);
    }
    HBITMAP hOutCopy = nullptr;
    // The wish for a derived out picture can come in either argument, as a colour or as a fake
    // handle of -2 or -3. These values are tested first so that a fake handle is never copied as a
    // bitmap.
    if (crTransOut == ODBTN_OUT_FROM_IN || (HBITMAP)(INT_PTR)-2 == hOut) {
        hOutCopy = ODCopyBitmap(hIn);
        crTransOut = crTransIn;
    } else if (crTransOut == ODBTN_OUT_GRAYED || (HBITMAP)(INT_PTR)-3 == hOut) {
        hOutCopy = GrayedCopy(hIn);
        crTransOut = crTransIn;
    } else {
        hOutCopy = ODCopyBitmap(hOut);
    }
    if (hOutCopy) {
        m_bmpOut.DeleteObject();
        m_bmpOut.Attach(hOutCopy);
    }
    m_crTransIn = crTransIn;
    m_crTransOut = crTransOut;
    // DrawBitmap and DrawText use these stored sizes, so they must be renewed whenever a picture
    // changes.
    m_sizeIn = BitmapSize((HBITMAP)m_bmpIn.GetSafeHandle());
    m_sizeOut = BitmapSize((HBITMAP)m_bmpOut.GetSafeHandle());
    Repaint();
}

int CODButton::SetBitmapsFromResource(UINT nInId, COLORREF crTransIn, UINT nOutId, COLORREF crTransOut,
                                      LPCSTR pszTypeName, int nTypeIndex, UINT nFlags)
{
    HINSTANCE hModule = ODGetResourceHandle();
    // With no type name from either source, the loader below falls back to ordinary bitmap
    // resources.
    LPCSTR pszType = pszTypeName ? pszTypeName : ODGetResTypeName(nTypeIndex);
    auto load = [hModule, pszType](UINT nId) {
        if (pszType)
            return LoadBitmapFromResOrFile(hModule, MAKEINTRESOURCEA(nId), pszType, 0);
        return (HBITMAP)LoadImageA(hModule, MAKEINTRESOURCEA(nId), IMAGE_BITMAP, 0, 0, 0);
    };
    HBITMAP hIn = load(nInId);
    if (!hIn)
        return 1;
    HBITMAP hOut = nullptr;
    // Both pictures are loaded before SetBitmaps is called, so a failed load returns 1 with the
    // current pictures untouched.
    if (nOutId != (UINT)-2 && nOutId != (UINT)-3) {
        hOut = load(nOutId);
        if (!hOut) {
            DeleteObject(hIn);
            return 1;
        }
    } else {
        // The special id travels on as the colour, replacing the one passed in: (UINT)-2 becomes
        // ODBTN_OUT_FROM_IN, which SetBitmaps recognises while hOut is null.
        crTransOut = (COLORREF)(int)nOutId;
    }
    SetBitmaps(TRUE, hIn, crTransIn, hOut, crTransOut);
    DeleteObject(hIn);
    if (hOut)
        DeleteObject(hOut);
    return 0;
}

void CODButton::SetFlat(BOOL bFlat, BOOL bRepaint)
{
    m_bFlat = bFlat;
    if (bRepaint)
        Repaint();
}

void CODButton::SetDrawBorder(BOOL bDraw, BOOL bRepaint)
{
    m_bDrawBorder = bDraw;
    if (bRepaint)
        Repaint();
}

// Does not repaint: the new margins show at the next paint. A theme that sizes the button to its
// picture sets them back to zero.
void CODButton::SetMargins(int cx, int cy)
{
    m_ptMargins = CPoint(cx, cy);
}

void CODButton::SetPressedOffset(int dx, int dy)
{
    m_ptPressedOffset = CPoint(dx, dy);
}

// Returns the earlier colour. An index outside the colour table causes no repaint.
COLORREF CODButton::SetColor(int nIndex, COLORREF color, BOOL bRepaint)
{
    COLORREF old = m_colors.Set(nIndex, color, 0xFFFFFFFF);
    if (bRepaint && m_colors.IsIndex(nIndex))
        Repaint();
    return old;
}

// Changes this button alone, even for a radio; clearing the rest of the group is done in
// OnClicked.
void CODButton::SetCheck(int nCheck, BOOL bRepaint)
{
    m_nChecked = nCheck;
    if (bRepaint)
        Repaint();
}

// Turning tracking off also changes the look: DrawBackground then frames a focused or default
// button in black, and DrawItem shows the focus rectangle.
void CODButton::SetTracking(BOOL bTrack, BOOL bTrackInactive)
{
    m_bTracking = bTrack;
    m_bTrackInactive = bTrackInactive;
}

int CODButton::SetMenu(UINT nMenuId, CWnd* pOwner, BOOL bThemedLook, UINT nToolbarId, int cxImage, int cyImage,
                       COLORREF crImageBackground, BOOL bRepaint)
{
    // The old menu goes first in every case, so an id of 0 simply removes it and a failed load
    // leaves the button without one.
    if (m_menu.GetSafeHmenu())
        m_menu.DestroyMenu();
    m_hMenuOwner = nullptr;
    m_bMenuOpen = FALSE;
    if (nMenuId) {
        // These are static members of KelpMenu, so the choice is not confined to this button's
        // menu.
        KelpMenu::s_nDrawModeThemed = bThemedLook;
        KelpMenu::s_nDrawModeClassic = bThemedLook;
        if (!m_menu.LoadMenu(nMenuId))
            return 1;
        if (nToolbarId) {
            m_menu.SetBitmapBackground(crImageBackground);
            m_menu.SetIconSize(cxImage, cyImage);
            if (!m_menu.LoadToolbar(nToolbarId)) {
                // A menu without its toolbar is not kept. OnClicked tests the menu handle, so the
                // button then behaves as if no menu had been set.
                m_menu.DestroyMenu();
                return 1;
            }
        }
        // Without an owner the menu still opens, but the chosen command is not posted.
        m_hMenuOwner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
    }
    if (bRepaint)
        Repaint();
    return 0;
}

void CODButton::SetMenuCallback(CWnd* pWnd, UINT nMessage, LPARAM lParam)
{
    m_hMenuCallback = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    m_nMenuCallbackMessage = nMessage;
    m_lMenuCallbackParam = lParam;
}

void CODButton::SetURL(LPCSTR pszURL)
{
    // Null clears the link. It is used only on a button that is neither check box nor radio and
    // has no menu.
    m_strURL = pszURL ? pszURL : "";
}

void CODButton::SetHoverSound(LPCSTR pszSound, HMODULE hModule, DWORD dwFlags)
{
    m_hoverSound = Sound{pszSound ? pszSound : "", hModule, dwFlags};
}

void CODButton::SetClickSound(LPCSTR pszSound, HMODULE hModule, DWORD dwFlags)
{
    m_clickSound = Sound{pszSound ? pszSound : "", hModule, dwFlags};
}

void CODButton::SetBtnCursor(HCURSOR hCursor)
{
    m_hCursor = hCursor;
}

void CODButton::SetTooltipText(LPCSTR pszText, BOOL bActivate)
{
    // A null text leaves the tooltip as it is, and before the window exists the call has no
    // effect.
    if (!pszText || !GetSafeHwnd())
        return;
    if (!m_tooltip.GetSafeHwnd()) {
        if (!m_tooltip.Create(this))
            return;
        m_tooltip.AddTool(this, pszText);
    } else {
        m_tooltip.UpdateTipText(pszText, this);
    }
    m_tooltip.Activate(bActivate);
}

BOOL CODButton::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip learns of mouse movement over the button only through these relayed messages.
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.RelayEvent(pMsg);
    return CButton::PreTranslateMessage(pMsg);
}

void CODButton::Play(const Sound& sound)
{
    // An empty name means no sound, which is also the state before a sound is set.
    if (!sound.strName.IsEmpty())
        PlaySoundA(sound.strName, sound.hModule, sound.dwFlags);
}

// Input.

BOOL CODButton::OnClicked()
{
    SetFocus();
    Play(m_clickSound);
    if (m_bRadio) {
        m_nChecked = 1;
        CWnd* pParent = GetParent();
        if (pParent) {
            // Every other radio of the group that is checked is cleared.
            HWND hNext = ::GetNextDlgGroupItem(pParent->GetSafeHwnd(), m_hWnd, FALSE);
            // The group search wraps round, so the walk ends when it comes back to this button.
            // Controls that are not CODButton objects give a null pointer and are passed over.
            while (hNext && hNext != m_hWnd) {
                CODButton* pOther = dynamic_cast<CODButton*>(CWnd::FromHandlePermanent(hNext));
                if (pOther && pOther->m_bRadio && pOther->m_nChecked)
                    pOther->SetCheck(0, TRUE);
                hNext = ::GetNextDlgGroupItem(pParent->GetSafeHwnd(), hNext, FALSE);
            }
        }
        Repaint();
        return FALSE;
    }
    if (m_bCheckBox) {
        m_nChecked = !m_nChecked;
        Repaint();
        return FALSE;
    }
    if (m_menu.GetSafeHmenu()) {
        // The popup is the first submenu of the loaded menu. If there is none, nothing opens and
        // the command stays 0.
        HMENU hSub = ::GetSubMenu(m_menu.m_hMenu, 0);
        // DrawItem paints the button pressed while this flag is set. UpdateWindow paints it at
        // once, before the callback and the popup take over.
        m_bMenuOpen = TRUE;
        Repaint();
        UpdateWindow();
        // Sent, not posted, so the receiver can still alter the submenu before it is shown.
        if (m_hMenuCallback)
            ::SendMessageA(m_hMenuCallback, m_nMenuCallbackMessage, (WPARAM)hSub, m_lMenuCallbackParam);
        CRect rc;
        GetWindowRect(&rc);
        // TPM_RETURNCMD hands back the chosen id instead of sending it, and 0 when the menu is
        // dismissed. The position is in screen coordinates, just below the button's left edge.
        UINT nCommand = hSub ? (UINT)::TrackPopupMenu(hSub, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD,
                                                       rc.left, rc.bottom, 0, m_hWnd, nullptr)
                             : 0;
        m_bMenuOpen = FALSE;
        Repaint();
        UpdateWindow();
        // Posted, so the owner handles the command after this click handler has returned.
        if (nCommand && m_hMenuOwner)
            ::PostMessageA(m_hMenuOwner, WM_COMMAND, MAKEWPARAM(nCommand, 0), 0);
        return FALSE;
    }
    if (!m_strURL.IsEmpty()) {
        SHELLEXECUTEINFOA sei = {sizeof(sei)};
        sei.lpVerb = "open";
        sei.lpFile = m_strURL;
        sei.nShow = SW_SHOWMAXIMIZED;
        ShellExecuteExA(&sei);
    }
    return FALSE;
}

void CODButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CButton::OnMouseMove(nFlags, point);
    CPoint screen = point;
    ClientToScreen(&screen);
    // While the mouse is captured during a press, moves outside the button still arrive here.
    // Asking which window lies under the pointer ends the hover in that case.
    HWND hUnder = ::WindowFromPoint(screen);
    if (hUnder != m_hWnd) {
        EndHover();
        return;
    }
    if (!m_bTracking || m_bHover)
        return;
    // GetActiveWindow sees only the calling thread's windows, so it gives null while another
    // program is in front. The button then lights up only if m_bTrackInactive is set.
    HWND hActive = ::GetActiveWindow();
    BOOL bAppActive = hActive && ::GetWindowThreadProcessId(hActive, nullptr) == ::GetCurrentThreadId();
    if (!bAppActive && !m_bTrackInactive)
        return;
    m_bHover = TRUE;
    Repaint();
    Play(m_hoverSound);
    // A leave request is used up by one WM_MOUSELEAVE, so it is made anew each time a hover
    // starts. As m_bHover is already set, further moves return early and the sound plays once per
    // entry.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    TrackMouseEvent(&tme);
}

void CODButton::EndHover()
{
    // Several handlers may report the end of the same hover; only the first one causes a repaint.
    if (!m_bHover)
        return;
    m_bHover = FALSE;
    Repaint();
}

void CODButton::OnMouseLeave()
{
    EndHover();
}

void CODButton::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    EndHover();
}

void CODButton::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CButton::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE)
        EndHover();
}

void CODButton::OnCancelMode()
{
    CButton::OnCancelMode();
    EndHover();
}

void CODButton::OnEnable(BOOL bEnable)
{
    CButton::OnEnable(bEnable);
    // A disabled button gets no more mouse moves, so the hover is ended here. The repaint below is
    // needed in both directions, because the text colour changes.
    if (!bEnable)
        EndHover();
    Repaint();
}

BOOL CODButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_hCursor) {
        ::SetCursor(m_hCursor);
        // TRUE stops further handling, which would otherwise put the class cursor back.
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

void CODButton::OnSysColorChange()
{
    CButton::OnSysColorChange();
    Repaint();
}

UINT CODButton::OnGetDlgCode()
{
    UINT nCode = (UINT)Default();
    // The dialog manager finds the default button by these two bits, and an owner-drawn style does
    // not report them. They are rebuilt from m_bDefault, which OnSetStyle keeps up to date.
    nCode &= ~(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    nCode |= m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
    // Marks the button as a radio for the dialog manager's keyboard handling.
    if (m_bRadio)
        nCode |= DLGC_RADIOBUTTON;
    return nCode;
}

void CODButton::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMIS)
{
    if (lpMIS && lpMIS->CtlType == ODT_MENU && m_menu.GetSafeHmenu()) {
        m_menu.MeasureItem(lpMIS);
        return;
    }
    CButton::OnMeasureItem(nIDCtl, lpMIS);
}

LRESULT CODButton::OnMenuChar(WPARAM wParam, LPARAM lParam)
{
    HMENU hMenu = (HMENU)lParam;
    // Only menus known to KelpMenu get its shortcut search; for others the default answer stands.
    if (KelpMenu::IsMenu(hMenu))
        return KelpMenu::FindKeyboardShortcut(LOWORD(wParam), HIWORD(wParam), CMenu::FromHandlePermanent(hMenu));
    return Default();
}

LRESULT CODButton::OnSetStyle(WPARAM wParam, LPARAM lParam)
{
    // The dialog manager moves the default look; the window stays owner-drawn.
    if (!m_bCheckBox && !m_bRadio)
        m_bDefault = (wParam & 0x1F) == BS_DEFPUSHBUTTON;
    if (lParam)
        Repaint();
    return 0;
}

// Together with OnGetCheck this lets code that works by message, such as CheckDlgButton, use the
// check state kept here.
LRESULT CODButton::OnSetCheck(WPARAM wParam, LPARAM lParam)
{
    SetCheck((int)wParam, TRUE);
    return 0;
}

LRESULT CODButton::OnGetCheck(WPARAM wParam, LPARAM lParam)
{
    return m_nChecked;
}

// Painting.

void CODButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pTarget = CDC::FromHandle(lpDIS->hDC);
    CRect rcItem(lpDIS->rcItem);
    CODMemDC memDC;
    if (!memDC.Begin(pTarget, rcItem))
        return;
    // From here on drawing is relative to the item's own corner, whatever position rcItem has in
    // the target.
    CRect rc(0, 0, rcItem.Width(), rcItem.Height());

    BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    // What counts as pressed depends on the kind: a check box also shows its checked look while
    // held down, a radio only once checked, and a push button for as long as its menu is open.
    BOOL bPressed;
    if (m_bCheckBox)
        bPressed = bSelected || m_nChecked;
    else if (m_bRadio)
        bPressed = (lpDIS->itemState & ODS_CHECKED) || m_nChecked;
    else
        bPressed = bSelected || m_bMenuOpen;
    BOOL bFocused = (lpDIS->itemState & ODS_FOCUS) != 0;
    BOOL bDisabled = (lpDIS->itemState & ODS_DISABLED) != 0;
    // Hovering gives a push button its "in" colours. DrawBitmap is passed bPressed instead, so the
    // picture does not change on hover.
    BOOL bIn = bPressed || (m_bHover && !m_bCheckBox && !m_bRadio);

    // A ground for the case where DrawBackground fills nothing or only the button's shape.
    memDC.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    CRect rcContent = rc;
    CWnd* pParent = GetSafeHwnd() ? GetParent() : nullptr;
    if (pParent && (GetExStyle() & WS_EX_TRANSPARENT)) {
        // A transparent button shows what its parent paints under it.
        CClientDC dcParent(pParent);
        CRect rcInParent;
        GetWindowRect(&rcInParent);
        pParent->ScreenToClient(&rcInParent);
        POINT ptFrom = rcInParent.TopLeft();
        m_bkCache.Draw(&memDC, &dcParent, &rc, &ptFrom);
    } else {
        DrawBackground(&memDC, rcContent, bIn, bFocused);
    }
    if (m_bDrawBorder)
        DrawBorder(&memDC, rcContent, bPressed);
    BOOL bShift = bPressed && !m_bCheckBox && !m_bRadio;
    // The order is the stacking order: icon, then picture, then text on top. All three use
    // rcContent, which DrawBackground may have narrowed by its frame.
    int nIcon = DrawIcon(&memDC, rcContent, bShift, bDisabled);
    DrawBitmap(&memDC, rcContent, bPressed, bShift, bDisabled);
    CRect rcText = rcContent;
    // Text is laid out to the right of the icon: with a margin of 3 and an icon 32 wide, its area
    // starts 35 pixels further in.
    if (nIcon > 0)
        rcText.left += m_ptMargins.x + nIcon;
    DrawText(&memDC, rcText, bIn, bFocused, bShift, bDisabled);
    if (bFocused && (!m_bTracking || m_bFocusRect)) {
        CRect rcFocus = rc;
        rcFocus.DeflateRect(1, 1);
        memDC.DrawFocusRect(&rcFocus);
    }
    memDC.End(TRUE);
}

void CODButton::DrawBackground(CDC* pDC, CRect& rc, BOOL bIn, BOOL bFocused)
{
    // The frame takes one pixel on each side. rc is the caller's rectangle, so the border and
    // contents drawn later move inside it.
    if (!m_bTracking && (bFocused || m_bDefault)) {
        CBrush black(RGB(0, 0, 0));
        pDC->FrameRect(&rc, &black);
        rc.DeflateRect(1, 1);
    }
    COLORREF color = bIn ? m_colors[ODBTN_COLOR_BK_IN]
                         : (bFocused ? m_colors[ODBTN_COLOR_BK_FOCUS] : m_colors[ODBTN_COLOR_BK_OUT]);
    // This colour value means no fill, and what was painted before shows through.
    if (color == 0xFFFFFFFF)
        return;
    // A shaped button is filled inside its shape only.
    HRGN hShape = CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn copies into an existing region, which is why an empty one is made first. It
    // returns ERROR for a window without a shape, and then the whole rectangle is filled.
    if (GetSafeHwnd() && ::GetWindowRgn(m_hWnd, hShape) != ERROR) {
        HRGN hArea = CreateRectRgnIndirect(&rc);
        CombineRgn(hShape, hShape, hArea, RGN_AND);
        DeleteObject(hArea);
        CBrush brush(color);
        ::FillRgn(pDC->GetSafeHdc(), hShape, (HBRUSH)brush.GetSafeHandle());
    } else {
        pDC->FillSolidRect(&rc, color);
    }
    DeleteObject(hShape);
}

void CODButton::DrawBorder(CDC* pDC, const CRect& rc, BOOL bIn)
{
    if (m_bFlat) {
        CBrush border(s_theme.crSolidBorder);
        pDC->FrameRect(&rc, &border);
        return;
    }
    // Swapping the two edge colours makes the button look sunken.
    if (bIn)
        pDC->Draw3dRect(&rc, s_theme.cr3DBottomRight, s_theme.cr3DTopLeft);
    else
        pDC->Draw3dRect(&rc, s_theme.cr3DTopLeft, s_theme.cr3DBottomRight);
}

int CODButton::DrawIcon(CDC* pDC, const CRect& rc, BOOL bPressed, BOOL bDisabled)
{
    HICON hIcon = m_hIcon;
    ICONINFO info = {};
    if (!hIcon || !GetIconInfo(hIcon, &info))
        return 0;
    BITMAP bm = {};
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
    // An icon without a colour bitmap stores two masks one above the other, so its bitmap is twice
    // the icon's height: 32 by 64 means an icon of 32 by 32.
    CSize size(bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2);
    // GetIconInfo creates these bitmaps for the caller; left undeleted, they would leak with every
    // paint.
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    int x = rc.left + m_ptMargins.x, y = rc.top + (rc.Height() - size.cy) / 2;
    if (bPressed) {
        x += m_ptPressedOffset.x;
        y += m_ptPressedOffset.y;
    }
    ::DrawStateA(pDC->GetSafeHdc(), nullptr, nullptr, (LPARAM)hIcon, 0, x, y, size.cx, size.cy,
                 DST_ICON | (bDisabled ? DSS_DISABLED : DSS_NORMAL));
    // The width without margin or pressed offset, so the text area does not depend on the pressed
    // state.
    return size.cx;
}

void CODButton::DrawBitmap(CDC* pDC, const CRect& rc, BOOL bIn, BOOL bPressed, BOOL bDisabled)
{
    // Each picture stands in for the other: "in" falls back to "out" and "out" to "in", so a
    // button with a single picture shows it in both states. The colour key and size must follow
    // the picture actually chosen.
    CBitmap* pBitmap = bIn && m_bmpIn.GetSafeHandle() ? &m_bmpIn : &m_bmpOut;
    if (!pBitmap->GetSafeHandle())
        pBitmap = &m_bmpIn;
    if (!pBitmap->GetSafeHandle())
        return;
    COLORREF crKey = pBitmap == &m_bmpIn ? m_crTransIn : m_crTransOut;
    CSize size = pBitmap == &m_bmpIn ? m_sizeIn : m_sizeOut;
    int x = rc.left + m_ptMargins.x, y = rc.top + m_ptMargins.y;
    if (m_bCheckBox || m_bRadio) {
        // Check boxes and radios: the picture at the left, centred vertically.
        x = rc.left;
        y = rc.top + (rc.Height() - size.cy) / 2;
    }
    if (bPressed) {
        x += m_ptPressedOffset.x;
        y += m_ptPressedOffset.y;
    }
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CBitmap* pOld = memDC.SelectObject(pBitmap);
    // A key of -1 means the picture has no transparent colour and is copied whole.
    if (crKey != (COLORREF)-1)
        TransparentBlt(pDC->m_hDC, x, y, size.cx, size.cy, memDC.m_hDC, 0, 0, size.cx, size.cy, crKey);
    else
        pDC->BitBlt(x, y, size.cx, size.cy, &memDC, 0, 0, SRCCOPY);
    // The bitmap must leave the DC before the DC is destroyed, since a bitmap can be selected into
    // only one DC at a time.
    memDC.SelectObject(pOld);
}

void CODButton::DrawText(CDC* pDC, const CRect& rc, BOOL bIn, BOOL bFocused, BOOL bPressed, BOOL bDisabled)
{
    CString text;
    GetWindowText(text);
    if (text.IsEmpty())
        return;
    COLORREF color = bIn ? m_colors[ODBTN_COLOR_FG_IN]
                         : (bFocused ? m_colors[ODBTN_COLOR_FG_FOCUS] : m_colors[ODBTN_COLOR_FG_OUT]);
    // Disabled text is grey whatever the hover, focus or pressed state.
    if (bDisabled)
        color = GetSysColor(COLOR_GRAYTEXT);
    CFont* pOldFont = pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(color);
    CRect rcText = rc;
    UINT nFormat = DT_SINGLELINE | DT_VCENTER;
    if (m_bCheckBox || m_bRadio) {
        CSize size = m_nChecked ? m_sizeIn : m_sizeOut;
        // The text begins 4 pixels after the picture for the current check state: a 16-pixel mark
        // puts it at 20.
        rcText.left += size.cx + 4;
        nFormat |= DT_LEFT;
    } else {
        nFormat |= DT_CENTER;
        if (bPressed)
            rcText.OffsetRect(m_ptPressedOffset);
    }
    // Vertical centring works only together with DT_SINGLELINE. An ampersand in the caption
    // underlines the next letter, as in ordinary buttons.
    pDC->DrawText(text, &rcText, nFormat);
    pDC->SelectObject(pOldFont);
}
