/*
 * Paints a whole tab control on WM_PAINT and leaves the pane, the tabs and their frames to virtual
 * hooks that are empty here, so on its own this base shows only a flat fill. Theme values sit in
 * statics shared by all tab controls; a control copies them when it is built and again in
 * ApplyTheme. The spin that Windows adds when the tabs do not fit is searched for among the
 * children at subclassing and on each resize until it is found, and only then can it get its
 * pictures.
 */
#include "ODTabCtrl.h"

#include "LogFile.h"

#include "ODCtrl.h"

namespace {

const char* const kColorKeys[ODTAB_COLOR_COUNT] = {"ColorBorder", "ColorSelTab", "ColorBackTab", "ColorTabText",
                                                   "ColorBackTabText"};
// COLORREF keeps blue in the high byte: 0x143057 is red 0x57, green 0x30, blue 0x14.
COLORREF s_colors[ODTAB_COLOR_COUNT] = {0x143057, 0xDCF3FF, 0xB5D1E2, 0, 0};
int s_nDefBkImage = 0;
// FlipLeftOut, FlipLeftIn, FlipRightOut, FlipRightIn, FlipTopOut, FlipTopIn, FlipBottomOut, FlipBottomIn.
const char* const kFlipKeys[8] = {"FlipLeftOutImage",  "FlipLeftInImage",  "FlipRightOutImage",  "FlipRightInImage",
                                  "FlipTopOutImage",   "FlipTopInImage",   "FlipBottomOutImage", "FlipBottomInImage"};
// Same order as kFlipKeys: out and in alternate, the left and right pairs first, then top and
// bottom. ApplyTheme computes its index from this order.
int s_nFlipImages[8] = {};

}  // namespace

BEGIN_MESSAGE_MAP(CODTabCtrl, CTabCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CODTabCtrl::CODTabCtrl(int nTabStyle) : m_nTabStyle(0), m_nHot(-1), m_nBkImageId(s_nDefBkImage), m_logFont()
{
    // A style outside 0-2 leaves style 0. There is no window yet, so PreSubclassWindow applies the
    // matching window style later.
    if (nTabStyle >= 0 && nTabStyle <= 2)
        m_nTabStyle = nTabStyle;
    for (int i = 0; i < ODTAB_COLOR_COUNT; ++i)
        m_colors[i] = s_colors[i];
    ::GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(m_logFont), &m_logFont);
    LoadBackground();
}

CODTabCtrl::~CODTabCtrl()
{
}

void CODTabCtrl::LoadThemeSettings()
{
    // The current value is passed as the default, so a key that a new theme lacks keeps what was
    // there before.
    for (int i = 0; i < ODTAB_COLOR_COUNT; ++i)
        s_colors[i] = ODCtrlGetThemeColor("ODTabCtrl", kColorKeys[i], s_colors[i]);
    s_nDefBkImage = ODCtrlGetThemeInt("ODTabCtrl", "DefBkImage", s_nDefBkImage);
    for (int i = 0; i < 8; ++i)
        s_nFlipImages[i] = ODCtrlGetThemeInt("ODTabCtrl", kFlipKeys[i], s_nFlipImages[i]);
}

void CODTabCtrl::LoadBackground()
{
    // Cleared first, so that id 0 or a failed load leaves no picture from the previous theme.
    m_imgBackground.Clear();
    if (!m_nBkImageId)
        return;
    HBITMAP hBitmap = ODCtrlLoadThemeImage(m_nBkImageId, "QVImage");
    if (!hBitmap)
        return;
    CBitmap bitmap;
    // The CBitmap owns the handle from here and deletes it when the function returns.
    bitmap.Attach(hBitmap);
    m_imgBackground.LoadFromBitmap(&bitmap, -1, 2, 2, 1, 0, FALSE);
}

