/*
 * Hosts an ActiveX control inside a CWnd. CWnd::CreateControl makes a reference-counted site,
 * which creates the COM object, gives it its client site, activates it in place and has the CWnd
 * subclass the window that results. From then on the control calls back into the site for its
 * frame, rectangle and ambient properties, while CWnd reaches the control through the IDispatch
 * pointer the site keeps. Teardown goes through DestroyControlSite, which cuts the link to the
 * CWnd before it closes the control, because the control may still hold references to the site.
 */
#include "AfxOcc.h"

namespace {

// Text of a class id for the log lines. StringFromCLSID allocates the text with the COM task
// allocator, so it is copied into a CString and then freed with CoTaskMemFree.
CString ClsidText(REFCLSID clsid)
{
    LPOLESTR pszClsid = nullptr;
    if (FAILED(::StringFromCLSID(clsid, &pszClsid)))
        return CString("{?}");
    CString str(pszClsid);
    ::CoTaskMemFree(pszClsid);
    return str;
}

}  // namespace

// The count starts at 1: that reference belongs to the creator, which gives it up with Release and
// never with delete.
COleControlSite::COleControlSite(CWnd* pWndCtrl, HWND hWndContainer)
    : m_nRef(1), m_pWndCtrl(pWndCtrl), m_hWndContainer(hWndContainer), m_pObject(nullptr), m_pInPlaceObject(nullptr),
      m_pDispatch(nullptr), m_rect()
{
}

// Does nothing more when DestroyControl has already run, as that leaves the pointers null.
COleControlSite::~COleControlSite()
{
    DestroyControl();
}

STDMETHODIMP COleControlSite::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // Each interface is a separate base with its own vtable, so the cast picks the pointer to hand
    // out. IUnknown must give the same pointer on every query, and here that is the client site.
    // IOleWindow is a base of both the in-place site and the frame, so one of them has to be
    // named.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite))
        *ppv = static_cast<IOleClientSite*>(this);
    else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceSite))
        *ppv = static_cast<IOleInPlaceSite*>(this);
    else if (IsEqualIID(riid, IID_IOleInPlaceUIWindow) || IsEqualIID(riid, IID_IOleInPlaceFrame))
        *ppv = static_cast<IOleInPlaceFrame*>(this);
    else if (IsEqualIID(riid, IID_IDispatch))
        *ppv = static_cast<IDispatch*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) COleControlSite::AddRef()
{
    return (ULONG)InterlockedIncrement(&m_nRef);
}

STDMETHODIMP_(ULONG) COleControlSite::Release()
{
    // The new count is kept in a local because m_nRef is gone once the object deletes itself.
    LONG nRef = InterlockedDecrement(&m_nRef);
    if (nRef == 0)
        delete this;
    return (ULONG)nRef;
}

STDMETHODIMP COleControlSite::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                               LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo)
{
    // The frame is this same object; the caller gets its own reference and must release it.
    if (ppFrame) {
        *ppFrame = static_cast<IOleInPlaceFrame*>(this);
        AddRef();
    }
    // A null document window tells the control that the frame window is also the document window.
    if (ppDoc)
        *ppDoc = nullptr;
    if (lprcPosRect)
        *lprcPosRect = m_rect;
    if (lprcClipRect)
        *lprcClipRect = m_rect;
    if (lpFrameInfo) {
        lpFrameInfo->fMDIApp = FALSE;
        lpFrameInfo->hwndFrame = m_hWndContainer;
        lpFrameInfo->haccel = nullptr;
        lpFrameInfo->cAccelEntries = 0;
    }
    return S_OK;
}

STDMETHODIMP COleControlSite::OnPosRectChange(LPCRECT lprcPosRect)
{
    if (!lprcPosRect)
        return E_POINTER;
    // Kept so that a later GetWindowContext reports the new place. The same rectangle serves as
    // position and clip, so the control is not clipped inside its own area.
    m_rect = *lprcPosRect;
    if (m_pInPlaceObject)
        m_pInPlaceObject->SetObjectRects(&m_rect, &m_rect);
    return S_OK;
}

