// The moving text: lines from plain text and mark-up, colours, painting with the hot cell, the wrap of
// a scrolling line, and the timer, worker and title-bar repaint paths.
#include <atomic>

#include "DibCanvas.h"
#include "ODTxtMov.h"
#include "QuonGTest.h"

namespace {

CString CellText(const CODTxtMov& txt, int nRow, int nCell)
{
    TxtMovCell cell;
    txt.GetCell(nRow, nCell, cell);
    return cell.text;
}

// The ink helpers compare exact colours, so the tests use bold strokes that hold pixels of the
// full text colour even where glyph edges are smoothed. The negative height asks for a character
// height of 20 pixels, not a cell height.
LOGFONTA BigFont()
{
    LOGFONTA lf = {};
    lf.lfHeight = -20;
    lf.lfWeight = FW_BOLD;
    lstrcpyA(lf.lfFaceName, "Arial");
    return lf;
}

// The leftmost column of the rectangle that holds a pixel of the colour, -1 when none.
int LeftmostInk(const CDibCanvas& canvas, COLORREF color)
{
    // Columns are the outer loop, so the first match is the leftmost one; with rows outside, it
    // would be the topmost.
    for (int x = 0; x < canvas.nWidth; ++x)
        for (int y = 0; y < canvas.nHeight; ++y)
            if (canvas.At(x, y) == color)
                return x;
    return -1;
}

int CountInk(const CDibCanvas& canvas, COLORREF color)
{
    int n = 0;
    for (int x = 0; x < canvas.nWidth; ++x)
        for (int y = 0; y < canvas.nHeight; ++y)
            n += canvas.At(x, y) == color;
    return n;
}

}  // namespace

TEST(ODTxtMov, PlainTextLines)
{
    CODTxtMov txt;
    txt.SetText("a\n\nb");
    ASSERT_EQ(txt.GetRowCount(), 3);
    // An empty line is stored as a single space, so GetText does not give back exactly what
    // SetText took.
    EXPECT_EQ(CellText(txt, 1, 0), " ");
    EXPECT_EQ(txt.GetText(), "a\n \nb");

    // Mark-up parsing of plain text: the line ends of every kind, links found in the lines.
    txt.SetMarkup("one\r\ntwo\\nthree\n\rfour");
    // CR LF, LF CR and a backslash followed by the letter n each end one line. If the
    // two-character pairs counted twice there would be six rows, not four.
    ASSERT_EQ(txt.GetRowCount(), 4);
    EXPECT_EQ(txt.GetText(), "one\ntwo\nthree\nfour");

    txt.SetMarkup("go www.abc.com,more words");
    ASSERT_EQ(txt.GetRowCount(), 1);
    // The address stops at the comma, which splits the line into the text before it, the link and
    // the rest. The link cell has the address as both its text and its href.
    ASSERT_EQ(txt.GetCellCount(0), 3);
    TxtMovCell link;
    txt.GetCell(0, 1, link);
    EXPECT_EQ(CellText(txt, 0, 0), "go ");
    EXPECT_EQ(link.text, "www.abc.com");
    EXPECT_EQ(link.href, "www.abc.com");
    EXPECT_EQ(CellText(txt, 0, 2), ",more words");

    // A link runs to the end of the line; "http" needs five characters left.
    txt.SetMarkup("x http://a.cn\nhttp");
    ASSERT_EQ(txt.GetRowCount(), 2);
    ASSERT_EQ(txt.GetCellCount(0), 2);
    EXPECT_EQ(CellText(txt, 0, 1), "http://a.cn");
    ASSERT_EQ(txt.GetCellCount(1), 1);
    EXPECT_EQ(CellText(txt, 1, 0), "http");
}

