// ReplayToEnd. See SampleReplay.h.
#include "SampleReplay.h"

#include "BoardlessReplayHost.h"
#include "HistoryFile.h"

#include <cstring>
#include <memory>

namespace {

// Stands in for a board during replay: it keeps only the leading id of each message, so a test can
// check what was fed and in which order.
class CKeepingHost : public CBoardlessReplayHost
{
public:
    int FeedBoard(const BYTE* pMsg) override
    {
        DWORD dwId;
        memcpy(&dwId, pMsg, sizeof(dwId));
        m_fedIds.push_back(dwId);
        return 1;
    }

    std::vector<DWORD> m_fedIds;
};
}  // namespace

SampleReplay ReplayToEnd(LPCSTR pszPath)
{
    SampleReplay result;
    CHistoryFile file;
    auto host = std::make_unique<CKeepingHost>();
    auto record = std::make_unique<HistoryRecord>();
    record->Clear();
    // A file that does not open leaves the defaults: both flags FALSE, no steps, seat -1.
    if (!file.Open(pszPath, FALSE))
        return result;
    int32_t nTag = kTagHeader;
    result.bEveryStepRead = TRUE;
    // Each pass plays one section, then follows the tag the record names next. Sections that never
    // reach the game over end after 2000 steps with bEveryStepRead TRUE but bFromHeaderToGameOver
    // FALSE.
    for (int nGuard = 0; nGuard < 2000; nGuard++) {
        BOOL bMore = FALSE;
        result.nSteps++;
        if (!file.Play(host.get(), record.get(), nTag, &bMore)) {
            result.bEveryStepRead = FALSE;
            break;
        }
        if (nTag == kTagGameOver) {
            result.bFromHeaderToGameOver = TRUE;
            break;
        }
        nTag = record->nNextSection;
    }
    result.fedIds = host->m_fedIds;
    result.nOwnSeat = host->m_display.nOwnSeat;
    return result;
}
