// Fuzz targets of the game client's readers: the recorder (server messages recorded, saved and
// replayed), history files replayed step by step with Last and Pause, and the launch record.
#include "QuonGTest.h"

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BoardlessReplayHost.h"
#include "FuzzRunner.h"
#include "FuzzSeeds.h"
#include "GuardedBytes.h"
#include "HistoryFile.h"
#include "HistoryFormat.h"
#include "LaunchRecord.h"

namespace {

// A replay host without a board: each fed message is read whole from an exact copy.
class CFuzzReplayHost : public CBoardlessReplayHost
{
public:
    int FeedBoard(const BYTE* pMsg) override
    {
        int32_t nBody = 0;
        memcpy(&nBody, pMsg + 4, 4);
        EXPECT_GE(nBody, 0);
        EXPECT_LE(nBody, 4096);
        if (nBody < 0 || nBody > 4096)
            return 0;
        quontest::CGuardedBytes copy(pMsg, 12 + (size_t)nBody);
        BYTE sum = 0;
        for (size_t i = 0; i < copy.Size(); ++i)
            sum ^= copy.Data()[i];
        m_nSum += sum;
        return 1;
    }

    int m_nSum = 0;
};

bool InSlot(int32_t nCount, int nSlot)
{
    return nCount >= 0 && nCount <= nSlot;
}

// Every count of the display and of the record lies within the slot it counts, whatever the file said;
// false (with the failures reported) when one does not.
bool ExpectCountsInSlots(const ReplayDisplay& d, const HistoryRecord& rec, int nStep)
{
    const bool bFailedBefore = ::testing::Test::HasFailure();
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        EXPECT_PRED2(InSlot, d.nTrick[nSeat], kTrickSlot) << "trick of seat " << nSeat << ", step " << nStep;
        EXPECT_PRED2(InSlot, d.nSeatHand[nSeat], kHandSlot) << "hand of seat " << nSeat << ", step " << nStep;
        EXPECT_PRED2(InSlot, rec.nPlayed[nSeat], kSeatPlayedCards) << "played by seat " << nSeat << ", step " << nStep;
    }
    EXPECT_PRED2(InSlot, d.nOwnCodes, kHandSlot) << "step " << nStep;
    EXPECT_PRED2(InSlot, d.nOwnHand, kHandSlot) << "step " << nStep;
    EXPECT_PRED2(InSlot, d.nBottom, kBottomSlot) << "step " << nStep;
    EXPECT_PRED2(InSlot, d.nPointCards, kPointCardSlot) << "step " << nStep;
    EXPECT_PRED2(InSlot, d.nShowCards, kBottomSlot) << "step " << nStep;
    // An exchange of n jokers lists 2n cards beside the bottom in its entry.
    EXPECT_PRED2(InSlot, d.nJokerCount, kJokerCards / 2) << "step " << nStep;
    EXPECT_PRED2(InSlot, rec.nDeals, kMaxDeals) << "step " << nStep;
    EXPECT_PRED2(InSlot, rec.nShows, kMaxShows) << "step " << nStep;
    EXPECT_PRED2(InSlot, rec.nPicks, kMaxPicks) << "step " << nStep;
    EXPECT_PRED2(InSlot, rec.nPays, kMaxPays) << "step " << nStep;
    EXPECT_PRED2(InSlot, rec.nJokers, kMaxJokers) << "step " << nStep;
    EXPECT_PRED2(InSlot, rec.nPlays, kMaxPlays) << "step " << nStep;
    return bFailedBefore || !::testing::Test::HasFailure();
}

// Plays the open file to its end as the replay timer does, taking steps back (Last) and pausing
// (which aligns the step) on the way, with the counts checked after every step; true when the game
// over was reached.
bool ReplayFile(CHistoryFile& file)
{
    auto host = std::make_unique<CFuzzReplayHost>();
    auto rec = std::make_unique<HistoryRecord>();
    rec->Clear();
    int32_t nTag = kTagHeader;
    for (int nStep = 0; nStep < 4000; ++nStep) {
        BOOL bMore = FALSE;
        BOOL bPlayed = file.Play(host.get(), rec.get(), nTag, &bMore);
        if (!ExpectCountsInSlots(host->m_display, *rec, nStep) || !bPlayed)
            return false;
        if (nTag == kTagGameOver)
            return true;
        nTag = rec->nNextSection;
        if (nStep % 7 == 5) {
            file.AlignStep(*rec);
            file.StepBack(host.get(), rec.get());
            file.StepBack(host.get(), rec.get());
            file.MarkForward();
            if (!ExpectCountsInSlots(host->m_display, *rec, nStep))
                return false;
            nTag = rec->nNextSection;
        }
        if (nTag == 0)
            return true;
    }
    return false;
}

// The saved game with its first set-joker entry made an exchange (kind 2) of nExchange jokers; empty
// when the file has no set-joker section.
FuzzBytes WithJokerExchange(const FuzzBytes& file, int32_t nExchange)
{
    auto word = [&file](size_t nAt) {
        int32_t n = 0;
        if (nAt + 4 <= file.size())
            memcpy(&n, file.data() + nAt, 4);
        return n;
    };
    const size_t nDryWord = offsetof(HistoryHeaderSection, block) + kBlockDryBottom;
    size_t nAt = sizeof(HistoryHeaderSection);
    int32_t nDeals = word(nAt + 4);
    if (nDeals < 0 || nDeals > kMaxDeals)
        return {};
    nAt += sizeof(HistoryDealsSection) + nDeals * sizeof(DealEntry) + sizeof(HistoryShowsSection) +
           sizeof(HistoryPicksSection) + sizeof(HistoryPayInfoSection) + sizeof(HistoryPaysSection) +
           sizeof(HistoryBottomSection);
    if (word(nDryWord) != 0)
        return {};
    nAt += sizeof(HistoryBottomSection);
    if (word(nAt) != kTagJokers || word(nAt + offsetof(HistoryJokersSection, nCount)) < 1)
        return {};
    FuzzBytes bytes = file;
    const int32_t nKind = 2;
    size_t nHead = nAt + offsetof(HistoryJokersSection, heads);
    memcpy(bytes.data() + nHead + 4 * 4, &nKind, 4);
    memcpy(bytes.data() + nHead + 7 * 4, &nExchange, 4);
    return bytes;
}

