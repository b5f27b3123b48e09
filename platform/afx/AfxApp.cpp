/*
 * Holds the process's one application object and runs the program around it. The constructor
 * publishes the object in g_pApp and as the current thread, AfxWinMain then has AfxWinInit fill in
 * the names still missing, and InitInstance decides between the message loop and an early exit.
 * The profile functions choose their store on each call by whether m_pszRegistryKey is set:
 * registry values under a key that GetSectionKey opens and the caller closes, or entries in the
 * ini file. Each name is a public pointer paired with a private owner pointer, so a string put in
 * from outside is not freed here.
 */
#include "AfxApp.h"

#include "AfxDialog.h"
#include "AfxFrameWnd.h"
#include "AfxHandleMap.h"

#include <stdlib.h>
#include <string.h>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// Set by the constructor and cleared by the destructor of the same object; null outside that span,
// so the Afx functions below test it.
CWinApp* g_pApp = nullptr;

// The copy comes from malloc because FreeOwned releases it with free. A null string or a failed
// allocation gives null.
char* DuplicateString(LPCSTR psz)
{
    if (!psz)
        return nullptr;
    char* p = static_cast<char*>(malloc(strlen(psz) + 1));
    if (p)
        strcpy(p, psz);
    return p;
}

// Clears the public field only while it still points at the owned copy. If other code has pointed
// the field at its own string, that pointer stays and just the old copy is freed.
void FreeOwned(LPCSTR& rpszField, char*& rpszOwn)
{
    if (rpszOwn && rpszField == rpszOwn)
        rpszField = nullptr;
    free(rpszOwn);
    rpszOwn = nullptr;
}

}  // namespace

CWinApp* AFXAPI AfxGetApp()
{
    return g_pApp;
}

CWnd* AFXAPI AfxGetMainWnd()
{
    // The thread's own window comes first. The field is tested before GetMainWnd is called, so a
    // thread without one falls through to the application's window.
    CWinThread* pThread = AfxGetThread();
    if (pThread && pThread->m_pMainWnd)
        return pThread->GetMainWnd();
    return g_pApp ? g_pApp->GetMainWnd() : nullptr;
}

LPCSTR AFXAPI AfxGetAppName()
{
    return g_pApp ? g_pApp->m_pszAppName : "";
}

CWinApp::CWinApp(LPCSTR lpszAppName)
{
    if (g_pApp)
        AfxLog("[CWinApp] a second application object replaces the first");
    g_pApp = this;
    if (lpszAppName)
        m_pszAppName = m_pszOwnAppName = DuplicateString(lpszAppName);
    // The application is the main thread's CWinThread.
    m_nThreadID = ::GetCurrentThreadId();
    m_hThread = nullptr;
    // The application object belongs to the program that defined it, so the thread code must not
    // delete it when the loop ends.
    m_bAutoDelete = FALSE;
    AfxSetCurrentThread(this);
}

CWinApp::~CWinApp()
{
    FreeOwned(m_pszAppName, m_pszOwnAppName);
    FreeOwned(m_pszRegistryKey, m_pszOwnRegistryKey);
    FreeOwned(m_pszProfileName, m_pszOwnProfileName);
    FreeOwned(m_pszExeName, m_pszOwnExeName);
    // Cleared only for the registered object: when a second application has taken over, the end of
    // the first must not unregister it.
    if (g_pApp == this)
        g_pApp = nullptr;
    if (AfxGetThread() == this)
        AfxSetCurrentThread(nullptr);
}

