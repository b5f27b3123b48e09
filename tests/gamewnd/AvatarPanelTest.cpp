// The avatar panel with an avatar control of the test's own (registered for this process): creation
// and its loading calls, sizes by preset index, the control's place for an inner height, status marks,
// one start, drawing calls and the frame's outline.
#include "QuonGTest.h"
#include "TestClassFactory.h"

#include <algorithm>
#include <string>
#include <vector>

#include "../base/DibTestUtil.h"
#include "AvatarPanel.h"
#include "GameWndTestUtil.h"

namespace {

struct Invoked
{
    DISPID id;
    std::vector<LONG> ints;     // integer arguments in call order (pointers: 1 when set, 0 when null)
    std::string text;           // the start of a byte record
};
// Global because COM creates the control through the class factory and the tests hold no pointer
// to it. The log only grows, so a test clears it before a step whose calls it wants to count.
std::vector<Invoked> g_invoked;

// A minimal in-place control that records the dispatch calls it gets.
class CAvatarControl : public IDispatch, public IOleObject, public IOleInPlaceObject
{
public:
    // Starts at 1: whoever creates the object owns the first reference and has to release it.
    LONG m_nRef = 1;
    IOleClientSite* m_pSite = nullptr;
    HWND m_hWnd = nullptr;
    virtual ~CAvatarControl()
    {
        if (m_pSite)
            m_pSite->Release();
    }
    // Each interface has its own vtable in this object, so the casts must name the right base.
    // IUnknown is answered through IDispatch every time, which keeps the object's COM identity to
    // one pointer.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch))
            *ppv = static_cast<IDispatch*>(this);
        else if (IsEqualIID(riid, IID_IOleObject))
            *ppv = static_cast<IOleObject*>(this);
        else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceObject))
            *ppv = static_cast<IOleInPlaceObject*>(this);
        else
            return *ppv = nullptr, E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)InterlockedIncrement(&m_nRef); }
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG n = InterlockedDecrement(&m_nRef);
        if (n == 0)
            delete this;
        // Returned from the local copy, because after the delete m_nRef no longer exists.
        return (ULONG)n;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* p) override { *p = 0; return S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Names cannot be resolved here, so a caller has to reach Invoke with fixed dispatch ids.
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT* pResult, EXCEPINFO*, UINT*) override
    {
        Invoked call{id, {}, {}};
        // DISPPARAMS holds the arguments last first; walking it from the end puts ints in call
        // order.
        for (int i = (int)p->cArgs - 1; i >= 0; --i) {
            const VARIANT& v = p->rgvarg[i];
            if (v.vt == VT_I4)
                call.ints.push_back(v.lVal);
            else if (v.vt == VT_I2)
                call.ints.push_back(v.iVal);
            else if (v.vt & VT_BYREF) {
                // An address differs from run to run, so only whether it was set is kept. For id 8
                // the bytes are also copied up to their first zero, which the record must
                // therefore contain.
                call.ints.push_back(v.byref != nullptr);
                if (v.vt == (VT_UI1 | VT_BYREF) && v.pbVal && id == 8)
                    call.text.assign((const char*)v.pbVal);
            }
        }
        g_invoked.push_back(call);
        if (pResult) {
            pResult->vt = VT_I4;
            // Id 19 alone answers 5, so a 5 that comes back through the panel shows that this call
            // was made and its result handed on. Every other id answers 1.
            pResult->lVal = id == 19 ? 5 : 1;
        }
        return S_OK;
    }
    STDMETHODIMP SetClientSite(IOleClientSite* pSite) override
    {
        if (m_pSite)
            m_pSite->Release();
        m_pSite = pSite;
        if (m_pSite)
            m_pSite->AddRef();
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** pp) override { *pp = m_pSite; if (m_pSite) m_pSite->AddRef(); return S_OK; }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD) override
    {
        if (m_hWnd)
            DestroyWindow(m_hWnd);
        // Cleared so that GetWindow fails again and a later activation can create a new window.
        m_hWnd = nullptr;
        return S_OK;
    }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG iVerb, LPMSG, IOleClientSite* pSite, LONG, HWND hwndParent, LPCRECT rc) override
    {
        // Other verbs, and an activation while the window exists, succeed without doing anything,
        // so there is never a second window.
        if (iVerb != OLEIVERB_INPLACEACTIVATE || m_hWnd)
            return S_OK;
        IOleInPlaceSite* pInPlace = nullptr;
        if (FAILED(pSite->QueryInterface(IID_IOleInPlaceSite, (void**)&pInPlace)))
            return E_FAIL;
        pInPlace->OnInPlaceActivate();
        pInPlace->Release();
        // Created without WS_VISIBLE, so the window stays hidden until someone shows it. The
        // rectangle is in client coordinates of hwndParent.
        m_hWnd = CreateWindowA("STATIC", "avatar", WS_CHILD, rc->left, rc->top, rc->right - rc->left,
                               rc->bottom - rc->top, hwndParent, nullptr, nullptr, nullptr);
        return m_hWnd ? S_OK : E_FAIL;
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* pClsid) override { *pClsid = CLSID_QVAvatar; return S_OK; }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return S_OK; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    // Asks the container to set the client site before it initialises the control.
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* pStatus) override { *pStatus = OLEMISC_SETCLIENTSITEFIRST; return S_OK; }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }
    STDMETHODIMP GetWindow(HWND* phwnd) override { *phwnd = m_hWnd; return m_hWnd ? S_OK : E_FAIL; }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT, LPCRECT) override { return S_OK; }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
};

