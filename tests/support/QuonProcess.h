// Quon.exe as a process of its own for the tests: started with arguments from the program folder,
// ended when the test ends, and its exit code.
#pragma once

#include <windows.h>

#include <string>

#include "TestPaths.h"

namespace quontest {

inline HANDLE StartQuon(const std::string& strArgs, DWORD* pdwProcessId = nullptr)
{
    // The winelib program runs from its shared object; it is known as "<folder>\Quon.exe".
    std::string strProgram = ProgramFolder() + "\\Quon.exe.so";
    std::string strLine = "\"" + strProgram + "\" " + strArgs;
    STARTUPINFOA si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(strProgram.c_str(), &strLine[0], nullptr, nullptr, FALSE, 0, nullptr, ProgramFolder().c_str(),
                        &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    if (pdwProcessId != nullptr)
        *pdwProcessId = pi.dwProcessId;
    return pi.hProcess;
}

// Ends a process the test started, whatever the test's outcome (no program is left running).
struct ProcessGuard
{
    HANDLE hProcess;
    ~ProcessGuard()
    {
        if (hProcess == nullptr)
            return;
        if (WaitForSingleObject(hProcess, 0) != WAIT_OBJECT_0)
            TerminateProcess(hProcess, 1);
        CloseHandle(hProcess);
    }
};

// The process's exit code once it ended within dwMs, else STILL_ACTIVE.
inline DWORD WaitExit(HANDLE hProcess, DWORD dwMs)
{
    DWORD dwCode = STILL_ACTIVE;
    if (WaitForSingleObject(hProcess, dwMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(hProcess, &dwCode);
    return dwCode;
}

}  // namespace quontest
