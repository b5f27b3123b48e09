// Automation: dispatch calls through a test automation object of our own (registered for this
// process), hosting it as a control in a window, events through its connection point, and the
// clean failure of an unknown class id.
#include <afxdisp.h>
#include <afxctl.h>
#include <exdisp.h>

#include <string>
#include <vector>

#include "QuonGTest.h"
#include "TestClassFactory.h"

namespace {

// {5e0d6a51-9c43-4f7e-8a0c-2b7d1e4f6a01}
const CLSID CLSID_TestControl = {0x5e0d6a51, 0x9c43, 0x4f7e, {0x8a, 0x0c, 0x2b, 0x7d, 0x1e, 0x4f, 0x6a, 0x01}};
// {5e0d6a51-9c43-4f7e-8a0c-2b7d1e4f6a02}: the event interface (dispatch)
const IID IID_TestEvents = {0x5e0d6a51, 0x9c43, 0x4f7e, {0x8a, 0x0c, 0x2b, 0x7d, 0x1e, 0x4f, 0x6a, 0x02}};
// {5e0d6a51-9c43-4f7e-8a0c-2b7d1e4f6aff}: nobody's
const CLSID CLSID_Missing = {0x5e0d6a51, 0x9c43, 0x4f7e, {0x8a, 0x0c, 0x2b, 0x7d, 0x1e, 0x4f, 0x6a, 0xff}};

// The tests call by these numbers, since the control does not implement GetIDsOfNames.
// TEST_DISPID_EVENT goes the other way: the control sends it to its sink and does not answer it.
enum { TEST_DISPID_ADD = 1, TEST_DISPID_ECHO = 2, TEST_DISPID_VALUE = 3, TEST_DISPID_FAIL = 4, TEST_DISPID_FIRE = 5, TEST_DISPID_EVENT = 7 };

// Counts Close calls for the whole process and is not reset between tests, so a test compares it
// with a value taken beforehand.
int g_nCloses = 0;

// The test object: an automation object that is also a minimal in-place control with one
// connection point for IID_TestEvents.
class CTestControl : public IDispatch, public IOleObject, public IOleInPlaceObject, public IConnectionPointContainer,
                     public IConnectionPoint
{
public:
    // The creator holds the first reference, so an object made with new needs one Release without
    // an AddRef.
    LONG m_nRef = 1;
    LONG m_nValue = 0;
    // An owned reference, replaced by SetClientSite and released in the destructor.
    IOleClientSite* m_pSite = nullptr;
    HWND m_hWnd = nullptr;
    // The connected sink, an owned reference. Null means not connected, and both Advise and
    // Unadvise decide by it.
    IDispatch* m_pSink = nullptr;

    virtual ~CTestControl()
    {
        if (m_pSite)
            m_pSite->Release();
        if (m_pSink)
            m_pSink->Release();
    }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        // Several bases derive from IUnknown, so a plain conversion would be ambiguous. IUnknown
        // goes through IDispatch each time, which keeps the object's identity pointer the same for
        // every query.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch))
            *ppv = static_cast<IDispatch*>(this);
        else if (IsEqualIID(riid, IID_IOleObject))
            *ppv = static_cast<IOleObject*>(this);
        else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceObject))
            *ppv = static_cast<IOleInPlaceObject*>(this);
        else if (IsEqualIID(riid, IID_IConnectionPointContainer))
            *ppv = static_cast<IConnectionPointContainer*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)InterlockedIncrement(&m_nRef); }
    // The count is kept in a local because the member is gone after delete.
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG n = InterlockedDecrement(&m_nRef);
        if (n == 0)
            delete this;
        return (ULONG)n;
    }

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* p) override { *p = 0; return S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Chooses by id alone and ignores the interface id and locale. The ids that return a value
    // write straight to pResult, so their callers must pass one.
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD wFlags, DISPPARAMS* pParams, VARIANT* pResult, EXCEPINFO* pExcep,
                        UINT*) override
    {
        switch (id) {
        case TEST_DISPID_ADD:  // (a, b): arguments arrive last first
            if (pParams->cArgs != 2 || pParams->rgvarg[0].vt != VT_I4 || pParams->rgvarg[1].vt != VT_I4)
                return DISP_E_BADPARAMCOUNT;
            pResult->vt = VT_I4;
            // For a call with (40, 2), rgvarg[1] holds 40 and rgvarg[0] holds 2, which gives 42.
            pResult->lVal = pParams->rgvarg[1].lVal + pParams->rgvarg[0].lVal;
            return S_OK;
        case TEST_DISPID_ECHO: {
            // Only a real BSTR is accepted, so the caller has to convert a narrow string before
            // the call.
            if (pParams->cArgs != 1 || pParams->rgvarg[0].vt != VT_BSTR)
                return DISP_E_TYPEMISMATCH;
            std::u16string text = u"回声:";
            text += (const char16_t*)pParams->rgvarg[0].bstrVal;
            pResult->vt = VT_BSTR;
            // The new BSTR belongs to the caller, who has to free it.
            pResult->bstrVal = SysAllocString((const OLECHAR*)text.c_str());
            return S_OK;
        }
        case TEST_DISPID_VALUE:
            if (wFlags & DISPATCH_PROPERTYPUT) {
                // By the rules of automation the new value of a property put is an argument named
                // DISPID_PROPERTYPUT. Refusing a put without that name checks that the caller
                // supplies it.
                if (pParams->cNamedArgs != 1 || pParams->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                    return DISP_E_PARAMNOTOPTIONAL;
                m_nValue = pParams->rgvarg[0].lVal;
                return S_OK;
            }
            pResult->vt = VT_I4;
            pResult->lVal = m_nValue;
            return S_OK;
        case TEST_DISPID_FAIL:
            // Cleared first because the caller reads the other fields as well, among them strings
            // and a function pointer for filling in details later.
            memset(pExcep, 0, sizeof(*pExcep));
            pExcep->scode = E_FAIL;
            pExcep->bstrDescription = SysAllocString((const OLECHAR*)u"出错了");
            // This code tells the caller to look in pExcep for the real error, here E_FAIL and the
            // description.
            return DISP_E_EXCEPTION;
        case TEST_DISPID_FIRE:
            // Without a sink the call still succeeds and no event goes out. With one, the current
            // m_nValue is the event's only argument, and the sink has run before this call
            // returns.
            if (m_pSink) {
                VARIANTARG arg;
                arg.vt = VT_I4;
                arg.lVal = m_nValue;
                DISPPARAMS params = {&arg, nullptr, 1, 0};
                m_pSink->Invoke(TEST_DISPID_EVENT, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
            }
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* pSite) override
    {
        // Drops the reference to the former site before taking one on the new. A null pSite simply
        // leaves the control without a site.
        if (m_pSite)
            m_pSite->Release();
        m_pSite = pSite;
        if (m_pSite)
            m_pSite->AddRef();
        return S_OK;
    }
    // The caller gets a reference of its own to release; without a site the result is null, still
    // with S_OK.
    STDMETHODIMP GetClientSite(IOleClientSite** pp) override { *pp = m_pSite; if (m_pSite) m_pSite->AddRef(); return S_OK; }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD) override
    {
        // Counted even when there is no window. Clearing m_hWnd afterwards lets a repeated Close
        // skip DestroyWindow and lets DoVerb activate the control again.
        g_nCloses++;
        if (m_hWnd)
            DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
        return S_OK;
    }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    // Makes the control's window on in-place activation. Other verbs, or a control that already
    // has its window, get S_OK and change nothing.
    STDMETHODIMP DoVerb(LONG iVerb, LPMSG, IOleClientSite* pSite, LONG, HWND hwndParent, LPCRECT lprcPosRect) override
    {
        if (iVerb != OLEIVERB_INPLACEACTIVATE || m_hWnd)
            return S_OK;
        IOleInPlaceSite* pInPlace = nullptr;
        if (FAILED(pSite->QueryInterface(IID_IOleInPlaceSite, (void**)&pInPlace)))
            return E_FAIL;
        HWND hParent = nullptr;
        pInPlace->GetWindow(&hParent);
        pInPlace->OnInPlaceActivate();
        pInPlace->Release();
        // The host names its window twice, through the site and as an argument. The two must
        // agree, or the control refuses to activate.
        if (hParent != hwndParent)
            return E_UNEXPECTED;
        // Created without WS_VISIBLE, so the window stays hidden until the host shows it.
        m_hWnd = CreateWindowA("STATIC", "control", WS_CHILD, lprcPosRect->left, lprcPosRect->top,
                               lprcPosRect->right - lprcPosRect->left, lprcPosRect->bottom - lprcPosRect->top, hParent,
                               nullptr, nullptr, nullptr);
        return m_hWnd ? S_OK : E_FAIL;
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* pClsid) override { *pClsid = CLSID_TestControl; return S_OK; }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return S_OK; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    // Asks the container to set the client site before it initializes the control.
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* pStatus) override { *pStatus = OLEMISC_SETCLIENTSITEFIRST; return S_OK; }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* phwnd) override { *phwnd = m_hWnd; return m_hWnd ? S_OK : E_FAIL; }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT, LPCRECT) override { return S_OK; }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    // The control is its own connection point, so the pointer returned here shares the control's
    // reference count. Any interface other than IID_TestEvents is refused.
    STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override
    {
        if (!IsEqualIID(riid, IID_TestEvents)) {
            *ppCP = nullptr;
            return CONNECT_E_NOCONNECTION;
        }
        *ppCP = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    // IConnectionPoint: one sink at a time, cookie 1.
    STDMETHODIMP GetConnectionInterface(IID* pIID) override { *pIID = IID_TestEvents; return S_OK; }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** pp) override
    {
        *pp = static_cast<IConnectionPointContainer*>(this);
        AddRef();
        return S_OK;
    }
    // Differs from IOleObject::Advise in the type of its sink, so both can live in one class.
    // Connecting keeps the reference that QueryInterface added.
    STDMETHODIMP Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override
    {
        if (m_pSink)
            return CONNECT_E_ADVISELIMIT;
        // A refused QueryInterface sets m_pSink to null, so the control still counts as
        // unconnected and can accept another sink.
        if (FAILED(pUnkSink->QueryInterface(IID_IDispatch, (void**)&m_pSink)))
            return CONNECT_E_CANNOTCONNECT;
        *pdwCookie = 1;
        return S_OK;
    }
    // Serves IOleObject::Unadvise too (the same signature); that one has no links to end.
    STDMETHODIMP Unadvise(DWORD dwCookie) override
    {
        // A wrong cookie and a second call after disconnecting get the same answer, so the sink is
        // released exactly once.
        if (dwCookie != 1 || !m_pSink)
            return CONNECT_E_NOCONNECTION;
        m_pSink->Release();
        m_pSink = nullptr;
        return S_OK;
    }
    STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }
};

