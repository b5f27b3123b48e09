/*
 * Receives a browser control's events through COM and passes the closing of its window on to the
 * owner. Connect finds the browser's event connection point and advises it; from then on the
 * browser calls Invoke until Disconnect. The reference count starts with the creator's one, and
 * the browser holds another while connected, so the owner has to disconnect before its last
 * Release can delete the sink.
 */
#include "BrowserEventSink.h"

#include <exdisp.h>
#include <olectl.h>

#include "LogFile.h"
#include "TipWnd.h"

CBrowserEventSink::CBrowserEventSink(CTipWnd* pOwner) : m_nRef(1), m_pOwner(pOwner), m_pPoint(nullptr), m_dwCookie(0)
{
}

CBrowserEventSink::~CBrowserEventSink()
{
    Disconnect();
}

BOOL CBrowserEventSink::Connect(IUnknown* pBrowser)
{
    Disconnect();
    if (pBrowser == nullptr)
        return FALSE;
    IConnectionPointContainer* pContainer = nullptr;
    if (FAILED(pBrowser->QueryInterface(IID_IConnectionPointContainer, (void**)&pContainer)) || pContainer == nullptr) {
        theLog.WriteLine("[CBrowserEventSink::Connect] the browser has no events");
        return FALSE;
    }
    IConnectionPoint* pPoint = nullptr;
    HRESULT hr = pContainer->FindConnectionPoint(DIID_DWebBrowserEvents2, &pPoint);
    pContainer->Release();
    if (FAILED(hr) || pPoint == nullptr) {
        theLog.WriteLine("[CBrowserEventSink::Connect] the browser has no event connection point");
        return FALSE;
    }
    if (FAILED(pPoint->Advise(static_cast<IDispatch*>(this), &m_dwCookie))) {
        theLog.WriteLine("[CBrowserEventSink::Connect] advising the browser failed");
        pPoint->Release();
        return FALSE;
    }
    m_pPoint = pPoint;
    return TRUE;
}

void CBrowserEventSink::Disconnect()
{
    if (m_pPoint == nullptr)
        return;
    IConnectionPoint* pPoint = m_pPoint;
    // Cleared before Unadvise, so a nested call returns at once. The caller needs its own
    // reference here, as Unadvise makes the browser drop one and m_dwCookie is still written
    // afterwards.
    m_pPoint = nullptr;
    pPoint->Unadvise(m_dwCookie);
    pPoint->Release();
    m_dwCookie = 0;
}

STDMETHODIMP CBrowserEventSink::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    // A connection point asks the sink for the event interface when advised. That is a
    // dispatch-only interface, so the IDispatch pointer answers for it.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, DIID_DWebBrowserEvents2)) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CBrowserEventSink::AddRef()
{
    return (ULONG)InterlockedIncrement(&m_nRef);
}

STDMETHODIMP_(ULONG) CBrowserEventSink::Release()
{
    LONG n = InterlockedDecrement(&m_nRef);
    if (n == 0)
        delete this;
    // The local copy is returned because m_nRef is gone once the object is deleted.
    return (ULONG)n;
}

STDMETHODIMP CBrowserEventSink::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo == nullptr)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

STDMETHODIMP CBrowserEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo != nullptr)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CBrowserEventSink::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    // The event's cancel flag is left as it is.
    if (dispid == DISPID_WINDOW_CLOSING && m_pOwner != nullptr) {
        // A C++ exception must not pass through the COM call into the browser, so it ends here in
        // a log line.
        try {
            m_pOwner->OnWindowClosing();
        } catch (...) {
            theLog.WriteLine("[CBrowserEventSink::Invoke] closing the window failed");
        }
    }
    return S_OK;
}
