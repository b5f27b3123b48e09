/*
 * Hosts a web page in a skinned pop-up: Show creates the window, loads the frame pictures, shapes
 * the window from the corner ones, creates the browser control and connects an event sink.
 * Navigate needs all of that, so it comes after Show, and it makes the window visible if it is not
 * yet. Resizing comes back through OnSize to UpdateRegion, and a close from the page's script ends
 * in OnCancel like any other, which blanks the page before the frame class closes the dialog.
 */
#include "TipWnd.h"

#include <exdisp.h>

#include "BitmapToolkit.h"
#include "BrowserEventSink.h"
#include "LogFile.h"

namespace {

const char kCaption[] = "温馨提示";
const DISPID kDispNavigate = 104;

// The region of a corner picture keyed by its pixel (x, y); negative: the last column or row.
HRGN CornerRegion(HBITMAP hBitmap, int x, int y)
{
    int cx = 0, cy = 0;
    if (!GetBitmapSize(hBitmap, &cx, &cy))
        return nullptr;
    return BitmapToRegionByPixel(hBitmap, x < 0 ? cx - 1 : x, y < 0 ? cy - 1 : y);
}

}  // namespace

BEGIN_MESSAGE_MAP(CTipWnd, CSkinFrameDlg)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CTipWnd::CTipWnd(CWnd* pParent) : CSkinFrameDlg(IDD_QV_TIP, pParent), m_strCaption(kCaption), m_nWidth(0), m_nHeight(0), m_pSink(nullptr)
{
    m_bShowTitle = FALSE;
    m_fontCaption.CreateFont(12, 0, 0, 0, FW_BOLD, FALSE, FALSE, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "宋体");
}

CTipWnd::~CTipWnd()
{
    // The browser goes while its host window still exists, and the window goes here, before the
    // members its handlers use are destroyed.
    DestroyBrowser();
    if (m_hWnd != nullptr)
        DestroyWindow();
    FreeFramePictures();
}

BOOL CTipWnd::OnInitDialog()
{
    CSkinFrameDlg::OnInitDialog();
    return TRUE;
}

void CTipWnd::DoDataExchange(CDataExchange*)
{
}