// Registers the factory and makes a fresh panel for each test, but does not create the panel's
// window: each test calls Create with its own index, border and colour.
struct AvatarFixture : ::testing::Test
{
    quontest::CTestClassFactory<CAvatarControl> factory;
    DWORD dwRegister = 0;
    gwtest::COwnerWnd parent;
    CAvatarPanel* pPanel = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        ASSERT_EQ(CoRegisterClassObject(CLSID_QVAvatar, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &dwRegister), S_OK);
        ASSERT_TRUE(parent.CreateOwner(600, 500));
        g_invoked.clear();
        pPanel = new CAvatarPanel;
    }
    void TearDown() override
    {
        // The panel goes first, while its parent window still exists; the factory is revoked
        // before the fixture that contains it is destroyed.
        delete pPanel;
        CoRevokeClassObject(dwRegister);
    }
    // Positions match g_invoked, so an index found in this list also selects the full record.
    std::vector<DISPID> Ids() const
    {
        std::vector<DISPID> ids;
        for (const Invoked& c : g_invoked)
            ids.push_back(c.id);
        return ids;
    }
};

TEST_F(AvatarFixture, CreationHandsTheAvatarOverInOrder)
{
    EXPECT_FALSE(pPanel->Create("x", 1, nullptr, 5, 2));
    ASSERT_TRUE(pPanel->Create("玩家一", 77, &parent, 5, 2, RGB(200, 0, 100)));
    EXPECT_EQ(pPanel->GetDlgCtrlID(), 27005);
    EXPECT_EQ(pPanel->GetSizeIndex(), 3);
    EXPECT_EQ(pPanel->GetAvatarSize(), CSize(64, 88));
    // The loading calls (the panel's first sizing may add mark calls after them).
    std::vector<DISPID> ids = Ids();
    // Searching for id 8 instead of assuming position 0 tolerates calls made before the loading
    // sequence.
    auto it = std::find(ids.begin(), ids.end(), 8);
    ASSERT_NE(it, ids.end());
    std::vector<DISPID> expected = {8, 20, 12, 1, 14};
    EXPECT_EQ(std::vector<DISPID>(it, it + 5), expected);
    const Invoked& record = g_invoked[it - ids.begin()];
    EXPECT_EQ(record.text, "玩家一");
    // ints[0] is the flag for the record's pointer, so the length comes second.
    EXPECT_EQ(record.ints[1], CAvatarPanel::RECORD_SIZE);
    EXPECT_EQ(g_invoked[it - ids.begin() + 3].ints[0], 0);      // a null pointer for 1
    // The fifth loading call, id 14, carries the 77 given to Create.
    EXPECT_EQ(g_invoked[it - ids.begin() + 4].ints[0], 77);
    // IsWindowVisible also looks at the ancestors, so the panel can only be required to be visible
    // when its parent is.
    EXPECT_TRUE(pPanel->IsWindowVisible() || !parent.IsWindowVisible());
}

TEST_F(AvatarFixture, SizesByIndexAndTheControlsPlace)
{
    ASSERT_TRUE(pPanel->Create("a", 0, &parent, 1, 2));
    pPanel->MoveAvatar(10, 20, 12, 0, 0);
    EXPECT_EQ(pPanel->GetAvatarSize(), CSize(154, 194));
    // Index -1 moves the panel and keeps its size: 30 + 154 = 184 and 40 + 194 = 234. Index 0
    // below takes the width and height passed in, while a preset such as 1 gets its size despite
    // the zeros.
    pPanel->MoveAvatar(30, 40, -1, 0, 0);
    CRect rc;
    pPanel->GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(30, 40, 184, 234));
    pPanel->MoveAvatar(0, 0, 0, 77, 33);
    EXPECT_EQ(pPanel->GetAvatarSize(), CSize(77, 33));
    pPanel->MoveAvatar(0, 0, 1, 0, 0);
    EXPECT_EQ(pPanel->GetAvatarSize(), CSize(54, 72));
    // Inner heights 89 and 90 (size index 0 keeps the size exact).
    pPanel->MoveAvatar(0, 0, 0, 100, 89 + 4);
    // The 4 added to the height is the border of 2 on both sides. One pixel of inner height, 89 to
    // 90, moves the control's top from -27 to -11, so both sides of the step are checked.
    EXPECT_EQ(pPanel->GetAvatarOffset().y, -27);
    pPanel->MoveAvatar(0, 0, 0, 100, 90 + 4);
    EXPECT_EQ(pPanel->GetAvatarOffset().y, -11);
    // The outer width 100 leaves 96 inside; centring a control 150 wide gives -27.
    EXPECT_EQ(pPanel->GetAvatarOffset().x, (96 - 150) / 2);
    const struct { int h, y; } rows[] = {{40, -34}, {60, -27}, {144, -6}, {150, -5}, {200, 5}};
    for (const auto& r : rows)
        EXPECT_EQ(CAvatarPanel::ControlTopFor(r.h), r.y) << r.h;
    pPanel->ComputeAvatarOffset(0, 0);
    EXPECT_EQ(pPanel->GetAvatarArea(), CSize(71, 96));
    // Integer division truncates toward zero: (78 - 96) * 5 / 61 is -90 / 61 = -1, so the expected
    // top is -26.
    EXPECT_EQ(pPanel->GetAvatarOffset().y, -(27 + (78 - 96) * 5 / 61));
    pPanel->ComputeAvatarOffset(100, 150);
    EXPECT_EQ(pPanel->GetAvatarOffset().y, -19);
}

