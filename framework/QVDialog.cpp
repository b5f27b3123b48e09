/*
 * Gives an MFC dialog a themed frame. OnCreate reads pictures, colours, sizes and title buttons
 * from the theme, with the dialog's own section taking precedence over a shared one. The client
 * area is stretched over the whole window, so the class itself does hit testing, painting, button
 * tracking and window shaping, while a dialog without a skin falls back to the CDialog handlers.
 * OnWindowPosChanged keeps the hit rectangles in screen coordinates for the mouse handlers, and
 * OnSize renews the button positions and the window region. Shape regions made from background
 * pictures are cached for the process and shared between dialogs.
 */
#include "QVDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LogFile.h"
#include "ThemeFile.h"
#include "ThemePaths.h"
#include "WindowHelpers.h"

namespace {

// The section shared by the dialogs; values missing from a dialog's own section come from here.
const char kDefaultSection[] = "QVDLG";
const UINT kTitleFontString = 29931;
// Written to the window's user data as the last step of a completed skin set-up.
const LONG_PTR kSkinnedUserData = 10011;

// A cached background region: the background's name and its region, alive until the process ends.
struct SkinRegionEntry
{
    char szName[64];
    HRGN hRgn;
};

LPCSTR ThemeFile()
{
    return theThemeSettings.szThemeFile;
}

CString ReadText(LPCSTR pszSection, LPCSTR pszKey)
{
    char szValue[MAX_PATH] = "";
    ThemeGetString(pszSection, pszKey, "", szValue, sizeof(szValue));
    return szValue;
}

// The own section first, then "QVDLG", then the default.
CString ReadTextOwnFirst(LPCSTR pszOwn, LPCSTR pszKey, LPCSTR pszDefault)
{
    CString str = ReadText(pszOwn, pszKey);
    // An empty value counts as missing, so a dialog's own section cannot blank out a text that the
    // shared section sets.
    if (str.IsEmpty())
        str = ReadText(kDefaultSection, pszKey);
    return str.IsEmpty() ? CString(pszDefault) : str;
}

// "QVDLG" (or the default) is the default of the own section.
int ReadInt(LPCSTR pszOwn, LPCSTR pszKey, int nDefault)
{
    // The shared value is read first because it serves as the default of the second read. With
    // BorderWidth 6 in the shared section and none in the own one the result is 6; an own value of
    // 3 wins over it.
    int n = ThemeGetInt(kDefaultSection, pszKey, nDefault);
    return ThemeGetInt(pszOwn, pszKey, n);
}

COLORREF ReadColor(LPCSTR pszOwn, LPCSTR pszKey, COLORREF crDefault)
{
    COLORREF cr = ReadIniColor(kDefaultSection, pszKey, crDefault, ThemeFile());
    return ReadIniColor(pszOwn, pszKey, cr, ThemeFile());
}

// The "resource id, kind" pair: own section, then "QVDLG".
POINT ReadPairOwnFirst(LPCSTR pszOwn, LPCSTR pszKey)
{
    POINT pair = {0, 0};
    ReadIniPair(pszOwn, pszKey, pair, ThemeFile());
    // A pair of 0,0 stands for a missing entry and sends the lookup on to the shared section.
    if (pair.x == 0 && pair.y == 0)
        ReadIniPair(kDefaultSection, pszKey, pair, ThemeFile());
    return pair;
}

}  // namespace

// Names are compared without regard to case. The returned region still belongs to the cache and
// may be in use by other dialogs, so a caller must neither change nor delete it.
HRGN FindCachedSkinRegion(LPCSTR pszName)
{
    CPointerList& list = GetStaticPointerList();
    for (int i = 0; i < list.GetCount(); i++)
    {
        auto* pEntry = (SkinRegionEntry*)list.GetAt(i);
        if (pEntry != nullptr && ::lstrcmpiA(pEntry->szName, pszName) == 0)
            return pEntry->hRgn;
    }
    return nullptr;
}

// On TRUE the cache owns the region; on FALSE it stays with the caller, who has to delete it. A
// name may have at most 63 characters, because the entry also stores the terminator.
BOOL AddCachedSkinRegion(LPCSTR pszName, HRGN hRgn)
{
    if (pszName == nullptr || hRgn == nullptr || strlen(pszName) >= sizeof(SkinRegionEntry::szName))
        return FALSE;
    auto* pEntry = (SkinRegionEntry*)calloc(1, sizeof(SkinRegionEntry));
    if (pEntry == nullptr)
        return FALSE;
    strcpy(pEntry->szName, pszName);
    pEntry->hRgn = hRgn;
    if (!GetStaticPointerList().InsertAt(0, pEntry))
    {
        // Only the entry is freed here, since the region was not taken over.
        free(pEntry);
        return FALSE;
    }
    return TRUE;
}