BOOL CTipWnd::LoadSkin()
{
    FreeFramePictures();
    for (int i = 0; i < FRAME_PICTURES; i++)
    {
        // The resource numbers run in the order of the FRAME_ indices: picture 3 is 29667.
        LPCSTR pszName = MAKEINTRESOURCEA(IDB_QV_TIP_FRAME_FIRST + i);
        HINSTANCE hModule = AfxFindResourceHandle(pszName, (LPCSTR)RT_BITMAP);
        HBITMAP hBitmap = (HBITMAP)::LoadImageA(hModule, pszName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
        if (hBitmap == nullptr)
        {
            theLog.WriteLine("[CTipWnd::LoadSkin] frame picture %d missing", IDB_QV_TIP_FRAME_FIRST + i);
            return FALSE;
        }
        SetFramePicture(i, hBitmap);
    }
    return TRUE;
}

void CTipWnd::UpdateRegion()
{
    // WM_SIZE can arrive during Create, before LoadSkin has run; without the four corner pictures
    // the region is left alone.
    if (m_hWnd == nullptr || m_hPictures[FRAME_TOPLEFT] == nullptr || m_hPictures[FRAME_TOPRIGHT] == nullptr ||
        m_hPictures[FRAME_BOTTOMLEFT] == nullptr || m_hPictures[FRAME_BOTTOMRIGHT] == nullptr)
        return;
    CRect rc;
    GetWindowRect(&rc);
    const int W = rc.Width(), H = rc.Height();
    const SIZE* s = m_sizePictures;
    // hResult is not deleted here: after SetWindowRgn the region belongs to the system.
    HRGN hResult = ::CreateRectRgn(0, 0, W, H);
    // Each corner is first taken out as a whole rectangle, then its shaped part is added back.
    // With W 300 and a top right picture of 20 by 30 the cut is (280, 0)-(300, 30).
    const RECT cuts[4] = {
        {0, 0, s[FRAME_TOPLEFT].cx, s[FRAME_TOPLEFT].cy},
        {W - s[FRAME_TOPRIGHT].cx, 0, W, s[FRAME_TOPRIGHT].cy},
        {W - s[FRAME_BOTTOMRIGHT].cx, H - s[FRAME_BOTTOMRIGHT].cy, W, H},
        {0, H - s[FRAME_BOTTOMLEFT].cy, s[FRAME_BOTTOMLEFT].cx, H},
    };
    for (const RECT& cut : cuts)
    {
        HRGN hCut = ::CreateRectRgnIndirect(&cut);
        ::CombineRgn(hResult, hResult, hCut, RGN_DIFF);
        ::DeleteObject(hCut);
    }
    // The key pixel is the outermost one of each picture; bRight and bBottom push the region
    // against the far edges, so a region 18 wide in a window 300 wide moves right by 282.
    struct Corner { int nPicture, x, y; bool bRight, bBottom; } corners[4] = {
        {FRAME_TOPLEFT, 0, 0, false, false},
        {FRAME_TOPRIGHT, -1, 0, true, false},
        {FRAME_BOTTOMRIGHT, -1, -1, true, true},
        {FRAME_BOTTOMLEFT, 0, -1, false, true},
    };
    for (const Corner& c : corners)
    {
        HRGN hCorner = CornerRegion(m_hPictures[c.nPicture], c.x, c.y);
        if (hCorner == nullptr)
            continue;
        RECT rcBox;
        ::GetRgnBox(hCorner, &rcBox);
        ::OffsetRgn(hCorner, c.bRight ? W - (rcBox.right - rcBox.left) : 0, c.bBottom ? H - (rcBox.bottom - rcBox.top) : 0);
        ::CombineRgn(hResult, hResult, hCorner, RGN_OR);
        ::DeleteObject(hCorner);
    }
    ::SetWindowRgn(m_hWnd, hResult, TRUE);
}

void CTipWnd::DestroyBrowser()
{
    // The sink was given this window, so it is disconnected before the control goes; Release gives
    // up the reference held since new.
    if (m_pSink != nullptr) {
        m_pSink->Disconnect();
        m_pSink->Release();
        m_pSink = nullptr;
    }
    if (m_wndBrowser.GetSafeHwnd() != nullptr)
        m_wndBrowser.DestroyWindow();
}

BOOL CTipWnd::Show(int cx, int cy)
{
    DestroyBrowser();
    if (m_hWnd != nullptr)
        DestroyWindow();
    if (!Create(IDD_QV_TIP, nullptr))
    {
        theLog.WriteLine("[CTipWnd::Show] create dialog failed");
        return FALSE;
    }
    // After a failure from here on the window stays without a browser: Navigate then returns FALSE
    // and the next Show starts over.
    if (!LoadSkin())
        return FALSE;
    UpdateRegion();
    // The control starts with an empty rectangle; SetSize below needs it to exist and gives it its
    // size.
    if (!m_wndBrowser.CreateControl(CLSID_WebBrowser, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                                    IDC_QV_TIP_BROWSER))
    {
        theLog.WriteLine("[CTipWnd::Show] create web browser failed");
        return FALSE;
    }
    // The page's script closing its window closes the tip window.
    m_pSink = new CBrowserEventSink(this);
    m_pSink->Connect(m_wndBrowser.GetControlUnknown());
    SetSize(cx, cy);
    return TRUE;
}

void CTipWnd::SetSize(int cx, int cy)
{
    if (m_hWnd == nullptr || m_wndBrowser.GetSafeHwnd() == nullptr)
        return;
    // Stored before the resize, since DrawFrame lays out the caption with them.
    m_nWidth = cx;
    m_nHeight = cy;
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOACTIVATE);
    CWnd* pParent = m_pParentWnd != nullptr && m_pParentWnd->GetSafeHwnd() != nullptr ? m_pParentWnd : nullptr;
    CenterWindow(pParent != nullptr ? pParent : CWnd::GetDesktopWindow());
    const SIZE* s = m_sizePictures;
    // What the frame's edges leave: 400 by 300 with edges of 5, 30, 5 and 5 (left, top, right,
    // bottom) gives a browser of 390 by 265.
    m_rcBrowser.SetRect(s[FRAME_LEFT].cx, s[FRAME_TOP].cy, cx - s[FRAME_RIGHT].cx, cy - s[FRAME_BOTTOM].cy);
    m_wndBrowser.SetWindowPos(nullptr, 0, 0, m_rcBrowser.Width(), m_rcBrowser.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTipWnd::SetTitle(const CString& strTitle)
{
    if (strTitle.IsEmpty())
        return;
    m_strCaption = CString(kCaption) + " - " + strTitle;
    DrawFrame();
}

BOOL CTipWnd::Navigate(const CString& strUrl)
{
    if (m_hWnd == nullptr || m_wndBrowser.GetSafeHwnd() == nullptr)
        return FALSE;
    try
    {
        static BYTE params[] = VTS_BSTR VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT;
        COleVariant vFlags, vTarget, vPost, vHeaders;
        m_wndBrowser.InvokeHelper(kDispNavigate, DISPATCH_METHOD, VT_EMPTY, nullptr, params, (LPCSTR)strUrl, &vFlags,
                                  &vTarget, &vPost, &vHeaders);
    }
    catch (CException* e)
    {
        e->Delete();
        theLog.WriteLine("[CTipWnd::Navigate] navigate to %s failed", strUrl.GetString());
        return FALSE;
    }
    // Kept only when the call was accepted; the page itself loads later, so TRUE does not mean
    // that it arrived.
    m_strUrl = strUrl;
    if (!IsWindowVisible())
        ShowWindow(SW_SHOW);
    if (!m_wndBrowser.IsWindowVisible())
        m_wndBrowser.ShowWindow(SW_SHOW);
    return TRUE;
}

void CTipWnd::DrawFrame()
{
    CSkinFrameDlg::DrawFrame();
    if (m_hWnd == nullptr)
        return;
    CWindowDC dc(this);
    CFont* pOld = dc.SelectObject(&m_fontCaption);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    CRect rc(0, 8, m_nWidth, m_nHeight);
    dc.DrawText(m_strCaption, &rc, DT_CENTER);
    dc.SelectObject(pOld);
}

void CTipWnd::Blank()
{
    if (m_wndBrowser.GetSafeHwnd() != nullptr)
    {
        try
        {
            static BYTE params[] = VTS_BSTR VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT;
            COleVariant vFlags, vTarget, vPost, vHeaders;
            m_wndBrowser.InvokeHelper(kDispNavigate, DISPATCH_METHOD, VT_EMPTY, nullptr, params, "about:blank",
                                      &vFlags, &vTarget, &vPost, &vHeaders);
        }
        catch (CException* e)
        {
            // A failure here is dropped so that closing goes on.
            e->Delete();
        }
    }
    m_strUrl = "about:blank";
}

void CTipWnd::OnCancel()
{
    // The page is replaced first, so that its scripts and sounds do not go on after the close.
    Blank();
    CSkinFrameDlg::OnCancel();
}

void CTipWnd::OnWindowClosing()
{
    OnCancel();
}

void CTipWnd::OnSize(UINT nType, int cx, int cy)
{
    CSkinFrameDlg::OnSize(nType, cx, cy);
    UpdateRegion();
}
