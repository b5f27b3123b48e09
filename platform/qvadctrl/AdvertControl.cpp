/*
 * Shows an advert picture with a text band, driven by dispatch calls. OnInvoke unpacks the
 * arguments, ShowPage turns a page address into a picture through FindAdvertPicture and
 * LoadPicture, and StartRunningText arms a window timer. These calls change state and invalidate
 * the window; OnPaint does the drawing from that state. The timer moves the running text until its
 * end time and then clears it, so the band falls back to the fixed text or disappears.
 */
#include "AdvertControl.h"

#include <string.h>
#include <wchar.h>

#include <vector>

#include "AdvertPage.h"

// {11dc869e-8872-401d-be9c-8b139e766743}
const CLSID CLSID_AdvertControl = {0x11dc869e, 0x8872, 0x401d, {0xbe, 0x9c, 0x8b, 0x13, 0x9e, 0x76, 0x67, 0x43}};

using namespace standin;

namespace {

// A picture file above this size is not loaded. The limit also keeps the size well inside the LONG
// that OleLoadPicture takes.
const DWORD kMaxPictureBytes = 8 * 1024 * 1024;
const COLORREF kBack = RGB(250, 246, 232);
const COLORREF kBand = RGB(40, 60, 110);
const COLORREF kBandText = RGB(255, 230, 120);
const COLORREF kAddressText = RGB(90, 90, 90);

}  // namespace

CAdvertControl::CAdvertControl()
    : CStandInControl(CLSID_AdvertControl, nullptr), m_nPlaceId(0), m_pPicture(nullptr), m_nRunOffset(0),
      m_dwRunUntil(0), m_ptRunning()
{
}

CAdvertControl::~CAdvertControl()
{
    FreePicture();
}

STDMETHODIMP CAdvertControl::SetHostNames(LPCOLESTR pszContainerApp, LPCOLESTR)
{
    m_nPlaceId = 0;
    if (pszContainerApp != nullptr && *pszContainerApp != 0) {
        LONG n = 0;
        const OLECHAR* p = pszContainerApp;
        // The loop stops once n reaches 100000000, so n stays at or below 999999999 and cannot
        // overflow. "12" gives place 12; "12a" and "1234567890" leave p short of the end, and the
        // place stays 0.
        while (*p >= '0' && *p <= '9' && n < 100000000)
            n = n * 10 + (*p++ - '0');
        if (*p == 0)
            m_nPlaceId = n;
    }
    return S_OK;
}

void CAdvertControl::OnWindowDestroying()
{
    // The timer is identified by the window handle, so it has to be stopped while that handle is
    // still valid.
    KillTimer(GetWindow(), TIMER_RUN);
}

void CAdvertControl::FreePicture()
{
    if (m_pPicture != nullptr) {
        m_pPicture->Release();
        m_pPicture = nullptr;
    }
}

BOOL CAdvertControl::LoadPicture(const std::string& strPath)
{
    // The old picture is released first because OleLoadPicture overwrites the pointer. A failed
    // load therefore leaves no picture, and OnPaint shows the address instead.
    FreePicture();
    if (strPath.empty())
        return FALSE;
    HANDLE hFile = CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwSize = GetFileSize(hFile, nullptr);
    BOOL bOk = FALSE;
    if (dwSize != INVALID_FILE_SIZE && dwSize > 0 && dwSize <= kMaxPictureBytes) {
        HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE, dwSize);
        void* pData = hData != nullptr ? GlobalLock(hData) : nullptr;
        DWORD dwRead = 0;
        // A short read counts as a failure, so a half-read file never reaches the picture decoder.
        if (pData != nullptr && ReadFile(hFile, pData, dwSize, &dwRead, nullptr) && dwRead == dwSize) {
            GlobalUnlock(hData);
            IStream* pStream = nullptr;
            // TRUE hands the memory block to the stream, which frees it on its last release.
            // Clearing hData keeps the GlobalFree below from freeing it a second time; that call
            // is for the paths where no stream was made.
            if (SUCCEEDED(CreateStreamOnHGlobal(hData, TRUE, &pStream))) {
                hData = nullptr;  // the stream owns it
                bOk = SUCCEEDED(OleLoadPicture(pStream, (LONG)dwSize, FALSE, IID_IPicture, (void**)&m_pPicture)) &&
                      m_pPicture != nullptr;
                pStream->Release();
            }
        } else if (pData != nullptr) {
            GlobalUnlock(hData);
        }
        if (hData != nullptr)
            GlobalFree(hData);
    }
    CloseHandle(hFile);
    if (!bOk)
        m_pPicture = nullptr;
    return bOk;
}

