// The tool window with a tool object of the test's own (registered for this process): creation and
// set-up calls, sizes, background values and painting, events through the connection point,
// and the disconnection when the window object goes.
#include "QuonGTest.h"


#include <string>
#include <vector>

#include "../base/DibTestUtil.h"
#include "GameWndTestUtil.h"
#include "GameApp.h"
#include "IniFile.h"
#include "ToolWnd.h"

namespace {

std::vector<std::string> g_calls;

void Call(const char* pszFormat, ...)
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
    LONG m_nRef = 1;
    IDispatch* m_pSink = nullptr;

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

    STDMETHODIMP Attach(HWND, int a, int b, int c, int d, int e) override { Call("7 %d%d%d%d%d", a, b, c, d, e); return S_OK; }
    STDMETHODIMP SetViewSize(int x, int y, int cx, int cy) override { Call("8 %d,%d,%d,%d", x, y, cx, cy); return S_OK; }
    STDMETHODIMP ToolCommand(int n) override { Call("9 %d", n); return n == 99 ? E_FAIL : S_OK; }
    STDMETHODIMP Method10() override { return S_OK; }
    STDMETHODIMP FinishCreate() override { Call("11"); return S_OK; }
    STDMETHODIMP Method12() override { return S_OK; }
    STDMETHODIMP FinishSetup() override { Call("13"); return S_OK; }
    STDMETHODIMP Method14() override { return S_OK; }
    STDMETHODIMP PlaceItem(int nItem, HWND, int x, int y, int cx, int cy) override { Call("15 %d", nItem); return S_OK; }
    STDMETHODIMP SetViewOffset(int a, int x, int y, int b) override { Call("16 %d,%d,%d,%d", a, x, y, b); return S_OK; }
    STDMETHODIMP Method17() override { return S_OK; }
    STDMETHODIMP EndItem(int nItem, int nFlag) override { Call("18 %d,%d", nItem, nFlag); return S_OK; }
    STDMETHODIMP SetupValue(int n) override { Call("19 %d", n); return S_OK; }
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
        AddRef();
        return S_OK;
    }
    STDMETHODIMP GetConnectionInterface(IID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer**) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IUnknown* pSink, DWORD* pdwCookie) override
    {
        pSink->QueryInterface(DIID_QVToolEvents, (void**)&m_pSink);
        *pdwCookie = 77;
        Call("advise");
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD dwCookie) override
    {
        Call("unadvise %u", (unsigned)dwCookie);
        if (m_pSink)
            m_pSink->Release();
        m_pSink = nullptr;
        return S_OK;
    }
    STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

    HRESULT Fire(DISPID id, std::vector<VARIANT> args)     // in call order
    {
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPPARAMS params = {reversed.data(), nullptr, (UINT)reversed.size(), 0};
        return m_pSink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
};

class CFakeFactory : public IClassFactory
{
public:
    CFakeTool* m_pTool = nullptr;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *ppv = this;
            return S_OK;
        }
        return *ppv = nullptr, E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown*, REFIID riid, void** ppv) override { return m_pTool->QueryInterface(riid, ppv); }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

VARIANT I4(int n)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

struct ToolFixture : ::testing::Test
{
    CFakeTool tool;
    CFakeFactory factory;
    DWORD dwRegister = 0;
    gwtest::COwnerWnd parent;
    CToolWnd* pWnd = nullptr;
    void SetUp() override
    {
        g_calls.clear();
        CoInitialize(nullptr);
        factory.m_pTool = &tool;
        ASSERT_EQ(CoRegisterClassObject(CLSID_QVTool, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &dwRegister), S_OK);
        ASSERT_TRUE(parent.CreateOwner());
        pWnd = new CToolWnd;
        ASSERT_TRUE(pWnd->Create(AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, 20, 20), &parent, 2));
    }
    void TearDown() override
    {
        delete pWnd;
        CoRevokeClassObject(dwRegister);
    }
};

TEST_F(ToolFixture, CreationSetsTheObjectUpOnce)
{
    ASSERT_TRUE(pWnd->CreateToolObject());
    const std::vector<std::string> expected = {"advise", "20 6,4", "7 00000", "19 5", "13", "11"};
    EXPECT_EQ(g_calls, expected);
    g_calls.clear();
    EXPECT_TRUE(pWnd->CreateToolObject());
    EXPECT_TRUE(g_calls.empty());
    pWnd->OnToolCommand(4);
    EXPECT_EQ(g_calls.back(), "9 4");
    // A failing call raises a COM error for the caller.
    bool bThrown = false;
    try {
        pWnd->OnToolCommand(99);
    } catch (COleException* e) {
        bThrown = e->m_sc == E_FAIL;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    delete pWnd;
    pWnd = nullptr;
    EXPECT_EQ(g_calls.back(), "unadvise 77");
    EXPECT_EQ(tool.m_pSink, nullptr);
}

TEST_F(ToolFixture, SmallSizesAreNotPassedOn)
{
    ASSERT_TRUE(pWnd->CreateToolObject());
    g_calls.clear();
    pWnd->MoveWindow(0, 0, 80, 100);
    pWnd->MoveWindow(0, 0, 100, 20);
    EXPECT_TRUE(g_calls.empty());
    pWnd->MoveWindow(0, 0, 81, 21);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0], "8 0,0,81,21");
}

