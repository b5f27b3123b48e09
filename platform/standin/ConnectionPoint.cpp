/*
 * Holds the event sinks of a COM object and passes events on to them. The list owns one reference
 * per sink, taken by the QueryInterface in Advise and given back by Unadvise, UnadviseAll or the
 * destructor. Releasing a sink can run foreign code that calls back in, so the entry leaves the
 * list before its Release.
 */
#include "ConnectionPoint.h"

// Both pointers are kept without a reference, since counting them would keep the owner alive for
// good; the owner must outlive this object. Cookies start at 1, so 0 can stand for no connection.
CConnectionPoint::CConnectionPoint(IUnknown* pOwner, IConnectionPointContainer* pContainer, REFIID iidEvents)
    : m_pOwner(pOwner), m_pContainer(pContainer), m_iid(iidEvents), m_dwNextCookie(1)
{
}

CConnectionPoint::~CConnectionPoint()
{
    UnadviseAll();
}

void CConnectionPoint::UnadviseAll()
{
    std::vector<Sink> sinks;
    sinks.swap(m_sinks);
    for (Sink& sink : sinks)
        sink.pDispatch->Release();
}

int CConnectionPoint::Fire(DISPID dispid, const VARIANT* pArgs, UINT nArgs)
{
    std::vector<VARIANT> args(nArgs);
    // With three arguments args[0] takes pArgs[2] and args[2] takes pArgs[0]. The copies are
    // shallow: strings and pointers stay the caller's.
    for (UINT i = 0; i < nArgs; ++i)
        args[i] = pArgs[nArgs - 1 - i];
    DISPPARAMS params = {nArgs ? args.data() : nullptr, nullptr, nArgs, 0};
    // A sink may unadvise while it is called: call a copy, each sink held for the call.
    std::vector<Sink> sinks = m_sinks;
    for (Sink& sink : sinks)
        sink.pDispatch->AddRef();
    for (Sink& sink : sinks) {
        // The result is ignored, so a sink that fails does not keep the event from the others; it
        // still counts as called.
        sink.pDispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        sink.pDispatch->Release();
    }
    return (int)sinks.size();
}

STDMETHODIMP CConnectionPoint::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IConnectionPoint)) {
        *ppv = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP CConnectionPoint::GetConnectionInterface(IID* pIID)
{
    if (pIID == nullptr)
        return E_POINTER;
    *pIID = m_iid;
    return S_OK;
}

STDMETHODIMP CConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC)
{
    if (ppCPC == nullptr)
        return E_POINTER;
    *ppCPC = m_pContainer;
    m_pContainer->AddRef();
    return S_OK;
}

STDMETHODIMP CConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie)
{
    if (pUnkSink == nullptr || pdwCookie == nullptr)
        return E_POINTER;
    *pdwCookie = 0;
    IDispatch* pDispatch = nullptr;
    // The event interface is tried first; a sink that answers just to IDispatch is taken too.
    if (FAILED(pUnkSink->QueryInterface(m_iid, (void**)&pDispatch)) || pDispatch == nullptr) {
        if (FAILED(pUnkSink->QueryInterface(IID_IDispatch, (void**)&pDispatch)) || pDispatch == nullptr)
            return CONNECT_E_CANNOTCONNECT;
    }
    *pdwCookie = m_dwNextCookie++;
    m_sinks.push_back({*pdwCookie, pDispatch});
    return S_OK;
}

STDMETHODIMP CConnectionPoint::Unadvise(DWORD dwCookie)
{
    for (size_t i = 0; i < m_sinks.size(); ++i) {
        if (m_sinks[i].dwCookie == dwCookie) {
            IDispatch* pDispatch = m_sinks[i].pDispatch;
            m_sinks.erase(m_sinks.begin() + (ptrdiff_t)i);
            pDispatch->Release();
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

STDMETHODIMP CConnectionPoint::EnumConnections(IEnumConnections** ppEnum)
{
    if (ppEnum != nullptr)
        *ppEnum = nullptr;
    return E_NOTIMPL;
}
