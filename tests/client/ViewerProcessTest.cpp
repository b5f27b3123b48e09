// Two history viewers as processes: the second hands its file to the first by WM_COPYDATA and ends
// with success; the first closes at once on a close request.
#include <string>

#include "QuonApp.h"
#include "QuonGTest.h"
#include "QuonProcess.h"
#include "TestPaths.h"

namespace {

using quontest::ProcessGuard;
using quontest::StartQuon;
using quontest::WaitExit;

// The viewer's instance atom: its program path, as the process knows its module.
ATOM FindViewerAtom()
{
    for (const char* pszName : {"\\Quon.exe.so", "\\Quon.exe"}) {
        if (ATOM atom = GlobalFindAtomA((quontest::ProgramFolder() + pszName).c_str()))
            return atom;
    }
    return 0;
}

TEST(ViewerProcess, SecondViewerHandsOverAndEnds)
{
    HANDLE hFirst = StartQuon("/shellOpen \"" + quontest::ScratchFolder("viewer") + "\\first.Quonh\"");
    ASSERT_NE(hFirst, nullptr);
    ProcessGuard first{hFirst};
    // The first viewer marks its window with its atom.
    HWND hViewer = nullptr;
    for (int i = 0; i < 300 && hViewer == nullptr; i++) {
        Sleep(50);
        ATOM atom = FindViewerAtom();
        hViewer = atom != 0 ? CQuonApp::FindViewerWindow(atom) : nullptr;
    }
    ASSERT_NE(hViewer, nullptr) << "the first viewer shows no window";

    HANDLE hSecond = StartQuon("/shellOpen \"D:\\second.Quonh\"");
    ASSERT_NE(hSecond, nullptr);
    ProcessGuard second{hSecond};
    EXPECT_EQ(WaitExit(hSecond, 30000), 0u);  // handed over: a successful end
    EXPECT_TRUE(IsWindow(hViewer));

    PostMessageA(hViewer, WM_CLOSE, 0, 0);  // a viewer closes without a question
    EXPECT_EQ(WaitExit(hFirst, 30000), 0u);
    EXPECT_FALSE(IsWindow(hViewer));
}

}  // namespace