BEGIN_MESSAGE_MAP(CQVDialog, CDialog)
    ON_WM_CREATE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_NCHITTEST()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_GETMINMAXINFO()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ACTIVATE()
    ON_WM_CTLCOLOR()
    ON_WM_COPYDATA()
    ON_WM_DESTROY()
    ON_COMMAND(ID_QVDLG_CLOSE, OnCloseButton)
    ON_COMMAND(ID_QVDLG_MAXIMIZE, OnMaximizeButton)
END_MESSAGE_MAP()

CQVDialog::CQVDialog(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent),
      m_nReserved1(0),
      m_nReserved2(32),
      m_nReserved3(4),
      m_bWasVisible(TRUE),
      m_sizeCorner{0, 0},
      m_hCtrlBrush(nullptr),
      m_bShowCaption(TRUE),
      m_nTitleAlign(1),
      m_crTitle(RGB(255, 255, 255)),
      m_bAnomalyFrame(TRUE),
      m_bResize(FALSE),
      m_crCtrlText(RGB(255, 255, 255)),
      m_szSkin{},
      m_nBorderWidth(4),
      m_nCaptionHeight(20),
      m_bInModal(FALSE),
      m_nMaxButton(0),
      m_bUseTitleMax(FALSE),
      m_hAnomalyRgn(nullptr),
      m_bOwnsAnomalyRgn(FALSE)
{
}

// Only a region that could not be cached is deleted here; a cached one has to outlive the dialog.
// The brush is still set at this point only if OnDestroy has not already removed it.
CQVDialog::~CQVDialog()
{
    if (m_hCtrlBrush != nullptr)
        ::DeleteObject(m_hCtrlBrush);
    if (m_bOwnsAnomalyRgn && m_hAnomalyRgn != nullptr)
        ::DeleteObject(m_hAnomalyRgn);
}

// OnCreate reads the section named here, so the name has to be set before the window is created.
// "Login" becomes the section "QVDLG_Login"; a name that is too long is cut to the buffer.
void CQVDialog::SetSkinName(LPCSTR pszName)
{
    if (pszName == nullptr)
    {
        m_szSkin[0] = '\0';
        return;
    }
    snprintf(m_szSkin, sizeof(m_szSkin), "QVDLG_%s", pszName);
    m_szSkin[sizeof(m_szSkin) - 1] = '\0';
}

void CQVDialog::GetSkinClientRect(LPRECT lpRect) const
{
    if (lpRect == nullptr)
        return;
    ::GetClientRect(m_hWnd, lpRect);
    if (!IsSkinned())
        return;
    // With the default border of 4 and caption of 20, a window of 300 by 200 leaves (4, 20, 296,
    // 196) for the contents. Without a caption the top moves up to 4.
    lpRect->left += m_nBorderWidth;
    lpRect->right -= m_nBorderWidth;
    lpRect->bottom -= m_nBorderWidth;
    lpRect->top += m_bShowCaption ? m_nCaptionHeight : m_nBorderWidth;
}

INT_PTR CQVDialog::DoModal()
{
    // OnCopyData reads this flag to bring a modal dialog back whatever its earlier visibility was.
    m_bInModal = TRUE;
    INT_PTR nResult = CDialog::DoModal();
    m_bInModal = FALSE;
    return nResult;
}

BOOL CQVDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CDialog::OnCommand(wParam, lParam);
}

