// The application object's profile over the registry and ini files; frames and views; the entry.
#include <afxsock.h>
#include <afxwin.h>

#include <string>
#include <vector>

#include "QuonGTest.h"

// Each value is written through the application object and read back through it; some are then
// read with the plain registry functions too, so that a wrong key path cannot hide behind a
// matching read.
TEST(CWinAppTest, ProfileValuesRoundTripThroughTheRegistry)
{
    CWinApp app("QuonAfxTest");
    EXPECT_EQ(AfxGetApp(), &app);
    app.SetRegistryKey("QuonTestVendor");
    EXPECT_STREQ(app.m_pszProfileName, "QuonAfxTest");

    EXPECT_TRUE(app.WriteProfileInt("Settings", "Count", -5));
    EXPECT_TRUE(app.WriteProfileString("Settings", "Name", "玩家一"));
    // Zero bytes and 0xFF in the data would expose a store that treats the blob as text and stops
    // at a terminator.
    BYTE abData[] = {0, 1, 2, 0xFF};
    EXPECT_TRUE(app.WriteProfileBinary("Settings", "Blob", abData, sizeof(abData)));

    // GetProfileInt returns a UINT, so -5 comes back as 0xFFFFFFFB and the cast makes it -5 again.
    EXPECT_EQ((int)app.GetProfileInt("Settings", "Count", 0), -5);
    EXPECT_EQ(app.GetProfileInt("Settings", "Missing", 33), 33u);
    EXPECT_STREQ(app.GetProfileString("Settings", "Name"), "玩家一");
    EXPECT_STREQ(app.GetProfileString("Settings", "Missing", "默认"), "默认");
    LPBYTE pData = nullptr;
    UINT nBytes = 0;
    ASSERT_TRUE(app.GetProfileBinary("Settings", "Blob", &pData, &nBytes));
    ASSERT_EQ(nBytes, 4u);
    EXPECT_EQ(memcmp(pData, abData, 4), 0);
    // The buffer was allocated for the caller, who frees it with delete[].
    delete[] pData;
    // pData still holds the freed address here, so the null check below proves that a failed read
    // resets it.
    EXPECT_FALSE(app.GetProfileBinary("Settings", "Missing", &pData, &nBytes));
    EXPECT_EQ(pData, nullptr);

    // The values are where other programs look for them.
    HKEY hKey = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\QuonTestVendor\\QuonAfxTest\\Settings", 0, KEY_READ, &hKey),
              ERROR_SUCCESS);
    char szValue[64] = {};
    DWORD dwSize = sizeof(szValue);
    EXPECT_EQ(RegQueryValueExA(hKey, "Name", nullptr, nullptr, (LPBYTE)szValue, &dwSize), ERROR_SUCCESS);
    EXPECT_STREQ(szValue, "玩家一");
    RegCloseKey(hKey);

    // No section: the application's own key.
    EXPECT_TRUE(app.WriteProfileString("", "Path", "C:\\Quon"));
    EXPECT_STREQ(app.GetProfileString("", "Path"), "C:\\Quon");
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\QuonTestVendor\\QuonAfxTest", 0, KEY_READ, &hKey),
              ERROR_SUCCESS);
    // The query above left the length of the name in dwSize, so the full buffer size has to be set
    // again.
    dwSize = sizeof(szValue);
    EXPECT_EQ(RegQueryValueExA(hKey, "Path", nullptr, nullptr, (LPBYTE)szValue, &dwSize), ERROR_SUCCESS);
    EXPECT_STREQ(szValue, "C:\\Quon");
    RegCloseKey(hKey);

    // Removing an entry, then the section.
    EXPECT_TRUE(app.WriteProfileString("Settings", "Name", nullptr));
    // A null value deletes the entry. Getting the default back shows that it is gone and not
    // merely empty.
    EXPECT_STREQ(app.GetProfileString("Settings", "Name", "gone"), "gone");
    // A null entry name deletes the whole section, so Count no longer yields -5 but the default 1.
    EXPECT_TRUE(app.WriteProfileString("Settings", nullptr, nullptr));
    EXPECT_EQ(app.GetProfileInt("Settings", "Count", 1), 1u);
}

// Without SetRegistryKey the same profile calls work on the ini file that m_pszProfileName names.
TEST(CWinAppTest, ProfileInAnIniFileWithoutRegistryKey)
{
    CWinApp app("QuonIniTest");
    CString strIni = CString(quontest::ScratchFolder("profile").c_str()) + "\\app.ini";
    app.m_pszProfileName = strIni;
    EXPECT_TRUE(app.WriteProfileInt("S", "N", 12));
    EXPECT_TRUE(app.WriteProfileString("S", "T", "文字"));
    BYTE ab[] = {0xAB, 0x01};
    EXPECT_TRUE(app.WriteProfileBinary("S", "B", ab, 2));
    EXPECT_EQ(app.GetProfileInt("S", "N", 0), 12u);
    EXPECT_STREQ(app.GetProfileString("S", "T"), "文字");
    LPBYTE pData = nullptr;
    UINT nBytes = 0;
    ASSERT_TRUE(app.GetProfileBinary("S", "B", &pData, &nBytes));
    EXPECT_EQ(nBytes, 2u);
    EXPECT_EQ(pData[0], 0xAB);
    delete[] pData;
    // Reading with the system's own call shows that the number is stored in the file in the
    // ordinary ini form.
    EXPECT_EQ(GetPrivateProfileIntA("S", "N", 0, strIni), 12u);
    // The name points into strIni, which is destroyed before app because locals go in reverse
    // order, so app must not keep it.
    app.m_pszProfileName = nullptr;
}

