// CToolWnd: the tool pane of the game window. It hosts the outside tool object (created by class id,
// reached through its dual interface by method position), listens to the object's events through a
// connection point, paints its background from the game window's pictures and turns the events into
// actions of the game window.
#pragma once

#include <afxdisp.h>
#include <afxwin.h>
#include <ole2.h>

#include "QVToolInterface.h"

class CFIBitmap;
class CIniFile;
class CResPack;
class CToolWnd;


// The event sink: IDispatch of the event interface, handing every event to the tool window.
class CToolEventSink : public IDispatch
{
public:
    explicit CToolEventSink(CToolWnd* pOwner);
    virtual ~CToolEventSink() = default;
    BOOL Connect(IUnknown* pObject);
    // Unadvises; FALSE (and the connection kept) when that fails.
    BOOL Disconnect();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* pParams, VARIANT*, EXCEPINFO*, UINT*) override;

private:
    LONG m_nRef;
    CToolWnd* m_pOwner;
    IConnectionPoint* m_pPoint;
    DWORD m_dwCookie;
};

class CToolWnd : public CWnd
{
public:
    enum
    {
        BK_NONE = 0,
        BK_SOLID = 1,
        BK_STRETCH = 2,
        BK_TOPLEFT = 3,
        BK_CENTRE = 4,
        BK_BACK = 5,
        PICTURE_COUNT = 9,
        PICTURE_CENTRE = 8,
    };

    CToolWnd();
    ~CToolWnd() override;

    BOOL CreateToolObject();
    void SetBackground(LPCSTR pszBackground, CIniFile* pIni, LPCSTR pszSection, CResPack* pPack);
    void OnToolCommand(int nValue);
    void EndToolItem(int nItem);
    // The event handler of the sink (dispatch id and parameters); always 0 but for the unknown modes.
    HRESULT OnToolEvent(DISPID dispid, DISPPARAMS* pParams);
    // Paints the background as WM_PAINT does.
    void PaintBackground(CDC* pDC);

    BOOL IsCreated() const { return m_bCreated; }
    int GetBackgroundMode() const { return m_nMode; }
    COLORREF GetBackgroundColour() const { return m_crBack; }
    CFIBitmap* GetPicture(int i) const { return (i >= 0 && i < PICTURE_COUNT) ? m_pPictures[i] : nullptr; }
    IQVTool* GetTool() const { return m_pTool; }
    static POINT s_ptViewOffset;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    // A failed call (or none without an object) raises a COM error.
    static void Check(HRESULT hr);
    IQVTool* Tool() const;
    HRESULT OnToolUse(DISPPARAMS* pParams);

    IQVTool* m_pTool;
    CFIBitmap* m_pPictures[PICTURE_COUNT];
    COLORREF m_crBack;
    int m_nMode;
    BOOL m_bCreated;
    CToolEventSink* m_pSink;
};
