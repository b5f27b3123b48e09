/*
 * Implements the common part of an embeddable COM control: reference counting, dispatch, the
 * container's site, one child window and an optional event source. DoVerb asks the site for
 * permission and creates the window, whose messages then find the object through a pointer in the
 * window's extra bytes. m_hWnd links the two sides: it is set in WM_NCCREATE, cleared in
 * WM_NCDESTROY, and null means there is no window. Close takes the window down and drops the sinks
 * while the object itself lives on.
 */
#include "StandInControl.h"

#include "StandInServer.h"

namespace {

// The control object behind its window, in the window's extra bytes: read on every message without
// asking the window server, as a window property would.
const int kThisSlot = 0;

}  // namespace

// The count starts at 1, so the creator owns a reference without calling AddRef. With no event
// interface id there is no connection point, and QueryInterface then refuses
// IConnectionPointContainer.
CStandInControl::CStandInControl(REFCLSID clsid, const IID* pEventsIid)
    : m_nRef(1), m_clsid(clsid), m_pSite(nullptr), m_hWnd(nullptr), m_hWndParent(nullptr), m_pPoint(nullptr)
{
    if (pEventsIid != nullptr)
        m_pPoint = new CConnectionPoint(static_cast<IDispatch*>(this), static_cast<IConnectionPointContainer*>(this), *pEventsIid);
    StandInLockModule();
}

CStandInControl::~CStandInControl()
{
    // The window goes first, since its last messages may still need the site or the connection
    // point.
    DestroyControlWindow();
    delete m_pPoint;
    if (m_pSite != nullptr)
        m_pSite->Release();
    StandInUnlockModule();
}

HMODULE CStandInControl::GetModule() const
{
    return StandInModule();
}

// ---- IUnknown ----------------------------------------------------------------------------------------

STDMETHODIMP CStandInControl::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    // IUnknown gets the same pointer as IDispatch because COM compares IUnknown pointers to tell
    // whether two interfaces belong to one object. The casts matter: each base interface has its
    // own address within the object.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch))
        *ppv = static_cast<IDispatch*>(this);
    else if (IsEqualIID(riid, IID_IOleObject))
        *ppv = static_cast<IOleObject*>(this);
    else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceObject))
        *ppv = static_cast<IOleInPlaceObject*>(this);
    else if (m_pPoint != nullptr && IsEqualIID(riid, IID_IConnectionPointContainer))
        *ppv = static_cast<IConnectionPointContainer*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CStandInControl::AddRef()
{
    return (ULONG)InterlockedIncrement(&m_nRef);
}

STDMETHODIMP_(ULONG) CStandInControl::Release()
{
    LONG n = InterlockedDecrement(&m_nRef);
    // n is a local copy because the members are gone after the delete.
    if (n == 0)
        delete this;
    return (ULONG)n;
}

// ---- IDispatch ---------------------------------------------------------------------------------------

STDMETHODIMP CStandInControl::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo == nullptr)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

STDMETHODIMP CStandInControl::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo != nullptr)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CStandInControl::Invoke(DISPID dispid, REFIID, LCID, WORD wFlags, DISPPARAMS* pParams, VARIANT* pResult,
                                     EXCEPINFO*, UINT*)
{
    // An absent parameter block is replaced by an empty one, so OnInvoke gets a valid pointer
    // either way.
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    return OnInvoke(dispid, wFlags, pParams != nullptr ? pParams : &none, pResult);
}

// ---- IOleObject --------------------------------------------------------------------------------------

STDMETHODIMP CStandInControl::SetClientSite(IOleClientSite* pSite)
{
    // The new site is held before the old one is released; if both are the same object, the other
    // order could destroy it.
    if (pSite != nullptr)
        pSite->AddRef();
    if (m_pSite != nullptr)
        m_pSite->Release();
    m_pSite = pSite;
    return S_OK;
}

STDMETHODIMP CStandInControl::GetClientSite(IOleClientSite** ppSite)
{
    if (ppSite == nullptr)
        return E_POINTER;
    *ppSite = m_pSite;
    if (m_pSite != nullptr)
        m_pSite->AddRef();
    return S_OK;
}

STDMETHODIMP CStandInControl::Close(DWORD)
{
    // Waiting for the destructor to drop the sinks could take forever: a sink that itself holds a
    // reference to the control would keep both alive. The site stays until SetClientSite replaces
    // it or the object dies.
    DestroyControlWindow();
    if (m_pPoint != nullptr)
        m_pPoint->UnadviseAll();
    return S_OK;
}