namespace {

// The order of events in the frame test. The destructors write here too, so the list can be
// checked after both windows have deleted themselves.
std::vector<std::string> g_viewEvents;
enum { ID_TEST_COMMAND = 500 };

class CTestView : public CView
{
    DECLARE_DYNCREATE(CTestView)
public:
    ~CTestView() override { g_viewEvents.push_back("view-deleted"); }
    void OnDraw(CDC* pDC) override
    {
        g_viewEvents.push_back("draw");
        pDC->FillSolidRect(0, 0, 5, 5, RGB(1, 2, 3));
    }
    void OnInitialUpdate() override
    {
        g_viewEvents.push_back("initial-update");
        CView::OnInitialUpdate();
    }

protected:
    void OnTestCommand() { g_viewEvents.push_back("view-command"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND(ID_TEST_COMMAND, OnTestCommand)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CTestFrame)
public:
    ~CTestFrame() override { g_viewEvents.push_back("frame-deleted"); }
};
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)

}  // namespace

// The frame and its view are made from their runtime classes and live on the heap. After WM_CLOSE
// both have deleted themselves, so neither pointer may be used again.
TEST(CFrameWndTest, FrameWithViewLayoutRoutingAndSelfDeletion)
{
    g_viewEvents.clear();
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(CRuntimeClass::CreateObject("CTestFrame"));
    ASSERT_NE(pFrame, nullptr);
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CTestView);
    // The context carries the view class to the frame, which makes the view while it is being
    // created itself.
    ASSERT_TRUE(pFrame->Create(nullptr, "框架", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, nullptr, 0, &context));
    CView* pView = pFrame->GetActiveView();
    ASSERT_NE(pView, nullptr);
    EXPECT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CTestView)));
    EXPECT_EQ(pView->GetParentFrame(), pFrame);

    pFrame->InitialUpdateFrame(nullptr, TRUE);
    CRect rcFrameClient, rcView;
    pFrame->GetClientRect(&rcFrameClient);
    pView->GetWindowRect(&rcView);
    EXPECT_EQ(rcView.Size(), rcFrameClient.Size());
    // Paints at once instead of waiting for a message loop, which this test does not run; that
    // puts "draw" before the command in the list.
    pView->UpdateWindow();

    // A menu command reaches the view through the frame.
    pFrame->SendMessage(WM_COMMAND, ID_TEST_COMMAND);
    pFrame->SendMessage(WM_CLOSE);
    EXPECT_EQ(g_viewEvents, (std::vector<std::string>{"initial-update", "draw", "view-command", "view-deleted", "frame-deleted"}));
}

namespace {

// An application that ends by itself: its main window gets a close request as soon as it exists,
// and the steps record what ran.
class CEntryTestApp : public CWinApp
{
public:
    CEntryTestApp() : CWinApp("QuonEntryTest") {}
    std::vector<std::string> m_steps;
    BOOL InitInstance() override
    {
        m_steps.push_back("init");
        CFrameWnd* pFrame = new CFrameWnd;
        if (!pFrame->Create(nullptr, "主窗口"))
            return FALSE;
        m_pMainWnd = pFrame;
        // Posted and not sent, so that the close waits for the message loop. Sent here, it would
        // destroy the window before the loop had started.
        pFrame->PostMessage(WM_CLOSE);
        return TRUE;
    }
    int ExitInstance() override
    {
        // Records whether the main window pointer was already cleared when the loop ended; the
        // test expects the plain "exit".
        m_steps.push_back(m_pMainWnd ? "exit-with-window" : "exit");
        // The base returns the quit code, 0 after a normal close, so the entry function must
        // return 5.
        return CWinApp::ExitInstance() + 5;
    }
};

// Refuses to start. The 9 shows that the result comes from ExitInstance even when InitInstance
// returned FALSE.
class CRefusingApp : public CWinApp
{
public:
    BOOL InitInstance() override { return FALSE; }
    int ExitInstance() override { return 9; }
};

}  // namespace

TEST(CWinAppTest, EntryRunsInitLoopAndExit)
{
    CEntryTestApp app;
    char szCmdLine[] = "/shellOpen x.Quonh";
    EXPECT_EQ(AfxWinMain(GetModuleHandleA(nullptr), nullptr, szCmdLine, SW_SHOW), 5);
    EXPECT_EQ(app.m_steps, (std::vector<std::string>{"init", "exit"}));
    EXPECT_STREQ(app.m_lpCmdLine, "/shellOpen x.Quonh");
    EXPECT_STREQ(app.m_pszAppName, "QuonEntryTest");
    EXPECT_EQ(AfxGetMainWnd(), nullptr);

    // The first application object is still alive here; the test relies on the one constructed
    // last being the one that AfxWinMain runs.
    CRefusingApp refusing;
    EXPECT_EQ(AfxWinMain(GetModuleHandleA(nullptr), nullptr, szCmdLine, SW_SHOW), 9);
}

TEST(CWinAppTest, SocketsStart)
{
    WSADATA data = {};
    ASSERT_TRUE(AfxSocketInit(&data));
    // The low byte of wVersion is the major version.
    EXPECT_GE(LOBYTE(data.wVersion), 1);
    EXPECT_TRUE(AfxSocketInit());  // once per process; a second call is harmless
}