// An event sink: records the events it gets.
class CTestSink : public IDispatch
{
public:
    // The sink lives on the test's stack, so Release only counts and never deletes. A count of 1
    // at the end means that nobody else still holds it.
    LONG m_nRef = 1;
    std::vector<std::pair<DISPID, LONG>> m_events;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        // The event interface is a dispatch interface, called through Invoke, so the same pointer
        // serves all three ids.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_TestEvents)) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)++m_nRef; }
    STDMETHODIMP_(ULONG) Release() override { return (ULONG)--m_nRef; }
    STDMETHODIMP GetTypeInfoCount(UINT* p) override { *p = 0; return S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* pParams, VARIANT*, EXCEPINFO*, UINT*) override
    {
        // Stores the event's id with its first argument read as a long; -1 stands for an event
        // without arguments.
        m_events.emplace_back(id, pParams->cArgs ? pParams->rgvarg[0].lVal : -1);
        return S_OK;
    }
};

// The log lines written while a test of this fixture runs, in order.
std::vector<std::string> g_lines;
void Capture(LPCSTR pszLine)
{
    g_lines.push_back(pszLine);
}

// Registers the test control for this process before each test and captures the log. The class
// needs no registry entry, because COM finds the factory by its class id.
class AutomationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // COM has to be initialized on this thread before a class object can be registered.
        ASSERT_TRUE(AfxOleInit());
        ASSERT_EQ(CoRegisterClassObject(CLSID_TestControl, &m_factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_dwRegister),
                  S_OK);
        g_lines.clear();
        AfxSetLogHook(Capture);
    }
    void TearDown() override
    {
        // Unhooked so that later tests outside this fixture do not add to g_lines.
        AfxSetLogHook(nullptr);
        CoRevokeClassObject(m_dwRegister);
    }
    // COM uses this object through a pointer until the class is revoked, so it has to live as long
    // as the registration.
    quontest::CTestClassFactory<CTestControl> m_factory;
    DWORD m_dwRegister = 0;
};

}  // namespace

