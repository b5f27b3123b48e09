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
#include "FakeTool.h"
#include "ToolWnd.h"

namespace {

using gwtest::CFakeFactory;
using gwtest::CFakeTool;
using gwtest::g_calls;
using gwtest::I4;

// Runs a real tool window against a fake COM tool object that logs the calls made to it as strings
// in the shared g_calls. SetUp empties that log, registers the factory for CLSID_QVTool and
// creates the window, but the tool object itself comes only when a test calls CreateToolObject.
// Tests then act on the window, or fire events from the tool, and compare the log. TearDown
// deletes the window before the registration ends and before the tool and parent members are
// destroyed.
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
        // The in-process registration makes COM hand out this factory for the class, and it must
        // be in place before CreateToolObject.
        ASSERT_EQ(CoRegisterClassObject(CLSID_QVTool, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &dwRegister), S_OK);
        ASSERT_TRUE(parent.CreateOwner());
        pWnd = new CToolWnd;
        ASSERT_TRUE(pWnd->Create(AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, 20, 20), &parent, 2));
    }
    void TearDown() override
    {
        // May be null here: a test that deletes the window itself clears the pointer, and deleting
        // null does nothing.
        delete pWnd;
        CoRevokeClassObject(dwRegister);
    }
};

TEST_F(ToolFixture, CreationSetsTheObjectUpOnce)
{
    ASSERT_TRUE(pWnd->CreateToolObject());
    // Comparing whole vectors fixes the order and the number of the set-up calls, not just their
    // presence.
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
        // Only E_FAIL counts as the expected error. MFC exceptions caught by pointer are freed
        // with Delete.
        bThrown = e->m_sc == E_FAIL;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    // Deleted here rather than in TearDown so that the disconnection can be checked.
    delete pWnd;
    pWnd = nullptr;
    EXPECT_EQ(g_calls.back(), "unadvise 77");
    EXPECT_EQ(tool.m_pSink, nullptr);
}

TEST_F(ToolFixture, SmallSizesAreNotPassedOn)
{
    ASSERT_TRUE(pWnd->CreateToolObject());
    g_calls.clear();
    // Width must exceed 80 and height must exceed 20: 80x100 fails on the width, 100x20 on the
    // height, and 81x21 is the first to pass both.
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
    // The offset is static and outlives a window, so it is reset to keep other tests from
    // influencing this one.
    CToolWnd::s_ptViewOffset = {0, 0};
    EXPECT_EQ(tool.Fire(5, {I4(3), I4(0)}), S_OK);
    EXPECT_EQ(CToolWnd::s_ptViewOffset.x, 3);
    EXPECT_EQ(g_calls.back(), "16 0,3,0,0");
    // The axes are judged separately: x would be 3 - 5 = -2 and stays 3, while y still moves to 2.
    // The later -3 lands exactly on 0, which is allowed.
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
    // The window is 30x20, so (29,19) is its last pixel and (31,5) lies outside and keeps the
    // canvas colour.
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
    // The assignment runs before the comma, so the out pointer is null when the error is returned.
    STDMETHODIMP CreateInstance(IUnknown*, REFIID, void** ppv) override { return *ppv = nullptr, REGDB_E_CLASSNOTREG; }
};

TEST_F(ToolFixture, TheToolFlagAsksForTheFollowUpStep)
{
    // The flag must be set before creation. It adds "22 3" right after "20 6,4" and leaves the
    // rest of the sequence unchanged.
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
    // The factory is a local, so its registration has to end before it goes out of scope.
    CoRevokeClassObject(dwRegister);
}

}  // namespace
