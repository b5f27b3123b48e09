/*
 * Writes a finished game to disk as a row of tagged sections and replays such a file step by step
 * on an IReplayHost. Save puts the sections down in the order in which the replay reads them. A
 * replay step fills the HistoryRecord and the ReplayDisplay, feeds the recorded message to the
 * host and leaves the tag of the following step in nNextSection. Open must come first; Rewind
 * resets file position, step counters and snapshots together. Once the plays are reached, StepBack
 * undoes records from the loaded data without reading the file, and MarkForward adjusts the step
 * index when the replay turns forward again.
 */
#include "HistoryFile.h"
#include "TableIds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "HistoryCards.h"
#include "LogFile.h"

namespace {

// The other three seats in ascending order.
void OtherSeats(int nOwnSeat, int seats[3])
{
    // The own seat must be 0 to 3: any other value would match no seat and write a fourth entry
    // past the array. Own seat 2 gives 0, 1, 3.
    int n = 0;
    for (int nSeat = 0; nSeat < 4; nSeat++)
        if (nSeat != nOwnSeat)
            seats[n++] = nSeat;
}

bool IsSeat(int32_t n)
{
    return n >= 0 && n <= 3;
}

// The most points a game holds (three decks of 100) and the largest multiplier of the bottom's points:
// a recorded value beyond them is no game's.
const int32_t kMaxGamePoints = 300;
const int32_t kMaxBottomMultiplier = 1000;

bool InRange(int32_t n, int32_t nMax)
{
    return n >= 0 && n <= nMax;
}

// With nCards 0 the pointer is not read, so a seat is cleared by passing nullptr. Longer lists are
// cut to kTrickSlot, and unused slots become -1.
void SetTrick(ReplayDisplay& d, int nSeat, const int32_t* pCards, int nCards)
{
    if (!IsSeat(nSeat))
        return;
    if (nCards > kTrickSlot)
        nCards = kTrickSlot;
    for (int i = 0; i < kTrickSlot; i++)
        d.trick[nSeat][i] = i < nCards ? pCards[i] : -1;
    d.nTrick[nSeat] = nCards < 0 ? 0 : nCards;
}

// Slots from nCards on become -1, which counts as no points later; nullptr with 0 cards empties
// the whole row.
void SetBottom(ReplayDisplay& d, const int32_t* pCards, int nCards)
{
    for (int i = 0; i < kBottomSlot; i++)
        d.bottom[i] = i < nCards ? pCards[i] : -1;
}

}  // namespace

// The own seat and the one opposite come first, then the other pair: seat 2 gives
// names[2]-names[0] VS names[1]-names[3]. pszOut needs room for MAX_PATH characters and is left
// untouched on failure.
BOOL BuildHistoryFileName(LPCSTR pszFolder, const SYSTEMTIME& st, const char* const names[4], int nOwnSeat,
    char* pszOut)
{
    if (!IsSeat(nOwnSeat))
        return FALSE;
    int nFirst = nOwnSeat % 2 == 0 ? 1 : 0;
    char szName[1024];
    int n = snprintf(szName, sizeof(szName), "%s\\%04d年%02d月%02d日%02d时%02d分%02d秒%03d %s-%s VS %s-%s.Quonh",
        pszFolder, st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds,
        names[nOwnSeat], names[(nOwnSeat + 2) % 4], names[nFirst], names[nFirst + 2]);
    // snprintf returns the length the full text would have had, so this also rejects a name cut
    // off at the 1024-byte buffer. The longest name accepted has 258 characters; the n + 1 bytes
    // copied include the terminator.
    if (n < 0 || n + 1 >= MAX_PATH)
        return FALSE;
    memcpy(pszOut, szName, n + 1);
    return TRUE;
}

CHistoryFile::CHistoryFile() : m_hFile(INVALID_HANDLE_VALUE)
{
    m_szFileName[0] = '\0';
    m_nFileTrump = -1;
    memset(m_playHeads, 0, sizeof(m_playHeads));
    // m_hFile must be set before this call, because Rewind tests it before moving the file
    // pointer.
    Rewind();
}

CHistoryFile::~CHistoryFile()
{
    Close();
}

