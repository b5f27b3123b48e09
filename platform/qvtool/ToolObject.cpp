/*
 * Implements a COM object that draws a strip of clickable tools inside a host's window and can
 * show one tool as a small popup. Attach creates the strip hidden and FinishSetup shows it; the
 * host then controls its size, scroll offset and highlight. A click runs from StripProc through
 * OnClick and HitTest to the connection point, which reports it to the host as events. Both
 * windows keep a pointer to the object in GWLP_USERDATA, and the window procedures clear the
 * object's handles when a window is destroyed from outside.
 */
#include "ToolObject.h"

#include <stdio.h>
#include <string.h>

#include "StandInArgs.h"
#include "StandInServer.h"

namespace {

const char kStripClass[] = "QVToolStrip";
const char kItemClass[] = "QVToolItem";
// Item numbers start at 1, so item n is at index n - 1 here and in kToolColours; both tables must
// keep the same order.
const char* const kToolNames[CToolObject::TOOL_COUNT] = {"鲜花", "鸡蛋", "掌声", "炸弹"};
const COLORREF kToolColours[CToolObject::TOOL_COUNT] = {RGB(230, 60, 120), RGB(240, 230, 200), RGB(250, 200, 40),
                                                        RGB(60, 60, 60)};

}  // namespace

// The count starts at 1: the creator holds the first reference and has to release it. The module
// lock taken here is given back in the destructor.
CToolObject::CToolObject()
    : m_nRef(1), m_point(static_cast<IQVTool*>(this), static_cast<IConnectionPointContainer*>(this), DIID_QVToolEvents),
      m_hStrip(nullptr), m_hItem(nullptr), m_nItemShown(0), m_nOffsetX(0), m_nHighlight(0), m_nSetupValue(0),
      m_nFollowUp(0)
{
    StandInLockModule();
}

CToolObject::~CToolObject()
{
    m_point.UnadviseAll();
    // DestroyWindow sends WM_NCDESTROY before it returns, and the handler still writes to this
    // object through GWLP_USERDATA. That works here because the members live until the destructor
    // body has ended.
    if (m_hItem != nullptr && IsWindow(m_hItem))
        DestroyWindow(m_hItem);
    if (m_hStrip != nullptr && IsWindow(m_hStrip))
        DestroyWindow(m_hStrip);
    StandInUnlockModule();
}

const char* CToolObject::ToolName(int nItem)
{
    // Any other number gives an empty text, which lets ItemProc ask for item 0 when it has no
    // object.
    return nItem >= 1 && nItem <= TOOL_COUNT ? kToolNames[nItem - 1] : "";
}

COLORREF CToolObject::ToolColour(int nItem)
{
    return nItem >= 1 && nItem <= TOOL_COUNT ? kToolColours[nItem - 1] : RGB(128, 128, 128);
}

// ---- COM ---------------------------------------------------------------------------------------------

STDMETHODIMP CToolObject::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    // The object has two COM bases, both derived from IUnknown. IUnknown is always answered
    // through the IQVTool side, since COM identity requires the same pointer for every such query.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IQVTool))
        *ppv = static_cast<IQVTool*>(this);
    else if (IsEqualIID(riid, IID_IConnectionPointContainer))
        *ppv = static_cast<IConnectionPointContainer*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CToolObject::AddRef()
{
    return (ULONG)InterlockedIncrement(&m_nRef);
}

STDMETHODIMP_(ULONG) CToolObject::Release()
{
    // The new count is kept in a local because m_nRef no longer exists after the delete.
    LONG n = InterlockedDecrement(&m_nRef);
    if (n == 0)
        delete this;
    return (ULONG)n;
}

STDMETHODIMP CToolObject::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo == nullptr)
        return E_POINTER;
    *pctinfo = 0;
    // Zero tells callers that no type information is offered, in line with GetTypeInfo returning
    // E_NOTIMPL.
    return S_OK;
}