void CODTabCtrl::ApplyTheme()
{
    // Colours given through SetColor are replaced too, because no flag records them.
    for (int i = 0; i < ODTAB_COLOR_COUNT; ++i)
        m_colors[i] = s_colors[i];
    m_nBkImageId = s_nDefBkImage;
    LoadBackground();
    if (!m_spin.GetSafeHwnd())
        return;
    const BOOL bVertical = GetSafeHwnd() && (GetStyle() & TCS_VERTICAL);
    // Vertical tabs use the top and bottom pictures at 4-7, horizontal ones the left and right
    // pictures at 0-3. For a vertical control and button 1, nOut is entry 6 and nIn entry 7.
    const int nFirst = bVertical ? 4 : 0;
    for (int i = 0; i < 2; ++i) {
        CODButton* pButton = m_spin.GetButton(i);
        int nOut = s_nFlipImages[nFirst + 2 * i], nIn = s_nFlipImages[nFirst + 2 * i + 1];
        // The pictures come from the theme (its package or resource library).
        HBITMAP hOut = nOut ? ODCtrlLoadThemeImage(nOut, "QVIMAGE") : nullptr;
        HBITMAP hIn = nIn ? ODCtrlLoadThemeImage(nIn, "QVIMAGE") : nullptr;
        // A button needs both pictures. Ids that are both 0 mean the theme names none, which is
        // not logged.
        if (hOut && hIn)
            pButton->SetBitmaps(TRUE, hOut, (COLORREF)-1, hIn, (COLORREF)-1);
        else if (nOut || nIn)
            theLog.WriteLine("[CODTabCtrl::ApplyTheme] a spin picture is missing from the theme");
        // One picture may have loaded without the other, so each handle is deleted on its own.
        if (hOut)
            DeleteObject(hOut);
        if (hIn)
            DeleteObject(hIn);
        pButton->SetWindowText("");
    }
}

int CODTabCtrl::SetTabStyle(int nStyle)
{
    if (nStyle < 0 || nStyle > 2)
        return 0;
    m_nTabStyle = nStyle;
    // Without a window the style is only remembered until PreSubclassWindow.
    if (GetSafeHwnd()) {
        if (nStyle == 0)
            ModifyStyle(TCS_OWNERDRAWFIXED, 0);
        else
            ModifyStyle(0, TCS_OWNERDRAWFIXED);
        Invalidate();
    }
    return 1;
}

COLORREF CODTabCtrl::SetColor(int nIndex, COLORREF color)
{
    if (nIndex < 0 || nIndex >= ODTAB_COLOR_COUNT)
        return (COLORREF)-1;
    COLORREF old = m_colors[nIndex];
    m_colors[nIndex] = color;
    if (GetSafeHwnd())
        Invalidate();
    return old;
}

COLORREF CODTabCtrl::GetColor(int nIndex) const
{
    return nIndex >= 0 && nIndex < ODTAB_COLOR_COUNT ? m_colors[nIndex] : (COLORREF)-1;
}

void CODTabCtrl::SetHotItem(int nIndex)
{
    m_nHot = nIndex;
    if (GetSafeHwnd())
        Invalidate();
}

void CODTabCtrl::SetFont(const LOGFONTA* pFont, BOOL bRepaint)
{
    // A null font keeps the current one. DrawControl builds its font from m_logFont at each paint,
    // so a change shows at the next repaint.
    if (pFont)
        m_logFont = *pFont;
    if (bRepaint && GetSafeHwnd())
        Invalidate();
}

void CODTabCtrl::GetFont(LOGFONTA* pFont) const
{
    if (pFont)
        *pFont = m_logFont;
}

void CODTabCtrl::DrawItem(LPDRAWITEMSTRUCT)
{
}

// Called once per paint, before the tabs: rcItem is the pane, and itemID and itemState are both 0.
void CODTabCtrl::DrawMainBorder(LPDRAWITEMSTRUCT)
{
}

void CODTabCtrl::DrawItemBorder(LPDRAWITEMSTRUCT)
{
}

COLORREF CODTabCtrl::GetTabColor(BOOL)
{
    return GetSysColor(COLOR_3DFACE);
}