TEST_F(AvatarFixture, MarkStartDrawAndPassThrough)
{
    ASSERT_TRUE(pPanel->Create("a", 0, &parent, 1, 2));
    // Create has already logged its loading calls; without this the count of one below would fail.
    g_invoked.clear();
    pPanel->UpdateStatusMark(0x01);
    ASSERT_EQ(g_invoked.size(), 1u);
    EXPECT_EQ(g_invoked[0].id, 10);
    EXPECT_EQ(g_invoked[0].ints, (std::vector<LONG>{0, 0, 14, 14, 0}));
    g_invoked.clear();
    EXPECT_EQ(pPanel->StartAvatar(), 5);
    // The second start returns 1 without reaching the control, as the single logged call confirms.
    EXPECT_EQ(pPanel->StartAvatar(), 1);
    EXPECT_EQ(g_invoked.size(), 1u);
    g_invoked.clear();
    dibtest::Canvas canvas(20, 20);
    EXPECT_EQ(pPanel->DrawAvatar(CDC::FromHandle(canvas.hdc), 3, 4, 71, 96), 1);
    ASSERT_EQ(g_invoked.size(), 1u);
    EXPECT_EQ(g_invoked[0].id, 23);
    EXPECT_EQ(g_invoked[0].ints[1], 3);
    // 71 - 150 is -79, halved to -39 by truncation, and the control gets the positive 39.
    EXPECT_EQ(g_invoked[0].ints[3], 39);            // |(71 - 150) / 2|
    // The cast selects the overload for a plain handle value, which goes out as id 24 instead of
    // 23. The value is logged as 1234, so it travelled as an integer; a pointer would have been
    // logged as 1.
    EXPECT_EQ(pPanel->DrawAvatar((INT_PTR)1234, 0, 0, 71, 96), 1);
    EXPECT_EQ(g_invoked.back().id, 24);
    EXPECT_EQ(g_invoked.back().ints[0], 1234);
    pPanel->SendAvatarInts(1, 2, 3);
    EXPECT_EQ(g_invoked.back().id, 39);
    EXPECT_EQ(pPanel->GetAvatarValue(), 1);
    pPanel->SyncAvatarView();
    EXPECT_EQ(g_invoked.back().id, 18);
}

TEST_F(AvatarFixture, OutlinesAndTheSharedBorder)
{
    ASSERT_TRUE(pPanel->Create("a", 0, &parent, 1, 2, RGB(200, 0, 100)));
    pPanel->MoveAvatar(0, 0, 0, 20, 20);
    // The fill colour differs from both outline colours, so an unpainted pixel cannot pass for a
    // painted one.
    dibtest::Canvas canvas(30, 30, RGB(1, 1, 1));
    pPanel->PaintFrame(CDC::FromHandle(canvas.hdc));
    // With border 2 the top edge has two lines: row 0 in the colour given to Create, row 1 in a
    // fixed light tone. Column 10 lies mid-edge, away from the corners.
    EXPECT_EQ(dibtest::PixelOf(canvas.hBitmap, 10, 0), RGB(200, 0, 100));
    EXPECT_EQ(dibtest::PixelOf(canvas.hBitmap, 10, 1), RGB(227, 177, 177));
    // A panel with border 0 sets the border of every panel; its outline lies outside the window.
    CAvatarPanel other;
    ASSERT_TRUE(other.Create("b", 0, &parent, 2, 0, RGB(0, 0, 255)));
    // The border is shared by all panels and outlives this one. The other tests are unaffected
    // because each passes 2 to Create again.
    EXPECT_EQ(CAvatarPanel::GetBorder(), 0);
    other.MoveAvatar(0, 0, 0, 20, 20);
    dibtest::Canvas canvas2(30, 30, RGB(1, 1, 1));
    other.PaintFrame(CDC::FromHandle(canvas2.hdc));
    EXPECT_NE(dibtest::PixelOf(canvas2.hBitmap, 10, 0), RGB(0, 0, 255));
}

}  // namespace
