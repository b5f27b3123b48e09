// A tool object of the tests' own: the tool interface records every call in g_calls, a
// connection-point container with its one connection point fires events at the window's sink, and a
// class factory registers it for the test process by the tool object's class id.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <stdarg.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "QVToolInterface.h"
#include "TestClassFactory.h"

namespace gwtest {

// Stands in for the tool object so that tests can follow the conversation between a window and its
// tool. Calls into the tool become text lines in g_calls, one list shared by the whole test
// program; nothing here empties it, so a test that compares the list must clear it first. Events
// go the other way: the window finds the connection point and calls Advise, after which Fire
// reaches its sink until Unadvise. The factory hands out the one tool object a test has put into
// it, so the test and the window work on the same instance.
inline std::vector<std::string> g_calls;

// Formats like printf and appends the result; text beyond 255 characters is cut off.
inline void Call(const char* pszFormat, ...)
{
    char sz[256];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(sz, sizeof(sz), pszFormat, args);
    va_end(args);
    g_calls.push_back(sz);
}

// The tool object: the tool interface, a connection-point container and its one connection point.
class CFakeTool : public IQVTool, public IConnectionPointContainer, public IConnectionPoint
{
public:
    // Starts at 1 for the test's own hold. Reaching 0 deletes nothing, so the object must outlive
    // every pointer given out. The counting is not interlocked and expects calls from one thread.
    LONG m_nRef = 1;
    // Null until Advise; from then on it holds a reference that Unadvise gives back.
    IDispatch* m_pSink = nullptr;

    // IUnknown and IDispatch are answered through the IQVTool base: the class has several IUnknown
    // bases, and COM wants the same pointer each time. The connection point is not offered here,
    // only through FindConnectionPoint.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IQVTool))
            *ppv = static_cast<IQVTool*>(this);
        else if (IsEqualIID(riid, IID_IConnectionPointContainer))
            *ppv = static_cast<IConnectionPointContainer*>(this);
        else
            return *ppv = nullptr, E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_nRef; }
    STDMETHODIMP_(ULONG) Release() override { return --m_nRef; }     // lives in the test
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    // Each line starts with a number for the method, in interface order. The window handle is not
    // recorded, and the five values run together: 1, 0, 2, 0, 1 give "7 10201".
    STDMETHODIMP Attach(HWND, int a, int b, int c, int d, int e) override { Call("7 %d%d%d%d%d", a, b, c, d, e); return S_OK; }
    STDMETHODIMP SetViewSize(int x, int y, int cx, int cy) override { Call("8 %d,%d,%d,%d", x, y, cx, cy); return S_OK; }
    // 99 is the value that makes a command fail; the call is still recorded, as "9 99".
    STDMETHODIMP ToolCommand(int n) override { Call("9 %d", n); return n == 99 ? E_FAIL : S_OK; }
    // Succeeds without adding a line, as do the other methods named only by number, so tests
    // cannot see these calls in g_calls.
    STDMETHODIMP Method10() override { return S_OK; }
    STDMETHODIMP FinishCreate() override { Call("11"); return S_OK; }
    STDMETHODIMP Method12() override { return S_OK; }
    STDMETHODIMP FinishSetup() override { Call("13"); return S_OK; }
    STDMETHODIMP Method14() override { return S_OK; }
    STDMETHODIMP PlaceItem(int nItem, HWND, int x, int y, int cx, int cy) override
    {
        Call("15 %d %d,%d,%d,%d", nItem, x, y, cx, cy);
        return S_OK;
    }
    STDMETHODIMP SetViewOffset(int a, int x, int y, int b) override { Call("16 %d,%d,%d,%d", a, x, y, b); return S_OK; }
    STDMETHODIMP Method17() override { return S_OK; }
    STDMETHODIMP EndItem(int nItem, int nFlag) override { Call("18 %d,%d", nItem, nFlag); return S_OK; }
    STDMETHODIMP SetupValue(int n) override { Call("19 %d", n); return S_OK; }
    // Answers 1 for any property. A whole DWORD is written whatever size is passed, so the buffer
    // must hold four bytes.
    STDMETHODIMP GetProperty(int n, int, void* p, int nSize) override
    {
        Call("20 %d,%d", n, nSize);
        *(DWORD*)p = 1;
        return S_OK;
    }
    STDMETHODIMP Method21() override { return S_OK; }
    STDMETHODIMP FollowUp(int n) override { Call("22 %d", n); return S_OK; }

    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** pp) override
    {
        if (!IsEqualIID(riid, DIID_QVToolEvents))
            return CONNECT_E_NOCONNECTION;
        *pp = static_cast<IConnectionPoint*>(this);
        // The caller gets its own reference and has to release it.
        AddRef();
        return S_OK;
    }
    STDMETHODIMP GetConnectionInterface(IID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer**) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IUnknown* pSink, DWORD* pdwCookie) override
    {
        // QueryInterface adds the reference that keeps the sink alive while connected.
        pSink->QueryInterface(DIID_QVToolEvents, (void**)&m_pSink);
        *pdwCookie = 77;
        Call("advise");
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD dwCookie) override
    {
        // The cookie is recorded but not compared, so a test can check that the 77 from Advise
        // came back.
        Call("unadvise %u", (unsigned)dwCookie);
        if (m_pSink)
            m_pSink->Release();
        // Cleared so that a second Unadvise does not release the sink again.
        m_pSink = nullptr;
        return S_OK;
    }
    STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

    // Needs a connected sink, so Advise must have come first. The variants are copied bit by bit
    // and never cleared here; whatever they own stays with the caller. The result is the sink's
    // own.
    HRESULT Fire(DISPID id, std::vector<VARIANT> args)     // in call order
    {
        // DISPPARAMS holds arguments last to first: for a call with 1, 2 the sink finds 2 at index
        // 0.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPPARAMS params = {reversed.data(), nullptr, (UINT)reversed.size(), 0};
        return m_pSink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
};

class CFakeFactory : public quontest::CTestClassFactoryBase
{
public:
    // Set by the test before any object is created, since CreateInstance uses it unchecked.
    CFakeTool* m_pTool = nullptr;
    // Makes nothing new: each creation returns the same tool with one more reference.
    STDMETHODIMP CreateInstance(IUnknown*, REFIID riid, void** ppv) override { return m_pTool->QueryInterface(riid, ppv); }
};

// Wraps an integer as an event argument for Fire; it owns no memory, so no VariantClear is needed.
inline VARIANT I4(int n)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

}  // namespace gwtest