TEST(ODTxtMov, Markup)
{
    CODTxtMov txt;
    txt.SetMarkup("<TR Align = center MovingPos = -1.5><TD TextColor = 255,0,0>red</TD>"
                  "<TD FocusColor = 1,2 href = www.x.cn ToolTip = tip Pos = 4>x</TD></TR>"
                  "<TR Pos=3 MaxOffset=7><TD>second</TD></TR>");
    ASSERT_EQ(txt.GetRowCount(), 2);
    TxtMovRow row;
    txt.GetRowInfo(0, row);
    EXPECT_EQ(row.Align, 1);
    EXPECT_FLOAT_EQ(row.MovingPos, -1.5f);
    EXPECT_EQ(row.Pos, 0);
    ASSERT_EQ(txt.GetCellCount(0), 2);
    TxtMovCell cell;
    txt.GetCell(0, 0, cell);
    EXPECT_EQ(cell.text, "red");
    EXPECT_EQ(cell.textColor, RGB(255, 0, 0));
    // 0xFFFFFFFF marks a colour that was not given.
    EXPECT_EQ(cell.focusColor, 0xFFFFFFFFu);
    txt.GetCell(0, 1, cell);
    // "1,2" has only two of the three components, so the colour stays unset and is not half
    // filled.
    EXPECT_EQ(cell.focusColor, 0xFFFFFFFFu);
    EXPECT_EQ(cell.href, "www.x.cn");
    EXPECT_EQ(cell.tooltip, "tip");
    EXPECT_EQ(cell.Pos, 4);
    txt.GetRowInfo(1, row);
    EXPECT_EQ(row.Pos, 3);
    EXPECT_EQ(row.MaxOffset, 7);
    EXPECT_EQ(row.Align, 0);

    // Without a complete line the text is plain.
    txt.SetMarkup("<TR Align=RIGHT><TD>abc</TD>");
    // The closing TR is absent, so the tags themselves become the text of a single row.
    ASSERT_EQ(txt.GetRowCount(), 1);
    EXPECT_EQ(txt.GetText(), "<TR Align=RIGHT><TD>abc</TD>");
}

TEST(ODTxtMov, MarkupRoundTrip)
{
    CODTxtMov txt;
    int nRow = txt.AddRow(2, 2, -0.5f, 0);
    // Set and unset colours are mixed in these cells, so the mark-up has to carry both kinds
    // through the round trip.
    txt.AddCell(nRow, "甲乙", "", "", 0, RGB(1, 2, 3), 0xFFFFFFFF, RGB(7, 8, 9), nullptr);
    txt.AddCell(nRow, "link", "http://q.cn/a", "hint", 5, 0xFFFFFFFF, RGB(4, 5, 6), 0xFFFFFFFF, nullptr);
    nRow = txt.AddRow(0, 1, 0.0f, 0);
    txt.AddCell(nRow, "plain", "", "", 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, nullptr);
    // Row 5 does not exist: the cell is dropped and no row is made for it, which the row count of
    // 2 below confirms.
    txt.AddCell(5, "ignored", "", "", 0, 0, 0, 0, nullptr);

    CODTxtMov copy;
    copy.SetMarkup(txt.GetMarkup());
    ASSERT_EQ(copy.GetRowCount(), 2) << (LPCSTR)txt.GetMarkup();
    for (int r = 0; r < 2; ++r) {
        TxtMovRow a, b;
        txt.GetRowInfo(r, a);
        copy.GetRowInfo(r, b);
        EXPECT_EQ(a.Pos, b.Pos);
        EXPECT_EQ(a.Align, b.Align);
        EXPECT_FLOAT_EQ(a.MovingPos, b.MovingPos);
        ASSERT_EQ(txt.GetCellCount(r), copy.GetCellCount(r));
        for (int c = 0; c < txt.GetCellCount(r); ++c) {
            TxtMovCell x, y;
            txt.GetCell(r, c, x);
            copy.GetCell(r, c, y);
            EXPECT_EQ(x.text, y.text);
            EXPECT_EQ(x.href, y.href);
            EXPECT_EQ(x.tooltip, y.tooltip);
            EXPECT_EQ(x.Pos, y.Pos);
            EXPECT_EQ(x.textColor, y.textColor);
            EXPECT_EQ(x.focusColor, y.focusColor);
            EXPECT_EQ(x.visitedColor, y.visitedColor);
        }
    }
}

TEST(ODTxtMov, SettersAndColours)
{
    CODTxtMov txt;
    EXPECT_EQ(txt.GetColor(2), 0xFF0000u);
    // SetColor returns the colour it replaces, or 0xFFFFFFFF for an index outside the table, where
    // nothing is stored.
    EXPECT_EQ(txt.SetColor(RGB(9, 9, 9), 5), 0xFFFFFFFFu);
    EXPECT_EQ(txt.GetColor(5), 0xFFFFFFFFu);
    EXPECT_EQ(txt.SetColor(RGB(9, 9, 9), 0), 0u);

    COLORREF saved[TXTMOV_COLORS];
    // The defaults are static and shared by every CODTxtMov, so they are saved here and put back
    // below; otherwise later tests would start from changed colours.
    memcpy(saved, CODTxtMov::s_crDefaults, sizeof(saved));
    CODTxtMov::s_crDefaults[0] = RGB(1, 1, 1);
    CODTxtMov::s_crDefaults[1] = RGB(2, 2, 2);
    txt.ApplyDefaults();
    // Colour 0 was set explicitly and keeps its value, while the untouched colour 1 takes the new
    // default.
    EXPECT_EQ(txt.GetColor(0), RGB(9, 9, 9));
    EXPECT_EQ(txt.GetColor(1), RGB(2, 2, 2));
    memcpy(CODTxtMov::s_crDefaults, saved, sizeof(saved));

    // A period of 0 is refused: the call returns 0 and the old 25 stays, as the next two lines
    // show.
    EXPECT_EQ(txt.SetPeriod(0), 0);
    EXPECT_EQ(txt.GetPeriod(), 25);
    EXPECT_EQ(txt.SetPeriod(40), 25);
    EXPECT_EQ(txt.SetVGap(3), 0);
    EXPECT_EQ(txt.SetRowSpacing(2), 0);
    txt.SetText("a\nb");
    // The alignment is set after the text and still reaches the existing rows. The spacing of 2
    // set before the text appears as the Pos of row 1.
    txt.SetAlign(2);
    TxtMovRow row;
    txt.GetRowInfo(1, row);
    EXPECT_EQ(row.Align, 2);
    EXPECT_EQ(row.Pos, 2);
    EXPECT_EQ(txt.GetFont().lfHeight, -14);
    EXPECT_EQ(txt.GetFont().lfCharSet, 134);
}

