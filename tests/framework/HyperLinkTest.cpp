// The hyperlink control: addresses found in its text (anchors and bare words), their colour, the
// capture while over a link and the address handed to the shell.
#include "HyperLink.h"

#include <string>
#include <vector>

#include "QuonGTest.h"
#include "SkinTestRes.h"
#include "SkinTestSupport.h"

namespace {

// Swaps the last step of a click for a recorder: the base control's OpenLink is replaced, so no
// browser starts and a test can compare the exact address, and the number of openings, in
// m_opened.
class CTestHyperLink : public CHyperLink
{
public:
    std::vector<std::string> m_opened;

protected:
    void OpenLink(LPCSTR pszAddress) override { m_opened.push_back(pszAddress); }
};

class HyperLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dlg.Create(IDD_SKIN_DIALOG));
        m_dlg.SetWindowPos(nullptr, 0, 0, 400, 200, SWP_NOZORDER);
        m_dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override { m_dlg.DestroyWindow(); }
    // A control at the dialog's client origin with the text, painted once into the canvas.
    void Make(CTestHyperLink& link, const std::string& text, CTestCanvas& canvas)
    {
        // A static control without SS_NOTIFY answers hit tests with HTTRANSPARENT, which would
        // send the mouse to the dialog. A failed assertion here leaves only this helper; the
        // calling test goes on.
        ASSERT_TRUE(link.Create(text.c_str(), WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 300, 100), &m_dlg, 3000));
        link.PaintText(canvas.DC(), 300);
    }
    // WM_NCHITTEST carries screen coordinates, so the client point is converted first. The message
    // is sent directly and the real cursor stays where it is; for the control this alone counts as
    // hovering.
    LRESULT HitAt(CHyperLink& link, int x, int y)
    {
        CPoint pt(x, y);
        link.ClientToScreen(&pt);
        return link.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    }

    CDialog m_dlg{IDD_SKIN_DIALOG};
};

TEST_F(HyperLinkTest, FindsAnchorsAndBareAddresses)
{
    const struct { std::string text; std::vector<std::string> links; } cases[] = {
        {"see www.abc.com, thanks", {"www.abc.com"}},
        {"<A href=\"http://x.org/a\">Home</a> end", {"http://x.org/a"}},
        {"<a HREF=\"www.q.r\">Q</A>", {"www.q.r"}},
        {"HTTP://UP.CASE) x", {"HTTP://UP.CASE"}},
        {"plain text only", {}},
        {"<A href=\"ftp://no\">not a link</a>", {}},
        {"first www.a.b\r\nthen http://c.d\\nlast www.e.f", {"www.a.b", "http://c.d", "www.e.f"}},
        {"网址www.gb.cn中文", {"www.gb.cn"}},
        {"www." + std::string(300, 'x'), {"www." + std::string(251, 'x')}},
    };
    for (const auto& c : cases)
    {
        CTestCanvas canvas(300, 100);
        CTestHyperLink link;
        Make(link, c.text, canvas);
        // The count must match before the loop below, or GetLink could be asked for an index that
        // does not exist.
        ASSERT_EQ(link.GetLinkCount(), (int)c.links.size()) << c.text;
        for (size_t i = 0; i < c.links.size(); i++)
            EXPECT_EQ(link.GetLink((int)i)->szAddress, c.links[i]) << c.text;
        link.DestroyWindow();
    }
}

TEST_F(HyperLinkTest, LinesAndColours)
{
    CTestCanvas canvas(300, 100);
    CTestHyperLink link;
    // In the source "\\n" is a backslash and the letter n, two characters that the control treats
    // as a line break. That is why the second link starts at x 0 and lies lower than the first.
    Make(link, "go www.abc.com, now\\nwww.next.org", canvas);
    ASSERT_EQ(link.GetLinkCount(), 2);
    RECT first = link.GetLink(0)->rect;
    RECT second = link.GetLink(1)->rect;
    EXPECT_GT(first.left, 0);
    EXPECT_EQ(second.left, 0);
    EXPECT_GT(second.top, first.top);
    // Counts exact matches in a rectangle whose right and bottom edges are excluded. Pixels
    // blended by font smoothing do not match, so the checks ask for some or none and not for a
    // fixed number.
    auto count = [&](int l, int t, int r, int b, COLORREF cr) {
        int n = 0;
        for (int y = t; y < b; y++)
            for (int x = l; x < r; x++)
                n += canvas.Pixel(x, y) == cr;
        return n;
    };
    EXPECT_GT(count(first.left, first.top, first.right, first.bottom, RGB(0, 0, 255)), 0);
    EXPECT_EQ(count(0, first.top, first.left, first.bottom, RGB(0, 0, 255)), 0);  // "go " in the text colour
    EXPECT_GT(count(0, first.top, first.left, first.bottom, RGB(0, 0, 0)), 0);
    // The comma after the address is plain text.
    EXPECT_EQ(count(first.right, first.top, first.right + 4, first.bottom, RGB(0, 0, 255)), 0);
    // A second paint keeps the table.
    link.PaintText(canvas.DC(), 300);
    EXPECT_EQ(link.GetLinkCount(), 2);
    link.DestroyWindow();
}

TEST_F(HyperLinkTest, HoverCapturesAndClickOpensTheAddressAsWritten)
{
    CTestCanvas canvas(300, 100);
    CTestHyperLink link;
    Make(link, "see www.abc.com, thanks", canvas);
    RECT rc = link.GetLink(0)->rect;
    HitAt(link, rc.left + 2, rc.top + 2);
    EXPECT_TRUE(link.IsHot());
    // With the capture held, the control goes on getting mouse moves after the pointer has left
    // it, and so can notice that the link is no longer under it.
    EXPECT_EQ(::GetCapture(), link.m_hWnd);
    link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.left + 2, rc.top + 2));
    ASSERT_EQ(link.m_opened.size(), 1u);
    EXPECT_EQ(link.m_opened[0], "www.abc.com");  // no scheme added
    // A point 20 pixels past the address is off the link, so both the hot state and the capture
    // must go.
    link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rc.right + 20, rc.top + 2));
    EXPECT_FALSE(link.IsHot());
    EXPECT_NE(::GetCapture(), link.m_hWnd);
    link.DestroyWindow();

    CTestHyperLink plain;
    Make(plain, "nothing to open here", canvas);
    HitAt(plain, 5, 5);
    EXPECT_FALSE(plain.IsHot());
    EXPECT_NE(::GetCapture(), plain.m_hWnd);
    plain.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(plain.m_opened.empty());
    plain.DestroyWindow();
}

}  // namespace
