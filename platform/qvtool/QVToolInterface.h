// The tool object's interface as the platform publishes it: its class id, its dual interface (its
// own methods follow IDispatch's and are called by position; the numbers are the slots) and the id
// of its event interface. Shared by the tool object and the game window's tool pane.
#pragma once

#include <ole2.h>

// {7d1425d4-e2fc-4a52-bda9-b9dcac5ef574}
inline const CLSID CLSID_QVTool = {0x7d1425d4, 0xe2fc, 0x4a52, {0xbd, 0xa9, 0xb9, 0xdc, 0xac, 0x5e, 0xf5, 0x74}};
// {86922e03-9d70-4574-8a00-9c0f80ca469e}
inline const IID IID_IQVTool = {0x86922e03, 0x9d70, 0x4574, {0x8a, 0x00, 0x9c, 0x0f, 0x80, 0xca, 0x46, 0x9e}};
// {ec9c5907-adf1-4446-8c7b-ad74c5412808}
inline const IID DIID_QVToolEvents = {0xec9c5907, 0xadf1, 0x4446, {0x8c, 0x7b, 0xad, 0x74, 0xc5, 0x41, 0x28, 0x08}};

struct IQVTool : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE Attach(HWND hWnd, int a, int b, int c, int d, int e) = 0;     // 7
    virtual HRESULT STDMETHODCALLTYPE SetViewSize(int x, int y, int cx, int cy) = 0;               // 8
    virtual HRESULT STDMETHODCALLTYPE ToolCommand(int nValue) = 0;                                 // 9
    virtual HRESULT STDMETHODCALLTYPE Method10() = 0;
    virtual HRESULT STDMETHODCALLTYPE FinishCreate() = 0;                                          // 11
    virtual HRESULT STDMETHODCALLTYPE Method12() = 0;
    virtual HRESULT STDMETHODCALLTYPE FinishSetup() = 0;                                           // 13
    virtual HRESULT STDMETHODCALLTYPE Method14() = 0;
    virtual HRESULT STDMETHODCALLTYPE PlaceItem(int nItem, HWND hMain, int x, int y, int cx, int cy) = 0;  // 15
    virtual HRESULT STDMETHODCALLTYPE SetViewOffset(int a, int x, int y, int b) = 0;               // 16
    virtual HRESULT STDMETHODCALLTYPE Method17() = 0;
    virtual HRESULT STDMETHODCALLTYPE EndItem(int nItem, int nFlag) = 0;                           // 18
    virtual HRESULT STDMETHODCALLTYPE SetupValue(int nValue) = 0;                                  // 19
    virtual HRESULT STDMETHODCALLTYPE GetProperty(int nProperty, int a, void* pResult, int nSize) = 0;  // 20
    virtual HRESULT STDMETHODCALLTYPE Method21() = 0;
    virtual HRESULT STDMETHODCALLTYPE FollowUp(int nValue) = 0;                                    // 22
};