TEST(ODTxtMov, PaintsAndFindsTheHotCell)
{
    const COLORREF red = RGB(255, 0, 0), purple = RGB(200, 0, 200), green = RGB(0, 128, 0);
    CODTxtMov txt;
    LOGFONTA lf = BigFont();
    txt.SetFont(&lf);
    txt.SetColor(red, TXTMOV_NORMAL);
    txt.SetColor(purple, TXTMOV_FOCUS);
    txt.SetColor(green, TXTMOV_VISITED);
    txt.SetMarkup("<TR><TD>HH</TD><TD href = www.a.cn Pos = 10>HH</TD></TR>");

    CDibCanvas canvas(200, 40);
    CRect rc(0, 0, 200, 40);
    SIZE extent = txt.GetExtent(&canvas.dc);
    EXPECT_GT(extent.cx, 20);
    EXPECT_GT(extent.cy, 10);
    txt.Draw(&canvas.dc, &rc);
    EXPECT_GT(CountInk(canvas, red), 10);
    EXPECT_EQ(CountInk(canvas, purple), 0);
    // The link cell in the link colour.
    EXPECT_GT(CountInk(canvas, 0xFF0000), 10);

    CString text;
    EXPECT_EQ(txt.GetHotCellString(text, 0), 0);
    txt.TrackMouse(TRUE, CPoint(3, extent.cy / 2));
    CDibCanvas hot(200, 40);
    txt.Draw(&hot.dc, &rc);
    EXPECT_GT(CountInk(hot, purple), 10);
    // The first cell is the only one in the normal colour, so once it is hot no red may remain.
    EXPECT_EQ(CountInk(hot, red), 0);
    EXPECT_EQ(txt.GetHotCellString(text, 0), 1);
    EXPECT_EQ(text, "HH");

    // The link under the mouse; once visited it takes the visited colour.
    txt.TrackMouse(TRUE, CPoint(extent.cx - 3, extent.cy / 2));
    CDibCanvas link(200, 40);
    txt.Draw(&link.dc, &rc);
    // Index 0 gives the hot cell's text and index 1 its href; the result is 1 while a cell is hot
    // and 0 otherwise.
    EXPECT_EQ(txt.GetHotCellString(text, 1), 1);
    EXPECT_EQ(text, "www.a.cn");
    // This acts on the hot cell, so it must come before the mouse leaves. The mouse then leaves so
    // that the focus colour does not hide the visited one.
    txt.MarkHotVisited();
    txt.TrackMouse(FALSE, CPoint(0, 0));
    CDibCanvas visited(200, 40);
    txt.Draw(&visited.dc, &rc);
    EXPECT_GT(CountInk(visited, green), 10);
    EXPECT_EQ(txt.GetHotCellString(text, 0), 0);
}

