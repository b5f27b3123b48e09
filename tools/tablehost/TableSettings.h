// CTableSettings: the table host's own ini (e.g. TableHost.ini).
//
//   [Table]
//   Port=0            ; listening port on 127.0.0.1 (0: any free port, printed at start)
//   Clients=4         ; clients awaited; once that many have joined, every seat still empty is
//                     ; given to the table and put in trusteeship so the rules library plays it
//   Options=          ; options of the referee, a list of numbers (index 0, 1, ...)
//   [Settings]        ; the referee's service settings (deal interval, times, a fixed deal with
//                     ; TestCard=1 and SeatCard0-3 / BottomCard), handed to the rules library as
//                     ; QVQuonService.ini in the ini's folder
#pragma once

#include <windows.h>

#include <string>

class CTableSettings
{
public:
    static constexpr const char* kTableSection = "Table";
    static constexpr const char* kServiceSection = "Settings";
    static constexpr const char* kServiceFileName = "QVQuonService.ini";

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
};