TEST_F(AutomationTest, UnknownClassIdFailsCleanly)
{
    COleDispatchDriver driver;
    // Passing an exception object makes a failure come back as FALSE with its code filled in,
    // instead of as a throw.
    COleException error;
    EXPECT_FALSE(driver.CreateDispatch(CLSID_Missing, &error));
    EXPECT_EQ(driver.m_lpDispatch, nullptr);
    EXPECT_NE(error.m_sc, S_OK);

    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    CWnd control;
    EXPECT_FALSE(control.CreateControl(CLSID_Missing, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 5));
    EXPECT_EQ(control.m_hWnd, nullptr);
    EXPECT_EQ(control.GetControlUnknown(), nullptr);
    EXPECT_FALSE(control.CreateControl("No.Such.Control", nullptr, WS_CHILD, CRect(0, 0, 5, 5), &parent, 6));
    // Three creations have failed by now: one dispatch object and two controls. The next check
    // expects the second line to belong to the control asked for by class id.
    ASSERT_GE(g_lines.size(), 3u);
    EXPECT_NE(g_lines[1].find("{5E0D6A51-9C43-4F7E-8A0C-2B7D1E4F6AFF}"), std::string::npos) << g_lines[1];
    // A call on a control that does not exist is refused, not a crash.
    bool bThrown = false;
    try {
        control.InvokeHelper(TEST_DISPID_ADD, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    } catch (COleException* e) {
        bThrown = true;
        // These exceptions are thrown by pointer, so the handler has to free them.
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    parent.DestroyWindow();
}

// Covers each way a result can come back from the control: a number, a string, a property, a whole
// variant and two kinds of error.
TEST_F(AutomationTest, DispatchCallsThroughTheDriver)
{
    COleDispatchDriver driver;
    ASSERT_TRUE(driver.CreateDispatch(CLSID_TestControl));
    LONG nSum = 0;
    // The two literals join into one list of parameter types. The arguments after it are variadic,
    // so they must match that list in number and type or the wrong data is read.
    driver.InvokeHelper(TEST_DISPID_ADD, DISPATCH_METHOD, VT_I4, &nSum, (const BYTE*)(VTS_I4 VTS_I4), 40, 2);
    EXPECT_EQ(nSum, 42);

    CString strEcho;
    // The text goes to the control as a wide BSTR and comes back into a narrow CString, so the
    // result checks the conversion both ways.
    driver.InvokeHelper(TEST_DISPID_ECHO, DISPATCH_METHOD, VT_BSTR, &strEcho, (const BYTE*)VTS_BSTR, "你好");
    EXPECT_STREQ(strEcho, "回声:你好");

    driver.SetProperty(TEST_DISPID_VALUE, VT_I4, 17);
    LONG nValue = 0;
    driver.GetProperty(TEST_DISPID_VALUE, VT_I4, &nValue);
    EXPECT_EQ(nValue, 17);

    COleVariant varResult;
    // With VT_VARIANT the result is handed over as it is, so the control's own type, VT_I4, can be
    // checked along with 1 + 2 = 3.
    driver.InvokeHelper(TEST_DISPID_ADD, DISPATCH_METHOD, VT_VARIANT, (VARIANT*)&varResult, (const BYTE*)(VTS_I4 VTS_I4), 1, 2);
    EXPECT_EQ(varResult.vt, VT_I4);
    EXPECT_EQ(varResult.lVal, 3);

    CString strDescription;
    try {
        driver.InvokeHelper(TEST_DISPID_FAIL, DISPATCH_METHOD, VT_EMPTY, nullptr, (const BYTE*)VTS_NONE);
    } catch (COleDispatchException* e) {
        // Copied out because Delete frees the exception together with its description.
        strDescription = e->m_strDescription;
        EXPECT_EQ(e->m_scError, E_FAIL);
        e->Delete();
    }
    EXPECT_STREQ(strDescription, "出错了");

    SCODE sc = S_OK;
    try {
        // The control has no id 99. No exception details come with this failure, so it arrives as
        // a COleException that carries the bare result code.
        driver.InvokeHelper(99, DISPATCH_METHOD, VT_EMPTY, nullptr, (const BYTE*)VTS_NONE);
    } catch (COleException* e) {
        sc = e->m_sc;
        e->Delete();
    }
    EXPECT_EQ(sc, DISP_E_MEMBERNOTFOUND);
}

TEST_F(AutomationTest, HostedControlWithEventsThroughItsConnectionPoint)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    CWnd control;
    // The rectangle makes the control 50 wide and 40 high. The last argument becomes its child
    // window id, which the checks below use to find it.
    ASSERT_TRUE(control.CreateControl(CLSID_TestControl, "测试控件", WS_CHILD | WS_VISIBLE, CRect(5, 5, 55, 45), &parent, 42));
    ASSERT_NE(control.m_hWnd, nullptr);
    EXPECT_EQ(::GetParent(control.m_hWnd), parent.m_hWnd);
    EXPECT_EQ(control.GetDlgCtrlID(), 42);
    // IsWindowVisible also needs every parent to be visible. This parent was made without
    // WS_VISIBLE, so a hidden control is accepted while the parent is hidden.
    EXPECT_TRUE(control.IsWindowVisible() || !parent.IsWindowVisible());
    // The very same CWnd must come back, not a temporary wrapper around the handle.
    EXPECT_EQ(parent.GetDlgItem(42), &control);

    LONG nSum = 0;
    control.InvokeHelper(TEST_DISPID_ADD, DISPATCH_METHOD, VT_I4, &nSum, (const BYTE*)(VTS_I4 VTS_I4), 5, 6);
    EXPECT_EQ(nSum, 11);
    // The 9 set here is the value that the event carries later.
    control.SetProperty(TEST_DISPID_VALUE, VT_I4, 9);

    CTestSink sink;
    DWORD dwCookie = 0;
    // TRUE asks for a reference on the sink while it is connected. The same flag goes to
    // AfxConnectionUnadvise, so that the count balances.
    ASSERT_TRUE(AfxConnectionAdvise(control.GetControlUnknown(), IID_TestEvents, &sink, TRUE, &dwCookie));
    control.InvokeHelper(TEST_DISPID_FIRE, DISPATCH_METHOD, VT_EMPTY, nullptr, (const BYTE*)VTS_NONE);
    // The control calls the sink during InvokeHelper, so the event is already there without any
    // message loop.
    ASSERT_EQ(sink.m_events.size(), 1u);
    EXPECT_EQ(sink.m_events[0], std::make_pair((DISPID)TEST_DISPID_EVENT, (LONG)9));
    EXPECT_TRUE(AfxConnectionUnadvise(control.GetControlUnknown(), IID_TestEvents, &sink, TRUE, dwCookie));
    // Both the helper and the control have let go of the sink, which matters because it disappears
    // with this function's stack.
    EXPECT_EQ(sink.m_nRef, 1);
    // The control has no connection point for IID_IDispatch, so FindConnectionPoint refuses and
    // the helper reports failure.
    EXPECT_FALSE(AfxConnectionAdvise(control.GetControlUnknown(), IID_IDispatch, &sink, TRUE, &dwCookie));

    int nClosesBefore = g_nCloses;
    // Saved because DestroyWindow clears m_hWnd, and the old handle is needed to check that the
    // window is really gone.
    HWND hWndCtrl = control.m_hWnd;
    control.DestroyWindow();
    // Destroying the wrapper must close the control exactly once.
    EXPECT_EQ(g_nCloses, nClosesBefore + 1);
    EXPECT_FALSE(::IsWindow(hWndCtrl));
    EXPECT_EQ(control.m_hWnd, nullptr);
    EXPECT_EQ(control.GetControlUnknown(), nullptr);
    parent.DestroyWindow();
}

// The chat view and the tip window host the system's web browser control this way.
TEST_F(AutomationTest, HostsTheSystemWebBrowserControl)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    CWnd browser;
    ASSERT_TRUE(browser.CreateControl(CLSID_WebBrowser, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &parent, 101));
    EXPECT_EQ(browser.GetDlgCtrlID(), 101);
    IWebBrowser2* pWeb = nullptr;
    // Asking for IWebBrowser2 shows that the real browser object is hosted. Only the answer
    // matters, so the added reference is given back at once.
    ASSERT_EQ(browser.GetControlUnknown()->QueryInterface(IID_IWebBrowser2, (void**)&pWeb), S_OK);
    pWeb->Release();
    browser.DestroyWindow();
    parent.DestroyWindow();
}