STDMETHODIMP CToolObject::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo != nullptr)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CToolObject::EnumConnectionPoints(IEnumConnectionPoints** ppEnum)
{
    if (ppEnum != nullptr)
        *ppEnum = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CToolObject::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
{
    if (ppCP == nullptr)
        return E_POINTER;
    *ppCP = nullptr;
    // There is a single event interface, so any other id is refused with the output already set to
    // null.
    if (!IsEqualIID(riid, DIID_QVToolEvents))
        return CONNECT_E_NOCONNECTION;
    *ppCP = &m_point;
    m_point.AddRef();
    return S_OK;
}

// ---- the tool interface ------------------------------------------------------------------------------

BOOL CToolObject::RegisterClasses()
{
    // Registering a class name twice in one module fails, so each class is looked up first. This
    // lets Attach and PlaceItem both call here, for any number of objects.
    HINSTANCE hInstance = StandInModule();
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    if (!GetClassInfoExA(hInstance, kStripClass, &wc)) {
        wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = StripProc;
        wc.hInstance = hInstance;
        wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_HAND);
        wc.lpszClassName = kStripClass;
        if (!RegisterClassExA(&wc))
            return FALSE;
    }
    // The structure still holds the strip class's data, so it is cleared before being used for the
    // item class.
    wc = {};
    wc.cbSize = sizeof(wc);
    if (!GetClassInfoExA(hInstance, kItemClass, &wc)) {
        wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = ItemProc;
        wc.hInstance = hInstance;
        wc.lpszClassName = kItemClass;
        if (!RegisterClassExA(&wc))
            return FALSE;
    }
    return TRUE;
}

STDMETHODIMP CToolObject::Attach(HWND hWnd, int, int, int, int, int)
{
    if (hWnd == nullptr || !IsWindow(hWnd))
        return E_INVALIDARG;
    // A repeated call succeeds without doing anything: the strip stays in the window it was first
    // attached to.
    if (m_hStrip != nullptr)
        return S_OK;
    if (!RegisterClasses())
        return E_FAIL;
    RECT rc;
    GetClientRect(hWnd, &rc);
    // Created without WS_VISIBLE, so nothing appears before FinishSetup. It fills the host's
    // client area until SetViewSize moves it.
    m_hStrip = CreateWindowExA(0, kStripClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, rc.right, rc.bottom, hWnd, nullptr,
                               StandInModule(), nullptr);
    if (m_hStrip == nullptr)
        return E_FAIL;
    // Messages sent during creation arrive before this pointer is set, which is why StripProc
    // checks it for null.
    SetWindowLongPtrA(m_hStrip, GWLP_USERDATA, (LONG_PTR)this);
    return S_OK;
}

STDMETHODIMP CToolObject::SetViewSize(int x, int y, int cx, int cy)
{
    if (m_hStrip != nullptr)
        MoveWindow(m_hStrip, x, y, cx, cy, TRUE);
    return S_OK;
}

STDMETHODIMP CToolObject::ToolCommand(int nValue)
{
    // A number outside the tools removes the highlight.
    m_nHighlight = nValue >= 1 && nValue <= TOOL_COUNT ? nValue : 0;
    if (m_hStrip != nullptr)
        InvalidateRect(m_hStrip, nullptr, FALSE);
    return S_OK;
}

STDMETHODIMP CToolObject::FinishSetup()
{
    if (m_hStrip != nullptr)
        ShowWindow(m_hStrip, SW_SHOWNA);
    return S_OK;
}

STDMETHODIMP CToolObject::PlaceItem(int nItem, HWND hMain, int x, int y, int cx, int cy)
{
    if (nItem < 1 || nItem > TOOL_COUNT || cx <= 0 || cy <= 0)
        return E_INVALIDARG;
    if (!RegisterClasses())
        return E_FAIL;
    // Only one item is shown at a time; the previous window goes first, along with any end timer
    // it has.
    HideItem();
    // A small picture of the tool in the middle of the rectangle, above the main window.
    int nSide = cx < cy ? cx : cy;
    if (nSide > 64)
        nSide = 64;
    // A popup takes screen coordinates. For a rectangle at (10, 20) of 200 by 100, the side is
    // capped at 64 and the window lands at (78, 38). The styles and SW_SHOWNOACTIVATE keep the
    // focus where it was.
    m_hItem = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kItemClass, ToolName(nItem), WS_POPUP,
                              x + (cx - nSide) / 2, y + (cy - nSide) / 2, nSide, nSide, hMain, nullptr, StandInModule(),
                              nullptr);
    if (m_hItem == nullptr)
        return E_FAIL;
    m_nItemShown = nItem;
    SetWindowLongPtrA(m_hItem, GWLP_USERDATA, (LONG_PTR)this);
    ShowWindow(m_hItem, SW_SHOWNOACTIVATE);
    return S_OK;
}

STDMETHODIMP CToolObject::SetViewOffset(int, int x, int, int)
{
    m_nOffsetX = x > 0 ? x : 0;
    if (m_hStrip != nullptr)
        InvalidateRect(m_hStrip, nullptr, FALSE);
    return S_OK;
}

