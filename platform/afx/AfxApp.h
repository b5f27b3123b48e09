// CWinApp: the one application object of the program. Its constructor makes it the main
// thread's CWinThread; the entry point (AfxWinMain) fills in the instance, command line and show
// state, then runs InitInstance, the message loop (Run) and ExitInstance. The profile functions
// keep settings under HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section> once
// SetRegistryKey was called, else in the ini file named by m_pszProfileName.
#pragma once

#include "AfxThread.h"
#include "AfxString.h"

class CWinApp : public CWinThread
{
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG lCount) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Shows a message box for AfxMessageBox: owner the active popup of the main window.
    virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    // Switches the profile to the registry: Software\<lpszRegistryKey>\<m_pszProfileName>.
    // The system draws 3D controls itself: nothing to do; TRUE.
    BOOL Enable3dControls() { return TRUE; }
    BOOL Enable3dControlsStatic() { return TRUE; }

    void SetRegistryKey(LPCSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    // The application's key (created when missing); the caller closes it. Null when the
    // profile is an ini file or the key cannot be opened.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCSTR lpszSection);

    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    // The entry's DWORD value in an open section key, as GetProfileInt gives it: nDefault when it is
    // missing or of another type or size.
    static UINT GetKeyInt(HKEY hKey, LPCSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
    // A null entry removes the section; a null value removes the entry.
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
    // *ppData: a new[] copy the caller deletes[]; FALSE and null when missing.
    BOOL GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes);

    HCURSOR LoadCursor(LPCSTR lpszResourceName) const;
    HCURSOR LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCEA(nIDResource)); }
    HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const { return ::LoadCursorA(nullptr, lpszCursorName); }
    HICON LoadIcon(LPCSTR lpszResourceName) const;
    HICON LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCEA(nIDResource)); }
    HICON LoadStandardIcon(LPCSTR lpszIconName) const { return ::LoadIconA(nullptr, lpszIconName); }

    LPCSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    HINSTANCE m_hPrevInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCSTR m_pszRegistryKey = nullptr;
    LPCSTR m_pszProfileName = nullptr;
    LPCSTR m_pszExeName = nullptr;
    LPCSTR m_pszHelpFilePath = nullptr;

private:
    friend BOOL AFXAPI AfxWinInit(HINSTANCE, HINSTANCE, LPSTR, int);
    // The strings the object allocated itself (freed only if still in place).
    char* m_pszOwnAppName = nullptr;
    char* m_pszOwnRegistryKey = nullptr;
    char* m_pszOwnProfileName = nullptr;
    char* m_pszOwnExeName = nullptr;
};

CWinApp* AFXAPI AfxGetApp();
// The main window of the calling thread (of the application on threads without one).
CWnd* AFXAPI AfxGetMainWnd();
LPCSTR AFXAPI AfxGetAppName();

// The program entry's steps: AfxWinInit fills the application object; AfxWinMain runs it.
BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// Runs pfnTerm when AfxWinMain ends (the last registered first), while the process can still call
// the system: the C library's atexit would run it after the process has been ended, and a system
// call from there ends the process with code 0 instead of the program's own.
void AFXAPI AfxAtWinTerm(void (*pfnTerm)());
