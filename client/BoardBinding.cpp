// CBoardBinding and the board callback. See BoardBinding.h.
#include "BoardBinding.h"

#include <cstdio>
#include <cstring>

#include "LogFile.h"

namespace {

// Connects the client to the board library: CBoardBinding loads it, creates a client board and
// forwards events, while BoardCallbackProc turns the library's records into BoardNotice objects
// for the host. This pointer is the shared state. It is set when the board reports its imported
// block, read in place by the accessors below, and cleared by Unload, since the block belongs to
// the board. Until it is set the accessors return defaults or null.
const BYTE* g_pBoardState = nullptr;

// The longest message the library builds or passes on: a 64 KiB body and its header.
const DWORD kMaxMessageBody = 65536;
const int kClientHeaderSize = 8;

// The notices whose data word is a framed message the host reads after the callback.
bool CarriesMessage(DWORD dwCode)
{
    switch (dwCode) {
    case BCB_SEND:
    case BCN_PAY:
    case BCN_BOTTOM:
    case BCN_SET_JOKER:
    case BCN_TAKE_OUT:
    case BCN_GAME_OVER:
        return true;
    default:
        return false;
    }
}

// Copies the message at pData: a request has an 8-byte header {code, length}, a server message (bit
// 31 of the code set) a 12-byte header {code, length, 1}.
void CopyMessage(const void* pData, std::vector<BYTE>& out)
{
    DWORD adwHeader[2];
    // Only the first two words are read before the length is known; memcpy makes no demand on the
    // alignment of pData.
    memcpy(adwHeader, pData, sizeof(adwHeader));
    // Checked before the body is touched. On refusal the vector stays empty, so MessageWord
    // returns its default for any index.
    if (adwHeader[1] > kMaxMessageBody) {
        theLog.WriteLine("[BoardCallbackProc] message 0x%08X with a body of %u bytes not copied",
                         static_cast<unsigned>(adwHeader[0]), static_cast<unsigned>(adwHeader[1]));
        return;
    }
    // With a body of 20 bytes, code 0x80000001 copies 12 + 20 = 32 bytes and code 0x00000001
    // copies 8 + 20 = 28.
    size_t nHeader = (adwHeader[0] & 0x80000000u) != 0 ? kServerHeaderSize : kClientHeaderSize;
    const BYTE* pBytes = static_cast<const BYTE*>(pData);
    out.assign(pBytes, pBytes + nHeader + adwHeader[1]);
}

}  // namespace

const BYTE* GetBoardState()
{
    return g_pBoardState;
}

void SetBoardState(const BYTE* pBlock)
{
    g_pBoardState = pBlock;
}

int32_t BoardStateWord(int nOffset, int32_t nDefault)
{
    // The last allowed offset is four bytes before the end, so a whole word always lies inside the
    // block.
    if (g_pBoardState == nullptr || nOffset < 0 || nOffset > kStateBlockSize - 4)
        return nDefault;
    return BlockWord(g_pBoardState, nOffset);
}

void SetBoardStateWord(int nOffset, int32_t nValue)
{
    if (g_pBoardState == nullptr || nOffset < 0 || nOffset > kStateBlockSize - 4)
        return;
    // Writes into the board's own memory, not a copy, so the board's block itself changes.
    SetBlockWord(const_cast<BYTE*>(g_pBoardState), nOffset, nValue);
}

bool IsMatchWithGoalUnderWay(const BYTE* pBlock)
{
    // Needs a block, a match kind other than 0 and the over word still at 0.
    return pBlock != nullptr && BlockWord(pBlock, kBlockMatchKind) != 0 && BlockWord(pBlock, kBlockMatchOver) == 0;
}

const BoardPlayerInfo* BoardStatePlayer(int nSeat)
{
    if (g_pBoardState == nullptr || nSeat < 0 || nSeat > 3)
        return nullptr;
    // Points into the live block: the contents change with the board, and the pointer must not be
    // kept past Unload.
    return reinterpret_cast<const BoardPlayerInfo*>(g_pBoardState + BlockPlayerOffset(nSeat));
}

int32_t BoardNotice::MessageWord(int n, int32_t nDefault) const
{
    // Words count from the start of the header, so a server message's body begins at word 3 and a
    // request's at word 2. In a message of 20 bytes, word 4 ends at byte 20 and is read, while
    // word 5 gives the default. Negative indexes are caught before the cast to an unsigned type.
    if (n < 0 || static_cast<size_t>(n) * 4 + 4 > message.size())
        return nDefault;
    int32_t nWord;
    memcpy(&nWord, message.data() + 4 * n, sizeof(nWord));
    return nWord;
}