void CAdvertControl::ShowPage(const std::string& strPage, const std::string& strSecond)
{
    m_strPage = strPage;
    // The second page is tried only when the first yields no picture. If neither does, m_strPage
    // keeps the first address, and that is the one painted.
    if (!LoadPicture(FindAdvertPicture(strPage)) && !strSecond.empty() && LoadPicture(FindAdvertPicture(strSecond)))
        m_strPage = strSecond;
    Repaint();
}

void CAdvertControl::StartRunningText(const std::string& strText, LONG nMilliseconds)
{
    m_strRunning = strText;
    m_nRunOffset = 0;
    // The end is kept as a tick count. WindowProc compares by signed difference, which stays right
    // when GetTickCount wraps around to zero during the run.
    m_dwRunUntil = GetTickCount() + (DWORD)(nMilliseconds > 0 ? nMilliseconds : 0);
    if (GetWindow() != nullptr) {
        // SetTimer with the same window and id replaces a timer that is already running, so a new
        // text restarts the run without a second timer.
        if (!m_strRunning.empty() && nMilliseconds > 0)
            SetTimer(GetWindow(), TIMER_RUN, RUN_STEP_MS, nullptr);
        else
            KillTimer(GetWindow(), TIMER_RUN);
    }
    Repaint();
}

void CAdvertControl::Repaint()
{
    // No background erase is requested, since OnPaint fills the whole client area itself.
    if (GetWindow() != nullptr)
        InvalidateRect(GetWindow(), nullptr, FALSE);
}

LRESULT CAdvertControl::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_TIMER && wParam == TIMER_RUN) {
        // On expiry the text is cleared before the repaint, so the last frame already shows the
        // band without it.
        if ((LONG)(GetTickCount() - m_dwRunUntil) >= 0) {
            KillTimer(GetWindow(), TIMER_RUN);
            m_strRunning.clear();
        } else {
            m_nRunOffset += RUN_STEP_PIXELS;
        }
        Repaint();
        return 0;
    }
    // The caller supplies the device context in wParam, so the same painting code serves a print
    // request.
    if (uMsg == WM_PRINTCLIENT) {
        RECT rc;
        GetClientRect(GetWindow(), &rc);
        OnPaint((HDC)wParam, rc);
        return 0;
    }
    return CStandInControl::WindowProc(uMsg, wParam, lParam);
}