TEST_F(ToolFixture, EventsMoveTheViewOffsetAndUnknownOnesDoNothing)
{
    ASSERT_TRUE(pWnd->CreateToolObject());
    CToolWnd::s_ptViewOffset = {0, 0};
    EXPECT_EQ(tool.Fire(5, {I4(3), I4(0)}), S_OK);
    EXPECT_EQ(CToolWnd::s_ptViewOffset.x, 3);
    EXPECT_EQ(g_calls.back(), "16 0,3,0,0");
    tool.Fire(5, {I4(-5), I4(2)});
    EXPECT_EQ(CToolWnd::s_ptViewOffset.x, 3);          // would go below 0
    EXPECT_EQ(CToolWnd::s_ptViewOffset.y, 2);
    tool.Fire(5, {I4(-3), I4(0)});
    EXPECT_EQ(CToolWnd::s_ptViewOffset.x, 0);
    size_t n = g_calls.size();
    EXPECT_EQ(tool.Fire(7, {I4(1)}), S_OK);
    EXPECT_EQ(tool.Fire(3, {}), S_OK);
    EXPECT_EQ(g_calls.size(), n);
}

TEST_F(ToolFixture, BackgroundValuesAndPainting)
{
    pWnd->SetBackground("  s,(10,20,30)", nullptr, nullptr, nullptr);
    EXPECT_EQ(pWnd->GetBackgroundMode(), CToolWnd::BK_SOLID);
    EXPECT_EQ(pWnd->GetBackgroundColour(), RGB(10, 20, 30));
    pWnd->MoveWindow(0, 0, 30, 20);
    dibtest::Canvas canvas(40, 40, RGB(1, 1, 1));
    pWnd->PaintBackground(CDC::FromHandle(canvas.hdc));
    EXPECT_EQ(dibtest::PixelOf(canvas.hBitmap, 29, 19), RGB(10, 20, 30));
    EXPECT_EQ(dibtest::PixelOf(canvas.hBitmap, 31, 5), RGB(1, 1, 1));
    pWnd->SetBackground("x,(1,2,3)", nullptr, nullptr, nullptr);
    EXPECT_EQ(pWnd->GetBackgroundMode(), CToolWnd::BK_NONE);
    const struct { const char* text; int mode; } cases[] = {{"B", 5}, {"h", 4}, {"L", 2}, {"p", 3}, {"", 0}};
    for (const auto& c : cases) {
        pWnd->SetBackground(c.text, nullptr, nullptr, nullptr);
        EXPECT_EQ(pWnd->GetBackgroundMode(), c.mode) << c.text;
    }
}

// A class that cannot be made, registered over the installed tool object for this process.
class CMissingFactory : public CFakeFactory
{
public:
    STDMETHODIMP CreateInstance(IUnknown*, REFIID, void** ppv) override { return *ppv = nullptr, REGDB_E_CLASSNOTREG; }
};

TEST_F(ToolFixture, TheToolFlagAsksForTheFollowUpStep)
{
    CQVGameApp app;
    app.m_bToolFlag = TRUE;
    ASSERT_TRUE(pWnd->CreateToolObject());
    const std::vector<std::string> expected = {"advise", "20 6,4", "22 3", "7 00000", "19 5", "13", "11"};
    EXPECT_EQ(g_calls, expected);
}

TEST(ToolWnd, WithoutTheObjectCreationFails)
{
    CoInitialize(nullptr);
    CMissingFactory factory;
    DWORD dwRegister = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_QVTool, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &dwRegister), S_OK);
    gwtest::COwnerWnd parent;
    ASSERT_TRUE(parent.CreateOwner());
    CToolWnd wnd;
    ASSERT_TRUE(wnd.Create(AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, 20, 20), &parent, 2));
    EXPECT_FALSE(wnd.CreateToolObject());
    EXPECT_FALSE(wnd.IsCreated());
    wnd.OnToolCommand(1);       // nothing to call
    CoRevokeClassObject(dwRegister);
}

}  // namespace
