// The themed dialog: properties, client size kept under its own frame and caption, caption buttons,
// non-client painting and the client background.
#include <vector>

#include "DibCanvas.h"
#include "ODDialog.h"
#include "QuonGTest.h"
#include "SolidImage.h"

namespace {

// A dialog template in memory: no controls, the given style, 120 x 60 dialog units.
std::vector<WORD> Template(DWORD dwStyle)
{
    // sizeof(DLGTEMPLATE) is 18 bytes, so the buffer holds 9 header words and 8 more. The zero
    // fill matters: it sets the control count cdit to 0, and dialog creation reads on past the
    // header.
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / 2 + 8, 0);
    DLGTEMPLATE* pTemplate = (DLGTEMPLATE*)words.data();
    pTemplate->style = dwStyle;
    pTemplate->cx = 120;
    pTemplate->cy = 60;
    // menu, class and title: all empty words after the header.
    return words;
}

// Counts WM_CLOSE and keeps it from CODDialog, so the dialog outlives a click on its close button
// and the test can go on using it. Other messages pass to the themed class unchanged.
class CTestDialog : public CODDialog
{
public:
    int m_nCloses = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CLOSE) {
            ++m_nCloses;
            return 0;
        }
        return CODDialog::WindowProc(message, wParam, lParam);
    }
};

// Builds a plain CDialog from the same template and returns its client size. Dialog units turn
// into pixels by way of the font, so the expected size is measured here instead of written down as
// a number.
CSize ClientSizeOfPlainDialog(DWORD dwStyle)
{
    std::vector<WORD> words = Template(dwStyle);
    CDialog plain;
    plain.CreateIndirect((LPCDLGTEMPLATEA)words.data());
    CRect rc;
    plain.GetClientRect(&rc);
    plain.DestroyWindow();
    return rc.Size();
}

// Dispatches what waits in the thread's queue and returns once it is empty. A posted WM_CLOSE
// reaches WindowProc only through this loop, so it has to run before the closes are counted.
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace

TEST(ODDialog, KeepsTheClientSizeUnderItsOwnFrame)
{
    const DWORD dwCaption = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const CSize expected = ClientSizeOfPlainDialog(dwCaption);
    std::vector<WORD> words = Template(dwCaption);
    CTestDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect((LPCDLGTEMPLATEA)words.data()));
    EXPECT_EQ((INT_PTR)GetPropA(dialog.m_hWnd, "ODDialog"), 4100);
    // The qualified call reads the window's real style bits, past any GetStyle of the dialog
    // class. The template asked for WS_SYSMENU, but the created window must not carry it.
    EXPECT_FALSE(dialog.CWnd::GetStyle() & WS_SYSMENU);
    CRect rcClient, rcWindow;
    dialog.GetClientRect(&rcClient);
    dialog.GetWindowRect(&rcWindow);
    EXPECT_EQ(rcClient.Size(), expected);
    // Frame widths of 2 without pictures; the caption height of the default constructor.
    EXPECT_EQ(rcWindow.Width(), expected.cx + 4);
    // The caption takes the place of the top frame, so only the bottom frame's 2 pixels are added
    // to it, while the width gains 2 on the left and 2 on the right.
    EXPECT_EQ(rcWindow.Height(), expected.cy + dialog.GetCaptionHeight() + 2);
    dialog.DestroyWindow();

    const DWORD dwBorder = WS_POPUP | WS_BORDER;
    const CSize borderExpected = ClientSizeOfPlainDialog(dwBorder);
    std::vector<WORD> borderWords = Template(dwBorder);
    CTestDialog framed;
    ASSERT_TRUE(framed.CreateIndirect((LPCDLGTEMPLATEA)borderWords.data()));
    framed.GetClientRect(&rcClient);
    framed.GetWindowRect(&rcWindow);
    EXPECT_EQ(rcClient.Size(), borderExpected);
    // Without a caption the frame runs round all four sides, so both directions grow by 2 + 2.
    EXPECT_EQ(rcWindow.Size(), CSize(borderExpected.cx + 4, borderExpected.cy + 4));
    framed.DestroyWindow();
}