COLORREF CODTabCtrl::GetTabTextColor(BOOL)
{
    return GetSysColor(COLOR_WINDOWTEXT);
}

void CODTabCtrl::PreSubclassWindow()
{
    CTabCtrl::PreSubclassWindow();
    if (m_nTabStyle != 0)
        ModifyStyle(0, TCS_OWNERDRAWFIXED);
    AttachSpin();
    ODSetWindowProperties(m_hWnd, "ODTabCtrl", ODCLASS_TABCTRL);
}

void CODTabCtrl::AttachSpin()
{
    // Makes repeated calls from OnSize cheap and keeps the spin from being subclassed twice.
    if (m_spin.GetSafeHwnd())
        return;
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        char szClass[32] = "";
        GetClassNameA(hChild, szClass, sizeof(szClass));
        if (lstrcmpiA(szClass, "msctls_updown32") == 0) {
            m_spin.SubclassWindow(hChild);
            // The earlier ApplyTheme calls stopped short of the buttons while the spin had no
            // window, so they are dressed now.
            ApplyTheme();
            return;
        }
    }
}

void CODTabCtrl::OnSize(UINT nType, int cx, int cy)
{
    // The base goes first, since the control may create its spin while it handles the new size.
    CTabCtrl::OnSize(nType, cx, cy);
    AttachSpin();
}

LRESULT CODTabCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    ODOnThemeChange(this, message, &LoadThemeSettings, [this] { ApplyTheme(); });
    return CTabCtrl::DefWindowProc(message, wParam, lParam);
}

BOOL CODTabCtrl::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased to avoid flicker; DrawControl fills the whole client area
    // itself.
    return TRUE;
}

void CODTabCtrl::OnPaint()
{
    CPaintDC dc(this);
    DrawControl(&dc);
}

void CODTabCtrl::DrawControl(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    pDC->FillSolidRect(&rcClient, m_colors[ODTAB_BACKTAB]);
    LOGFONTA lf = m_logFont;
    const BOOL bVertical = (GetStyle() & TCS_VERTICAL) != 0;
    UINT nOldAlign = pDC->GetTextAlign();
    // Escapement counts tenths of a degree, so 900 turns the text by 90 degrees to run upwards.
    // With TA_RIGHT the hooks' reference point is the end of the text.
    if (bVertical) {
        lf.lfEscapement = 900;
        pDC->SetTextAlign(TA_RIGHT);
    }
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOldFont = pDC->SelectObject(&font);

    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_TAB;
    dis.CtlID = (UINT)GetDlgCtrlID();
    dis.hwndItem = m_hWnd;
    dis.hDC = pDC->GetSafeHdc();
    CRect rcPane = rcClient;
    AdjustRect(FALSE, &rcPane);
    // Extends the pane 2 pixels upwards: a display area that starts at 24 is passed on as 22.
    rcPane.top -= 2;
    dis.rcItem = rcPane;
    DrawMainBorder(&dis);
    const int nCount = GetItemCount();
    if (nCount > 0) {
        const int nSel = GetCurSel();
        // The selected tab is drawn last so that it lies over its neighbours. With four tabs and
        // tab 1 selected the order is 3, 2, 0, 1.
        for (int i = nCount - 1; i >= 0; --i) {
            if (i == nSel)
                continue;
            dis.itemID = (UINT)i;
            dis.itemState = 0;
            GetItemRect(i, &dis.rcItem);
            DrawItem(&dis);
            DrawItemBorder(&dis);
        }
        if (nSel >= 0) {
            dis.itemID = (UINT)nSel;
            dis.itemState = ODS_SELECTED;
            GetItemRect(nSel, &dis.rcItem);
            DrawItem(&dis);
            DrawItemBorder(&dis);
        }
    }
    // The local font must leave the DC before its destructor deletes it.
    pDC->SelectObject(pOldFont);
    pDC->SetTextAlign(nOldAlign);
}
