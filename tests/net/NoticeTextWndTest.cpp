// The floating notice window: its queue, its ring of rising notices, and what it paints.
#include "NoticeTextWnd.h"

#include <string>
#include <vector>

#include "QuonGTest.h"

namespace {

class NoticeTextWndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "table", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(m_notice.Create("", WS_CHILD, CRect(0, 0, 0, 0), &m_parent));
    }
    void TearDown() override
    {
        m_notice.DestroyWindow();
        m_parent.DestroyWindow();
    }
    void Tick() { m_notice.SendMessage(WM_TIMER, NOTICE_TIMER_ID, 0); }

    CWnd m_parent;
    CNoticeTextWnd m_notice;
};

}  // namespace

TEST_F(NoticeTextWndTest, NoticeRisesFrom70To20PercentIn71StepsAndFades)
{
    ASSERT_TRUE(m_notice.AddText("欢迎光临"));
    const CNoticeTextItem& item = m_notice.GetItem(0);
    ASSERT_FALSE(item.IsFinished());
    EXPECT_EQ(item.GetStartBox().top, 210);  // 70 % of 300
    EXPECT_NEAR(item.GetStartBox().CenterPoint().x, 200, 1);
    EXPECT_EQ(item.GetStepCount(), 71);
    EXPECT_EQ(item.GetAlpha(), 128);
    EXPECT_TRUE(m_notice.HasActiveNotice());

    for (int i = 0; i < 71; ++i)
        Tick();
    EXPECT_FALSE(item.IsFinished());
    EXPECT_NEAR(item.GetCurrentBox().top, 60, 1);  // 20 % of 300
    EXPECT_LE(item.GetAlpha(), 1);
    Tick();
    EXPECT_TRUE(item.IsFinished());
    EXPECT_FALSE(m_notice.HasActiveNotice());

    EXPECT_FALSE(m_notice.AddText(""));
    EXPECT_FALSE(m_notice.AddText(nullptr));
    EXPECT_FALSE(m_notice.AddTextId(65000));  // no such string
}

TEST_F(NoticeTextWndTest, SecondNoticeWaitsUntilTheFirstHasRisenClear)
{
    ASSERT_TRUE(m_notice.AddText("first"));
    ASSERT_TRUE(m_notice.AddText("second"));
    const CNoticeTextItem& first = m_notice.GetItem(0);
    int nHeight = first.GetCurrentBox().Height();
    ASSERT_GT(nHeight, 0);
    // Each tick first looks at the queue, then moves the notices: the second starts on the first
    // tick that finds the first risen by more than its height and a fifth.
    for (int nTicks = 0; nTicks < 100 && m_notice.GetItem(1).IsFinished(); ++nTicks) {
        BOOL bClear = first.GetStartBox().top - first.GetCurrentBox().top > nHeight + (nHeight + 5) / 5;
        Tick();
        EXPECT_EQ(!m_notice.GetItem(1).IsFinished(), bClear) << "tick " << nTicks;
    }
    ASSERT_FALSE(m_notice.GetItem(1).IsFinished());
    EXPECT_EQ(m_notice.GetItem(1).GetText(), "second");
}

TEST_F(NoticeTextWndTest, QueueKeepsOrderRefusesWhenFullAndTheRingWraps)
{
    // One notice starts at once, ten wait: the twelfth text finds the queue full.
    for (int i = 0; i < 11; ++i)
        ASSERT_TRUE(m_notice.AddText(("n" + std::to_string(i)).c_str())) << i;
    EXPECT_FALSE(m_notice.AddText("n11"));

    // Every text starts in turn; the eleventh takes item 0 again once it is free, after waiting
    // for item 9 (the one before item 0 in the ring) to rise clear.
    std::vector<std::string> started = {std::string(m_notice.GetItem(0).GetText())};
    int nNext = m_notice.GetNextItem();
    for (int nTicks = 0; nTicks < 2000 && started.size() < 11; ++nTicks) {
        Tick();
        if (m_notice.GetNextItem() != nNext) {
            started.push_back(std::string(m_notice.GetItem(nNext).GetText()));
            nNext = m_notice.GetNextItem();
        }
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 11; ++i)
        expected.push_back("n" + std::to_string(i));
    EXPECT_EQ(started, expected);
    EXPECT_EQ(m_notice.GetNextItem(), 1);
    EXPECT_TRUE(m_notice.AddText("again"));  // room in the queue again
}

TEST_F(NoticeTextWndTest, DrawingChangesOnlyTheNoticeBox)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = 400;
    bmi.bmiHeader.biHeight = -300;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pvBits = nullptr;
    HBITMAP hDib = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pvBits, nullptr, 0);
    ASSERT_NE(hDib, nullptr);
    DWORD* pPixels = static_cast<DWORD*>(pvBits);
    HDC hDC = CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(hDC, hDib);

    m_notice.SetBoxColour(RGB(0, 0, 128));
    ASSERT_TRUE(m_notice.AddText("托管"));
    for (int i = 0; i < 10; ++i)
        Tick();
    const CRect box = m_notice.GetItem(0).GetCurrentBox();
    ASSERT_FALSE(box.IsRectEmpty());

    for (int i = 0; i < 400 * 300; ++i)
        pPixels[i] = 0x00FFFFFF;
    m_notice.DrawNotices(hDC);
    GdiFlush();
    int nChangedInside = 0, nChangedOutside = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            BOOL bChanged = (pPixels[y * 400 + x] & 0x00FFFFFF) != 0x00FFFFFF;
            if (box.PtInRect(CPoint(x, y)))
                nChangedInside += bChanged;
            else
                nChangedOutside += bChanged;
        }
    }
    EXPECT_EQ(nChangedOutside, 0);
    EXPECT_GT(nChangedInside, box.Width() * box.Height() / 2);  // the half-transparent box covers it

    SelectObject(hDC, hOld);
    DeleteDC(hDC);
    DeleteObject(hDib);
}