// Gives the application its start-up state and default names. Only null names are filled, so those
// from the constructor stay. The order matters: the title falls back on the executable name, and
// the ini file name is built from it. Without an application object just the instance handle is
// set, which still counts as success.
BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    AfxSetInstanceHandle(hInstance);
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return TRUE;
    pApp->m_hInstance = hInstance;
    pApp->m_hPrevInstance = hPrevInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;

    char szModule[MAX_PATH] = {};
    ::GetModuleFileNameA(hInstance, szModule, MAX_PATH);
    // Cuts the path down to the bare name: "C:\Apps\Tool.exe" gives "Tool". The dot is looked for
    // after the last backslash, so a dot in a folder name cuts nothing.
    char* pszName = strrchr(szModule, '\\');
    pszName = pszName ? pszName + 1 : szModule;
    char* pszDot = strrchr(pszName, '.');
    if (pszDot)
        *pszDot = 0;
    if (!pApp->m_pszExeName)
        pApp->m_pszExeName = pApp->m_pszOwnExeName = DuplicateString(pszName);
    if (!pApp->m_pszAppName) {
        CString strTitle;
        if (strTitle.LoadString(AFX_IDS_APP_TITLE))
            pApp->m_pszAppName = pApp->m_pszOwnAppName = DuplicateString(strTitle);
        else
            pApp->m_pszAppName = pApp->m_pszOwnAppName = DuplicateString(pApp->m_pszExeName);
    }
    if (!pApp->m_pszProfileName) {
        // Without a registry key the profile is "<exe>.ini" in the Windows folder.
        CString strIni = CString(pApp->m_pszExeName) + ".ini";
        pApp->m_pszProfileName = pApp->m_pszOwnProfileName = DuplicateString(strIni);
    }
    return TRUE;
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    // With no main window nothing would later end the loop, so the quit message is posted first
    // and the loop stops with code 0.
    if (!m_pMainWnd)
        ::PostQuitMessage(0);
    return CWinThread::Run();
}

int CWinApp::ExitInstance()
{
    // After the loop the last message is WM_QUIT, whose wParam is the code given to
    // PostQuitMessage; this becomes the program's exit code.
    return (int)m_msgCur.wParam;
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    return CWinThread::OnIdle(lCount);
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    return CWinThread::PreTranslateMessage(pMsg);
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT)
{
    HWND hWndOwner = nullptr;
    if (CWnd* pMain = AfxGetMainWnd()) {
        hWndOwner = AfxGetBoxOwner(pMain->GetSafeHwnd());
        // A disabled window is not used as owner; the box then opens without one.
        if (hWndOwner && !::IsWindowEnabled(hWndOwner))
            hWndOwner = nullptr;
    }
    return ::MessageBoxA(hWndOwner, lpszPrompt, m_pszAppName, nType);
}

// Frees both old names before setting the new ones. The profile name becomes the application name
// in place of the ini file name, because from now on it is a part of the registry path. A null key
// switches the profile functions back to the ini calls, with that name as the file.
void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    FreeOwned(m_pszRegistryKey, m_pszOwnRegistryKey);
    m_pszRegistryKey = m_pszOwnRegistryKey = DuplicateString(lpszRegistryKey);
    FreeOwned(m_pszProfileName, m_pszOwnProfileName);
    m_pszProfileName = m_pszOwnProfileName = DuplicateString(m_pszAppName ? m_pszAppName : "");
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString strKey;
    strKey.LoadString(nIDRegistryKey);
    SetRegistryKey(strKey);
}

HKEY CWinApp::GetAppRegistryKey()
{
    return GetSectionKey(nullptr);
}

// Returns an open key that the caller must close, or null without a registry profile or when the
// open fails. Reading goes through here too, so asking for a value in a missing section creates
// that section's key.
HKEY CWinApp::GetSectionKey(LPCSTR lpszSection)
{
    if (!m_pszRegistryKey || !m_pszProfileName)
        return nullptr;
    // The section's key (the application's own for no section) by its whole path in one step, the
    // application's key made with it when missing: opening the application's key first and the
    // section under it cost two more trips to the registry each time.
    CString strPath;
    // With registry key "Maker", profile "Tool" and section "View" the path is
    // Software\Maker\Tool\View; a null or empty section gives Software\Maker\Tool.
    if (lpszSection && *lpszSection)
        strPath.Format("Software\\%s\\%s\\%s", m_pszRegistryKey, m_pszProfileName, lpszSection);
    else
        strPath.Format("Software\\%s\\%s", m_pszRegistryKey, m_pszProfileName);
    HKEY hSectionKey = nullptr;
    DWORD dwDisposition = 0;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, strPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                          nullptr, &hSectionKey, &dwDisposition) != ERROR_SUCCESS) {
        AfxLog("[CWinApp::GetSectionKey] cannot open %s", (LPCSTR)strPath);
        return nullptr;
    }
    return hSectionKey;
}

// A negative number survives the unsigned type: -1 is stored as 0xFFFFFFFF and is -1 again once
// the caller converts the result to int.
UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    if (!m_pszRegistryKey)
        return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey)
        return (UINT)nDefault;
    UINT nValue = GetKeyInt(hKey, lpszEntry, nDefault);
    ::RegCloseKey(hKey);
    return nValue;
}

