// The close check: which state closes at once, which asks (and what), which shows the exit dialog.
#include <vector>

#include "BoardBinding.h"
#include "CloseCheck.h"
#include "QuonGTest.h"

namespace {

// Runs CheckCloseGame over a table of cases and compares both what it returns and which questions
// it asked. Each row becomes a CloseCheckInput plus a state block that starts as zeros and gets
// only the words its Kind needs. A callback plays the user: it records the id of each question and
// returns the row's fixed answer. The result 1 closes, 0 keeps the game open, and
// CLOSE_CHECK_EXIT_DIALOG leaves the decision to that dialog.
struct Block
{
    BYTE bytes[kStateBlockSize] = {};
    void Set(int nOffset, int32_t n) { SetBlockWord(bytes, nOffset, n); }
};

TEST(CloseCheck, DecidesByConnectionRoleFlagsAndTheGameState)
{
    // NONE passes a null block and IDLE an all-zero one; both must lead to the exit dialog without
    // a question.
    enum Kind { NONE, IDLE, MATCH_UNDER_WAY, MATCH_OVER, IN_ROUND, PAY_DONE_OWN_SIDE, PAY_DONE_OTHER_SIDE };
    const struct
    {
        const char* pszName;
        BOOL bConnected, bOnlooker, bFreeLeave, bAway;
        Kind kind;
        // Set even where no question is expected: "free, away" has IDNO and must still return 1.
        int nAnswer;                  // what the user answers every question
        int nExpected;
        std::vector<UINT> questions;  // asked, in order
    } cases[] = {
        {"not connected", FALSE, FALSE, FALSE, FALSE, MATCH_UNDER_WAY, IDYES, 1, {}},
        {"onlooker", TRUE, TRUE, FALSE, FALSE, MATCH_UNDER_WAY, IDYES, 1, {}},
        {"free, away", TRUE, FALSE, TRUE, TRUE, MATCH_UNDER_WAY, IDNO, 1, {}},
        {"free, yes", TRUE, FALSE, TRUE, FALSE, MATCH_UNDER_WAY, IDYES, 1, {IDS_CLOSE_FREE_LEAVE}},
        {"free, no", TRUE, FALSE, TRUE, FALSE, MATCH_UNDER_WAY, IDNO, 0, {IDS_CLOSE_FREE_LEAVE}},
        {"no block", TRUE, FALSE, FALSE, FALSE, NONE, IDYES, CLOSE_CHECK_EXIT_DIALOG, {}},
        {"idle table", TRUE, FALSE, FALSE, FALSE, IDLE, IDYES, CLOSE_CHECK_EXIT_DIALOG, {}},
        {"match under way, no", TRUE, FALSE, FALSE, FALSE, MATCH_UNDER_WAY, IDNO, 0, {IDS_CLOSE_MATCH_UNDER_WAY}},
        {"match under way, yes", TRUE, FALSE, FALSE, FALSE, MATCH_UNDER_WAY, IDYES, CLOSE_CHECK_EXIT_DIALOG, {IDS_CLOSE_MATCH_UNDER_WAY}},
        {"over, in round, no", TRUE, FALSE, FALSE, FALSE, IN_ROUND, IDNO, 0, {IDS_CLOSE_IN_ROUND}},
        {"over, in round, yes", TRUE, FALSE, FALSE, FALSE, IN_ROUND, IDYES, CLOSE_CHECK_EXIT_DIALOG, {IDS_CLOSE_IN_ROUND}},
        {"pay done, own side, no", TRUE, FALSE, FALSE, FALSE, PAY_DONE_OWN_SIDE, IDNO, 0, {IDS_CLOSE_PAY_DONE}},
        {"pay done, other side", TRUE, FALSE, FALSE, FALSE, PAY_DONE_OTHER_SIDE, IDNO, CLOSE_CHECK_EXIT_DIALOG, {}},
        {"match over", TRUE, FALSE, FALSE, FALSE, MATCH_OVER, IDNO, CLOSE_CHECK_EXIT_DIALOG, {}},
    };
    for (const auto& c : cases) {
        Block block;
        const int nOwnSeat = 1;
        switch (c.kind) {
        case MATCH_UNDER_WAY:
            block.Set(kBlockMatchKind, 1);
            break;
        case MATCH_OVER:
            block.Set(kBlockMatchKind, 1);
            block.Set(kBlockMatchOver, 1);
            break;
        // The match kind stays 0 here, so the question depends on the option and schedule words
        // alone.
        case IN_ROUND:
            block.Set(kBlockOption4, 2);
            block.Set(kBlockSchedule, 5);
            break;
        case PAY_DONE_OWN_SIDE:
        case PAY_DONE_OTHER_SIDE:
            block.Set(kBlockOption4, 2);
            block.Set(kBlockSchedule, 10);
            block.Set(kBlockPayCount, 2);
            // With own seat 1, player 3 brings the question, while player 2 leads straight to the
            // exit dialog.
            block.Set(kBlockPayPlayer, c.kind == PAY_DONE_OWN_SIDE ? 3 : 2);  // seat 3 sits with seat 1
            break;
        default:
            break;
        }
        CloseCheckInput in;
        in.bConnected = c.bConnected;
        in.bOnlooker = c.bOnlooker;
        in.bFreeLeave = c.bFreeLeave;
        in.bOwnSeatAway = c.bAway;
        in.pBlock = c.kind == NONE ? nullptr : block.bytes;
        in.nOwnSeat = nOwnSeat;
        std::vector<UINT> asked;
        int nResult = CheckCloseGame(in, [&](UINT nId) {
            asked.push_back(nId);
            return c.nAnswer;
        });
        EXPECT_EQ(nResult, c.nExpected) << c.pszName;
        // Comparing the whole list catches a missing, extra or misordered question; an empty list
        // means none may be asked.
        EXPECT_EQ(asked, c.questions) << c.pszName;
    }
}

}  // namespace