TEST(ODDialog, CloseButtonPostsCloseOnlyWhenReleasedOnIt)
{
    std::vector<WORD> words = Template(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    CTestDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect((LPCDLGTEMPLATEA)words.data()));
    // A 10 x 10 picture gives the close button a known size, on which the click positions below
    // rely.
    LoadSolidImage(dialog.GetImage(ODTITLE_IMG_EXIT), 10, 10, RGB(255, 0, 0));
    CRect rcWindow;
    dialog.GetWindowRect(&rcWindow);
    // The close button: 4 from the right edge, centred in the caption.
    const int y = rcWindow.top + (dialog.GetCaptionHeight() - 10) / 2 + 5;
    // The middle of the button: 4 pixels of margin and half of its 10 pixels in from the right.
    // With a caption 24 high, y would be 7 + 5 = 12 below the window's top.
    const CPoint ptClose(rcWindow.right - 4 - 5, y);
    // Non-client mouse messages carry screen coordinates, so the window rectangle is used as it
    // is. The hit code says only HTCAPTION; the button has to be found from the point.
    dialog.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptClose.x, ptClose.y));
    EXPECT_EQ(dialog.GetButtonState(0), 2);
    dialog.SendMessage(WM_NCLBUTTONUP, HTCAPTION, MAKELPARAM(ptClose.x, ptClose.y));
    Pump();
    EXPECT_EQ(dialog.m_nCloses, 1);
    EXPECT_EQ(dialog.GetButtonState(0), 0);

    dialog.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptClose.x, ptClose.y));
    // Pressed on the button but released on the caption 40 pixels from the left edge: the count
    // stays at 1.
    dialog.SendMessage(WM_NCLBUTTONUP, HTCAPTION, MAKELPARAM(rcWindow.left + 40, y));
    Pump();
    EXPECT_EQ(dialog.m_nCloses, 1);
    // Hover makes the button hot; the client area makes it normal again.
    dialog.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(ptClose.x, ptClose.y));
    EXPECT_EQ(dialog.GetButtonState(0), 1);
    // WM_MOUSEMOVE carries client coordinates, unlike the non-client messages above.
    dialog.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(dialog.GetButtonState(0), 0);
    dialog.DestroyWindow();
}

TEST(ODDialog, PaintsFrameCaptionAndClient)
{
    std::vector<WORD> words = Template(WS_POPUP | WS_CAPTION | WS_SYSMENU);
    CTestDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect((LPCDLGTEMPLATEA)words.data()));
    dialog.SetTitleColors(RGB(0, 128, 0));
    dialog.SetClientColors(RGB(10, 20, 30), (COLORREF)-1);
    CRect rcWindow;
    dialog.GetWindowRect(&rcWindow);
    // The canvas has the size of the whole window, since DrawNonClient paints from the window's
    // corner. RGB(1, 1, 1) is used by neither caption nor frame, so it marks pixels that were not
    // painted.
    CDibCanvas canvas(rcWindow.Width(), rcWindow.Height(), RGB(1, 1, 1));
    dialog.DrawNonClient(&canvas.dc);
    EXPECT_EQ(canvas.At(rcWindow.Width() / 2, 5), RGB(0, 128, 0));  // the caption
    EXPECT_EQ(canvas.At(0, rcWindow.Height() / 2), RGB(0, 0, 255));  // the frame in BorderColor
    EXPECT_EQ(canvas.At(rcWindow.Width() / 2, rcWindow.Height() / 2), RGB(1, 1, 1));  // client left alone

    CRect rcClient;
    dialog.GetClientRect(&rcClient);
    CDibCanvas client(rcClient.Width(), rcClient.Height());
    // WM_ERASEBKGND brings its DC in wParam, so the background can be caught in a bitmap without
    // showing the dialog.
    dialog.SendMessage(WM_ERASEBKGND, (WPARAM)client.dc.GetSafeHdc());
    EXPECT_EQ(client.At(rcClient.Width() / 2, rcClient.Height() / 2), RGB(10, 20, 30));
    // The setter returns the mode it replaces, here the initial 0.
    EXPECT_EQ(dialog.SetClientBkMode(1), 0);
    EXPECT_EQ(dialog.GetClientBkMode(), 1);
    dialog.DestroyWindow();
}
