// The launch record: who the player is, where the game server is and what the chat control needs,
// as the lobby hands it to the game client, either as 13 or 14 command-line arguments or as the
// name of a file mapping that holds the record already laid out. One process-wide instance.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

// 496 bytes, the lobby's layout; texts zero-terminated, numbers little-endian.
struct LaunchRecord
{
    int32_t nSeat;             //   0 own seat, 0-based (the lobby's numbers are 1-based)
    char szAccount[20];        //   4 own account name
    char szNickname[20];       //  24 own nickname
    char szEnterText[40];      //  44 text of the game channel's enter request
    WORD wEnterValue;          //  84 number of the enter request
    char szRoomText[40];       //  86 text of the enter request, also handed to the chat control
    char szServerHost[40];     // 126 game server address
    WORD wServerPort;          // 166 game server port
    char szPassText[256];      // 168 carried unchanged for the lobby
    char szChatText[40];       // 424 chat control: text
    WORD wChatValue;           // 464 chat control: number
    char szChatColumn[16];     // 466 chat control: own-row column text
    WORD wPadding;             // 482
    int32_t nChatNumber;       // 484 chat control: number shown as decimal text
    int32_t nLaunchValue;      // 488 launch value for the application's hooks; 0 when not given
    DWORD dwReserved;          // 492
};

static_assert(sizeof(LaunchRecord) == 496, "the launch record is 496 bytes");
static_assert(offsetof(LaunchRecord, nSeat) == 0);
static_assert(offsetof(LaunchRecord, szAccount) == 4);
static_assert(offsetof(LaunchRecord, szNickname) == 24);
static_assert(offsetof(LaunchRecord, szEnterText) == 44);
static_assert(offsetof(LaunchRecord, wEnterValue) == 84);
static_assert(offsetof(LaunchRecord, szRoomText) == 86);
static_assert(offsetof(LaunchRecord, szServerHost) == 126);
static_assert(offsetof(LaunchRecord, wServerPort) == 166);
static_assert(offsetof(LaunchRecord, szPassText) == 168);
static_assert(offsetof(LaunchRecord, szChatText) == 424);
static_assert(offsetof(LaunchRecord, wChatValue) == 464);
static_assert(offsetof(LaunchRecord, szChatColumn) == 466);
static_assert(offsetof(LaunchRecord, wPadding) == 482);
static_assert(offsetof(LaunchRecord, nChatNumber) == 484);
static_assert(offsetof(LaunchRecord, nLaunchValue) == 488);
static_assert(offsetof(LaunchRecord, dwReserved) == 492);

// The process-wide record; all zero until a read succeeds.
extern LaunchRecord theLaunchRecord;

// Fills theLaunchRecord from the process's command line: 13 or 14 arguments, or one argument naming
// a file mapping. FALSE when the command line has neither form or the mapping cannot be read; the
// record is then left as it was.
BOOL ReadLaunchRecord();

// ReadLaunchRecord, then the seat as the lobby gave it (1-based).
BOOL ReadLaunchRecordOneBased();

// The same from a given command line (program name first), into a given record.
BOOL ReadLaunchRecordFromCommandLine(LPCWSTR pszCommandLine, LaunchRecord& record);

// The same from command-line words (nWords counts the program name as word 0).
BOOL ReadLaunchRecordFromWords(int nWords, const LPCSTR* ppszWords, LaunchRecord& record);

// Copies the first 496 bytes of the named file mapping; the mapping holds the seat 1-based.
BOOL ReadLaunchRecordFromMapping(LPCSTR pszMappingName, LaunchRecord& record);