STDMETHODIMP COleControlSite::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS*, VARIANT* pVarResult,
                                     EXCEPINFO*, UINT*)
{
    // Ambient properties can only be read. For anything else the control gets
    // DISP_E_MEMBERNOTFOUND and has to use its own default.
    if (!(wFlags & DISPATCH_PROPERTYGET) || !pVarResult)
        return DISP_E_MEMBERNOTFOUND;
    switch (dispIdMember) {
    case DISPID_AMBIENT_USERMODE:
        pVarResult->vt = VT_BOOL;
        pVarResult->boolVal = VARIANT_TRUE;
        return S_OK;
    case DISPID_AMBIENT_UIDEAD:
    case DISPID_AMBIENT_SHOWGRABHANDLES:
    case DISPID_AMBIENT_SHOWHATCHING:
        pVarResult->vt = VT_BOOL;
        pVarResult->boolVal = VARIANT_FALSE;
        return S_OK;
    case DISPID_AMBIENT_BACKCOLOR:
        pVarResult->vt = VT_I4;
        pVarResult->lVal = (LONG)::GetSysColor(COLOR_WINDOW);
        return S_OK;
    case DISPID_AMBIENT_FORECOLOR:
        pVarResult->vt = VT_I4;
        pVarResult->lVal = (LONG)::GetSysColor(COLOR_WINDOWTEXT);
        return S_OK;
    case DISPID_AMBIENT_LOCALEID:
        pVarResult->vt = VT_I4;
        pVarResult->lVal = (LONG)::GetUserDefaultLCID();
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

HRESULT COleControlSite::CreateControl(REFCLSID clsid, LPCSTR pszWindowName, DWORD dwStyle, const RECT& rect, UINT nID,
                                       BSTR bstrLicKey)
{
    // Must be set before activation, since the control can ask for it through GetWindowContext
    // while DoVerb is still running.
    m_rect = rect;
    HRESULT hr;
    // A licence key can only be passed through IClassFactory2; without a key the plain creation
    // call is enough.
    if (bstrLicKey) {
        IClassFactory2* pFactory = nullptr;
        hr = ::CoGetClassObject(clsid, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER, nullptr,
                                IID_IClassFactory2, (void**)&pFactory);
        if (SUCCEEDED(hr)) {
            hr = pFactory->CreateInstanceLic(nullptr, nullptr, IID_IOleObject, bstrLicKey, (void**)&m_pObject);
            pFactory->Release();
        }
    } else {
        hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                                IID_IOleObject, (void**)&m_pObject);
    }
    if (FAILED(hr)) {
        AfxLog("[CWnd::CreateControl] cannot create control %s (0x%08X)", (LPCSTR)ClsidText(clsid), (unsigned)hr);
        m_pObject = nullptr;
        return hr;
    }

    DWORD dwMisc = 0;
    m_pObject->GetMiscStatus(DVASPECT_CONTENT, &dwMisc);
    // Some controls read ambient properties while they initialise, and declare by this flag that
    // they need the site before InitNew. The others get it after InitNew, so SetClientSite runs
    // once on either path.
    BOOL bSiteFirst = (dwMisc & OLEMISC_SETCLIENTSITEFIRST) != 0;
    if (bSiteFirst)
        m_pObject->SetClientSite(static_cast<IOleClientSite*>(this));
    IPersistStreamInit* pPersist = nullptr;
    if (SUCCEEDED(m_pObject->QueryInterface(IID_IPersistStreamInit, (void**)&pPersist))) {
        pPersist->InitNew();
        pPersist->Release();
    }
    if (!bSiteFirst)
        m_pObject->SetClientSite(static_cast<IOleClientSite*>(this));
    if (pszWindowName) {
        BSTR bstrName = AfxAllocBSTR(pszWindowName);
        m_pObject->SetHostNames(bstrName, nullptr);
        ::SysFreeString(bstrName);
    }
    // The result is not checked: a control without IDispatch can still be shown, but m_pDispatch
    // stays null and InvokeHelper and SetProperty then throw.
    m_pObject->QueryInterface(IID_IDispatch, (void**)&m_pDispatch);

    hr = m_pObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(this), 0, m_hWndContainer, &m_rect);
    HWND hWndCtrl = nullptr;
    if (SUCCEEDED(hr) && SUCCEEDED(m_pObject->QueryInterface(IID_IOleInPlaceObject, (void**)&m_pInPlaceObject)))
        m_pInPlaceObject->GetWindow(&hWndCtrl);
    // A control that activates without a window cannot be hosted, as the CWnd has nothing to
    // subclass. hWndCtrl also stays null when DoVerb fails, so this one test covers both cases.
    if (!hWndCtrl || !m_pWndCtrl->SubclassWindow(hWndCtrl)) {
        AfxLog("[CWnd::CreateControl] control %s made no window to host (0x%08X)", (LPCSTR)ClsidText(clsid), (unsigned)hr);
        DestroyControl();
        // DoVerb may have succeeded although no window came of it; E_FAIL keeps the caller from
        // taking that for success.
        return FAILED(hr) ? hr : E_FAIL;
    }
    ::SetWindowLongPtrA(hWndCtrl, GWLP_ID, (LONG_PTR)nID);
    ::SetWindowPos(hWndCtrl, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(hWndCtrl, (dwStyle & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
    return S_OK;
}

// Can be called again at any time, since each pointer is cleared once it is released. The order
// matters: the control is deactivated first, while it still has its site, and only then closed and
// cut off from it.
void COleControlSite::DestroyControl()
{
    if (m_pInPlaceObject) {
        m_pInPlaceObject->InPlaceDeactivate();
        m_pInPlaceObject->Release();
        m_pInPlaceObject = nullptr;
    }
    if (m_pDispatch) {
        m_pDispatch->Release();
        m_pDispatch = nullptr;
    }
    if (m_pObject) {
        IOleObject* pObject = m_pObject;
        // Cleared before Close, because the control may call back during it and a nested
        // DestroyControl must not close the object a second time.
        m_pObject = nullptr;
        pObject->Close(OLECLOSE_NOSAVE);
        pObject->SetClientSite(nullptr);
        pObject->Release();
    }
}

// --- CWnd's control hosting -----------------------------------------------------------------------

BOOL CWnd::CreateControl(REFCLSID clsid, LPCSTR pszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID, CFile*, BOOL, BSTR bstrLicKey)
{
    // One CWnd holds one window or control at most; a second would overwrite m_pCtrlSite and lose
    // the first site.
    if (m_hWnd || m_pCtrlSite) {
        AfxLog("[CWnd::CreateControl] the object already has a window");
        return FALSE;
    }
    HWND hWndParent = pParentWnd->GetSafeHwnd();
    if (!hWndParent) {
        AfxLog("[CWnd::CreateControl] a control needs a parent window");
        return FALSE;
    }
    COleControlSite* pSite = new COleControlSite(this, hWndParent);
    HRESULT hr = pSite->CreateControl(clsid, pszWindowName, dwStyle, rect, nID, bstrLicKey);
    if (FAILED(hr)) {
        // Detach comes first because the Release may not be the last one: a site still referenced
        // elsewhere must not keep a pointer to this CWnd.
        pSite->Detach();
        pSite->Release();
        return FALSE;
    }
    // Takes over the reference from construction; DestroyControlSite releases it.
    m_pCtrlSite = pSite;
    return TRUE;
}

BOOL CWnd::CreateControl(LPCSTR pszClass, LPCSTR pszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID, CFile* pPersist, BOOL bStorage, BSTR bstrLicKey)
{
    CLSID clsid;
    BSTR bstrClass = AfxAllocBSTR(pszClass);
    HRESULT hr = E_INVALIDARG;
    if (bstrClass) {
        // A leading brace marks a class id in text form; any other text is looked up as a ProgID.
        // If no BSTR was made, hr keeps E_INVALIDARG and the call fails below.
        hr = bstrClass[0] == L'{' ? ::CLSIDFromString(bstrClass, &clsid) : ::CLSIDFromProgID(bstrClass, &clsid);
        ::SysFreeString(bstrClass);
    }
    if (FAILED(hr)) {
        AfxLog("[CWnd::CreateControl] unknown control class %s", pszClass ? pszClass : "(null)");
        return FALSE;
    }
    return CreateControl(clsid, pszWindowName, dwStyle, rect, pParentWnd, nID, pPersist, bStorage, bstrLicKey);
}

void CWnd::DestroyControlSite()
{
    if (!m_pCtrlSite)
        return;
    COleControlSite* pSite = m_pCtrlSite;
    // Cleared before the control is closed, so that a nested call made while its window goes away
    // returns at once.
    m_pCtrlSite = nullptr;
    pSite->Detach();
    // Called explicitly, since Release destroys the site only when nobody else holds a reference
    // to it.
    pSite->DestroyControl();
    pSite->Release();
}

// The pointer is lent without AddRef; a caller that keeps it must add its own reference.
IUnknown* CWnd::GetControlUnknown()
{
    return m_pCtrlSite ? m_pCtrlSite->GetControlUnknown() : nullptr;
}

// Calls a method or property of the control with the arguments described by pbParamInfo. Failures
// reach the caller as exceptions, including E_UNEXPECTED when there is no control or it has no
// IDispatch.
void CWnd::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...)
{
    if (!m_pCtrlSite || !m_pCtrlSite->GetDispatch()) {
        AfxLog("[CWnd::InvokeHelper] no control to call (dispatch id %d)", (int)dwDispID);
        AfxThrowOleException(E_UNEXPECTED);
    }
    va_list argList;
    va_start(argList, pbParamInfo);
    try {
        AfxInvokeHelperV(m_pCtrlSite->GetDispatch(), dwDispID, wFlags, vtRet, pvRet, pbParamInfo, argList);
    } catch (...) {
        // va_end has to run on the way out of an exception too, so it is called here before the
        // rethrow.
        va_end(argList);
        throw;
    }
    va_end(argList);
}

void CWnd::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const
{
    // The null parameter list means no arguments. The cast is needed because InvokeHelper is not
    // const.
    const_cast<CWnd*>(this)->InvokeHelper(dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, nullptr);
}

void CWnd::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...)
{
    if (!m_pCtrlSite || !m_pCtrlSite->GetDispatch()) {
        AfxLog("[CWnd::SetProperty] no control to call (dispatch id %d)", (int)dwDispID);
        AfxThrowOleException(E_UNEXPECTED);
    }
    // A zero-terminated list with one type byte: for VT_I4, which is 3, it holds {3, 0}, and one
    // argument is taken from argList.
    BYTE abParamInfo[2] = {(BYTE)vtProp, 0};
    va_list argList;
    va_start(argList, vtProp);
    try {
        // An object property is set by reference (PROPERTYPUTREF); other types are assigned by
        // value.
        AfxInvokeHelperV(m_pCtrlSite->GetDispatch(), dwDispID,
                         vtProp == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr,
                         abParamInfo, argList);
    } catch (...) {
        va_end(argList);
        throw;
    }
    va_end(argList);
}
