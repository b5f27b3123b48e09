/*
 * Turns the process's command line into a LaunchRecord. The wide command line is split and its
 * words converted to ANSI; the word count then decides whether the fields are parsed from the
 * words or copied out of a named file mapping. Both ways fill a local record and assign it to the
 * caller's only at the end, so a failed read changes nothing. Both also lower the seat by one,
 * which ReadLaunchRecordOneBased adds back.
 */
#include "LaunchRecord.h"

#include <shellapi.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "LogFile.h"

LaunchRecord theLaunchRecord = {};

namespace {

template <size_t N>
void CopyText(char (&field)[N], LPCSTR pszText)
{
    // lstrcpynA copies at most N - 1 characters and then the terminator, so a longer word is cut:
    // a 20-byte field keeps 19 characters.
    lstrcpynA(field, pszText, (int)N);
}

template <size_t N>
void TerminateText(char (&field)[N])
{
    field[N - 1] = '\0';
}

// Every text of a record that came from outside ends inside its field.
void TerminateTexts(LaunchRecord& record)
{
    TerminateText(record.szAccount);
    TerminateText(record.szNickname);
    TerminateText(record.szEnterText);
    TerminateText(record.szRoomText);
    TerminateText(record.szServerHost);
    TerminateText(record.szPassText);
    TerminateText(record.szChatText);
    TerminateText(record.szChatColumn);
}

// The lobby's numbers are decimal text read the way atol reads them (0 for no digits).
long ArgNumber(LPCSTR pszText)
{
    return atol(pszText);
}

// Seat numbers move between 1-based and 0-based with 32-bit wrap-around, never an overflow.
int32_t AddToSeat(int32_t nSeat, int nDelta)
{
    // Signed overflow is undefined in C++, so the sum is made unsigned: seat 0 with -1 gives
    // 0xFFFFFFFF, which converts back to -1.
    return (int32_t)((uint32_t)nSeat + (uint32_t)nDelta);
}

}  // namespace

BOOL ReadLaunchRecordFromWords(int nWords, const LPCSTR* ppszWords, LaunchRecord& record)
{
    // Word 0 is the program name, so two words mean a single argument, the mapping's name.
    if (nWords == 2)
        return ReadLaunchRecordFromMapping(ppszWords[1], record);
    if (nWords != 14 && nWords != 15) {
        theLog.WriteLine("[ReadLaunchRecord] no launch record: %d command-line words", nWords);
        return FALSE;
    }
    for (int i = 1; i < nWords; ++i) {
        if (ppszWords[i] == nullptr) {
            theLog.WriteLine("[ReadLaunchRecord] command-line word %d missing", i);
            return FALSE;
        }
    }

    // Zeroing first also clears wPadding and dwReserved, which no word fills.
    LaunchRecord read = {};
    read.nSeat = AddToSeat((int32_t)ArgNumber(ppszWords[1]), -1);
    CopyText(read.szAccount, ppszWords[2]);
    CopyText(read.szNickname, ppszWords[3]);
    CopyText(read.szEnterText, ppszWords[4]);
    // The cast keeps the low 16 bits, so 65537 would become 1.
    read.wEnterValue = (WORD)ArgNumber(ppszWords[5]);
    CopyText(read.szRoomText, ppszWords[6]);
    CopyText(read.szServerHost, ppszWords[7]);
    read.wServerPort = (WORD)ArgNumber(ppszWords[8]);
    CopyText(read.szPassText, ppszWords[9]);
    CopyText(read.szChatText, ppszWords[10]);
    read.wChatValue = (WORD)ArgNumber(ppszWords[11]);
    CopyText(read.szChatColumn, ppszWords[12]);
    read.nChatNumber = (int32_t)ArgNumber(ppszWords[13]);
    read.nLaunchValue = nWords == 15 ? (int32_t)ArgNumber(ppszWords[14]) : 0;
    record = read;
    return TRUE;
}

BOOL ReadLaunchRecordFromMapping(LPCSTR pszMappingName, LaunchRecord& record)
{
    if (pszMappingName == nullptr || pszMappingName[0] == '\0') {
        theLog.WriteLine("[ReadLaunchRecord] empty mapping name");
        return FALSE;
    }
    HANDLE hMapping = OpenFileMappingA(FILE_MAP_READ, FALSE, pszMappingName);
    if (hMapping == nullptr) {
        theLog.WriteLine("[ReadLaunchRecord] open mapping \"%s\" failed (%lu)", pszMappingName, GetLastError());
        return FALSE;
    }
    const void* pView = MapViewOfFile(hMapping, FILE_MAP_READ, 0, 0, sizeof(LaunchRecord));
    if (pView == nullptr) {
        theLog.WriteLine("[ReadLaunchRecord] map view of \"%s\" failed (%lu)", pszMappingName, GetLastError());
        CloseHandle(hMapping);
        return FALSE;
    }
    LaunchRecord read;
    // The copy has to come before the unmapping, which makes pView invalid.
    memcpy(&read, pView, sizeof(read));
    UnmapViewOfFile(pView);
    CloseHandle(hMapping);

    TerminateTexts(read);
    read.nSeat = AddToSeat(read.nSeat, -1);
    record = read;
    return TRUE;
}

BOOL ReadLaunchRecordFromCommandLine(LPCWSTR pszCommandLine, LaunchRecord& record)
{
    if (pszCommandLine == nullptr)
        return FALSE;
    int nWords = 0;
    LPWSTR* ppWide = CommandLineToArgvW(pszCommandLine, &nWords);
    if (ppWide == nullptr) {
        theLog.WriteLine("[ReadLaunchRecord] command line cannot be split (%lu)", GetLastError());
        return FALSE;
    }
    // The program is ANSI: every word in the ANSI code page, as the lobby wrote it.
    std::vector<std::string> words(nWords);
    std::vector<LPCSTR> pointers(nWords);
    for (int i = 0; i < nWords; ++i) {
        int nBytes = WideCharToMultiByte(CP_ACP, 0, ppWide[i], -1, nullptr, 0, nullptr, nullptr);
        // With length -1 the byte count includes the terminating zero. A failed conversion leaves
        // one zero byte, so the word reads as empty and its pointer is never null.
        words[i].assign(nBytes > 0 ? nBytes : 1, '\0');
        if (nBytes > 0)
            WideCharToMultiByte(CP_ACP, 0, ppWide[i], -1, words[i].data(), nBytes, nullptr, nullptr);
        // The vector got its full size up front and is not resized, so these pointers stay valid
        // through the call below.
        pointers[i] = words[i].c_str();
    }
    LocalFree(ppWide);
    return ReadLaunchRecordFromWords(nWords, pointers.data(), record);
}

BOOL ReadLaunchRecord()
{
    return ReadLaunchRecordFromCommandLine(GetCommandLineW(), theLaunchRecord);
}

BOOL ReadLaunchRecordOneBased()
{
    if (!ReadLaunchRecord())
        return FALSE;
    // A lobby seat of 3 was stored as 2 and becomes 3 again; each call reads afresh, so the added
    // one does not pile up.
    theLaunchRecord.nSeat = AddToSeat(theLaunchRecord.nSeat, 1);
    return TRUE;
}
