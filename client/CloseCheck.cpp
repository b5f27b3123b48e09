/*
 * Works through the reasons to hold the player back, from none to strongest, and puts at most one
 * question before it answers. A No stays at once; a Yes on a board question still leads to the
 * exit dialog.
 */
#include "CloseCheck.h"

#include "BoardBinding.h"

int CheckCloseGame(const CloseCheckInput& in, const std::function<int(UINT nStringId)>& ask)
{
    if (!in.bConnected || in.bOnlooker)
        return 1;
    if (in.bFreeLeave) {
        if (in.bOwnSeatAway)
            return 1;
        return ask(IDS_CLOSE_FREE_LEAVE) == IDYES ? 1 : 0;
    }
    if (in.pBlock != nullptr) {
        const BYTE* p = in.pBlock;
        if (IsMatchWithGoalUnderWay(p)) {
            if (ask(IDS_CLOSE_MATCH_UNDER_WAY) != IDYES)
                return 0;
        } else {
            int32_t nOption = BlockWord(p, kBlockOption4);
            if (nOption >= 1) {
                int32_t nSchedule = BlockWord(p, kBlockSchedule);
                if (nSchedule != 0 && nSchedule != 10) {
                    if (ask(IDS_CLOSE_IN_ROUND) != IDYES)
                        return 0;
                } else if (BlockWord(p, kBlockPayCount) >= nOption
                           && (BlockWord(p, kBlockPayPlayer) - in.nOwnSeat + 4) % 2 == 0) {
                    if (ask(IDS_CLOSE_PAY_DONE) != IDYES)
                        return 0;
                }
            }
        }
    }
    return CLOSE_CHECK_EXIT_DIALOG;
}