// Builds the region for the current window size. The caller receives a new handle, or null when a
// shaped frame has no source region; passing null to SetWindowRgn removes the shaping.
HRGN CQVDialog::CreateWindowRegion()
{
    CRect rc;
    GetWindowRect(&rc);
    const int W = rc.Width(), H = rc.Height();
    if (!m_bAnomalyFrame)
        return ::CreateRectRgn(0, 0, W, H);
    if (m_hAnomalyRgn == nullptr)
        return nullptr;
    const int w = m_sizeCorner.cx, h = m_sizeCorner.cy;
    SIZE sizeBack = {0, 0};
    m_bmpBack.GetSize(&sizeBack);
    // The four corner thirds of the picture's region, moved to the window's corners.
    struct Piece { int sx, sy, dx, dy; } pieces[4] = {
        {0, 0, 0, 0},
        {sizeBack.cx - w, 0, W - w + 1, 0},
        {0, sizeBack.cy - h, 0, H - h},
        {sizeBack.cx - w, sizeBack.cy - h, W - w + 1, H - h},
    };
    // CombineRgn needs an existing region as its target, so both start out empty.
    HRGN hResult = ::CreateRectRgn(0, 0, 0, 0);
    HRGN hPiece = ::CreateRectRgn(0, 0, 0, 0);
    for (const Piece& p : pieces)
    {
        // Each corner is cut into hPiece and moved there, which leaves the shared source region
        // untouched. For a 90 by 60 picture the corner is 30 by 20; in a window 200 high the lower
        // left piece moves down from y 40 to y 180.
        HRGN hCut = ::CreateRectRgn(p.sx, p.sy, p.sx + w, p.sy + h);
        ::CombineRgn(hPiece, m_hAnomalyRgn, hCut, RGN_AND);
        ::OffsetRgn(hPiece, p.dx - p.sx, p.dy - p.sy);
        ::CombineRgn(hResult, hResult, hPiece, RGN_OR);
        ::DeleteObject(hCut);
    }
    // The middle bands: the rectangles (8, 0, W - 16, H) and (0, 8, W, H - 16).
    HRGN hBand = ::CreateRectRgn(8, 0, W - 16, H);
    ::CombineRgn(hResult, hResult, hBand, RGN_OR);
    ::DeleteObject(hBand);
    hBand = ::CreateRectRgn(0, 8, W, H - 16);
    ::CombineRgn(hResult, hResult, hBand, RGN_OR);
    ::DeleteObject(hBand);
    ::DeleteObject(hPiece);
    return hResult;
}

void CQVDialog::OnBeforeSkinPaint(CDC*)
{
}

void CQVDialog::OnAfterSkinPaint(CDC*)
{
}