TEST(ODTxtMov, ScrollingLineWrapsWithItsGap)
{
    const COLORREF red = RGB(255, 0, 0);
    CODTxtMov txt;
    LOGFONTA lf = BigFont();
    txt.SetFont(&lf);
    txt.SetColor(red, TXTMOV_NORMAL);
    txt.SetMarkup("<TR MovingPos = -30 MaxOffset = 20><TD>I</TD></TR>");
    CRect rc(0, 0, 100, 30);

    CDibCanvas start(100, 30);
    txt.Draw(&start.dc, &rc);
    int nInk = LeftmostInk(start, red);
    ASSERT_GE(nInk, 0);
    // The second copy is expected at nInk + 90, which lies inside the 100 pixel canvas only while
    // nInk is below 10.
    ASSERT_LT(nInk, 10);

    // One tick left: the first copy is gone, the second enters a cycle (width + gap = 120) later.
    txt.OnTick();
    CDibCanvas moved(100, 30);
    txt.Draw(&moved.dc, &rc);
    // The first copy has moved 30 to the left, and the second follows 120 behind it: -30 + 120 =
    // 90.
    EXPECT_EQ(LeftmostInk(moved, red), nInk + 90);

    // Past the cycle the line starts again from offset 0.
    for (int i = 0; i < 4; ++i)
        txt.OnTick();
    CDibCanvas again(100, 30);
    txt.Draw(&again.dc, &rc);
    // Five ticks make 150. The fourth reaches 120, which is not yet past the cycle; the fifth
    // passes it and restarts at 0, not at the remainder of 30, which would put the ink at nInk +
    // 90 again.
    EXPECT_EQ(LeftmostInk(again, red), nInk);

    txt.ResetOffsets();
    // The tick moves the line off 0 first, so that the second reset has something to undo.
    txt.OnTick();
    txt.ResetOffsets();
    CDibCanvas reset(100, 30);
    txt.Draw(&reset.dc, &rc);
    EXPECT_EQ(LeftmostInk(reset, red), nInk);
}

namespace {

class COwnerWnd : public CWnd
{
public:
    int m_nNcPaints = 0;
    CODTxtMov* m_pText = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCPAINT)
            ++m_nNcPaints;
        // 7 is the timer id the tests pass to Attach. Other timers, and all timers while m_pText
        // is null, go to CWnd.
        if (message == WM_TIMER && m_pText && wParam == 7) {
            m_pText->OnTick();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CCountingTxtMov : public CODTxtMov
{
public:
    // Atomic because the worker thread increments it while the test thread reads it.
    std::atomic<int> m_nTicks{0};
    void OnTick() override
    {
        ++m_nTicks;
        CODTxtMov::OnTick();
    }
};

void Pump(DWORD dwMs)
{
    DWORD dwEnd = GetTickCount() + dwMs;
    // The signed difference stays right when the tick count wraps: an end of 0x10 seen from
    // 0xFFFFFFF0 is still 32 ms away.
    while ((int)(dwEnd - GetTickCount()) > 0) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(5);
    }
}

}  // namespace

TEST(ODTxtMov, TitleBarTickRepaintsTheFrame)
{
    COwnerWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, CRect(0, 0, 100, 40), nullptr, 0));
    CODTxtMov txt;
    txt.Attach(&owner, 7, FALSE);
    txt.SetText("title");
    CDibCanvas canvas(100, 40);
    CRect rc(0, 0, 100, 40);
    txt.Draw(&canvas.dc, &rc);
    // Clears any pending paint, so that an update area found after the tick could only come from
    // the tick.
    owner.ValidateRect(nullptr);
    txt.OnTick();
    // No messages are pumped here, so the frame paint must have been sent before OnTick returned.
    // The client area stays valid.
    EXPECT_EQ(owner.m_nNcPaints, 1);
    CRect update;
    EXPECT_FALSE(owner.GetUpdateRect(&update, FALSE));
    owner.DestroyWindow();
}

TEST(ODTxtMov, TimerAndWorkerDriveTheTicks)
{
    COwnerWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, CRect(0, 0, 100, 40), nullptr, 0));
    CCountingTxtMov timed;
    // Set before Run, since the ticks arrive as WM_TIMER messages that the owner passes on to the
    // text.
    owner.m_pText = &timed;
    timed.Attach(&owner, 7, TRUE);
    timed.SetPeriod(10);
    timed.Run(TRUE);
    EXPECT_TRUE(timed.IsRunning());
    Pump(200);
    // At most about 20 ticks fit into 200 ms; the low bound leaves room for coarse timers and a
    // busy machine.
    EXPECT_GT(timed.m_nTicks.load(), 2);
    timed.Run(FALSE);
    EXPECT_FALSE(timed.IsRunning());
    int nTicks = timed.m_nTicks;
    Pump(100);
    EXPECT_EQ(timed.m_nTicks.load(), nTicks);
    owner.DestroyWindow();

    // No owner window: a worker thread ticks until it is stopped.
    CCountingTxtMov worker;
    worker.SetPeriod(5);
    worker.SetMarkup("<TR MovingPos = 1><TD>abc</TD></TR>");
    worker.Run(TRUE);
    EXPECT_TRUE(worker.IsRunning());
    // A plain sleep is enough, as these ticks do not depend on the message loop.
    Sleep(150);
    worker.Run(FALSE);
    EXPECT_FALSE(worker.IsRunning());
    // Read right after the stop: the last check holds only if no tick starts once Run(FALSE) has
    // returned.
    nTicks = worker.m_nTicks;
    EXPECT_GT(nTicks, 2);
    Sleep(50);
    EXPECT_EQ(worker.m_nTicks.load(), nTicks);
}