// The launch record's mapping, named for this process.
const char* MappingName()
{
    static char szName[64];
    if (szName[0] == '\0')
        snprintf(szName, sizeof(szName), "QuonFuzzLaunchRecord%u", static_cast<unsigned>(GetCurrentProcessId()));
    return szName;
}

}  // namespace

TEST(Fuzz, Recorder)
{
    // Each input is a run of server messages: all are offered to the recorder, the record is saved
    // and the file replayed.
    std::vector<FuzzBytes> seeds = fuzzseeds::GameMessages();
    ASSERT_GT(seeds.size(), 10u);
    for (const FuzzBytes& stream : fuzzseeds::GameStreams())
        seeds.push_back(stream);
    FuzzResult r = RunFuzzTarget("recorder", seeds, 3000, [](const BYTE* p, size_t n) {
        auto rec = std::make_unique<HistoryRecord>();
        rec->Clear();
        BYTE block[kStateBlockSize] = {};
        SetBlockWord(block, kBlockDryBottom, 1);
        size_t nAt = 0;
        int nRecorded = 0;
        quontest::CGuardedBytes message;
        while (nAt < n) {
            // The message as the table holds it: up to its length word, at most what is left.
            size_t nLeft = n - nAt, nTake = nLeft;
            if (nLeft >= 8) {
                DWORD dwBody = 0;
                memcpy(&dwBody, p + nAt + 4, 4);
                nTake = std::min<size_t>(nLeft, 12 + (size_t)std::min<DWORD>(dwBody, 65536));
            }
            message.Assign(p + nAt, nTake);
            if (rec->Record(message.Data(), (int)message.Size(), block))
                nRecorded++;
            nAt += nTake;
        }
        std::string path = FuzzFolder() + "\\recorded.Quonh";
        CHistoryFile file;
        if (!file.Open(path.c_str(), TRUE) || !file.Save(*rec, block, 0))
            return false;
        file.Close();
        if (!file.Open(path.c_str(), FALSE))
            return false;
        return ReplayFile(file) && nRecorded > 0;
    });
    EXPECT_GE(r.nSeedsAccepted, 1);
}

TEST(Fuzz, HistoryFile)
{
    std::vector<FuzzBytes> seeds = fuzzseeds::HistoryFiles();
    ASSERT_EQ(seeds.size(), 1u);
    // Beside the saved game, two of its variants whose exchange count wraps the card total in 32
    // bits: the replay must refuse them, its counts never leaving their slots.
    for (int32_t nExchange : {0x61DF0002, 0x40000001}) {
        seeds.push_back(WithJokerExchange(seeds[0], nExchange));
        ASSERT_FALSE(seeds.back().empty()) << "the saved game has no set-joker entry";
    }
    FuzzResult r = RunFuzzTarget("history_file", seeds, 150, [](const BYTE* p, size_t n) {
        std::string path = FuzzFolder() + "\\fuzz.Quonh";
        if (!FuzzWriteFile(path, p, n))
            return false;
        CHistoryFile file;
        return file.Open(path.c_str(), FALSE) && ReplayFile(file);
    });
    EXPECT_EQ(r.nSeedsAccepted, 1);
}

TEST(Fuzz, LaunchRecord)
{
    std::vector<FuzzBytes> seeds = fuzzseeds::LaunchCommandLines();
    // The record as a file mapping holds it.
    LaunchRecord record = {};
    record.nSeat = 2;
    strcpy(record.szAccount, "player1");
    strcpy(record.szServerHost, "127.0.0.1");
    record.wServerPort = 43517;
    seeds.push_back(FuzzBytesOf(&record, 1));
    FuzzResult r = RunFuzzTarget("launch_record", seeds, 5000, [](const BYTE* p, size_t n) {
        // As a command line (ANSI text up to its first NUL) ...
        std::string text(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), n));
        std::vector<WCHAR> wide(text.size() + 1);
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), (int)wide.size());
        LaunchRecord read = {};
        bool bOk = ReadLaunchRecordFromCommandLine(wide.data(), read) != FALSE;
        // ... and as the bytes of a mapping of exactly that size.
        HANDLE hMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, (DWORD)std::max<size_t>(n, 1),
                                             MappingName());
        if (hMapping) {
            if (void* pView = MapViewOfFile(hMapping, FILE_MAP_WRITE, 0, 0, n)) {
                memcpy(pView, p, n);
                UnmapViewOfFile(pView);
            }
            LaunchRecord mapped = {};
            if (ReadLaunchRecordFromMapping(MappingName(), mapped)) {
                bOk = true;
                EXPECT_LT(strlen(mapped.szAccount), sizeof(mapped.szAccount));
                EXPECT_LT(strlen(mapped.szChatColumn), sizeof(mapped.szChatColumn));
            }
            CloseHandle(hMapping);
        }
        return bOk;
    });
    EXPECT_EQ(r.nSeedsAccepted, (int)seeds.size());
}
