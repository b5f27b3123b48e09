// CToolObject: the tool object of the game window's tool pane. Attached to a window it shows a
// strip of tools (flower, egg, applause, bomb) with arrows at both ends. A click on a tool raises
// event 1 (the tool used on every player: item, offset 0, mode 3, target kind 2, 0, 0) and event 4
// (a chat line naming the tool); an arrow raises event 5 (the view offset moved by one tool's width),
// and the strip is drawn shifted by the offset the window sets with method 16. A placed tool
// (method 15) shows as a small picture over the given screen rectangle until its end (method 18 with
// flag 0) or for two seconds after method 18 with flag 1.
//
// The tool interface (a dual interface; its own methods follow IDispatch's and are called by position):
//   7 Attach(window, 0...)  8 SetViewSize(x, y, cx, cy)  9 ToolCommand(value): a highlighted tool
//   (value 1 to 4, 0 none)  11 FinishCreate  13 FinishSetup: show the strip  15 PlaceItem(item,
//   main window, x, y, cx, cy)  16 SetViewOffset(0, x, y, 0)  18 EndItem(item, flag)  19 SetupValue
//   20 GetProperty(property, 0, result*, size): property 6 is 1, others 0  22 FollowUp(value)
//   10, 12, 14, 17, 21: nothing. Events (dispatch ids of the event interface): 1, 4 and 5 above.
#pragma once

#include <ocidl.h>

#include "ConnectionPoint.h"
#include "QVToolInterface.h"

class CToolObject : public IQVTool, public IConnectionPointContainer
{
public:
    enum { TOOL_COUNT = 4, ARROW_WIDTH = 14, TOOL_WIDTH = 56, TIMER_END = 1, SHOW_MS = 2000 };

    CToolObject();
    virtual ~CToolObject();

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IDispatch (no dispatch ids of its own)
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
    // IQVTool
    STDMETHODIMP Attach(HWND hWnd, int a, int b, int c, int d, int e) override;
    STDMETHODIMP SetViewSize(int x, int y, int cx, int cy) override;
    STDMETHODIMP ToolCommand(int nValue) override;
    STDMETHODIMP Method10() override { return S_OK; }
    STDMETHODIMP FinishCreate() override { return S_OK; }
    STDMETHODIMP Method12() override { return S_OK; }
    STDMETHODIMP FinishSetup() override;
    STDMETHODIMP Method14() override { return S_OK; }
    STDMETHODIMP PlaceItem(int nItem, HWND hMain, int x, int y, int cx, int cy) override;
    STDMETHODIMP SetViewOffset(int a, int x, int y, int b) override;
    STDMETHODIMP Method17() override { return S_OK; }
    STDMETHODIMP EndItem(int nItem, int nFlag) override;
    STDMETHODIMP SetupValue(int nValue) override;
    STDMETHODIMP GetProperty(int nProperty, int a, void* pResult, int nSize) override;
    STDMETHODIMP Method21() override { return S_OK; }
    STDMETHODIMP FollowUp(int nValue) override;
    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
    STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

    // The tool at a point of the strip window (1 to TOOL_COUNT), -1 / -2 for the left / right arrow, 0 none.
    int HitTest(int x, int y) const;
    static const char* ToolName(int nItem);
    static COLORREF ToolColour(int nItem);

private:
    static LRESULT CALLBACK StripProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ItemProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static BOOL RegisterClasses();
    void PaintStrip(HDC hdc);
    void OnClick(int x, int y);
    void HideItem();

    LONG m_nRef;
    CConnectionPoint m_point;
    HWND m_hStrip;
    HWND m_hItem;
    int m_nItemShown;
    int m_nOffsetX;
    int m_nHighlight;
    int m_nSetupValue;
    int m_nFollowUp;
};
