// CTableSettings: the table host's own ini (e.g. TableHost.ini).
//
//   [Table]
//   Port=0            ; listening port on 127.0.0.1 (0: any free port, printed at start)
//   Clients=4         ; clients awaited; once that many have joined, every seat still empty is
//                     ; given to the table and put in trusteeship so the rules library plays it
//   Options=          ; options of the referee, a list of numbers (index 0, 1, ...)
//   TableBots=1       ; 1: the table plays its seats as present players (see CTableBot);
//                     ; 0: they are left to the library in trusteeship
//   BotDelay=0        ; ms a seat the table plays waits before each move (0-60000)
//   [Settings]        ; the referee's service settings (deal interval, times, a fixed deal with
//                     ; TestCard=1 and SeatCard0-3 / BottomCard), handed to the rules library as
//                     ; QVQuonService.ini in the ini's folder
//   [Tasks]           ; daily tasks offered to each joining client, as a game server does
//   Offer=0           ; 1: send the notice senders, the offer and the progress on entering
//   Goals=1,2,3,4     ; the four goals in minutes
//   PlayedSeconds=0   ; the played seconds the progress reports (a goal near it is soon reached)
//   Senders=          ; the notice-sender names, comma-separated
//   [Nicknames]       ; account=nickname: the nickname the enter reply gives an account (an
//                     ; account not listed goes by its account name)
#pragma once

#include <windows.h>

#include <string>

class CTableSettings
{
public:
    static constexpr const char* kTableSection = "Table";
    static constexpr const char* kServiceSection = "Settings";
    static constexpr const char* kServiceFileName = "QVQuonService.ini";
    static constexpr const char* kNicknameSection = "Nicknames";

    // Reads the [Table] keys of the ini (a Windows path). FALSE, with a log line, when the file
    // does not exist or a value is out of range.
    BOOL Read(LPCSTR pszIniPath);

    // Writes the ini's [Settings] section as <folder>\QVQuonService.ini (replacing it), where the
    // rules library reads it at every reset. FALSE when the file cannot be written.
    BOOL WriteServiceFile() const;

    std::string m_strIniPath;
    std::string m_strFolder;    // the ini's folder, no trailing backslash
    UINT m_nPort = 0;
    int m_nClients = 4;         // 0-4
    std::string m_strOptions;
    // [Table] TableBots=1: the seats given to the table are played by CTableBot as present
    // players (a person in trusteeship is then played for); 0: by the library in trusteeship,
    // and nobody plays any more once every person has left his seat to the table as well.
    BOOL m_bTableBots = TRUE;
    static constexpr int kMaxBotDelay = 60000;
    // [Table] BotDelay: ms the table's seats wait before each move, as a person takes a moment.
    DWORD m_dwBotDelay = 0;

    static constexpr const char* kTaskSection = "Tasks";
    BOOL m_bOfferTasks = FALSE;
    int m_anTaskGoals[4] = {1, 2, 3, 4};
    int m_nTaskPlayedSeconds = 0;
    std::string m_strNoticeSenders;
};
