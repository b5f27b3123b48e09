// CBrowserEventSink: listens to the events of a web browser control (its DWebBrowserEvents2
// connection point) and hands the one the program needs, WindowClosing (the page's script closes its
// window, dispatch id 263), to its owner. Reference-counted; the owner connects it after the
// browser is made and disconnects it before the browser goes.
#pragma once

#include <ole2.h>
#include <ocidl.h>

class CTipWnd;

class CBrowserEventSink : public IDispatch
{
public:
    enum { DISPID_WINDOW_CLOSING = 263 };

    explicit CBrowserEventSink(CTipWnd* pOwner);
    virtual ~CBrowserEventSink();

    // Advises on the browser's event connection point; FALSE (not connected) when it has none.
    BOOL Connect(IUnknown* pBrowser);
    void Disconnect();
    BOOL IsConnected() const { return m_pPoint != nullptr; }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* pParams, VARIANT*, EXCEPINFO*, UINT*) override;

private:
    LONG m_nRef;
    CTipWnd* m_pOwner;
    IConnectionPoint* m_pPoint;
    DWORD m_dwCookie;
};