STDMETHODIMP CStandInControl::GetMoniker(DWORD, DWORD, IMoniker** ppmk)
{
    if (ppmk != nullptr)
        *ppmk = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CStandInControl::GetClipboardData(DWORD, IDataObject** ppDataObject)
{
    if (ppDataObject != nullptr)
        *ppDataObject = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CStandInControl::DoVerb(LONG iVerb, LPMSG, IOleClientSite* pSite, LONG, HWND hwndParent, LPCRECT lprcPosRect)
{
    switch (iVerb) {
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_SHOW:
    case OLEIVERB_PRIMARY:
        break;
    case OLEIVERB_HIDE:
        if (m_hWnd != nullptr)
            ShowWindow(m_hWnd, SW_HIDE);
        return S_OK;
    default:
        return OLEOBJ_S_INVALIDVERB;
    }
    // A second activation must not create a second window.
    if (m_hWnd != nullptr)
        return S_OK;
    if (pSite == nullptr)
        pSite = m_pSite;
    IOleInPlaceSite* pInPlace = nullptr;
    if (pSite == nullptr || FAILED(pSite->QueryInterface(IID_IOleInPlaceSite, (void**)&pInPlace)) || pInPlace == nullptr)
        return E_NOINTERFACE;
    HRESULT hr = pInPlace->CanInPlaceActivate();
    // The site refuses with S_FALSE, which a FAILED test would let through.
    if (hr != S_OK) {
        pInPlace->Release();
        return E_FAIL;
    }
    HWND hWndSite = hwndParent;
    if (hWndSite == nullptr)
        pInPlace->GetWindow(&hWndSite);
    RECT rc = {0, 0, 0, 0};
    if (lprcPosRect != nullptr)
        rc = *lprcPosRect;
    pInPlace->OnInPlaceActivate();
    BOOL bMade = CreateControlWindow(hWndSite, rc);
    pInPlace->Release();
    return bMade ? S_OK : E_FAIL;
}

STDMETHODIMP CStandInControl::EnumVerbs(IEnumOLEVERB** ppEnum)
{
    if (ppEnum != nullptr)
        *ppEnum = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CStandInControl::GetUserClassID(CLSID* pClsid)
{
    if (pClsid == nullptr)
        return E_POINTER;
    *pClsid = m_clsid;
    return S_OK;
}

STDMETHODIMP CStandInControl::GetUserType(DWORD, LPOLESTR* pszUserType)
{
    if (pszUserType != nullptr)
        *pszUserType = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CStandInControl::GetExtent(DWORD, SIZEL* psizel)
{
    if (psizel == nullptr)
        return E_POINTER;
    // The size is zeroed although the call fails; the window's size comes from the rectangles
    // given to DoVerb and SetObjectRects.
    psizel->cx = psizel->cy = 0;
    return E_NOTIMPL;
}

STDMETHODIMP CStandInControl::Advise(IAdviseSink*, DWORD* pdwConnection)
{
    if (pdwConnection != nullptr)
        *pdwConnection = 0;
    return E_NOTIMPL;
}

STDMETHODIMP CStandInControl::EnumAdvise(IEnumSTATDATA** ppenumAdvise)
{
    if (ppenumAdvise != nullptr)
        *ppenumAdvise = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CStandInControl::GetMiscStatus(DWORD, DWORD* pdwStatus)
{
    if (pdwStatus == nullptr)
        return E_POINTER;
    *pdwStatus = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT | OLEMISC_RECOMPOSEONRESIZE;
    return S_OK;
}

// ---- IOleInPlaceObject -------------------------------------------------------------------------------

STDMETHODIMP CStandInControl::GetWindow(HWND* phwnd)
{
    if (phwnd == nullptr)
        return E_POINTER;
    *phwnd = m_hWnd;
    return m_hWnd != nullptr ? S_OK : E_FAIL;
}

STDMETHODIMP CStandInControl::InPlaceDeactivate()
{
    return S_OK;
}

STDMETHODIMP CStandInControl::SetObjectRects(LPCRECT lprcPosRect, LPCRECT)
{
    if (lprcPosRect == nullptr)
        return E_POINTER;
    // MoveWindow takes a width and height: {10, 20, 110, 70} becomes a 100 by 50 window at 10, 20.
    // Without a window the rectangle is not remembered.
    if (m_hWnd != nullptr)
        MoveWindow(m_hWnd, lprcPosRect->left, lprcPosRect->top, lprcPosRect->right - lprcPosRect->left,
                   lprcPosRect->bottom - lprcPosRect->top, TRUE);
    return S_OK;
}

// ---- IConnectionPointContainer -----------------------------------------------------------------------

STDMETHODIMP CStandInControl::EnumConnectionPoints(IEnumConnectionPoints** ppEnum)
{
    if (ppEnum != nullptr)
        *ppEnum = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CStandInControl::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
{
    if (ppCP == nullptr)
        return E_POINTER;
    *ppCP = nullptr;
    IID iid;
    if (m_pPoint == nullptr || FAILED(m_pPoint->GetConnectionInterface(&iid)) || !IsEqualIID(iid, riid))
        return CONNECT_E_NOCONNECTION;
    *ppCP = m_pPoint;
    // The point passes this on to the control's own count, so a client holding the point keeps the
    // control alive.
    m_pPoint->AddRef();
    return S_OK;
}

int CStandInControl::FireEvent(DISPID dispid, const VARIANT* pArgs, UINT nArgs)
{
    return m_pPoint != nullptr ? m_pPoint->Fire(dispid, pArgs, nArgs) : 0;
}

// ---- the control's window ----------------------------------------------------------------------------

BOOL CStandInControl::CreateControlWindow(HWND hWndParent, const RECT& rc)
{
    LPCSTR pszClass = GetWindowClassName();
    HINSTANCE hInstance = GetModule();
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    // The class is registered on first use and found again afterwards. Its extra bytes make room
    // for the object pointer that StaticWindowProc stores.
    if (!GetClassInfoExA(hInstance, pszClass, &wc)) {
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = StaticWindowProc;
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.hInstance = hInstance;
        wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
        wc.lpszClassName = pszClass;
        if (!RegisterClassExA(&wc))
            return FALSE;
    }
    m_hWndParent = hWndParent;
    // A request left over from an earlier window would make Repaint ignore the new one.
    m_bWholeAsked = FALSE;
    // The object travels as the creation parameter and is picked up in WM_NCCREATE, so m_hWnd is
    // set before this call returns. Without WS_VISIBLE the window starts hidden.
    HWND hWnd = CreateWindowExA(0, pszClass, "", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, rc.left, rc.top,
                                rc.right - rc.left, rc.bottom - rc.top, hWndParent, nullptr, hInstance, this);
    if (hWnd == nullptr)
        return FALSE;
    OnWindowCreated();
    return TRUE;
}

void CStandInControl::DestroyControlWindow()
{
    if (m_hWnd == nullptr)
        return;
    HWND hWnd = m_hWnd;
    // DestroyWindow sends WM_DESTROY and WM_NCDESTROY before it returns, and the latter already
    // clears m_hWnd; hence the local copy of the handle.
    if (IsWindow(hWnd))
        DestroyWindow(hWnd);
    m_hWnd = nullptr;
}

LRESULT CALLBACK CStandInControl::StaticWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CStandInControl* pThis = (CStandInControl*)GetWindowLongPtrA(hWnd, kThisSlot);
    if (uMsg == WM_NCCREATE) {
        pThis = (CStandInControl*)((CREATESTRUCTA*)lParam)->lpCreateParams;
        SetWindowLongPtrA(hWnd, kThisSlot, (LONG_PTR)pThis);
        pThis->m_hWnd = hWnd;
    }
    if (pThis == nullptr)
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    if (uMsg == WM_DESTROY) {
        // Called while m_hWnd is still valid and child windows still exist.
        pThis->OnWindowDestroying();
        LRESULT lr = pThis->WindowProc(uMsg, wParam, lParam);
        return lr;
    }
    if (uMsg == WM_NCDESTROY) {
        // Cuts the link in both directions, so no later message can reach a deleted object.
        // Default handling needs hWnd here because m_hWnd is already null.
        SetWindowLongPtrA(hWnd, kThisSlot, 0);
        pThis->m_hWnd = nullptr;
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }
    return pThis->WindowProc(uMsg, wParam, lParam);
}

void CStandInControl::Repaint(const RECT* pRect)
{
    // One pending request for the whole window covers any further ones until WM_PAINT clears the
    // flag.
    if (m_hWnd == nullptr || m_bWholeAsked)
        return;
    if (pRect == nullptr)
        m_bWholeAsked = TRUE;
    InvalidateRect(m_hWnd, pRect, FALSE);
}

LRESULT CStandInControl::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_PAINT) {
        // Cleared before painting, so a Repaint called from OnPaint is not swallowed.
        m_bWholeAsked = FALSE;
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(m_hWnd, &ps);
        RECT rc;
        GetClientRect(m_hWnd, &rc);
        // OnPaint gets the whole client area, while the device context clips drawing to the
        // invalid part.
        OnPaint(hdc, rc);
        EndPaint(m_hWnd, &ps);
        return 0;
    }
    // Reports the background as erased without drawing it, which avoids flicker; OnPaint must
    // therefore cover the whole area.
    if (uMsg == WM_ERASEBKGND)
        return 1;
    return DefWindowProcA(m_hWnd, uMsg, wParam, lParam);
}