// Returns the result for OnCreate: 0 lets the creation of the window go on, -1 makes it fail. The
// settings are read in an order that later steps need: the pictures give the corner size and the
// region, and the buttons must exist before they are laid out.
int CQVDialog::ReadSkin(int nWindowWidth)
{
    LPCSTR pszOwn = m_szSkin;
    CString strBackName;
    if (IsThemeLibraryMode())
    {
        POINT pair = ReadPairOwnFirst(pszOwn, "backgrdbmp");
        POINT pairNA = ReadPairOwnFirst(pszOwn, "backgrdbmpNA");
        HBITMAP hBack = pair.x != 0 ? LoadPictureResource(theThemeSettings.hThemeRes, pair.x, pair.y) : nullptr;
        HBITMAP hBackNA = pairNA.x != 0 ? LoadPictureResource(theThemeSettings.hThemeRes, pairNA.x, pairNA.y) : nullptr;
        // Both pictures are required in library mode, so when one is missing the other is deleted
        // here before it could be attached to a member.
        if (hBack == nullptr || hBackNA == nullptr)
        {
            if (hBack != nullptr)
                ::DeleteObject(hBack);
            if (hBackNA != nullptr)
                ::DeleteObject(hBackNA);
            theLog.WriteLine("[CQVDialog::OnCreate] background of %s missing in the theme library", pszOwn);
            return 0;
        }
        m_bmpBack.Attach(hBack);
        m_bmpBackNA.Attach(hBackNA);
        // A library picture is keyed by its id and kind.
        strBackName.Format("#%ld,%ld", (long)pair.x, (long)pair.y);
    }
    else
    {
        // The file name serves also as the key of the region cache, so dialogs that use the same
        // background share one region.
        strBackName = ReadTextOwnFirst(pszOwn, "backgrdbmp", "dialogBK.jpg");
        CString strBackNA = ReadTextOwnFirst(pszOwn, "backgrdbmpNA", "dialogBKNA.jpg");
        if (!m_bmpBack.LoadFromFile(CString(theThemeSettings.szThemeFolder) + strBackName))
        {
            theLog.WriteLine("[CQVDialog::OnCreate] load background %s failed", strBackName.GetString());
            return -1;
        }
        // A failure here is tolerated: PaintSkin uses the active background when there is no
        // inactive one.
        m_bmpBackNA.LoadFromFile(CString(theThemeSettings.szThemeFolder) + strBackNA);
    }

    SIZE sizeBack = {0, 0};
    m_bmpBack.GetSize(&sizeBack);
    // The picture is treated as a grid of three by three; CreateWindowRegion takes these thirds as
    // the size of the corners.
    m_sizeCorner.cx = sizeBack.cx / 3;
    m_sizeCorner.cy = sizeBack.cy / 3;

    m_bAnomalyFrame = ReadInt(pszOwn, "AnomalyFrame", 1);
    // Read from the own section alone, unlike its neighbours: a Resize value in the shared section
    // has no effect.
    m_bResize = (BOOL)ThemeGetInt(pszOwn, "Resize", 0);
    m_bUseTitleMax = ReadInt(pszOwn, "usetitlemax", 0);

    if (m_bAnomalyFrame)
    {
        // Tracing a bitmap into a region is done once per background; later dialogs with the same
        // key find the result in the cache.
        m_hAnomalyRgn = FindCachedSkinRegion(strBackName);
        if (m_hAnomalyRgn == nullptr)
        {
            m_hAnomalyRgn = CreateRegionFromBitmap((HBITMAP)m_bmpBack.GetSafeHandle(), 0, 0);
            // A region that cannot be cached (name too long, no memory) belongs to this dialog.
            if (m_hAnomalyRgn != nullptr && !AddCachedSkinRegion(strBackName, m_hAnomalyRgn))
                m_bOwnsAnomalyRgn = TRUE;
        }
    }

    m_hCtrlBrush = ::CreateSolidBrush(ReadColor(pszOwn, "ctrlcolor", RGB(128, 128, 128)));
    m_crCtrlText = ReadColor(pszOwn, "ctrltextcolor", RGB(255, 255, 255));
    m_nBorderWidth = ReadInt(pszOwn, "BorderWidth", 4);
    m_nCaptionHeight = ReadInt(pszOwn, "CaptionHeight", 20);

    switch (ReadInt(pszOwn, "titlealign", 1))
    {
    case 1: m_nTitleAlign = 4; break;
    case 2: m_nTitleAlign = 1; break;
    case 3: m_nTitleAlign = 6; break;
    default: break;
    }

    CString strTitle = ReadTextOwnFirst(pszOwn, "title", "");
    // Without a title in the theme the caption from the dialog template stays.
    if (!strTitle.IsEmpty())
        SetWindowText(strTitle);

    CString strFace;
    strFace.LoadString(kTitleFontString);
    CString strFont = ReadTextOwnFirst(pszOwn, "titlefont", "");
    if (!strFont.IsEmpty())
        strFace = strFont;
    // The font object must be empty before CreateFont attaches a new handle to it.
    m_fontTitle.DeleteObject();
    m_fontTitle.CreateFont(12, 6, 0, 0, 500, FALSE, FALSE, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, strFace);

    m_crTitle = ReadColor(pszOwn, "titlecolor", RGB(255, 255, 255));

    m_sysButtons.SetOwner(this);
    // The maximize button is added before the close button. Its index is taken right after it was
    // added, while it is still the last one.
    if (m_bUseTitleMax && m_sysButtons.AddButton(ID_QVDLG_MAXIMIZE, pszOwn, "titlemax", HTMAXBUTTON))
    {
        m_nMaxButton = m_sysButtons.GetCount() - 1;
        if (IsThemeLibraryMode())
        {
            POINT pair = {0, 0};
            ReadIniPair(kDefaultSection, "titlerestore", pair, ThemeFile());
            HBITMAP hRestore = pair.x != 0 ? LoadPictureResource(theThemeSettings.hThemeRes, pair.x, pair.y) : nullptr;
            // Without its restore picture the maximize button keeps its own; the close button and
            // the layout still follow (a dialog is never made without its close button).
            if (hRestore == nullptr)
                theLog.WriteLine("[CQVDialog::OnCreate] restore picture %ld,%ld of %s missing", (long)pair.x,
                                 (long)pair.y, pszOwn);
            else
                m_sysButtons.SetAltImage(hRestore, m_nMaxButton);
        }
        else
        {
            CString strRestore = ReadText(kDefaultSection, "titlerestore");
            // Only the part after the first comma names the picture: "1, restore.bmp" gives
            // "restore.bmp". A value without a comma is used whole.
            int nComma = strRestore.Find(',');
            if (nComma >= 0)
            {
                strRestore = strRestore.Mid(nComma + 1);
                strRestore.TrimLeft();
            }
            if (!strRestore.IsEmpty())
                m_sysButtons.LoadAltImage(CString(theThemeSettings.szThemeFolder) + strRestore, m_nMaxButton);
        }
    }
    // The close button is mandatory; without it the creation of the dialog fails.
    if (!m_sysButtons.AddButton(ID_QVDLG_CLOSE, pszOwn, "titleclose", HTCLOSE))
    {
        theLog.WriteLine("[CQVDialog::OnCreate] close button of %s missing", pszOwn);
        return -1;
    }
    LayoutButtons(nWindowWidth);
    ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, kSkinnedUserData);
    return 0;
}

