// The link ticket. See TaskTicket.h.
#include "QVClientSocket.h"  // WinSock first

#include "TaskTicket.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "LogFile.h"
#include "ServerList.h"
#include "SplitList.h"

namespace {

const char kRoomRecord[] = "QV_ROOM_REC";
const DWORD kRoomRecordSize = 42536;
const DWORD kRoomDataOffset = 5930 * 4;
// Keeps the copy in ReadRoomData inside the mapped view; a larger kRoomDataWords that would run
// past it fails to compile.
static_assert(kRoomDataOffset + kRoomDataWords * 4 <= kRoomRecordSize);

// The "key=value" lines of an ini section, each ending in a NUL.
std::vector<CString> SectionLines(LPCSTR pszSection, LPCSTR pszIni)
{
    std::vector<char> buffer(32768);
    DWORD n = GetPrivateProfileSectionA(pszSection, buffer.data(), static_cast<DWORD>(buffer.size()), pszIni);
    std::vector<CString> lines;
    // The section arrives as strings placed one after another: "0=2000" takes 6 characters and its
    // NUL, so the next line starts at 7. An empty string or the returned length ends the list.
    for (DWORD i = 0; i < n && buffer[i] != '\0';) {
        const char* p = buffer.data() + i;
        size_t nLen = strnlen(p, n - i);
        lines.emplace_back(p, static_cast<int>(nLen));
        i += static_cast<DWORD>(nLen) + 1;
    }
    return lines;
}

CString ValueOf(const CString& strLine)
{
    // Cuts at the first "=", so the value may itself contain more of them; a line without one has
    // an empty value.
    int nEqual = strLine.Find('=');
    return nEqual < 0 ? CString() : strLine.Mid(nEqual + 1);
}

}  // namespace

// Goes up two folders and then into Share: "C:\A\B\C\" gives "C:\A\Share". A path too short for
// two cuts, such as "C:\A", gives an empty string, which FetchTicket takes as a reason to stop.
CString SharedFolderOf(LPCSTR pszProgramFolder)
{
    CString strFolder = pszProgramFolder != nullptr ? pszProgramFolder : "";
    // A trailing backslash would otherwise use up one of the two cuts.
    strFolder.TrimRight('\\');
    for (int i = 0; i < 2; i++) {
        int nSlash = strFolder.ReverseFind('\\');
        if (nSlash <= 0)
            return CString();
        strFolder = strFolder.Left(nSlash);
    }
    return strFolder + "\\Share";
}

UINT TicketPort(LPCSTR pszLangRscIni)
{
    std::vector<CString> lines = SectionLines("P80Port", pszLangRscIni);
    if (lines.empty())
        return 2000;
    // The last line of the section decides. Text that is no number reads as 0 and so falls back to
    // 2000, like a port outside 1-65535.
    int nPort = atoi(ValueOf(lines.back()));
    return nPort > 0 && nPort <= 65535 ? static_cast<UINT>(nPort) : 2000;
}

// Copies the room words out of a shared memory record that must already exist, since it is opened
// and not created here. On FALSE anRoom is left untouched; a missing record is not logged, a
// failed mapping is.
BOOL ReadRoomData(int32_t anRoom[kRoomDataWords])
{
    HANDLE hMap = OpenFileMappingA(FILE_MAP_READ, FALSE, kRoomRecord);
    if (hMap == nullptr)
        return FALSE;
    const BYTE* pView = static_cast<const BYTE*>(MapViewOfFile(hMap, FILE_MAP_READ, 0, 0, kRoomRecordSize));
    BOOL bRead = FALSE;
    if (pView != nullptr) {
        memcpy(anRoom, pView + kRoomDataOffset, kRoomDataWords * 4);
        UnmapViewOfFile(pView);
        bRead = TRUE;
    } else {
        theLog.WriteLine("[ReadRoomData] %s cannot be mapped (error %lu)", kRoomRecord, GetLastError());
    }
    CloseHandle(hMap);
    return bRead;
}

// Tries the addresses in the order of the ini section, and within a line in the order SplitNames
// gives them, until ask returns a ticket that is not empty. An empty result means that the folder
// or the ini file was not found or that no address gave a ticket.
CString FetchTicket(LPCSTR pszProgramFolder, LPCSTR pszAccount, int32_t anRoom[kRoomDataWords], const TicketAsk& ask)
{
    CString strShared = SharedFolderOf(pszProgramFolder);
    if (strShared.IsEmpty())
        return CString();
    CString strIni = strShared + "\\LangRsc.ini";
    if (GetFileAttributesA(strIni) == INVALID_FILE_ATTRIBUTES) {
        theLog.WriteLine("[FetchTicket] no %s", (LPCSTR)strIni);
        return CString();
    }
    UINT nPort = TicketPort(strIni);
    for (const CString& strLine : SectionLines("RegisterIP", strIni)) {
        for (const CString& strAddress : SplitNames(ValueOf(strLine))) {
            // Read anew before each ask, so anRoom reflects the latest attempt; a failed read
            // keeps the earlier contents and the attempt goes on.
            ReadRoomData(anRoom);
            CString strTicket = ask(nPort, strShared, pszAccount != nullptr ? pszAccount : "", strAddress);
            if (!strTicket.IsEmpty())
                return strTicket;
        }
    }
    theLog.WriteLine("[FetchTicket] no registration server gave a ticket");
    return CString();
}

// Runs the search above with ConnectToServerList as its ask step.
CString FetchTicket(LPCSTR pszProgramFolder, LPCSTR pszAccount, int32_t anRoom[kRoomDataWords])
{
    return FetchTicket(pszProgramFolder, pszAccount, anRoom,
                       [](UINT nPort, LPCSTR pszShared, LPCSTR pszName, LPCSTR pszAddress) {
                           return ConnectToServerList(nPort, pszShared, pszName, pszAddress);
                       });
}