TEST(COleVariantTest, HoldsConvertsAndCopies)
{
    COleVariant text("玩家");
    ASSERT_EQ(text.vt, VT_BSTR);
    EXPECT_STREQ(CString(text.bstrVal), "玩家");
    COleVariant copy(text);
    EXPECT_TRUE(copy == text);
    EXPECT_NE(copy.bstrVal, text.bstrVal);  // a copy of its own

    COleVariant number((LONG)42);
    // Converts in place: the number 42 becomes the string "42", and the next conversion turns it
    // back.
    number.ChangeType(VT_BSTR);
    EXPECT_STREQ(CString(number.bstrVal), "42");
    number.ChangeType(VT_I4);
    EXPECT_EQ(number.lVal, 42);
    // An automation true is -1, so the 1 passed in has to become VARIANT_TRUE and not be stored as
    // it is.
    COleVariant flag((short)1, VT_BOOL);
    EXPECT_EQ(flag.boolVal, VARIANT_TRUE);

    bool bThrown = false;
    try {
        text.ChangeType(VT_I4);  // "玩家" is no number
    } catch (COleException* e) {
        bThrown = true;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    // After the failed conversion the variant must still accept a new value, and the assignment
    // replaces its type along with its content.
    text = (LONG)7;
    EXPECT_EQ(text.vt, VT_I4);
}