void CQVDialog::LayoutButtons(int nWindowWidth)
{
    int nRight = ReadInt(m_szSkin, "SysBtnRight", 6);
    int nTop = ReadInt(m_szSkin, "SysBtnTop", 3);
    // The first layout at the origin serves only to measure the row of buttons. In a window 300
    // wide, a row of 40 with a right margin of 6 is then placed at x = 300 - 40 - 6 = 254.
    m_sysButtons.LayoutAt(0, 0);
    CRect rcButtons;
    m_sysButtons.GetBoundingRect(&rcButtons);
    m_sysButtons.LayoutAt(nWindowWidth - rcButtons.Width() - nRight, nTop);
}

int CQVDialog::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!IsSkinned())
        return 0;
    return ReadSkin(lpCreateStruct->cx);
}

// Runs on moves as well as on size changes, which the hit rectangles need because they are kept in
// screen coordinates.
void CQVDialog::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CDialog::OnWindowPosChanged(lpwndpos);
    if (!IsSkinned())
        return;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    const int cx = rcWindow.Width(), cy = rcWindow.Height();
    const int B = m_nBorderWidth, Hc = m_nCaptionHeight;
    // Each corner is an L made of two strips, one along each edge and 20 pixels long. With a
    // border of 4 in a 300 by 200 window, the lower right corner is (296, 180, 300, 200) together
    // with (280, 196, 300, 200).
    m_rcHit[HT_TOPLEFT_A].SetRect(0, 0, B, 20);
    m_rcHit[HT_TOPLEFT_B].SetRect(0, 0, 20, B);
    m_rcHit[HT_BOTTOMLEFT_A].SetRect(0, cy - 20, B, cy);
    m_rcHit[HT_BOTTOMLEFT_B].SetRect(0, cy - B, 20, cy);
    m_rcHit[HT_TOPRIGHT_A].SetRect(cx - B, 0, cx, 20);
    m_rcHit[HT_TOPRIGHT_B].SetRect(cx - 20, 0, cx, B);
    m_rcHit[HT_BOTTOMRIGHT_A].SetRect(cx - B, cy - 20, cx, cy);
    m_rcHit[HT_BOTTOMRIGHT_B].SetRect(cx - 20, cy - B, cx, cy);
    m_rcHit[HT_LEFT].SetRect(0, 0, B, cy);
    m_rcHit[HT_RIGHT].SetRect(cx - B, 0, cx, cy);
    m_rcHit[HT_TOP].SetRect(0, 0, cx, 4);
    m_rcHit[HT_BOTTOM].SetRect(0, cy - B, cx, cy);
    m_rcHit[HT_CAPTION].SetRect(0, 0, cx, Hc);
    m_rcHit[HT_ICON].SetRect(B, B, B + 16, B + 16);
    // The client area is the whole window: client coordinates are window coordinates.
    for (CRect& rc : m_rcHit)
        ClientToScreen(&rc);
}

