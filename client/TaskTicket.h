// The ticket that a web link's "%Ticket%" stands for: asked of the registration servers listed in
// the shared "LangRsc.ini", and the room data of the shared room record.
#pragma once

#include <afx.h>

#include <cstdint>
#include <functional>

const int kRoomDataWords = 32;

// "<grandparent of the program folder>\Share"; empty when the folder has no grandparent.
CString SharedFolderOf(LPCSTR pszProgramFolder);
// The number of the last entry of section "P80Port" of the ini; 2000 without one.
UINT TicketPort(LPCSTR pszLangRscIni);
// The 32 words from word 5930 of the shared memory "QV_ROOM_REC" (42536 bytes, mapped read-only).
// FALSE, nothing copied, when it does not exist.
BOOL ReadRoomData(int32_t anRoom[kRoomDataWords]);

// Asks a registration server at pszAddress for the account's ticket (empty on failure).
using TicketAsk = std::function<CString(UINT nPort, LPCSTR pszSharedFolder, LPCSTR pszAccount, LPCSTR pszAddress)>;

// For each address of the "RegisterIP" entries (their values, comma-separated, in order): the room
// data is copied into anRoom, then the address is asked; the first non-empty ticket. Empty when the
// ini or its addresses are missing or nobody answers.
CString FetchTicket(LPCSTR pszProgramFolder, LPCSTR pszAccount, int32_t anRoom[kRoomDataWords], const TicketAsk& ask);
// The same asking the registration servers over the network.
CString FetchTicket(LPCSTR pszProgramFolder, LPCSTR pszAccount, int32_t anRoom[kRoomDataWords]);
