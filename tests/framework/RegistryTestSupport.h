// Registry set-up shared by the registry, folder and path-macro tests: a game key of each test's own,
// and the shared key's "Path" pointed at a scratch folder for the test and restored afterwards (the
// binaries that change it hold the ctest lock "quon_share_key", so they never run side by side).
#pragma once

#include <windows.h>

#include <string>

namespace fwtest {

const char kShareKey[] = "Software\\Quillavent\\Game\\Share";

inline std::string GameKey(const char* pszGame)
{
    return std::string("Software\\Quillavent\\Game\\") + pszGame;
}

inline void DeleteKey(const std::string& key)
{
    RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
}

inline bool SetRaw(const std::string& key, const char* pszName, DWORD dwType, const void* pData, DWORD dwSize)
{
    HKEY hKey = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = RegSetValueExA(hKey, pszName, 0, dwType, (const BYTE*)pData, dwSize) == ERROR_SUCCESS;
    RegCloseKey(hKey);
    return ok;
}

inline bool SetText(const std::string& key, const char* pszName, const std::string& text)
{
    return SetRaw(key, pszName, REG_SZ, text.c_str(), (DWORD)text.size() + 1);
}

inline void DeleteValue(const std::string& key, const char* pszName)
{
    RegDeleteKeyValueA(HKEY_CURRENT_USER, key.c_str(), pszName);
}

// Points the shared key's "Path" at a folder (or removes it for an empty text) for one scope.
class SharedFolderScope
{
public:
    explicit SharedFolderScope(const std::string& folder)
    {
        char sz[1024] = {};
        DWORD dwSize = sizeof(sz);
        m_bHad = RegGetValueA(HKEY_CURRENT_USER, kShareKey, "Path", RRF_RT_REG_SZ, nullptr, sz, &dwSize) == ERROR_SUCCESS;
        m_old = sz;
        if (folder.empty())
            DeleteValue(kShareKey, "Path");
        else
            SetText(kShareKey, "Path", folder);
    }
    ~SharedFolderScope()
    {
        if (m_bHad)
            SetText(kShareKey, "Path", m_old);
        else
            DeleteValue(kShareKey, "Path");
    }

private:
    bool m_bHad = false;
    std::string m_old;
};

}  // namespace fwtest
