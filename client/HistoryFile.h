// A history file (".Quonh"): writes a game record with the state block, and replays a file one step
// at a time by rebuilding each recorded message and feeding it to the board as the server would.
#pragma once

#include <windows.h>

#include <cstdint>

#include "HistoryFormat.h"
#include "HistoryRecord.h"
#include "ReplayHost.h"

// Builds "<folder>\<time> <own>-<partner> VS <opponent>-<opponent>.Quonh" (the opponents in
// ascending seat order) into pszOut (MAX_PATH). FALSE when the name would not fit.
BOOL BuildHistoryFileName(LPCSTR pszFolder, const SYSTEMTIME& st, const char* const names[4], int nOwnSeat,
    char* pszOut);

class CHistoryFile
{
public:
    CHistoryFile();
    ~CHistoryFile();
    CHistoryFile(const CHistoryFile&) = delete;
    CHistoryFile& operator=(const CHistoryFile&) = delete;

    // Opens for writing (created anew, not shared) or for reading (must exist, shared for reading);
    // a handle still open is closed first. 1 on success (then rewound), 0 on failure.
    BOOL Open(LPCSTR pszPath, BOOL bWrite);
    void Close();
    BOOL IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
    LPCSTR GetFileName() const { return m_szFileName; }

    // Back to the start of the file and of every section's steps.
    void Rewind();

    // Reads the header and checks that it is one of a history file this program replays; rewound
    // after. FALSE (log line) for a foreign or cut file.
    BOOL CheckHeader();

    // Writes the record with the state block (1572 bytes) as the recording seat saw it. 0 as soon as
    // a write fails or comes short; on success the tag word and the play step are cleared.
    BOOL Save(const HistoryRecord& rec, const BYTE* pBlock, int nOwnSeat);

    // One replay step of the section named by the tag. 0 on a read failure, a short read, a wrong
    // version or tag, or counts that do not fit their lists; else 1 with *pbMore 0 when the replay
    // stops here. The tag of the next step is stored in the record's next-section word.
    BOOL Play(IReplayHost* pHost, HistoryRecord* pRec, int32_t nTag, BOOL* pbMore);

    // Steps of the table's Last, Next and Pause buttons.
    void StepBack(IReplayHost* pHost, HistoryRecord* pRec);
    void MarkForward();
    void AlignStep(const HistoryRecord& rec);
    // The record about to come is left for later (a finished trick stays on show): the index
    // becomes that of the last record shown, as after a step back, so that Last and Next go on
    // from there.
    void LeaveNextStep();
    // The delayed part of a single step at play nPlay: at the end of the plays the last trick is
    // cleared away; at a turn notice that opens a trick the finished trick is cleared and the notice
    // fed, and the play index moves past it. Any other record: nothing.
    void ShowTrickStart(IReplayHost* pHost, HistoryRecord* pRec, int nPlay);

    int GetPlayStep() const { return m_nPlayStep; }
    int32_t GetTag() const { return m_nTag; }
    BOOL IsForward() const { return m_bForward; }

private:
    struct TrickSnapshot
    {
        int32_t trick[4][kTrickSlot];
        int32_t nTrick[4];
    };
    // One snapshot per trick of 8 play records, and one for the end of the last trick.
    static const int kSnapshots = kMaxPlays / 8 + 1;

    BOOL ReadExact(void* pData, DWORD cb, LPCSTR pszWhat);
    BOOL WriteExact(const void* pData, DWORD cb);
    BOOL ReadTagged(void* pSection, DWORD cb, int32_t nTag);

    BOOL PlayHeader(IReplayHost* pHost, HistoryRecord* pRec);
    BOOL PlayDeals(IReplayHost* pHost, HistoryRecord* pRec);
    BOOL PlayShow(IReplayHost* pHost, HistoryRecord* pRec);
    BOOL PlayPick(IReplayHost* pHost, HistoryRecord* pRec);
    BOOL PlayPayInfo(IReplayHost* pHost, HistoryRecord* pRec);
    BOOL PlayPay(IReplayHost* pHost, HistoryRecord* pRec);
    BOOL PlayBottom(IReplayHost* pHost, HistoryRecord* pRec, int nWhich);
    BOOL PlayJoker(IReplayHost* pHost, HistoryRecord* pRec);
    BOOL PlayPlays(IReplayHost* pHost, HistoryRecord* pRec);
    BOOL PlayRoundEnd(IReplayHost* pHost, HistoryRecord* pRec);
    BOOL PlayGameOver(IReplayHost* pHost, HistoryRecord* pRec);

    // Feeds a message of which cbHeld bytes are at hand; refused (FALSE, log line) when its length
    // word claims more.
    BOOL Feed(IReplayHost* pHost, const int32_t* pWords, int cbHeld);
    void SaveSnapshot(const ReplayDisplay& d, int nPlay);
    // FALSE (display left as it is) when no snapshot was kept for that trick.
    BOOL RestoreSnapshot(ReplayDisplay& d, int nPlay);
    void UndoPlay(IReplayHost* pHost, HistoryRecord* pRec, int i);

    char m_szFileName[MAX_PATH];
    HANDLE m_hFile;
    int32_t m_nTag;
    int m_nShowStep, m_nPlayStep, m_nStepBackMark, m_nJokerStep, m_nPickStep, m_nPayStep;
    BOOL m_bForward;
    BOOL m_bPlaysLoaded, m_bRoundEndLoaded, m_bGameOverLoaded;
    int32_t m_nFileTrump;
    int32_t m_playHeads[kMaxPlays][kPlayHeadWords];
    TrickSnapshot m_snapshots[kSnapshots];
};