STDMETHODIMP CToolObject::EndItem(int nItem, int nFlag)
{
    // An end for an item that is no longer shown is ignored, so a late call cannot remove the one
    // that replaced it.
    if (m_hItem == nullptr || nItem != m_nItemShown)
        return S_OK;
    // With a nonzero flag the item stays for SHOW_MS more, then WM_TIMER in ItemProc hides it.
    // Another such call restarts the wait, as the timer id is the same.
    if (nFlag == 0)
        HideItem();
    else
        SetTimer(m_hItem, TIMER_END, SHOW_MS, nullptr);
    return S_OK;
}

void CToolObject::HideItem()
{
    if (m_hItem != nullptr) {
        // The link is cut before the window is destroyed, so WM_NCDESTROY finds no object and the
        // members are reset below instead.
        SetWindowLongPtrA(m_hItem, GWLP_USERDATA, 0);
        if (IsWindow(m_hItem))
            DestroyWindow(m_hItem);
    }
    m_hItem = nullptr;
    m_nItemShown = 0;
}

STDMETHODIMP CToolObject::SetupValue(int nValue)
{
    m_nSetupValue = nValue;
    return S_OK;
}

STDMETHODIMP CToolObject::GetProperty(int nProperty, int, void* pResult, int nSize)
{
    if (pResult == nullptr || nSize < 4)
        return E_POINTER;
    // Property 6 reads as 1 and every other number as 0, also with S_OK. Exactly 4 bytes are
    // written, even into a larger buffer.
    DWORD dwValue = nProperty == 6 ? 1 : 0;
    memcpy(pResult, &dwValue, 4);
    return S_OK;
}

STDMETHODIMP CToolObject::FollowUp(int nValue)
{
    m_nFollowUp = nValue;
    return S_OK;
}

// ---- the strip ---------------------------------------------------------------------------------------

int CToolObject::HitTest(int x, int y) const
{
    // Returns the item number from 1, -1 for the left arrow, -2 for the right arrow, or 0 when
    // nothing is hit.
    if (m_hStrip == nullptr)
        return 0;
    RECT rc;
    GetClientRect(m_hStrip, &rc);
    if (y < 0 || y >= rc.bottom || x < 0 || x >= rc.right)
        return 0;
    // The arrows are tested before the tools, because scrolled tools may extend beneath them.
    if (x < ARROW_WIDTH)
        return -1;
    if (x >= rc.right - ARROW_WIDTH)
        return -2;
    // Reverses the layout in PaintStrip. With offset 0, x = ARROW_WIDTH + TOOL_WIDTH gives index
    // 1, hence item 2. The dividend cannot be negative: x is past the arrow and SetViewOffset
    // keeps the offset at 0 or more.
    int nIndex = (x - ARROW_WIDTH + m_nOffsetX) / TOOL_WIDTH;
    return nIndex >= 0 && nIndex < TOOL_COUNT ? nIndex + 1 : 0;
}

void CToolObject::OnClick(int x, int y)
{
    int nHit = HitTest(x, y);
    if (nHit == -1 || nHit == -2) {
        VARIANT args[2];
        VariantInit(&args[0]);
        VariantInit(&args[1]);
        args[0].vt = args[1].vt = VT_I4;
        // An arrow only reports a step of one tool width. The strip does not scroll by itself;
        // m_nOffsetX changes when the host calls SetViewOffset.
        args[0].lVal = nHit == -1 ? -TOOL_WIDTH : TOOL_WIDTH;
        args[1].lVal = 0;
        m_point.Fire(5, args, 2);
        return;
    }
    if (nHit <= 0)
        return;
    // Used on every player: item, offset (0, 0), mode 3, target kind 2, not read, last value.
    VARIANT use[6];
    for (VARIANT& v : use)
        VariantInit(&v);
    use[0].vt = VT_I4, use[0].lVal = nHit;
    use[1].vt = VT_R8, use[1].dblVal = 0.0;
    use[2].vt = VT_I4, use[2].lVal = 3;
    use[3].vt = VT_I4, use[3].lVal = 2;
    use[4].vt = VT_I4, use[4].lVal = 0;
    use[5].vt = VT_I4, use[5].lVal = 0;
    m_point.Fire(1, use, 6);
    char szLine[64];
    snprintf(szLine, sizeof(szLine), "使用了道具【%s】", ToolName(nHit));
    VARIANT line;
    VariantInit(&line);
    line.vt = VT_BSTR;
    // The string belongs to this method and is freed by VariantClear once Fire has returned.
    line.bstrVal = standin::AnsiToBstr(szLine);
    m_point.Fire(4, &line, 1);
    VariantClear(&line);
}