// The order decides between overlapping areas: corners, edges, title buttons, caption. Resize
// areas take part only while the dialog is resizable and not maximized.
LRESULT CQVDialog::OnNcHitTest(CPoint point)
{
    if (!IsSkinned())
        return CDialog::OnNcHitTest(point);
    if (m_bResize && !IsZoomed())
    {
        static const struct { int nFirst, nSecond; LRESULT lHit; } corners[] = {
            {HT_TOPLEFT_A, HT_TOPLEFT_B, HTTOPLEFT},
            {HT_BOTTOMLEFT_A, HT_BOTTOMLEFT_B, HTBOTTOMLEFT},
            {HT_TOPRIGHT_A, HT_TOPRIGHT_B, HTTOPRIGHT},
            {HT_BOTTOMRIGHT_A, HT_BOTTOMRIGHT_B, HTBOTTOMRIGHT},
        };
        // Corners go before edges because the edge strips run the full length of the window. With
        // the window at the screen origin and a border of 4, the point (2, 10) is the top left
        // corner and (2, 100) the left edge.
        for (const auto& c : corners)
            if (m_rcHit[c.nFirst].PtInRect(point) || m_rcHit[c.nSecond].PtInRect(point))
                return c.lHit;
        static const struct { int nRect; LRESULT lHit; } edges[] = {
            {HT_LEFT, HTLEFT}, {HT_RIGHT, HTRIGHT}, {HT_TOP, HTTOP}, {HT_BOTTOM, HTBOTTOM}, {HT_ICON, HTSYSMENU},
        };
        for (const auto& e : edges)
            if (m_rcHit[e.nRect].PtInRect(point))
                return e.lHit;
    }
    CPoint ptClient = point;
    ScreenToClient(&ptClient);
    int nHit = m_sysButtons.HitTest(ptClient);
    // -2 is the answer for a point outside the buttons; other values are hit codes and are passed
    // on to Windows.
    if (nHit != -2)
        return nHit;
    if (m_rcHit[HT_CAPTION].PtInRect(point))
        return HTCAPTION;
    return CDialog::OnNcHitTest(point);
}

// Leaving the proposed rectangle unchanged makes the client area as large as the window. The
// painting and the hit rectangles rely on this.
void CQVDialog::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    if (!IsSkinned())
        CDialog::OnNcCalcSize(bCalcValidRects, lpncsp);
}

void CQVDialog::OnNcPaint()
{
    if (!IsSkinned())
        CDialog::OnNcPaint();
}

BOOL CQVDialog::OnEraseBkgnd(CDC* pDC)
{
    if (!IsSkinned())
        return CDialog::OnEraseBkgnd(pDC);
    // Claims the background as erased, since PaintSkin draws over the whole client area; erasing
    // it first would flicker.
    return TRUE;
}

// Title buttons lie inside the client area, yet their mouse events arrive as non-client messages
// because OnNcHitTest reports non-client codes for them. The buttons work in client coordinates,
// so the screen point is converted first.
void CQVDialog::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    if (IsSkinned())
    {
        CPoint ptClient = point;
        ScreenToClient(&ptClient);
        if (m_sysButtons.OnMouseMove(ptClient))
            return;
    }
    CDialog::OnNcMouseMove(nHitTest, point);
}

void CQVDialog::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (IsSkinned())
    {
        CPoint ptClient = point;
        ScreenToClient(&ptClient);
        // The buttons are asked before the caption, because they lie within its strip and a press
        // on them must not start a drag.
        if (m_sysButtons.OnButtonDown(ptClient))
            return;
        if (IsZoomed() && m_rcHit[HT_CAPTION].PtInRect(point))
        {
            // A maximized dialog is not dragged by its caption.
            SetActiveWindow();
            return;
        }
    }
    CDialog::OnNcLButtonDown(nHitTest, point);
}

void CQVDialog::OnNcLButtonUp(UINT nHitTest, CPoint point)
{
    if (IsSkinned())
    {
        CPoint ptClient = point;
        ScreenToClient(&ptClient);
        if (m_sysButtons.OnButtonUp(ptClient))
            return;
    }
    CDialog::OnNcLButtonUp(nHitTest, point);
}

void CQVDialog::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (IsSkinned() && m_bUseTitleMax && nHitTest == HTCAPTION)
    {
        ToggleMaximize(FALSE);
        return;
    }
    CDialog::OnNcLButtonDblClk(nHitTest, point);
}

// Switches between maximized and restored with the system's window animation turned off for the
// moment of the change. The animation setting belongs to the whole desktop, so it is saved first
// and put back at the end; an early return in between would leave it off for every program.
void CQVDialog::ToggleMaximize(BOOL bFromCommand)
{
    if (!m_bUseTitleMax)
        return;
    ANIMATIONINFO anim = {sizeof(ANIMATIONINFO), 0};
    ::SystemParametersInfoA(SPI_GETANIMATION, sizeof(anim), &anim, 0);
    ANIMATIONINFO animOff = {sizeof(ANIMATIONINFO), 0};
    ::SystemParametersInfoA(SPI_SETANIMATION, sizeof(animOff), &animOff, 0);
    BOOL bWasZoomed = IsZoomed();
    int nCmdShow = bWasZoomed ? SW_RESTORE : SW_MAXIMIZE;
    if (AfxGetApp() != nullptr)
        AfxGetApp()->m_nCmdShow = nCmdShow;
    // The size change reaches OnSize before this call returns, and OnSize sets the button's
    // picture from the new state.
    ShowWindow(nCmdShow);
    if (bFromCommand && !bWasZoomed)
        m_sysButtons.SetUseAlt(TRUE, m_nMaxButton);
    ::SystemParametersInfoA(SPI_SETANIMATION, sizeof(anim), &anim, 0);
}