// Replaces a file that is already open and starts the new one from its beginning. If CreateFileA
// fails, the old file has been closed and none is open.
BOOL CHistoryFile::Open(LPCSTR pszPath, BOOL bWrite)
{
    if (!pszPath || !*pszPath)
        return FALSE;
    // OPEN_ALWAYS would create a missing file, so a path that does not exist is turned away here
    // and no empty file is left behind.
    if (!bWrite && GetFileAttributesA(pszPath) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    lstrcpynA(m_szFileName, pszPath, MAX_PATH);
    Close();
    if (bWrite)
        m_hFile = CreateFileA(m_szFileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    else
        m_hFile = CreateFileA(m_szFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_hFile == INVALID_HANDLE_VALUE)
    {
        theLog.WriteLine("[CHistoryFile::Open] cannot open %s (%lu)", m_szFileName, GetLastError());
        return FALSE;
    }
    Rewind();
    return TRUE;
}

void CHistoryFile::Close()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
    // Resetting the handle makes a second Close, from Open or the destructor, do nothing.
    m_hFile = INVALID_HANDLE_VALUE;
}

// File position and replay state must go back together: with the flags cleared and the counters at
// 0 the Play methods load their sections again, which works only from the start of the file.
void CHistoryFile::Rewind()
{
    m_bForward = TRUE;
    m_nTag = 0;
    m_nShowStep = m_nPlayStep = m_nStepBackMark = m_nJokerStep = m_nPickStep = m_nPayStep = 0;
    m_bPlaysLoaded = m_bRoundEndLoaded = m_bGameOverLoaded = FALSE;
    // A snapshot is kept when its trick's first turn notice is played; until then it is unset (-1).
    memset(m_snapshots, 0xFF, sizeof(m_snapshots));
    if (m_hFile != INVALID_HANDLE_VALUE)
        SetFilePointer(m_hFile, 0, nullptr, FILE_BEGIN);
}

// A short write counts as a failure, while 0 bytes, as for a game without deals, succeed.
BOOL CHistoryFile::WriteExact(const void* pData, DWORD cb)
{
    DWORD cbDone = 0;
    return m_hFile != INVALID_HANDLE_VALUE && WriteFile(m_hFile, pData, cb, &cbDone, nullptr) && cbDone == cb;
}

// At the end of the file ReadFile can succeed with fewer bytes than asked for, so the byte count
// is compared as well and a truncated file gives FALSE.
BOOL CHistoryFile::ReadExact(void* pData, DWORD cb, LPCSTR pszWhat)
{
    DWORD cbDone = 0;
    if (m_hFile != INVALID_HANDLE_VALUE && ReadFile(m_hFile, pData, cb, &cbDone, nullptr) && cbDone == cb)
        return TRUE;
    theLog.WriteLine("[CHistoryFile::Play] %s: read %lu of %lu bytes", pszWhat, cbDone, cb);
    return FALSE;
}

// Reads a section that opens with its tag word and checks the tag.
BOOL CHistoryFile::ReadTagged(void* pSection, DWORD cb, int32_t nTag)
{
    if (!ReadExact(pSection, cb, "section"))
        return FALSE;
    memcpy(&m_nTag, pSection, sizeof(m_nTag));
    // The file position is past the section by now even when the tag is wrong, so the same read
    // cannot simply be repeated.
    if (m_nTag == nTag)
        return TRUE;
    theLog.WriteLine("[CHistoryFile::Play] tag %d where %d was expected", m_nTag, nTag);
    return FALSE;
}

// The order of the sections must match the chain of nNextSection values set by the Play methods.
// Deals, set-joker cards and play cards vary in length: only the used entries follow their count.
// The file must be open for writing; a failed write returns at once and leaves the earlier
// sections in the file.
BOOL CHistoryFile::Save(const HistoryRecord& rec, const BYTE* pBlock, int nOwnSeat)
{
    if (!pBlock || !IsSeat(nOwnSeat))
    {
        theLog.WriteLine("[CHistoryFile::Save] no state block or seat %d", nOwnSeat);
        return FALSE;
    }
    static_assert(sizeof(HistoryPlaysSection) > sizeof(HistoryHeaderSection));
    HistoryHeaderSection header = {};
    header.nVersion = kHistoryVersion;
    header.nTag = kTagHeader;
    header.nOwnSeat = nOwnSeat;
    header.nTrump = rec.nOverTrump;
    header.nBanker = rec.nOverBanker;
    header.nSeriesStart = rec.nOverSeriesStart;
    memcpy(header.block, pBlock, kStateBlockSize);
    // These four words are replaced only in the header's copy of the block; the caller's block
    // keeps its own.
    SetBlockWord(header.block, kBlockLevel, rec.nOverLevel);
    SetBlockWord(header.block, kBlockPayPlayer, rec.nOverPayPlayer);
    SetBlockWord(header.block, kBlockPayBackPlayer, rec.nOverPayBackPlayer);
    SetBlockWord(header.block, kBlockPayCount, rec.nOverPayCount);
    int seats[3];
    OtherSeats(nOwnSeat, seats);
    // Slot i belongs to the i-th other seat in ascending order, and PlayHeader maps it back with
    // the same OtherSeats call: for own seat 1, slots 0, 1 and 2 are seats 0, 2 and 3.
    for (int i = 0; i < 3; i++)
    {
        header.nPlayed[i] = rec.nPlayed[seats[i]];
        memcpy(header.played[i], rec.played[seats[i]], sizeof(header.played[i]));
    }
    if (!WriteExact(&header, sizeof(header)))
        return FALSE;

    // Clamped before it is written, because the replay reads exactly this many entries; a count
    // that differs from what follows would shift every later section.
    int nDeals = rec.nDeals < 0 ? 0 : rec.nDeals > kMaxDeals ? kMaxDeals : rec.nDeals;
    HistoryDealsSection deals = {kTagDeals, nDeals};
    if (!WriteExact(&deals, sizeof(deals)) || !WriteExact(rec.deals, nDeals * sizeof(DealEntry)))
        return FALSE;

    HistoryShowsSection shows = {};
    shows.nTag = kTagShows;
    memcpy(shows.heads, rec.showHeads, sizeof(shows.heads));
    shows.nCount = rec.nShows;
    memcpy(shows.cards, rec.showCards, sizeof(shows.cards));
    if (!WriteExact(&shows, sizeof(shows)))
        return FALSE;

    HistoryPicksSection picks = {};
    picks.nTag = kTagPicks;
    memcpy(picks.heads, rec.pickHeads, sizeof(picks.heads));
    picks.nCount = rec.nPicks;
    if (!WriteExact(&picks, sizeof(picks)))
        return FALSE;

    HistoryPayInfoSection payInfo = {};
    payInfo.nTag = kTagPayInfo;
    memcpy(payInfo.head, rec.payInfo, sizeof(payInfo.head));
    if (!WriteExact(&payInfo, sizeof(payInfo)))
        return FALSE;

    HistoryPaysSection pays = {};
    pays.nTag = kTagPays;
    memcpy(pays.heads, rec.payHeads, sizeof(pays.heads));
    pays.nCount = rec.nPays;
    memcpy(pays.cards, rec.payCards, sizeof(pays.cards));
    if (!WriteExact(&pays, sizeof(pays)))
        return FALSE;

    HistoryBottomSection bottom = {kTagBottom1, rec.bottom[0]};
    if (!WriteExact(&bottom, sizeof(bottom)))
        return FALSE;

    // A dry bottom is neither laid again nor exchanged: no second bottom and no set-joker section.
    if (BlockWord(pBlock, kBlockDryBottom) == 0)
    {
        // PlayBottom tests the same word in the block restored from the header to decide whether
        // these sections come next, so both conditions must change together.
        bottom = {kTagBottom2, rec.bottom[1]};
        if (!WriteExact(&bottom, sizeof(bottom)))
            return FALSE;
        int nJokers = rec.nJokers < 0 ? 0 : rec.nJokers > kMaxJokers ? kMaxJokers : rec.nJokers;
        HistoryJokersSection jokers = {};
        jokers.nTag = kTagJokers;
        for (int i = 0; i < kMaxJokers; i++)
            memcpy(jokers.heads[i], rec.jokers[i].head, sizeof(jokers.heads[i]));
        jokers.nCount = nJokers;
        if (!WriteExact(&jokers, sizeof(jokers)))
            return FALSE;
        // The section above holds all kMaxJokers heads, but cards follow only for the first
        // nJokers, and PlayJoker reads them by the same count.
        for (int i = 0; i < nJokers; i++)
            if (!WriteExact(rec.jokers[i].cards, kJokerCardsBytes))
                return FALSE;
    }

    int nPlays = rec.nPlays < 0 ? 0 : rec.nPlays > kMaxPlays ? kMaxPlays : rec.nPlays;
    static HistoryPlaysSection plays;  // 16 KB; the user-interface thread is the only writer
    memset(&plays, 0, sizeof(plays));
    plays.nTag = kTagPlays;
    for (int i = 0; i < kMaxPlays; i++)
        memcpy(plays.heads[i], rec.plays[i].head, sizeof(plays.heads[i]));
    plays.nCount = nPlays;
    if (!WriteExact(&plays, sizeof(plays)))
        return FALSE;
    // As with the set-joker messages, the heads are written in full and the cards only for the
    // plays counted.
    for (int i = 0; i < nPlays; i++)
        if (!WriteExact(rec.plays[i].cards, kPlayCardsBytes))
            return FALSE;

    HistoryRoundEndSection roundEnd = {kTagRoundEnd, rec.roundEnd};
    if (!WriteExact(&roundEnd, sizeof(roundEnd)))
        return FALSE;
    HistoryGameOverSection gameOver = {};
    gameOver.nTag = kTagGameOver;
    memcpy(gameOver.message, rec.gameOver, sizeof(gameOver.message));
    if (!WriteExact(&gameOver, sizeof(gameOver)))
        return FALSE;

    m_nTag = 0;
    m_nPlayStep = 0;
    return TRUE;
}

// pWords[1] is the body length the message states for itself; cbHeld is the number of bytes in
// memory for header and body together. A body longer than what is held is refused, so the host is
// not given a length that runs past the buffer, while a shorter one passes. TRUE means that the
// message was handed over, not what the host did with it.
BOOL CHistoryFile::Feed(IReplayHost* pHost, const int32_t* pWords, int cbHeld)
{
    int32_t cbBody = pWords[1];
    if (cbBody < 0 || cbBody > cbHeld - kServerHeaderSize)
    {
        theLog.WriteLine("[CHistoryFile::Play] message %08X: body of %d bytes, %d held", static_cast<DWORD>(pWords[0]),
            cbBody, cbHeld - kServerHeaderSize);
        return FALSE;
    }
    pHost->FeedBoard(reinterpret_cast<const BYTE*>(pWords));
    return TRUE;
}

// A trick is taken as eight records, a turn notice and a play for each of four seats, so nPlay / 8
// numbers the tricks. Called at record 16 it files the finished second trick in slot 2; slot 0
// gets what lay on the table before the first trick.
void CHistoryFile::SaveSnapshot(const ReplayDisplay& d, int nPlay)
{
    int n = nPlay / 8;
    if (n < 0 || n >= kSnapshots)
        return;
    memcpy(m_snapshots[n].trick, d.trick, sizeof(d.trick));
    memcpy(m_snapshots[n].nTrick, d.nTrick, sizeof(d.nTrick));
}

// Uses the same index as SaveSnapshot: taking back the notice at record 16 brings slot 2 to the
// table. With FALSE the display is unchanged.
BOOL CHistoryFile::RestoreSnapshot(ReplayDisplay& d, int nPlay)
{
    int n = nPlay / 8;
    if (n < 0 || n >= kSnapshots)
        return FALSE;
    // Taking back a turn notice that was never played (Last right after a trick's fourth play, or
    // after a pause skipped it) finds no snapshot: the tricks on show are already the right ones.
    if (m_snapshots[n].nTrick[0] < 0)
        return FALSE;
    memcpy(d.trick, m_snapshots[n].trick, sizeof(d.trick));
    memcpy(d.nTrick, m_snapshots[n].nTrick, sizeof(d.nTrick));
    return TRUE;
}

// Runs one step for nTag. The file is read in sequence, so nTag should be what the previous step
// left in nNextSection; a section loaded out of turn fails its tag check. On failure nNextSection
// keeps its value. *pbMore becomes 0 for the deals and the game over and 1 otherwise, and an
// unknown tag succeeds without doing anything.
BOOL CHistoryFile::Play(IReplayHost* pHost, HistoryRecord* pRec, int32_t nTag, BOOL* pbMore)
{
    if (!pHost || !pRec || !pbMore)
        return FALSE;
    *pbMore = 1;
    switch (nTag)
    {
    case kTagHeader:
        return PlayHeader(pHost, pRec);
    case kTagDeals:
        *pbMore = 0;
        return PlayDeals(pHost, pRec);
    case kTagShows:
        return PlayShow(pHost, pRec);
    case kTagPicks:
        return PlayPick(pHost, pRec);
    case kTagPayInfo:
        return PlayPayInfo(pHost, pRec);
    case kTagPays:
        return PlayPay(pHost, pRec);
    case kTagBottom1:
        return PlayBottom(pHost, pRec, 0);
    case kTagBottom2:
        return PlayBottom(pHost, pRec, 1);
    case kTagJokers:
        return PlayJoker(pHost, pRec);
    case kTagPlays:
        return PlayPlays(pHost, pRec);
    case kTagRoundEnd:
        return PlayRoundEnd(pHost, pRec);
    case kTagGameOver:
        *pbMore = 0;
        return PlayGameOver(pHost, pRec);
    default:
        return TRUE;
    }
}

static BOOL IsHistoryHeader(const HistoryHeaderSection& header)
{
    // The seat is tested before OtherSeats is called, which relies on it being 0 to 3.
    if (header.nVersion != kHistoryVersion || header.nTag != kTagHeader || !IsSeat(header.nOwnSeat))
    {
        theLog.WriteLine("[CHistoryFile::Play] not a history file: version %d, tag %d, seat %d", header.nVersion,
            header.nTag, header.nOwnSeat);
        return FALSE;
    }
    int seats[3];
    OtherSeats(header.nOwnSeat, seats);
    // These counts later decide how many cards PlayHeader takes from header.played, so they must
    // be in range first.
    for (int i = 0; i < 3; i++)
        if (header.nPlayed[i] < 0 || header.nPlayed[i] > kSeatPlayedCards)
        {
            theLog.WriteLine("[CHistoryFile::Play] %d played cards of seat %d", header.nPlayed[i], seats[i]);
            return FALSE;
        }
    return TRUE;
}

// Tests the open file without keeping its contents. Rewind also drops the replay state, so a check
// in the middle of a replay sends it back to the start.
BOOL CHistoryFile::CheckHeader()
{
    static HistoryHeaderSection header;
    Rewind();
    BOOL bHistory = ReadExact(&header, sizeof(header), "header") && IsHistoryHeader(header);
    Rewind();
    return bHistory;
}

// Starts a replay by restoring the record, the state block and the display before the host is told
// through BeginReplay. The hands of the other three seats are built from the cards the file lists
// as played by them.
BOOL CHistoryFile::PlayHeader(IReplayHost* pHost, HistoryRecord* pRec)
{
    static HistoryHeaderSection header;
    if (!ReadExact(&header, sizeof(header), "header"))
        return FALSE;
    m_nTag = header.nTag;
    if (!IsHistoryHeader(header))
        return FALSE;
    int seats[3];
    OtherSeats(header.nOwnSeat, seats);

    ReplayDisplay& d = pHost->Display();
    d.nOwnSeat = header.nOwnSeat;
    pRec->nOverTrump = header.nTrump;
    pRec->nOverBanker = header.nBanker;
    pRec->nOverSeriesStart = header.nSeriesStart;
    m_nFileTrump = header.nTrump;
    memcpy(pHost->ReplayBlock(), header.block, kStateBlockSize);
    // The level played: a level show turns up cards of this rank.
    int32_t nLevel = BlockWord(header.block, kBlockLevel);
    // A level outside 0 to 12 becomes 0, so that PlayShow can use it as a rank when it builds card
    // codes.
    d.nLevel = nLevel >= 0 && nLevel < 13 ? nLevel : 0;
    for (int i = 0; i < 3; i++)
    {
        int nSeat = seats[i];
        memcpy(pRec->played[nSeat], header.played[i], sizeof(header.played[i]));
        pRec->nPlayed[nSeat] = header.nPlayed[i];
        memset(d.seatHand[nSeat], 0xFF, sizeof(d.seatHand[nSeat]));
        // AddToSeatHand appends at the count, so without this reset a second replay would add to
        // the hands left by the first.
        d.nSeatHand[nSeat] = 0;
        AddToSeatHand(d, nSeat, header.played[i], header.nPlayed[i]);
    }
    d.nStage = 0;
    pHost->BeginReplay();
    // The other seats' rows are shown sorted from the start, as a step back leaves them.
    for (int nSeat : seats)
        pHost->OnReplayHandChanged(nSeat);
    pRec->nNextSection = kTagDeals;
    return TRUE;
}

// Plays all deals in one call, unlike the shows, picks and plays, which take one record per call.
BOOL CHistoryFile::PlayDeals(IReplayHost* pHost, HistoryRecord* pRec)
{
    HistoryDealsSection section;
    if (!ReadTagged(&section, sizeof(section), kTagDeals))
        return FALSE;
    if (section.nCount < 0 || section.nCount > kMaxDeals)
    {
        theLog.WriteLine("[CHistoryFile::Play] %d deals", section.nCount);
        return FALSE;
    }
    if (!ReadExact(pRec->deals, section.nCount * sizeof(DealEntry), "deals"))
        return FALSE;
    pRec->nDeals = section.nCount;
    ReplayDisplay& d = pHost->Display();
    d.nStage = 1;
    for (int i = 0; i < pRec->nDeals; i++)
    {
        const DealEntry& e = pRec->deals[i];
        int32_t nStart = e.head[5], nCards = e.head[6];
        // The start is compared with kHandSlot - nCards rather than adding the two, since a huge
        // start could overflow the sum. Two cards from slot 63 of 64 are refused: 63 > 62.
        if (nStart < 0 || nCards < 0 || nCards > kDealCards || nStart > kHandSlot - nCards)
        {
            theLog.WriteLine("[CHistoryFile::Play] deal of %d cards from %d", nCards, nStart);
            return FALSE;
        }
        memcpy(d.ownCodes + nStart, e.cards, 4 * nCards);
        // The codes known run to the end of the furthest deal (a deal laid again adds none).
        d.nOwnCodes = std::max<int32_t>(d.nOwnCodes, nStart + nCards);
        if (!Feed(pHost, e.head, sizeof(e)))
            return FALSE;
    }
    pRec->nNextSection = kTagShows;
    return TRUE;
}

// The first call loads the whole section into pRec; the record at m_nShowStep is then shown, one
// per call. If the section holds no shows, the first call just moves on to the picks.
BOOL CHistoryFile::PlayShow(IReplayHost* pHost, HistoryRecord* pRec)
{
    if (m_nShowStep == 0)
    {
        static HistoryShowsSection section;
        if (!ReadTagged(&section, sizeof(section), kTagShows))
            return FALSE;
        if (section.nCount < 0 || section.nCount > kMaxShows)
        {
            theLog.WriteLine("[CHistoryFile::Play] %d shows", section.nCount);
            return FALSE;
        }
        memcpy(pRec->showHeads, section.heads, sizeof(section.heads));
        pRec->nShows = section.nCount;
        memcpy(pRec->showCards, section.cards, sizeof(section.cards));
    }
    int k = m_nShowStep;
    if (k >= pRec->nShows)
    {
        pRec->nNextSection = kTagPicks;
        return TRUE;
    }
    const int32_t* pHead = pRec->showHeads[k];
    ReplayDisplay& d = pHost->Display();
    // A record with seat -1 leaves the values of the earlier show in place. A file trump outside 0
    // to 3 likewise leaves nShowTrump as it was.
    if (pHead[3] != -1)
    {
        d.nShowSeat = pHead[3];
        d.nShowCount = pHead[5];
        d.nShowSuit = pHead[6];
        d.nShowValue4 = pHead[4];
        d.nShowValue8 = pHead[8];
        if (m_nFileTrump >= 0 && m_nFileTrump <= 3)
            d.nShowTrump = m_nFileTrump;
    }
    if (pHead[5] == 1 && pHead[6] == 53)
    {
        // A big joker shown: it leads the cards it turned up.
        int nTurned = pHead[9] < 0 ? 0 : pHead[9] > kShowCards ? kShowCards : pHead[9];
        int32_t cards[1 + kShowCards];
        // With three cards turned up the row holds 53 and those three, hence nTurned + 1.
        cards[0] = 53;
        memcpy(cards + 1, pRec->showCards, 4 * nTurned);
        SetTrick(d, d.nShowSeat, cards, nTurned + 1);
        for (int i = 0; i < kBottomSlot; i++)
            d.showCards[i] = i < nTurned ? pRec->showCards[i] : -1;
        d.nShowCards = nTurned;
    }
    else if (IsSeat(d.nShowSeat))
    {
        int32_t cards[kTrickSlot];
        // Here the shown cards are rebuilt from suit and level: suit 2 at level 5 gives 2 * 13 + 5
        // = 31, repeated for the count. A suit of 52 or 53 gives the joker's own code.
        int nCount = d.nShowCount < 0 ? 0 : d.nShowCount > kTrickSlot ? kTrickSlot : d.nShowCount;
        for (int i = 0; i < nCount; i++)
            cards[i] = MakeCardCode(d.nShowSuit, d.nLevel);
        SetTrick(d, d.nShowSeat, cards, nCount);
    }
    // Head and cards lie in separate arrays of the record, but Feed needs the message in one
    // piece.
    int32_t message[kShowHeadWords + kShowCards];
    memcpy(message, pHead, 4 * kShowHeadWords);
    memcpy(message + kShowHeadWords, pRec->showCards, 4 * kShowCards);
    if (!Feed(pHost, message, sizeof(message)))
        return FALSE;
    m_nShowStep = k + 1;
    pRec->nNextSection = m_nShowStep < pRec->nShows ? kTagShows : kTagPicks;
    return TRUE;
}

BOOL CHistoryFile::PlayPick(IReplayHost* pHost, HistoryRecord* pRec)
{
    if (m_nPickStep == 0)
    {
        HistoryPicksSection section;
        if (!ReadTagged(&section, sizeof(section), kTagPicks))
            return FALSE;
        if (section.nCount < 0 || section.nCount > kMaxPicks)
        {
            theLog.WriteLine("[CHistoryFile::Play] %d picks", section.nCount);
            return FALSE;
        }
        memcpy(pRec->pickHeads, section.heads, sizeof(section.heads));
        pRec->nPicks = section.nCount;
    }
    int k = m_nPickStep;
    if (k >= pRec->nPicks)
    {
        pRec->nNextSection = kTagPayInfo;
        return TRUE;
    }
    const int32_t* pHead = pRec->pickHeads[k];
    ReplayDisplay& d = pHost->Display();
    d.nStage = 3;
    d.nActiveSeat = pHead[3];
    int32_t nIndex = pHead[6], nCard = pHead[7];
    // The first record only empties the bottom and sets its count to 6; its index and card are not
    // displayed. A later one puts its card both in the bottom slot and at the end of the seat's
    // row, unless the index is -1.
    if (k == 0)
    {
        SetBottom(d, nullptr, 0);
        d.nBottom = 6;
    }
    else if (nIndex != -1)
    {
        if (nIndex >= 0 && nIndex < kBottomSlot)
            d.bottom[nIndex] = nCard;
        // nTrick is the count and also the next free slot, so it is checked before the write and
        // raised after it.
        if (IsSeat(pHead[3]) && d.nTrick[pHead[3]] < kTrickSlot)
            d.trick[pHead[3]][d.nTrick[pHead[3]]++] = nCard;
    }
    if (!Feed(pHost, pHead, 4 * kPickHeadWords))
        return FALSE;
    m_nPickStep = k + 1;
    pRec->nNextSection = m_nPickStep < pRec->nPicks ? kTagPicks : kTagPayInfo;
    return TRUE;
}

BOOL CHistoryFile::PlayPayInfo(IReplayHost* pHost, HistoryRecord* pRec)
{
    HistoryPayInfoSection section;
    if (!ReadTagged(&section, sizeof(section), kTagPayInfo))
        return FALSE;
    memcpy(pRec->payInfo, section.head, sizeof(section.head));
    memcpy(pHost->Display().payValues, section.head + 3, sizeof(pHost->Display().payValues));
    if (!Feed(pHost, pRec->payInfo, sizeof(pRec->payInfo)))
        return FALSE;
    pRec->nNextSection = kTagPays;
    return TRUE;
}

BOOL CHistoryFile::PlayPay(IReplayHost* pHost, HistoryRecord* pRec)
{
    ReplayDisplay& d = pHost->Display();
    if (m_nPayStep == 0)
    {
        HistoryPaysSection section;
        if (!ReadTagged(&section, sizeof(section), kTagPays))
            return FALSE;
        if (section.nCount < 0 || section.nCount > kMaxPays)
        {
            theLog.WriteLine("[CHistoryFile::Play] %d pays", section.nCount);
            return FALSE;
        }
        memcpy(pRec->payHeads, section.heads, sizeof(section.heads));
        pRec->nPays = section.nCount;
        memcpy(pRec->payCards, section.cards, sizeof(section.cards));
        // Shows and picks have left cards in the rows; they are cleared once, before the first
        // payment is laid.
        d.ClearTricks();
    }
    int k = m_nPayStep;
    if (k >= pRec->nPays)
    {
        pRec->nNextSection = kTagBottom1;
        return TRUE;
    }
    int32_t message[kPayHeadWords + kPayCards];
    memcpy(message, pRec->payHeads[k], 4 * kPayHeadWords);
    int32_t nCards = message[5], nKind = message[4];
    // Counts the words filled in so far. With two cards it ends at kPayHeadWords + 2, so Feed
    // refuses a body that would reach into the unset rest of the buffer.
    int nHeld = kPayHeadWords;
    // Kinds 1 and 2 take their cards from payCards[0] and payCards[1]. Another kind, or a count of
    // -1, is fed as the head alone.
    if (nCards != -1 && (nKind == 1 || nKind == 2))
    {
        if (nCards < 0 || nCards > kPayCards)
        {
            theLog.WriteLine("[CHistoryFile::Play] pay of %d cards", nCards);
            return FALSE;
        }
        memcpy(message + kPayHeadWords, pRec->payCards[nKind - 1], 4 * nCards);
        SetTrick(d, message[3], message + kPayHeadWords, nCards);
        nHeld += nCards;
    }
    if (!Feed(pHost, message, 4 * nHeld))
        return FALSE;
    m_nPayStep = k + 1;
    pRec->nNextSection = m_nPayStep < pRec->nPays ? kTagPays : kTagBottom1;
    return TRUE;
}

BOOL CHistoryFile::PlayBottom(IReplayHost* pHost, HistoryRecord* pRec, int nWhich)
{
    HistoryBottomSection section;
    if (!ReadTagged(&section, sizeof(section), nWhich == 0 ? kTagBottom1 : kTagBottom2))
        return FALSE;
    pRec->bottom[nWhich] = section.entry;
    ReplayDisplay& d = pHost->Display();
    SetBottom(d, section.entry.cards, kBottomCards);
    // The first bottom ends the payment display; the second one only replaces the bottom cards.
    if (nWhich == 0)
    {
        d.ClearTricks();
        d.nStage = 6;
    }
    if (!Feed(pHost, pRec->bottom[nWhich].head, sizeof(BottomEntry)))
        return FALSE;
    // A second bottom and the set-joker section are in the file only when the dry-bottom word is
    // 0; otherwise the plays follow directly.
    if (nWhich == 1)
        pRec->nNextSection = kTagJokers;
    else
        pRec->nNextSection = BlockWord(pHost->ReplayBlock(), kBlockDryBottom) == 0 ? kTagBottom2 : kTagPlays;
    return TRUE;
}

BOOL CHistoryFile::PlayJoker(IReplayHost* pHost, HistoryRecord* pRec)
{
    ReplayDisplay& d = pHost->Display();
    if (m_nJokerStep == 0)
    {
        HistoryJokersSection section;
        if (!ReadTagged(&section, sizeof(section), kTagJokers))
            return FALSE;
        if (section.nCount < 0 || section.nCount > kMaxJokers)
        {
            theLog.WriteLine("[CHistoryFile::Play] %d set-joker messages", section.nCount);
            return FALSE;
        }
        for (int i = 0; i < kMaxJokers; i++)
            memcpy(pRec->jokers[i].head, section.heads[i], sizeof(section.heads[i]));
        pRec->nJokers = section.nCount;
        // Save wrote cards only for the counted messages, so reading more would run into the plays
        // section.
        for (int i = 0; i < pRec->nJokers; i++)
            if (!ReadExact(pRec->jokers[i].cards, kJokerCardsBytes, "set-joker cards"))
                return FALSE;
    }
    int k = m_nJokerStep;
    if (k >= pRec->nJokers)
    {
        d.nStage = 7;
        pRec->nNextSection = kTagPlays;
        return TRUE;
    }
    const JokerEntry& e = pRec->jokers[k];
    // Words 7 and 8 are used as card counts only for kinds 2 and 3. The check below halves the
    // room left instead of doubling nExchange, so a huge count cannot overflow.
    int32_t nSeat = e.head[3], nKind = e.head[4], nExchange = e.head[7], nBottom = e.head[8];
    const bool bCards = nKind == 2 || nKind == 3;
    // The m bottom cards and twice n exchanged cards share the entry's card list.
    if (bCards && (nExchange < 0 || nBottom < 0 || nBottom > kBottomSlot || nExchange > (kJokerCards - nBottom) / 2))
    {
        theLog.WriteLine("[CHistoryFile::Play] set joker with %d and %d cards", nExchange, nBottom);
        return FALSE;
    }
    d.nStage = 7;
    d.nActiveSeat = nSeat;
    if (bCards)
    {
        // The bottom cards lead the list: with six of them the exchanged cards start at cards[6].
        // Kind 2 records just the number exchanged, and no seat when it is 0; kind 3 lays the
        // first nExchange of those cards in the seat's row.
        SetBottom(d, e.cards, nBottom);
        if (nKind == 2)
        {
            d.nJokerCount = nExchange;
            if (nExchange == 0)
                d.nJokerSeat = -1;
        }
        else
            SetTrick(d, nSeat, e.cards + nBottom, nExchange);
    }
    if (!Feed(pHost, e.head, sizeof(e)))
        return FALSE;
    m_nJokerStep = k + 1;
    pRec->nNextSection = m_nJokerStep < pRec->nJokers ? kTagJokers : kTagPlays;
    return TRUE;
}

BOOL CHistoryFile::PlayPlays(IReplayHost* pHost, HistoryRecord* pRec)
{
    ReplayDisplay& d = pHost->Display();
    // A flag decides about loading, not step 0 as in PlayShow: StepBack can bring the index back
    // to 0, and by then the file has moved past this section.
    if (!m_bPlaysLoaded)
    {
        static HistoryPlaysSection section;
        if (!ReadTagged(&section, sizeof(section), kTagPlays))
            return FALSE;
        if (section.nCount < 0 || section.nCount > kMaxPlays)
        {
            theLog.WriteLine("[CHistoryFile::Play] %d plays", section.nCount);
            return FALSE;
        }
        // The heads are kept twice: turn notices are fed from m_playHeads, plays from pRec->plays,
        // where the head is followed by its cards.
        memcpy(m_playHeads, section.heads, sizeof(m_playHeads));
        for (int i = 0; i < kMaxPlays; i++)
            memcpy(pRec->plays[i].head, section.heads[i], sizeof(section.heads[i]));
        pRec->nPlays = section.nCount;
        for (int i = 0; i < pRec->nPlays; i++)
            if (!ReadExact(pRec->plays[i].cards, kPlayCardsBytes, "play cards"))
                return FALSE;
        m_bPlaysLoaded = TRUE;
        d.nStage = 8;
        pHost->EnableReplayButton(ID_BTN_LAST, TRUE);
        pHost->EnableReplayButton(ID_BTN_NEXT, TRUE);
    }
    int i = m_nPlayStep;
    int p = pRec->nPlays;
    // Covers a game without plays as well as one with none left: the table is kept and the round
    // end comes next.
    if (i >= p)
    {
        SaveSnapshot(d, p);
        pRec->nNextSection = kTagRoundEnd;
        return TRUE;
    }
    PlayEntry& e = pRec->plays[i];
    int32_t nSeat = e.head[3], nKind = e.head[4], nCards = e.head[5];
    // A count of -1 marks a turn notice, and its points word is not checked. For a play the limit
    // matters, because the points are added to both totals below and subtracted again by UndoPlay.
    if (nCards < -1 || nCards > kPlayCards)
    {
        theLog.WriteLine("[CHistoryFile::Play] play of %d cards", nCards);
        return FALSE;
    }
    if (nCards != -1 && !InRange(e.head[6], kMaxGamePoints))
    {
        theLog.WriteLine("[CHistoryFile::Play] play of %d points", e.head[6]);
        return FALSE;
    }
    d.nActiveSeat = nSeat;
    // UndoPlay leaves -1 in this word, so playing the record forward again must put the delay back
    // to 1.
    e.head[7] = 1;
    if (nCards != -1)
    {
        SetTrick(d, nSeat, e.cards, nCards);
        if (!Feed(pHost, e.head, sizeof(e)))
            return FALSE;
        // Kind 3 settles the trick. SetTrick has already laid this play's cards, so they are
        // counted with the other three rows.
        if (nKind == 3)
        {
            Sleep(1);
            if (e.head[6] > 0)
            {
                for (int nSeatOf = 0; nSeatOf < 4; nSeatOf++)
                    AddPointCards(d.trick[nSeatOf], d.nTrick[nSeatOf], d.pointCards, &d.nPointCards, kPointCardSlot);
                d.nPoints1 += e.head[6];
                d.nPoints2 += e.head[6];
            }
        }
    }
    else if (nKind == 0)
    {
        // A new trick: keep the finished one for stepping back.
        SaveSnapshot(d, i);
        d.nTrickLeader = nSeat;
        d.ClearTricks();
        if (!Feed(pHost, m_playHeads[i], sizeof(m_playHeads[i])))
            return FALSE;
    }
    // A turn notice of a kind other than 0 is not fed; it just sets the active seat and uses up
    // its index.
    m_nPlayStep = ++i;
    // No further turn notice will save the last trick, so it is kept here for StepBack to fetch
    // when the round end is taken back.
    if (i == p)
        SaveSnapshot(d, i);
    pRec->nNextSection = i < p ? kTagPlays : kTagRoundEnd;
    return TRUE;
}

BOOL CHistoryFile::PlayRoundEnd(IReplayHost* pHost, HistoryRecord* pRec)
{
    // The flag lets the round end be shown again after a step back without reading the file a
    // second time.
    if (!m_bRoundEndLoaded)
    {
        HistoryRoundEndSection section;
        if (!ReadTagged(&section, sizeof(section), kTagRoundEnd))
            return FALSE;
        pRec->roundEnd = section.entry;
        m_bRoundEndLoaded = TRUE;
    }
    ReplayDisplay& d = pHost->Display();
    const RoundEndEntry& e = pRec->roundEnd;
    int32_t nBottom = e.head[3];
    if (nBottom > kRoundEndCards)
    {
        theLog.WriteLine("[CHistoryFile::Play] round end with %d bottom cards", nBottom);
        return FALSE;
    }
    if (nBottom > 0 && (!InRange(e.head[4], kMaxGamePoints) || !InRange(e.head[5], kMaxBottomMultiplier)))
    {
        theLog.WriteLine("[CHistoryFile::Play] round end of %d points times %d", e.head[4], e.head[5]);
        return FALSE;
    }
    if (nBottom > 0)
    {
        // Body: bottom count, points in the bottom, multiplier, display time.
        d.nBottomPoints = e.head[4];
        d.nBottomMultiplier = e.head[5];
        // 20 points with multiplier 4 add 80; the limits above keep the product to 300 * 1000 at
        // most. Unlike the points of a trick these go to nPoints2 alone, and StepBack subtracts
        // the same product.
        d.nPoints2 += e.head[4] * e.head[5];
        SetBottom(d, e.cards, nBottom);
        // The bottom's point cards go to the captured ones only when the bottom counts for the side
        // against the banker; a bottom that does not count comes with the multiplier 0.
        if (d.nBottomMultiplier > 0)
            AddPointCards(d.bottom, nBottom, d.pointCards, &d.nPointCards, kPointCardSlot);
    }
    // The last trick stays on the table with the turned-up bottom, as the game ended on screen.
    d.nStage = 9;
    if (!Feed(pHost, e.head, sizeof(e)))
        return FALSE;
    pRec->nNextSection = kTagGameOver;
    return TRUE;
}

BOOL CHistoryFile::PlayGameOver(IReplayHost* pHost, HistoryRecord* pRec)
{
    if (!m_bGameOverLoaded)
    {
        HistoryGameOverSection section;
        if (!ReadTagged(&section, sizeof(section), kTagGameOver))
            return FALSE;
        memcpy(pRec->gameOver, section.message, sizeof(section.message));
        m_bGameOverLoaded = TRUE;
    }
    ReplayDisplay& d = pHost->Display();
    d.nActiveSeat = -1;
    d.nStage = 10;
    if (!Feed(pHost, pRec->gameOver, sizeof(pRec->gameOver)))
        return FALSE;
    // 0 stands for no further section; StepBack takes it, together with m_bGameOverLoaded, as the
    // sign that the game over is on show.
    pRec->nNextSection = 0;
    return TRUE;
}

// If a step back leaves records 0 to 3 on show, the index is 3 and becomes 4 here, the next to
// play. The flag keeps a second call from adding one more.
void CHistoryFile::MarkForward()
{
    // After a step back the index is that of the last record still shown: the next is one on.
    // Index 0 after a step back means nothing is shown any more (the first record was undone too).
    if (!m_bForward && m_nPlayStep > 0)
        m_nPlayStep++;
    m_bForward = TRUE;
}

// Converts the other way: after records 0 to 5 were played forward, index 6 becomes 5, the last
// one shown. The cleared flag then stops StepBack from subtracting one again.
void CHistoryFile::LeaveNextStep()
{
    if (m_bForward && m_nPlayStep > 0) {
        m_nPlayStep--;
        m_bForward = FALSE;
    }
}

void CHistoryFile::AlignStep(const HistoryRecord& rec)
{
    // Pauses land on a play, never between a turn notice and its play (the first notice excepted).
    // A notice that opens a trick is never passed over: it takes the finished trick off the table,
    // and the next step (Next or Play) shows it.
    int i = m_nPlayStep;
    // Odd indexes already point to a play. At 2 the next record is the second seat's notice, so
    // the index moves on to 3; at 8 a notice of kind 0 opens the next trick and is left to be
    // shown.
    if (rec.nNextSection != kTagPlays || i <= 0 || i % 2 != 0)
        return;
    if (i < rec.nPlays && i < kMaxPlays && rec.plays[i].head[5] == -1 && rec.plays[i].head[4] == 0)
        return;
    m_nPlayStep++;
}

// Opens a trick as PlayPlays does for a notice of kind 0, with the snapshot taken before
// ClearTricks wipes the finished one. From nPlays on it clears and redraws the table but leaves
// the step index alone. For a record that opens no trick just the active seat and word 7 of the
// head change.
void CHistoryFile::ShowTrickStart(IReplayHost* pHost, HistoryRecord* pRec, int nPlay)
{
    if (nPlay < 0 || nPlay >= kMaxPlays)
        return;
    ReplayDisplay& d = pHost->Display();
    int32_t nSeat = m_playHeads[nPlay][3];
    d.nActiveSeat = nSeat;
    m_playHeads[nPlay][7] = -1;
    if (nPlay >= pRec->nPlays)
    {
        SaveSnapshot(d, nPlay);
        d.nTrickLeader = nSeat;
        d.ClearTricks();
        pHost->RedrawReplay();
    }
    else if (m_playHeads[nPlay][5] == -1 && m_playHeads[nPlay][4] == 0)
    {
        SaveSnapshot(d, nPlay);
        d.nTrickLeader = nSeat;
        d.ClearTricks();
        Feed(pHost, m_playHeads[nPlay], sizeof(m_playHeads[nPlay]));
        // The turn notice is shown: the next step is the play after it.
        m_nPlayStep = nPlay + 1;
        pRec->nNextSection = m_nPlayStep < pRec->nPlays ? kTagPlays : kTagRoundEnd;
    }
}

// Takes back one record and must be called from the newest to the oldest. RemovePointCards drops
// entries from the end of the captured list, and the notice that opened the next trick has to
// bring this trick's rows back before the play that settled it is undone.
void CHistoryFile::UndoPlay(IReplayHost* pHost, HistoryRecord* pRec, int i)
{
    ReplayDisplay& d = pHost->Display();
    PlayEntry& e = pRec->plays[i];
    int32_t nSeat = e.head[3], nKind = e.head[4], nCards = e.head[5];
    d.nActiveSeat = nSeat;
    // The point cards are counted from the rows on the table, so this must come before SetTrick
    // below empties the seat's row.
    if (nKind == 3 && nCards > 0 && e.head[6] > 0)
    {
        for (int nSeatOf = 0; nSeatOf < 4; nSeatOf++)
            RemovePointCards(d.trick[nSeatOf], d.nTrick[nSeatOf], d.pointCards, &d.nPointCards);
        d.nPoints1 -= e.head[6];
        d.nPoints2 -= e.head[6];
    }
    if (nCards > 0 && nCards <= kPlayCards && IsSeat(nSeat))
    {
        // The head with its cards, fed with the delay -1, takes the play back.
        SetTrick(d, nSeat, nullptr, 0);
        e.head[7] = -1;
        // The cards go back into the display's hand before the host is told that the hand changed.
        if (nSeat == d.nOwnSeat)
            AddToOwnHand(d, e.cards, nCards);
        else
            AddToSeatHand(d, nSeat, e.cards, nCards);
        pHost->OnReplayHandChanged(nSeat);
        Feed(pHost, e.head, sizeof(e));
    }
    else if (nCards == -1)
    {
        // Taking back the notice that opened a trick lays the previous trick on the table again;
        // other notices leave the rows as they are.
        if (nKind == 0 && RestoreSnapshot(d, i))
            d.nTrickLeader = nSeat;
        m_playHeads[i][7] = -1;
        Feed(pHost, m_playHeads[i], sizeof(m_playHeads[i]));
    }
}

// Works out from nNextSection what is on show and undoes it from the loaded data. In the sections
// before the plays it does nothing.
void CHistoryFile::StepBack(IReplayHost* pHost, HistoryRecord* pRec)
{
    if (!pHost || !pRec)
        return;
    ReplayDisplay& d = pHost->Display();
    switch (pRec->nNextSection)
    {
    case kTagPlays:
    case kTagRoundEnd: {
        // The plays are shown (all of them when the round end comes next).
        pRec->nNextSection = kTagPlays;
        int i = m_nPlayStep;
        // After records 0 to 5 the index is 6: raised to 7 here, lowered to 6 below, it names a
        // notice, so 6, 5 and 4 are undone and 3 remains as the last record shown. Starting from
        // 7, with notice 6 already shown, ends the same way. The next call starts at 3, no longer
        // forward, and undoes 3 and 2.
        if (i > 0 && i % 2 == 0)
            i++;
        if (m_bForward)
        {
            m_bForward = FALSE;
            i--;
            m_nStepBackMark = i;
        }
        // With all of 200 records played the index is still 200 at this point and is cut to 199, a
        // play, so 199 and 198 are undone.
        if (i >= pRec->nPlays)
            i = pRec->nPlays - 1;
        // An odd index is a play, undone with its notice. An even one is the notice of a turn not
        // yet taken, undone together with the play before it and that play's notice.
        int nUndo = i <= 0 ? 0 : i % 2 == 0 ? 3 : 2;
        for (int n = 0; n < nUndo && i >= 0; n++)
        {
            UndoPlay(pHost, pRec, i);
            i = i > 0 ? i - 1 : 0;
            // Index 0 is reached on undoing record 1; the loop still takes back record 0, and
            // nothing earlier is left for the button.
            if (i == 0)
                pHost->EnableReplayButton(ID_BTN_LAST, FALSE);
        }
        m_nPlayStep = i < 0 ? 0 : i;
        break;
    }
    case kTagGameOver: {
        // The round end is shown: take it back and show the end of the last trick.
        d.nPoints2 -= d.nBottomPoints * d.nBottomMultiplier;
        if (d.nBottomMultiplier > 0)
            RemovePointCards(d.bottom, kBottomSlot, d.pointCards, &d.nPointCards);
        d.nBottomPoints = d.nBottomMultiplier = 0;
        SetBottom(d, nullptr, 0);
        d.nStage = 8;
        pHost->RedrawReplay();
        m_nPlayStep = pRec->nPlays;
        // The same index under which PlayPlays saved the table after the last play, so the final
        // trick returns.
        RestoreSnapshot(d, pRec->nPlays);
        pRec->nNextSection = kTagRoundEnd;
        pHost->RedrawReplay();
        break;
    }
    case 0:
        // The game over is shown: back to the round end.
        if (m_bGameOverLoaded)
        {
            pRec->nNextSection = kTagGameOver;
            d.nStage = 9;
            pHost->RedrawReplay();
        }
        break;
    default:
        break;
    }
}
