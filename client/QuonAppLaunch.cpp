// The history viewer's start: is this a viewer, and is another viewer of the same program running.
#include "QuonApp.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstring>

#include "LaunchRecord.h"
#include "LogFile.h"

BOOL CQuonApp::IsHistoryCommandLine(LPCWSTR pszCommandLine)
{
    // A history file named with "/shellOpen", or no launch record (the shell's plain open, or no
    // arguments). A lobby launch of 13 or 14 arguments is a table even though it has several.
    if (pszCommandLine == nullptr)
        return TRUE;
    if (::StrStrW(pszCommandLine, L"/shellOpen") != nullptr)
        return TRUE;
    int nArgs = 0;
    LPWSTR* ppArgs = ::CommandLineToArgvW(pszCommandLine, &nArgs);
    if (ppArgs != nullptr)
        ::LocalFree(ppArgs);
    LaunchRecord record = {};
    if (nArgs > 2 && nArgs != 14 && nArgs != 15)
        return TRUE;
    return !ReadLaunchRecordFromCommandLine(pszCommandLine, record);
}

int CQuonApp::HandOverHistoryPath(LPCSTR pszProgram, LPCSTR pszPath, ATOM* pAtom)
{
    *pAtom = 0;
    // A global atom holds at most 255 characters: the tail of a longer path names the program.
    size_t n = strlen(pszProgram);
    LPCSTR pszName = n > 255 ? pszProgram + (n - 255) : pszProgram;
    ATOM atom = ::GlobalFindAtomA(pszName);
    if (atom == 0) {
        *pAtom = ::GlobalAddAtomA(pszName);
        return VIEWER_FIRST;
    }
    HWND hWnd = FindViewerWindow(atom);
    if (hWnd == nullptr) {
        // A viewer that ended without deleting its atom (killed, crashed) left it behind: no one
        // can take the file, so this viewer becomes the first one.
        theLog.WriteLine("[CQuonApp::HandOverHistoryPath] no viewer window holds the instance atom: taken over");
    } else {
        if (::IsIconic(hWnd))
            ::ShowWindow(hWnd, SW_RESTORE);
        ::SetForegroundWindow(hWnd);
        if (SendHistoryPath(hWnd, pszPath))
            return VIEWER_HANDED_OVER;
        // The viewer ended (or stopped answering) while the file was on its way: nobody shows the
        // file unless this start does.
        theLog.WriteLine("[CQuonApp::HandOverHistoryPath] the running viewer did not take the file: taken over");
    }
    *pAtom = ::GlobalAddAtomA(pszName);
    return VIEWER_FIRST;
}

HWND CQuonApp::FindViewerWindow(ATOM atom)
{
    if (atom == 0)
        return nullptr;
    HWND hStart = ::GetForegroundWindow();
    HWND hWnd = hStart != nullptr ? ::GetWindow(hStart, GW_HWNDFIRST) : nullptr;
    if (hWnd == nullptr)  // no foreground window, or one outside the top-level list (the desktop)
        hWnd = ::GetTopWindow(nullptr);
    for (; hWnd != nullptr; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        if ((ATOM)(UINT_PTR)::GetPropA(hWnd, kAppIdProperty) == atom)
            return hWnd;
    }
    return nullptr;
}

BOOL CQuonApp::SendHistoryPath(HWND hWnd, LPCSTR pszPath)
{
    char szBuffer[kHistoryPathSize] = {};
    if (pszPath != nullptr)
        strncpy(szBuffer, pszPath, sizeof(szBuffer) - 1);
    COPYDATASTRUCT cds = {};
    cds.dwData = COPYDATA_HISTORY_PATH;
    cds.cbData = sizeof(szBuffer);
    cds.lpData = szBuffer;
    // A window that goes before it answers (its viewer ended) fails the send at once; one that
    // stops answering fails it after the bound.
    DWORD_PTR dwResult = 0;
    return ::SendMessageTimeoutA(hWnd, WM_COPYDATA, 0, (LPARAM)&cds, SMTO_ABORTIFHUNG, kHandOverTimeoutMs, &dwResult)
        != 0;
}
