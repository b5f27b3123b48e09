// CStandInControl: the common part of the stand-in ActiveX controls. A COM object with a dispatch
// interface (answered by dispatch id through OnInvoke), in-place activation in its container's
// window (its own child window of a class of its own), and optionally one outgoing event
// interface with a connection point. Derived controls answer their dispatch ids, paint and handle
// their window's messages.
#pragma once

#include <ole2.h>
#include <olectl.h>

#include "ConnectionPoint.h"
#include "StandInArgs.h"

class CStandInControl : public IDispatch, public IOleObject, public IOleInPlaceObject, public IConnectionPointContainer
{
public:
    // pEventsIid: the outgoing event interface, or null for a control without events.
    CStandInControl(REFCLSID clsid, const IID* pEventsIid);
    virtual ~CStandInControl();

    CStandInControl(const CStandInControl&) = delete;
    CStandInControl& operator=(const CStandInControl&) = delete;

    HWND GetWindow() const { return m_hWnd; }
    // The container window the control was activated in.
    HWND GetContainerWindow() const { return m_hWndParent; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID dispid, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pParams, VARIANT* pResult,
                        EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* pSite) override;
    STDMETHODIMP GetClientSite(IOleClientSite** ppSite) override;
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD dwSaveOption) override;
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** ppmk) override;
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject** ppDataObject) override;
    STDMETHODIMP DoVerb(LONG iVerb, LPMSG, IOleClientSite* pSite, LONG, HWND hwndParent, LPCRECT lprcPosRect) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** ppEnum) override;
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* pClsid) override;
    STDMETHODIMP GetUserType(DWORD, LPOLESTR* pszUserType) override;
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return S_OK; }
    STDMETHODIMP GetExtent(DWORD, SIZEL* psizel) override;
    STDMETHODIMP Advise(IAdviseSink*, DWORD* pdwConnection) override;
    STDMETHODIMP Unadvise(DWORD) override { return OLE_E_NOCONNECTION; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** ppenumAdvise) override;
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* pdwStatus) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }
    // IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* phwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override;
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
    STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

protected:
    // One dispatch call (method, property get or put). DISP_E_MEMBERNOTFOUND for an unknown id.
    virtual HRESULT OnInvoke(DISPID dispid, WORD wFlags, DISPPARAMS* pParams, VARIANT* pResult) = 0;
    // The window class of the control's window (registered once per process by the base).
    virtual LPCSTR GetWindowClassName() const = 0;
    // After the control's window was made: child windows and the like.
    virtual void OnWindowCreated() {}
    // Before the window goes.
    virtual void OnWindowDestroying() {}
    // The control's window procedure; the default handles WM_PAINT through OnPaint.
    virtual LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual void OnPaint(HDC hdc, const RECT& rcClient) {}

    // Asks for the control's window to be repainted without erasing: all of it (nullptr) or an area.
    // Once all of it was asked for, nothing more is asked until it has painted: the system merges
    // the areas anyway, but each call is a request to the server.
    void Repaint(const RECT* pRect = nullptr);

    // Raises an event on the outgoing interface; arguments in call order.
    int FireEvent(DISPID dispid, const VARIANT* pArgs, UINT nArgs);
    HMODULE GetModule() const;

private:
    static LRESULT CALLBACK StaticWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    BOOL CreateControlWindow(HWND hWndParent, const RECT& rc);
    void DestroyControlWindow();

    LONG m_nRef;
    CLSID m_clsid;
    IOleClientSite* m_pSite;
    HWND m_hWnd;
    HWND m_hWndParent;
    CConnectionPoint* m_pPoint;
    BOOL m_bWholeAsked = FALSE;  // all of the window waits for its paint
};
