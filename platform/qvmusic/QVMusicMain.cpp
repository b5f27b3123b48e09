// QVMusic.exe: the platform's music player. One hidden window titled "QVMusic" takes commands by
// WM_COPYDATA: the data tag holds the command code in its high 16 bits and, in bit 0, whether a text
// follows; the data is the owner window's handle (32-bit) and then the text. Codes:
//   16, 17  play the file named by the text now (17: over and over)
//   0, 1    play the file when nothing plays (1: over and over)
//   2       stop the file named by the text (empty: whatever plays)
//   6       set the volume to the text's number (0 to 100)
//   8       quit
// Every command handled is written as one line to "QVMusic.log" in the player's folder.
#include <windows.h>
#include <mmsystem.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

const char kTitle[] = "QVMusic";
char g_szPlaying[MAX_PATH] = "";
char g_szLog[MAX_PATH] = "";

void WriteLogLine(const char* pszLine)
{
    HANDLE h = CreateFileA(g_szLog, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD n = 0;
    WriteFile(h, pszLine, (DWORD)strlen(pszLine), &n, nullptr);
    WriteFile(h, "\r\n", 2, &n, nullptr);
    CloseHandle(h);
}

void Stop()
{
    if (g_szPlaying[0] != '\0')
        mciSendStringA("close qvmusic", nullptr, 0, nullptr);
    g_szPlaying[0] = '\0';
}

void Play(const char* pszFile, bool bRepeat)
{
    Stop();
    char szCommand[MAX_PATH + 64];
    snprintf(szCommand, sizeof(szCommand), "open \"%s\" alias qvmusic", pszFile);
    if (mciSendStringA(szCommand, nullptr, 0, nullptr) != 0)
        return;
    lstrcpynA(g_szPlaying, pszFile, sizeof(g_szPlaying));
    mciSendStringA(bRepeat ? "play qvmusic repeat" : "play qvmusic", nullptr, 0, nullptr);
}

void HandleCommand(const COPYDATASTRUCT& cds)
{
    if (cds.cbData < 4 || cds.lpData == nullptr)
        return;
    DWORD dwOwner = 0;
    memcpy(&dwOwner, cds.lpData, 4);
    char szText[256] = "";
    if ((cds.dwData & 1) && cds.cbData > 4) {
        DWORD n = cds.cbData - 4 < sizeof(szText) ? cds.cbData - 4 : sizeof(szText) - 1;
        memcpy(szText, (const BYTE*)cds.lpData + 4, n);
        szText[sizeof(szText) - 1] = '\0';
    }
    int nCode = (int)(cds.dwData >> 16);
    char szLine[320];
    snprintf(szLine, sizeof(szLine), "%d %08lx %s", nCode, (unsigned long)dwOwner, szText);
    WriteLogLine(szLine);

    switch (nCode) {
    case 16:
    case 17:
        Play(szText, nCode == 17);
        break;
    case 0:
    case 1:
        if (g_szPlaying[0] == '\0')
            Play(szText, nCode == 1);
        break;
    case 2:
        if (szText[0] == '\0' || lstrcmpiA(szText, g_szPlaying) == 0)
            Stop();
        break;
    case 6: {
        int nVolume = atoi(szText);
        nVolume = nVolume < 0 ? 0 : (nVolume > 100 ? 100 : nVolume);
        char szCommand[64];
        snprintf(szCommand, sizeof(szCommand), "setaudio qvmusic volume to %d", nVolume * 10);
        if (g_szPlaying[0] != '\0')
            mciSendStringA(szCommand, nullptr, 0, nullptr);
        break;
    }
    case 8:
        PostQuitMessage(0);
        break;
    default:
        break;
    }
}

LRESULT CALLBACK PlayerProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        HandleCommand(*(const COPYDATASTRUCT*)lParam);
        return TRUE;
    }
    if (message == WM_DESTROY) {
        Stop();
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    // One player at a time.
    if (FindWindowA(nullptr, kTitle) != nullptr)
        return 0;
    GetModuleFileNameA(nullptr, g_szLog, sizeof(g_szLog));
    if (char* p = strrchr(g_szLog, '\\'))
        lstrcpyA(p + 1, "QVMusic.log");

    WNDCLASSA wc = {};
    wc.lpfnWndProc = PlayerProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "QVMusicPlayer";
    RegisterClassA(&wc);
    HWND hWnd = CreateWindowA(wc.lpszClassName, kTitle, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, hInstance, nullptr);
    if (hWnd == nullptr)
        return 1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    DestroyWindow(hWnd);
    Stop();
    return 0;
}