void CQVDialog::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    if (!IsSkinned())
    {
        CDialog::OnGetMinMaxInfo(lpMMI);
        return;
    }
    RECT rcWork;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    int nScreenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    lpMMI->ptMaxSize.x = rcWork.right - rcWork.left;
    // The height stays one pixel below the screen's even when the work area fills it: on a screen
    // 1080 high the limit is 1079, while a work area of 1040 is used as it is.
    lpMMI->ptMaxSize.y = std::min((int)(rcWork.bottom - rcWork.top), nScreenHeight - 1);
    lpMMI->ptMaxPosition.x = rcWork.left;
    lpMMI->ptMaxPosition.y = rcWork.top;
    lpMMI->ptMinTrackSize.x = 0;
    lpMMI->ptMinTrackSize.y = 0;
}

void CQVDialog::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (!IsSkinned())
        return;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    LayoutButtons(rcWindow.Width());
    // After a successful SetWindowRgn the system owns the region, so it must not be deleted here.
    // A new one is built for each size.
    HRGN hRgn = CreateWindowRegion();
    ::SetWindowRgn(m_hWnd, hRgn, TRUE);
    if (m_bUseTitleMax)
        m_sysButtons.SetUseAlt(IsZoomed(), m_nMaxButton);
    Invalidate();
}

// Draws in layers: the first hook, the background inside the buttons' BeginPaint and EndPaint
// pair, the title, then the second hook. A derived class can therefore paint on top of the
// finished skin.
void CQVDialog::PaintSkin(CDC* pDC)
{
    OnBeforeSkinPaint(pDC);
    m_sysButtons.BeginPaint(pDC);
    CRect rcClient;
    GetClientRect(&rcClient);
    // GetActiveWindow looks only at windows of the calling thread, so the active picture
    // disappears when another program comes to the front.
    BOOL bActive = ::GetActiveWindow() == m_hWnd;
    CQVBitmap& bmp = !bActive && m_bmpBackNA.GetSafeHandle() != nullptr ? m_bmpBackNA : m_bmpBack;
    bmp.DrawNinePart(pDC, &rcClient, 0, TRUE);
    m_sysButtons.EndPaint(pDC);
    if (m_bShowCaption)
    {
        CString strTitle;
        GetWindowText(strTitle);
        CFont* pOldFont = m_fontTitle.GetSafeHandle() != nullptr ? pDC->SelectObject(&m_fontTitle) : nullptr;
        CSize sizeText = pDC->GetTextExtent(strTitle);
        int nOldMode = pDC->SetBkMode(TRANSPARENT);
        COLORREF crOld = pDC->SetTextColor(m_crTitle);
        // Centred in both directions and raised by one pixel: a text 60 wide and 12 high in a
        // window 300 wide with a caption of 20 starts at (120, 3).
        pDC->TextOut((rcClient.Width() - sizeText.cx) / 2, (m_nCaptionHeight - sizeText.cy) / 2 - 1, strTitle);
        pDC->SetTextColor(crOld);
        pDC->SetBkMode(nOldMode);
        if (pOldFont != nullptr)
            pDC->SelectObject(pOldFont);
    }
    OnAfterSkinPaint(pDC);
}

void CQVDialog::OnPaint()
{
    if (!IsSkinned())
    {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    PaintSkin(&dc);
}

void CQVDialog::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    if (IsSkinned())
    {
        // Invalidated areas are painted later, when PaintSkin picks the active or inactive
        // background anew. The rectangles are copied because the conversion to client coordinates
        // must not alter the stored screen values.
        for (int i : {(int)HT_LEFT, (int)HT_RIGHT, (int)HT_CAPTION})
        {
            CRect rc = m_rcHit[i];
            ScreenToClient(&rc);
            InvalidateRect(&rc, TRUE);
        }
    }
    CDialog::OnActivate(nState, pWndOther, bMinimized);
}