int WINAPI BoardCallbackProc(BoardCallbackRecord* pRecord)
{
    if (pRecord == nullptr || pRecord->lpParam == 0)
        return 0;
    // Whatever the host throws is caught here, so no C++ exception passes into the library that
    // made the call.
    try {
        BoardNotice notice;
        notice.dwCode = pRecord->dwCode;
        notice.pData = pRecord->pData;
        notice.nValue = pRecord->nValue;
        notice.byFlag = pRecord->byFlag;
        // Word 10 whole: the flag byte and the padding the library zero-filled after it.
        memcpy(&notice.dwFlagWord, &pRecord->byFlag, sizeof(notice.dwFlagWord));
        memcpy(notice.szName, pRecord->szName, sizeof(notice.szName));
        // Ends the name even if the record filled every byte.
        notice.szName[sizeof(notice.szName) - 1] = '\0';
        // The copy lets the host use the message after this callback returns, without relying on
        // pData.
        if (pRecord->pData != nullptr && CarriesMessage(pRecord->dwCode))
            CopyMessage(pRecord->pData, notice.message);
        // The block stays in the board: every part of the client reads it in place from now on.
        if (pRecord->dwCode == BCN_IMPORTED && pRecord->pData != nullptr)
            SetBoardState(static_cast<const BYTE*>(pRecord->pData));
        // lpParam is the host pointer that Load gave to the create function.
        auto* pHost = reinterpret_cast<CBoardCallbackHost*>(pRecord->lpParam);
        return pHost->OnBoardCallback(notice);
    } catch (...) {
        theLog.WriteLine("[BoardCallbackProc] code %u failed", static_cast<unsigned>(pRecord->dwCode));
        return 0;
    }
}

BoardPlayerInfo MakeOwnPlayerInfo(int nSeat, bool bOnlooker, const char* pszName)
{
    BoardPlayerInfo info = {};
    // One byte carries both the seat and the role: an onlooker's seat has kBoardSeatOnlooker
    // added.
    info.bySeat = static_cast<BYTE>(nSeat + (bOnlooker ? kBoardSeatOnlooker : 0));
    if (pszName != nullptr)
        lstrcpynA(info.szName, pszName, sizeof(info.szName));
    return info;
}

CBoardBinding::~CBoardBinding()
{
    Unload();
}

BOOL CBoardBinding::Load(const char* pszFolder, CBoardCallbackHost* pHost)
{
    // One library per object: a second Load is refused until Unload. This also holds after a
    // failure further down, where the module is already loaded and is released by Unload or the
    // destructor.
    if (m_hModule != nullptr)
        return FALSE;
    char szPath[MAX_PATH];
    int nLen = snprintf(szPath, sizeof(szPath), "%s\\Quon_Board.dll", pszFolder != nullptr ? pszFolder : "");
    // snprintf returns the length the full path needs, so a value at or above the buffer size
    // means the path was cut and must not be loaded.
    if (nLen < 0 || nLen >= static_cast<int>(sizeof(szPath))) {
        theLog.WriteLine("[CBoardBinding::Load] path too long");
        return FALSE;
    }
    m_hModule = LoadLibraryA(szPath);
    if (m_hModule == nullptr) {
        theLog.WriteLine("[CBoardBinding::Load] cannot load %s (error %lu)", szPath,
                         static_cast<unsigned long>(GetLastError()));
        return FALSE;
    }
    m_pfnCreate = reinterpret_cast<PFNQVBOARDCREATE>(GetProcAddress(m_hModule, "QVBoardCreate"));
    // GetProcAddress matches the name letter for letter, so this spelling must stay the same as
    // the library's export.
    m_pfnDestory = reinterpret_cast<PFNQVBOARDDESTORY>(GetProcAddress(m_hModule, "QVBoardDestory"));
    m_pfnEvent = reinterpret_cast<PFNQVBOARDEVENT>(GetProcAddress(m_hModule, "QVBoardEvent"));
    if (m_pfnCreate == nullptr || m_pfnDestory == nullptr || m_pfnEvent == nullptr) {
        theLog.WriteLine("[CBoardBinding::Load] %s lacks an export", szPath);
        return FALSE;
    }
    // The host travels as the callback's lpParam and is used by every later notice, so it must
    // outlive the board. Until this call returns m_hBoard is null, and Event answers 0.
    m_hBoard = m_pfnCreate(kBoardModeClient, BoardCallbackProc, reinterpret_cast<INT_PTR>(pHost), 0, nullptr);
    if (m_hBoard == nullptr) {
        theLog.WriteLine("[CBoardBinding::Load] the board was not created");
        return FALSE;
    }
    return TRUE;
}

INT_PTR CBoardBinding::Event(int nCode, INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    // Without a board the answer is 0, which callers cannot tell from a 0 returned by the board
    // itself.
    if (m_pfnEvent == nullptr || m_hBoard == nullptr)
        return 0;
    return m_pfnEvent(m_hBoard, nCode, p1, p2, p3);
}

void CBoardBinding::Unload()
{
    // The board is destroyed first, while the library's code is still mapped and the state pointer
    // still set. FreeLibrary comes last because the function pointers lead into the module.
    if (m_hBoard != nullptr && m_pfnDestory != nullptr)
        m_pfnDestory(m_hBoard);
    m_hBoard = nullptr;
    // The block lived in the board just destroyed.
    SetBoardState(nullptr);
    m_pfnCreate = nullptr;
    m_pfnDestory = nullptr;
    m_pfnEvent = nullptr;
    if (m_hModule != nullptr)
        FreeLibrary(m_hModule);
    // With every member null again, another Unload does nothing more and Load may be called anew.
    m_hModule = nullptr;
}
