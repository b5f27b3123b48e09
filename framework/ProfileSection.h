// CProfileSection: one section of the application's profile read value after value with its key
// opened once, where each CWinApp::GetProfileInt opens the application's key and the section's key
// again. Each value reads as GetProfileInt gives it (an ini profile is read through the application).
#pragma once

#include <afxwin.h>

class CProfileSection
{
public:
    CProfileSection(CWinApp* pApp, LPCSTR pszSection);
    ~CProfileSection();
    CProfileSection(const CProfileSection&) = delete;
    CProfileSection& operator=(const CProfileSection&) = delete;

    // The entry's DWORD value; nDefault when it is missing, of another type or size, or the
    // section's key cannot be opened.
    UINT GetInt(LPCSTR pszEntry, int nDefault);

private:
    CWinApp* m_pApp;
    CString m_strSection;
    HKEY m_hKey;
    BOOL m_bRegistry;
};
