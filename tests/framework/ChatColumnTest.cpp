// The chat control's column block and own-row block: which columns are present, their slot sizes,
// the used size, and the captions or own-row values in the slots.
#include "QuonGTest.h"

#include <string.h>

#include <string>
#include <vector>

#include "LaunchRecord.h"
#include "QVChatEx.h"

namespace {

struct Block
{
    DWORD dwSize = 0;
    std::vector<DWORD> slots;
    std::vector<std::string> texts;
    bool bZeroAfter = true;     // nothing written past the used size
};

// Reads a block back by its own header.
Block Read(const BYTE* p)
{
    Block block;
    DWORD dwCount = 0;
    memcpy(&block.dwSize, p, 4);
    memcpy(&dwCount, p + 4, 4);
    if (dwCount > 5)
        return block;
    size_t nOffset = 8 + 4 * dwCount;
    for (DWORD i = 0; i < dwCount; ++i) {
        DWORD dwSlot = 0;
        memcpy(&dwSlot, p + 8 + 4 * i, 4);
        block.slots.push_back(dwSlot);
        block.texts.push_back(std::string((const char*)p + nOffset, strnlen((const char*)p + nOffset, dwSlot)));
        nOffset += dwSlot;
    }
    for (size_t i = block.dwSize; i < CQVChatEx::BLOCK_SIZE; ++i)
        block.bZeroAfter = block.bZeroAfter && p[i] == 0;
    return block;
}

TEST(ChatColumnBlock, OptionalColumnsSlotsAndTexts)
{
    const LaunchRecord saved = theLaunchRecord;
    strcpy(theLaunchRecord.szAccount, "acct");
    strcpy(theLaunchRecord.szNickname, "昵称一");
    strcpy(theLaunchRecord.szChatColumn, "col");
    theLaunchRecord.nChatNumber = -42;
    const struct
    {
        UINT nCaptionA, nCaptionB;
        const char* pszTextC;
        DWORD dwSize;
        std::vector<DWORD> slots;
        std::vector<std::string> captions, values;
    } cases[] = {
        {0, 0, nullptr, 56, {20, 20}, {"帐号", "昵称"}, {"acct", "昵称一"}},
        {0, 29926, nullptr, 8 + 12 + 56, {20, 20, 16}, {"帐号", "昵称", "积分"}, {"acct", "昵称一", "-42"}},
        {0, 0, "note", 8 + 12 + 60, {20, 20, 20}, {"帐号", "昵称", "备注"}, {"acct", "昵称一", "note"}},
        {29925, 29926, "note", 120, {20, 20, 16, 16, 20}, {"帐号", "昵称", "等级", "积分", "备注"},
         {"acct", "昵称一", "col", "-42", "note"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nCaptionA << "/" << c.nCaptionB << "/" << (c.pszTextC ? c.pszTextC : "-"));
        // The captions, then the own row in the same layout.
        for (BOOL bOwnRow : {FALSE, TRUE}) {
            BYTE buffer[CQVChatEx::BLOCK_SIZE];
            memset(buffer, 0xCD, sizeof(buffer));
            EXPECT_EQ(BuildChatColumnBlock(buffer, c.nCaptionA, c.nCaptionB, c.pszTextC, bOwnRow), (int)c.dwSize);
            Block block = Read(buffer);
            EXPECT_EQ(block.dwSize, c.dwSize);
            EXPECT_EQ(block.slots, c.slots);
            EXPECT_EQ(block.texts, bOwnRow ? c.values : c.captions);
            EXPECT_TRUE(block.bZeroAfter);
        }
    }
    theLaunchRecord = saved;
}

}  // namespace