UINT CWinApp::GetKeyInt(HKEY hKey, LPCSTR lpszEntry, int nDefault)
{
    DWORD dwValue = 0, dwType = 0, dwSize = sizeof(dwValue);
    LONG lResult = ::RegQueryValueExA(hKey, lpszEntry, nullptr, &dwType, (LPBYTE)&dwValue, &dwSize);
    // The query reports the stored type but does not enforce it, so a four-byte value of another
    // type must be turned down here.
    if (lResult != ERROR_SUCCESS || dwType != REG_DWORD || dwSize != sizeof(dwValue))
        return (UINT)nDefault;
    return (UINT)dwValue;
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    if (!m_pszRegistryKey) {
        // The longest int, -2147483648, takes 11 characters and the terminator, so 16 are enough.
        char szValue[16];
        wsprintfA(szValue, "%d", nValue);
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, szValue, m_pszProfileName);
    }
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey)
        return FALSE;
    DWORD dwValue = (DWORD)nValue;
    LONG lResult = ::RegSetValueExA(hKey, lpszEntry, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    if (!m_pszRegistryKey) {
        CString strValue;
        // The size passed counts the terminator, hence one more than the 4096 characters asked of
        // GetBuffer.
        DWORD dwLen = ::GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "",
                                                 strValue.GetBuffer(4096), 4097, m_pszProfileName);
        strValue.ReleaseBuffer((int)dwLen);
        return strValue;
    }
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey)
        return CString(lpszDefault);
    // Starts as the default and is replaced only after a complete read, so a missing entry,
    // another type or a failed second query all return the default.
    CString strValue(lpszDefault);
    DWORD dwType = 0, dwSize = 0;
    // The first query has no buffer and only gets type and size; the second reads into a buffer of
    // that size. REG_EXPAND_SZ text is returned with its variables unexpanded.
    if (::RegQueryValueExA(hKey, lpszEntry, nullptr, &dwType, nullptr, &dwSize) == ERROR_SUCCESS &&
        (dwType == REG_SZ || dwType == REG_EXPAND_SZ)) {
        CString strRead;
        LPSTR p = strRead.GetBuffer((int)dwSize);
        if (::RegQueryValueExA(hKey, lpszEntry, nullptr, &dwType, (LPBYTE)p, &dwSize) == ERROR_SUCCESS) {
            // Registry text need not end in a null, so one is added after the bytes read.
            // ReleaseBuffer then measures the text: "abc" stored as 4 bytes gives length 3.
            p[dwSize] = 0;
            strRead.ReleaseBuffer();
            strValue = strRead;
        }
    }
    ::RegCloseKey(hKey);
    return strValue;
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    // The ini call itself treats a null entry as removing the section and a null value as removing
    // the entry, so both pass straight through.
    if (!m_pszRegistryKey)
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    // The section is deleted from its parent, the application's key, with everything below it.
    // Opening it through GetSectionKey would first create it. A section that is already gone
    // counts as removed.
    if (!lpszEntry) {
        HKEY hAppKey = GetAppRegistryKey();
        if (!hAppKey)
            return FALSE;
        LONG lResult = ::RegDeleteTreeA(hAppKey, lpszSection);
        ::RegCloseKey(hAppKey);
        return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
    }
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey)
        return FALSE;
    LONG lResult;
    if (!lpszValue)
        lResult = ::RegDeleteValueA(hKey, lpszEntry);
    else
        lResult = ::RegSetValueExA(hKey, lpszEntry, 0, REG_SZ, (const BYTE*)lpszValue, (DWORD)strlen(lpszValue) + 1);
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