// The base handler runs first and its brush is kept for dialogs without a skin. The returned brush
// stays the property of the dialog; Windows does not delete it.
HBRUSH CQVDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (!IsSkinned())
        return hbr;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_crCtrlText);
    // Edits are left unpainted: the skin shows through them.
    if (nCtlColor == CTLCOLOR_EDIT)
        return (HBRUSH)::GetStockObject(NULL_BRUSH);
    return m_hCtrlBrush;
}

BOOL CQVDialog::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct)
{
    if (!IsSkinned() || pCopyDataStruct == nullptr)
        return CDialog::OnCopyData(pWnd, pCopyDataStruct);
    ULONG_PTR dwData = pCopyDataStruct->dwData;
    // The upper bits identify the message and the low byte selects the action. Other data is
    // answered with FALSE without reaching the base class.
    if ((dwData & 0xFFFFFF00u) != QVDLG_COPYDATA_HIDE)
        return FALSE;
    switch (dwData & 0xFF)
    {
    case 0:
        // The visibility is noted before hiding, so that the later show request does not bring up
        // a dialog that was hidden already.
        m_bWasVisible = IsWindowVisible();
        ShowWindow(SW_HIDE);
        break;
    case 1:
        // A modal dialog is shown in any case: its owner is disabled while it runs, and with the
        // dialog hidden the user could not go on.
        if (m_bWasVisible || m_bInModal)
            ShowWindow(SW_SHOW);
        break;
    default:
        break;
    }
    return TRUE;
}

void CQVDialog::OnDestroy()
{
    if (m_hCtrlBrush != nullptr)
    {
        ::DeleteObject(m_hCtrlBrush);
        // Cleared so that the destructor does not delete the same brush a second time.
        m_hCtrlBrush = nullptr;
    }
    m_fontTitle.DeleteObject();
    CDialog::OnDestroy();
}

void CQVDialog::OnCloseButton()
{
    // Posted and not sent, so the button's own command handling is finished before the dialog
    // starts to close.
    PostMessage(WM_CLOSE);
}

void CQVDialog::OnMaximizeButton()
{
    ToggleMaximize(TRUE);
}

// Draws an etched frame with a caption at the place of a dialog control, using that control's text
// and font. Does nothing when the control does not exist.
void CQVDialog::DrawGroupFrame(CDC* pDC, int nCtrlId, COLORREF crText, COLORREF crDark, COLORREF crLight)
{
    CWnd* pCtrl = GetDlgItem(nCtrlId);
    if (pDC == nullptr || pCtrl == nullptr)
        return;
    CRect rc;
    pCtrl->GetWindowRect(&rc);
    ScreenToClient(&rc);
    CString strText;
    pCtrl->GetWindowText(strText);
    CFont* pFont = pCtrl->GetFont();
    CFont* pOldFont = pFont != nullptr ? pDC->SelectObject(pFont) : nullptr;
    // Measured with the control's font already selected, because this width sets the gap in the
    // frame's top line.
    int nTextWidth = pDC->GetTextExtent(strText).cx;
    auto frame = [&](COLORREF cr, int d) {
        CPen pen(PS_SOLID, 1, cr);
        CPen* pOldPen = pDC->SelectObject(&pen);
        // The top line lies 5 pixels below the control's edge and is left open from l + 10 for the
        // width of the text. The second pass, shifted by one pixel in the light colour, gives the
        // etched look.
        int l = rc.left + d, t = rc.top + 5 + d, r = rc.right - 1 + d, b = rc.bottom - 1 + d;
        pDC->MoveTo(l + 10, t);
        pDC->LineTo(l, t);
        pDC->LineTo(l, b);
        pDC->LineTo(r, b);
        pDC->LineTo(r, t);
        pDC->LineTo(l + 10 + nTextWidth, t);
        // The pen has to leave the device context before it is destroyed at the end of this
        // lambda.
        pDC->SelectObject(pOldPen);
    };
    frame(crDark, 0);
    frame(crLight, 1);
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF crOld = pDC->SetTextColor(crText);
    // The rectangle runs from 5 above the control's top to 15 below it, so its middle falls on the
    // frame line at top + 5. It is only 30 wide; DT_NOCLIP lets a longer text run on to the right.
    CRect rcText(rc.left + 10, rc.top - 5, rc.left + 40, rc.top + 15);
    pDC->DrawText(strText, &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    if (pOldFont != nullptr)
        pDC->SelectObject(pOldFont);
}
