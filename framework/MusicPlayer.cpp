/*
 * Sends commands to the separate player program as WM_COPYDATA messages. SendCommand settles the
 * owner handle, packs it with the text into one block and lets FindOrStart supply the player's
 * window before it sends. The owner and player handles are kept in the shared object between
 * calls.
 */
#include "MusicPlayer.h"

#include <afxwin.h>
#include <stdio.h>
#include <string.h>

#include "GbkText.h"
#include "LogFile.h"
#include "RegistryValues.h"

CMusicPlayer theMusicPlayer;

namespace {

const char kPlayerTitle[] = "QVMusic";

}  // namespace

BOOL CMusicPlayer::Play(LPCSTR pszText, BOOL bFlagA, BOOL bFlagB, HWND hOwner)
{
    // With bFlagA set the code is 17 while bFlagB is clear, and 1 when both are set.
    WORD wCode = (WORD)((bFlagB ? 0 : 16) + (bFlagA ? 1 : 0));
    return SendCommand(hOwner, pszText, wCode);
}

BOOL CMusicPlayer::SendCommand(HWND hOwner, LPCSTR pszText, WORD wCode)
{
    if (hOwner == nullptr) {
        if (m_hOwner == nullptr) {
            CWnd* pMain = AfxGetMainWnd();
            m_hOwner = pMain != nullptr ? pMain->GetSafeHwnd() : nullptr;
        }
        hOwner = m_hOwner;
    }
    BYTE data[4 + 256] = {};
    // Window handles keep their meaning in 32 bits.
    DWORD dwOwner = (DWORD)(ULONG_PTR)hOwner;
    memcpy(data, &dwOwner, 4);
    DWORD cbData = 4;
    // A null text sends the four handle bytes alone; an empty one still adds its zero, and bit 0
    // of the tag tells the two apart.
    if (pszText != nullptr)
        cbData += (DWORD)GbkCopy((char*)data + 4, 256, pszText) + 1;

    if (!FindOrStart())
        return FALSE;
    COPYDATASTRUCT cds = {};
    // Code 17 with a text gives the tag 0x110001.
    cds.dwData = ((ULONG_PTR)wCode << 16) | (pszText != nullptr ? 1 : 0);
    cds.cbData = cbData;
    cds.lpData = data;
    ::SendMessageA(m_hPlayer, WM_COPYDATA, 0, (LPARAM)&cds);
    return TRUE;
}

BOOL CMusicPlayer::FindOrStart()
{
    // The kept handle goes stale when the player exits, so it is tested before use and looked up
    // again by title.
    if (m_hPlayer != nullptr && ::IsWindow(m_hPlayer))
        return TRUE;
    m_hPlayer = ::FindWindowA(nullptr, kPlayerTitle);
    if (m_hPlayer != nullptr)
        return TRUE;

    char szShared[MAX_PATH + 1] = {};
    if (!RegReadGameValue(kShareGameName, "path", szShared, MAX_PATH, nullptr))
        return FALSE;
    char szFolder[MAX_PATH + 16];
    char szProgram[MAX_PATH + 32];
    snprintf(szFolder, sizeof(szFolder), "%s\\QVSound", szShared);
    snprintf(szProgram, sizeof(szProgram), "%s\\QVMusic.exe", szFolder);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(szProgram, nullptr, nullptr, nullptr, FALSE, 0, nullptr, szFolder, &si, &pi)) {
        theLog.WriteLine("[CMusicPlayer::FindOrStart] start %s failed (%lu)", szProgram, ::GetLastError());
        return FALSE;
    }
    DWORD dwWait = ::WaitForInputIdle(pi.hProcess, m_dwStartWait);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    // A player still busy after m_dwStartWait ms fails this call but keeps running, so a later
    // call can find its window.
    if (dwWait != 0)
        return FALSE;
    m_hPlayer = ::FindWindowA(nullptr, kPlayerTitle);
    return m_hPlayer != nullptr;
}
