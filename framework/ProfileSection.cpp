/*
 * Opens the section's registry key in the constructor, reads integers through it and closes it in
 * the destructor. Without a registry profile GetInt asks the application, and without an
 * application it returns the default.
 */
#include "ProfileSection.h"

CProfileSection::CProfileSection(CWinApp* pApp, LPCSTR pszSection)
    : m_pApp(pApp), m_strSection(pszSection), m_hKey(nullptr), m_bRegistry(FALSE)
{
    m_bRegistry = m_pApp != nullptr && m_pApp->m_pszRegistryKey != nullptr;
    if (m_bRegistry)
        m_hKey = m_pApp->GetSectionKey(pszSection);
}

CProfileSection::~CProfileSection()
{
    if (m_hKey != nullptr)
        ::RegCloseKey(m_hKey);
}

UINT CProfileSection::GetInt(LPCSTR pszEntry, int nDefault)
{
    if (m_pApp == nullptr)
        return (UINT)nDefault;
    if (!m_bRegistry)
        return m_pApp->GetProfileInt(m_strSection, pszEntry, nDefault);
    if (m_hKey == nullptr)
        return (UINT)nDefault;
    return CWinApp::GetKeyInt(m_hKey, pszEntry, nDefault);
}
