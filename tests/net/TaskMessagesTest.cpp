// The daily-task and notice-sender messages: written and read back, and refused when cut or when
// their texts claim more than they hold.
#include "QuonGTest.h"

#include <cstring>

#include "TaskMessages.h"

TEST(TaskMessages, OfferAndStateReadBackWhatWasWritten)
{
    TaskOffer offer;
    // Rows 0 and 3 are filled and 1 and 2 left alone, so finding the second prize at index 3 on
    // reading shows that rows keep their places.
    offer.rows[0] = {10, 1, "杯子"};
    offer.rows[3] = {60, 0, "帽子"};
    offer.bButtons = TRUE;
    offer.strTitle = "今日任务";
    offer.bCompose = TRUE;
    offer.strFirstLink = "draw?u=%UserName%";
    offer.strSecondLink = "receive";
    std::vector<BYTE> msg = BuildTaskOffer(offer);
    // 216 fixed bytes, then both links without terminators: 17 characters for the first and 7 for
    // "receive", 240 in all.
    ASSERT_EQ(msg.size(), 216u + 17 + 7);
    int32_t nWord42 = 0;
    // Byte 168 is word 42, counting 4-byte words from 0. Checking raw offsets pins the layout
    // itself, which a round trip would miss if writer and reader shifted together.
    memcpy(&nWord42, msg.data() + 168, 4);
    EXPECT_EQ(nWord42, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(msg.data() + 172), "今日任务");
    TaskOffer read;
    ASSERT_TRUE(ReadTaskOffer(msg.data(), msg.size(), read));
    EXPECT_EQ(read.rows[0].nGoalMinutes, 10);
    EXPECT_EQ(read.rows[0].nState, 1);
    EXPECT_STREQ(read.rows[3].szPrize, "帽子");
    EXPECT_TRUE(read.bButtons && read.bCompose);
    EXPECT_EQ(read.strTitle, "今日任务");
    EXPECT_EQ(read.strFirstLink, offer.strFirstLink);
    EXPECT_EQ(read.strSecondLink, offer.strSecondLink);

    TaskState state;
    state.nSeat = 2;
    state.bStop = TRUE;
    state.bPrize = TRUE;
    state.strText = "任务完成";
    state.nIndex = 3;
    state.strLinkBase = "http://h/";
    state.strLookUp = "http://h/look";
    msg = BuildTaskState(state);
    ASSERT_EQ(msg.size(), 68u + 9 + 13);
    TaskState back;
    ASSERT_TRUE(ReadTaskState(msg.data(), msg.size(), back));
    EXPECT_EQ(back.nSeat, 2);
    EXPECT_TRUE(back.bStop && back.bPrize);
    EXPECT_FALSE(back.bDraw);   // word 5 is 0: the receive button
    EXPECT_EQ(back.strText, "任务完成");
    EXPECT_EQ(back.nIndex, 3);
    EXPECT_EQ(back.strLinkBase, "http://h/");
    EXPECT_EQ(back.strLookUp, "http://h/look");

    std::string strNames, strAddress;
    msg = BuildNoticeSenders("a,b", "http://c");
    ASSERT_TRUE(ReadNoticeSenders(msg.data(), msg.size(), strNames, strAddress));
    EXPECT_EQ(strNames, "a,b");
    EXPECT_EQ(strAddress, "http://c");
    int32_t an[3] = {};
    msg = BuildTaskWords(MSG_TASK_PROGRESS, 1, 3599, 1);
    ASSERT_TRUE(ReadTaskWords(msg.data(), msg.size(), an));
    EXPECT_EQ(an[1], 3599);
    EXPECT_EQ(an[2], 1);
}

// Starts from one valid offer of 216 + 3 + 2 = 221 bytes and spoils it in one way per case. Words
// 208 and 212 hold the lengths of the two links, and word 4 the body length. With 0x7FFFFFFF as
// first length, adding the second length of 2 already passes the signed 32-bit range, so a reader
// that simply sums them could accept the message.
TEST(TaskMessages, CutOrOverlongMessagesAreRefused)
{
    TaskOffer offer;
    offer.strFirstLink = "abc";
    offer.strSecondLink = "de";
    std::vector<BYTE> good = BuildTaskOffer(offer);
    struct Case
    {
        const char* pszWhat;
        size_t nOffset;   // a word to overwrite (0: none)
        int32_t nValue;
        size_t nCut;      // bytes cut from the end
    } cases[] = {
        {"the second text cut", 0, 0, 1},
        {"only the header", 0, 0, good.size() - 8},
        {"a first length beyond the message", 208, 1000, 0},
        {"a negative second length", 212, -1, 0},
        {"lengths that wrap", 208, 0x7FFFFFFF, 0},
        {"a body length beyond what came", 4, 10000, 0},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> msg = good;
        // Offset 0 means no overwrite, so this table cannot spoil the message's first word.
        if (c.nOffset != 0)
            memcpy(msg.data() + c.nOffset, &c.nValue, 4);
        TaskOffer read;
        // A refused message must leave the caller's structure as it was; the marker title shows
        // whether anything was written before the refusal.
        read.strTitle = "kept";
        EXPECT_FALSE(ReadTaskOffer(msg.data(), msg.size() - c.nCut, read)) << c.pszWhat;
        EXPECT_EQ(read.strTitle, "kept") << c.pszWhat;
    }
    TaskState state;
    std::vector<BYTE> msg = BuildTaskState(state);
    // 60 bytes is less than the 68-byte fixed part, so the reader must refuse before it gets to
    // any link.
    EXPECT_FALSE(ReadTaskState(msg.data(), 60, state));
    std::string a, b;
    msg = BuildNoticeSenders("x", "y");
    EXPECT_FALSE(ReadNoticeSenders(msg.data(), msg.size() - 1, a, b));
    int32_t an[3] = {};
    EXPECT_FALSE(ReadTaskWords(msg.data(), 12, an));
}