void CToolObject::PaintStrip(HDC hdc)
{
    RECT rc;
    GetClientRect(m_hStrip, &rc);
    HBRUSH hBack = CreateSolidBrush(RGB(54, 70, 96));
    FillRect(hdc, &rc, hBack);
    DeleteObject(hBack);
    HGDIOBJ hOldFont = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(hdc, TRANSPARENT);
    // The clip keeps scrolled tools off the arrows. Font and background mode are set before
    // SaveDC, so they survive RestoreDC and serve the arrows too.
    int nSaved = SaveDC(hdc);
    IntersectClipRect(hdc, ARROW_WIDTH, 0, rc.right - ARROW_WIDTH, rc.bottom);
    for (int i = 1; i <= TOOL_COUNT; ++i) {
        // With an offset of TOOL_WIDTH, item 2 starts right beside the left arrow and item 1 is
        // clipped away.
        int x = ARROW_WIDTH + (i - 1) * TOOL_WIDTH - m_nOffsetX;
        // The 3 pixel margin is only visual; HitTest counts it as part of the tool.
        RECT rcTool = {x + 3, 3, x + TOOL_WIDTH - 3, rc.bottom - 3};
        HBRUSH hTool = CreateSolidBrush(ToolColour(i));
        FillRect(hdc, &rcTool, hTool);
        DeleteObject(hTool);
        if (i == m_nHighlight)
            FrameRect(hdc, &rcTool, (HBRUSH)GetStockObject(WHITE_BRUSH));
        SetTextColor(hdc, i == TOOL_COUNT ? RGB(255, 255, 255) : RGB(0, 0, 0));
        DrawTextA(hdc, ToolName(i), -1, &rcTool, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    RestoreDC(hdc, nSaved);
    // RestoreDC also undid the text colours set in the loop, so the arrows need their own.
    SetTextColor(hdc, RGB(255, 255, 255));
    RECT rcLeft = {0, 0, ARROW_WIDTH, rc.bottom}, rcRight = {rc.right - ARROW_WIDTH, 0, rc.right, rc.bottom};
    DrawTextA(hdc, "<", 1, &rcLeft, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    DrawTextA(hdc, ">", 1, &rcRight, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(hdc, hOldFont);
}

LRESULT CALLBACK CToolObject::StripProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CToolObject* pThis = (CToolObject*)GetWindowLongPtrA(hWnd, GWLP_USERDATA);
    switch (uMsg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hWnd, &ps);
        if (pThis != nullptr)
            pThis->PaintStrip(hdc);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        if (pThis != nullptr)
            pThis->PaintStrip((HDC)wParam);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, which avoids flicker; PaintStrip fills the whole
        // client area itself.
        return 1;
    case WM_LBUTTONUP:
        // The casts to short keep the sign of coordinates left of or above the window, which
        // HitTest then rejects.
        if (pThis != nullptr)
            pThis->OnClick((short)LOWORD(lParam), (short)HIWORD(lParam));
        return 0;
    case WM_NCDESTROY:
        // Also reached when the host destroys the parent window. Clearing the handle keeps later
        // calls off a dead window and lets Attach create a new strip.
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
        if (pThis != nullptr && pThis->m_hStrip == hWnd)
            pThis->m_hStrip = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK CToolObject::ItemProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CToolObject* pThis = (CToolObject*)GetWindowLongPtrA(hWnd, GWLP_USERDATA);
    switch (uMsg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hWnd, &ps);
        RECT rc;
        GetClientRect(hWnd, &rc);
        int nItem = pThis != nullptr ? pThis->m_nItemShown : 0;
        HBRUSH hBrush = CreateSolidBrush(ToolColour(nItem));
        FillRect(hdc, &rc, hBrush);
        DeleteObject(hBrush);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, nItem == TOOL_COUNT ? RGB(255, 255, 255) : RGB(0, 0, 0));
        HGDIOBJ hOld = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
        DrawTextA(hdc, ToolName(nItem), -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(hdc, hOld);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_TIMER:
        if (wParam == TIMER_END && pThis != nullptr) {
            // A window timer repeats until it is killed. HideItem then destroys this very window,
            // so nothing after it may use hWnd.
            KillTimer(hWnd, TIMER_END);
            pThis->HideItem();
        }
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
        // Reached with an object when something other than HideItem destroys the window, such as
        // its owner closing. The comparison makes sure that only the current item's state is
        // reset.
        if (pThis != nullptr && pThis->m_hItem == hWnd) {
            pThis->m_hItem = nullptr;
            pThis->m_nItemShown = 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}