BOOL CWinApp::GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    *ppData = nullptr;
    *pBytes = 0;
    if (!m_pszRegistryKey) {
        // In an ini file the bytes are kept as hex text.
        CString strHex = GetProfileString(lpszSection, lpszEntry, nullptr);
        // Two hex digits make one byte, and an odd last digit is ignored. A missing or empty entry
        // gives no bytes and so FALSE.
        int nBytes = strHex.GetLength() / 2;
        if (nBytes == 0)
            return FALSE;
        *ppData = new BYTE[nBytes];
        for (int i = 0; i < nBytes; i++) {
            // Takes digits and letters of either case: 'A' is 0x41 and 'a' is 0x61, so the low
            // four bits give 1, and adding 9 makes 10. "7F" becomes 7 * 16 + 15 = 127.
            auto nibble = [](char ch) { return ch >= 'A' ? (ch & 0x0F) + 9 : ch - '0'; };
            (*ppData)[i] = (BYTE)((nibble(strHex[2 * i]) << 4) | nibble(strHex[2 * i + 1]));
        }
        *pBytes = (UINT)nBytes;
        return TRUE;
    }
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey)
        return FALSE;
    DWORD dwType = 0, dwSize = 0;
    BOOL bOk = FALSE;
    // An empty registry value still succeeds: the caller gets a one-byte array to delete and a
    // count of 0, unlike the ini branch, which returns FALSE for no bytes.
    if (::RegQueryValueExA(hKey, lpszEntry, nullptr, &dwType, nullptr, &dwSize) == ERROR_SUCCESS && dwType == REG_BINARY) {
        *ppData = new BYTE[dwSize ? dwSize : 1];
        if (::RegQueryValueExA(hKey, lpszEntry, nullptr, &dwType, *ppData, &dwSize) == ERROR_SUCCESS) {
            *pBytes = dwSize;
            bOk = TRUE;
        } else {
            delete[] *ppData;
            *ppData = nullptr;
        }
    }
    ::RegCloseKey(hKey);
    return bOk;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    if (!m_pszRegistryKey) {
        CString strHex;
        // Always two digits a byte, so 10 is written "0A"; GetProfileBinary relies on the fixed
        // width.
        for (UINT i = 0; i < nBytes; i++)
            strHex.AppendFormat("%02X", pData[i]);
        return WriteProfileString(lpszSection, lpszEntry, strHex);
    }
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey)
        return FALSE;
    LONG lResult = ::RegSetValueExA(hKey, lpszEntry, 0, REG_BINARY, pData, nBytes);
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

HCURSOR CWinApp::LoadCursor(LPCSTR lpszResourceName) const
{
    // The module is searched for the group resource because that is what a cursor's name or number
    // identifies; the single images have numbers of their own. LoadIcon does the same.
    return ::LoadCursorA(AfxFindResourceHandle(lpszResourceName, (LPCSTR)RT_GROUP_CURSOR), lpszResourceName);
}

HICON CWinApp::LoadIcon(LPCSTR lpszResourceName) const
{
    return ::LoadIconA(AfxFindResourceHandle(lpszResourceName, (LPCSTR)RT_GROUP_ICON), lpszResourceName);
}

namespace {

std::vector<void (*)()> g_termFunctions;

void RunTermFunctions()
{
    while (!g_termFunctions.empty()) {
        void (*pfnTerm)() = g_termFunctions.back();
        // Removed before the call, so a function that registers another one while it runs leaves
        // the list consistent, and the new one is run as well.
        g_termFunctions.pop_back();
        pfnTerm();
    }
}

}  // namespace

void AFXAPI AfxAtWinTerm(void (*pfnTerm)())
{
    if (pfnTerm != nullptr)
        g_termFunctions.push_back(pfnTerm);
}

// Returns the process exit code, -1 when start-up fails or an exception reaches this level. Once
// InitInstance has been entered, its failure, a normal end and a caught exception all arrive at
// the clean-up at the bottom.
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp) {
        AfxLog("[AfxWinMain] no application object");
        return -1;
    }
    if (!AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow) || !pApp->InitApplication())
        return -1;
    int nReturnCode = -1;
    try {
        if (!pApp->InitInstance()) {
            // InitInstance may have made the main window before it failed. It is destroyed while
            // the application still exists, and ExitInstance runs even though the loop never did.
            if (pApp->m_pMainWnd) {
                ::DestroyWindow(pApp->m_pMainWnd->GetSafeHwnd());
                pApp->m_pMainWnd = nullptr;
            }
            nReturnCode = pApp->ExitInstance();
        } else {
            nReturnCode = pApp->Run();
        }
    } catch (CException* e) {
        AfxLog("[exception]AfxWinMain: %s", e->GetRuntimeClass()->m_lpszClassName);
        e->Delete();
        nReturnCode = -1;
    } catch (...) {
        AfxLog("[exception]AfxWinMain");
        nReturnCode = -1;
    }
    AfxDeleteTempMaps();
    RunTermFunctions();
    return nReturnCode;
}