void CAdvertControl::OnPaint(HDC hdc, const RECT& rcClient)
{
    HBRUSH hBack = CreateSolidBrush(kBack);
    FillRect(hdc, &rcClient, hBack);
    DeleteObject(hBack);
    int cx = rcClient.right - rcClient.left, cy = rcClient.bottom - rcClient.top;
    bool bBand = !m_strText.empty() || !m_strRunning.empty();
    // The band takes its height from the picture only when there is a fixed or running text to
    // show.
    int nPictureHeight = bBand ? cy - BAND_HEIGHT : cy;
    HGDIOBJ hOldFont = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(hdc, TRANSPARENT);
    if (m_pPicture != nullptr && cx > 0 && nPictureHeight > 0) {
        OLE_XSIZE_HIMETRIC hmWidth = 0;
        OLE_YSIZE_HIMETRIC hmHeight = 0;
        m_pPicture->get_Width(&hmWidth);
        m_pPicture->get_Height(&hmHeight);
        if (hmWidth > 0 && hmHeight > 0) {
            // Scaled to fit, keeping the picture's proportions, centred.
            int w = cx, h = (int)((LONGLONG)cx * hmHeight / hmWidth);
            // The width is fitted first, then the height if that is too tall. For a 200 by 82 area
            // and a 4000 by 2000 picture, h starts at 100, is cut to 82, and w becomes 164, which
            // leaves 18 pixels on each side.
            if (h > nPictureHeight) {
                h = nPictureHeight;
                w = (int)((LONGLONG)nPictureHeight * hmWidth / hmHeight);
            }
            int x = rcClient.left + (cx - w) / 2, y = rcClient.top + (nPictureHeight - h) / 2;
            // Picture coordinates are in HIMETRIC with y pointing up, so the source starts at
            // hmHeight and runs by a negative height; otherwise the picture would come out upside
            // down.
            m_pPicture->Render(hdc, x, y, w, h, 0, hmHeight, hmWidth, -hmHeight, nullptr);
        }
    } else if (!m_strPage.empty()) {
        RECT rcText = {rcClient.left + 4, rcClient.top + 4, rcClient.right - 4, rcClient.top + nPictureHeight - 4};
        SetTextColor(hdc, kAddressText);
        DrawTextA(hdc, m_strPage.c_str(), (int)m_strPage.size(), &rcText, DT_WORDBREAK | DT_NOPREFIX | DT_CENTER);
    }
    if (bBand) {
        RECT rcBand = {rcClient.left, rcClient.bottom - BAND_HEIGHT, rcClient.right, rcClient.bottom};
        HBRUSH hBand = CreateSolidBrush(kBand);
        FillRect(hdc, &rcBand, hBand);
        DeleteObject(hBand);
        SetTextColor(hdc, kBandText);
        if (!m_strRunning.empty()) {
            // Enters from the right edge and runs to the left, again and again.
            SIZE size = {0, 0};
            GetTextExtentPoint32A(hdc, m_strRunning.c_str(), (int)m_strRunning.size(), &size);
            // One pass covers the window width plus the text width. With 200 and 100 the span is
            // 300: offset 0 puts the text just past the right edge, 297 leaves its last 3 pixels
            // at the left, and 300 starts again.
            int nSpan = cx + size.cx;
            int x = rcClient.right - (nSpan > 0 ? m_nRunOffset % nSpan : 0);
            RECT rcText = {x, rcBand.top, x + size.cx + 1, rcBand.bottom};
            DrawTextA(hdc, m_strRunning.c_str(), (int)m_strRunning.size(), &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        } else {
            RECT rcText = rcBand;
            rcText.left += 4;
            DrawTextA(hdc, m_strText.c_str(), (int)m_strText.size(), &rcText,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
    SelectObject(hdc, hOldFont);
}

HRESULT CAdvertControl::OnInvoke(DISPID dispid, WORD, DISPPARAMS* p, VARIANT* pResult)
{
    switch (dispid) {
    case 2:
        SetResultInt(pResult, m_nPlaceId);
        return S_OK;
    case 9:
        // Argument positions count from 0, so 3 is the fourth argument, the text.
        m_strText = ArgText(p, 3);
        ShowPage(ArgText(p, 1), ArgText(p, 2));
        break;
    case 10:
        StartRunningText(ArgText(p, 1), ArgInt(p, 4));
        break;
    case 11:
        m_ptRunning.x = ArgInt(p, 4);
        m_ptRunning.y = ArgInt(p, 5);
        StartRunningText(ArgText(p, 1), ArgInt(p, 6));
        break;
    case 12:
        m_ptRunning.x = ArgInt(p, 2);
        m_ptRunning.y = ArgInt(p, 3);
        StartRunningText(ArgText(p, 1), ArgInt(p, 5));
        break;
    case 13: {
        // Here the page comes as a raw character pointer. The length is bounded by MAX_PAGE, so a
        // text without a terminator is cut at 1024 bytes. The fixed band text of an earlier call
        // stays.
        const char* pszPage = (const char*)ArgPointer(p, 2);
        std::string strPage;
        if (pszPage != nullptr)
            strPage.assign(pszPage, strnlen(pszPage, MAX_PAGE));
        else
            strPage = ArgText(p, 2);
        ShowPage(strPage, std::string());
        break;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    // The calls that left the switch by break have no value to give, so the result is set to
    // empty.
    if (pResult != nullptr)
        VariantInit(pResult);
    return S_OK;
}
