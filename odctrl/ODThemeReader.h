// The one theme source of the owner-draw library: an ini file with a resource library (mode 1) or a
// package that holds "QVTheme.ini" and the theme's images, cursors and dialog templates (mode 0).
#pragma once

#include <windows.h>

#include "IniFile.h"
#include "PackStore.h"

class CODThemeReader
{
public:
    CODThemeReader();
    virtual ~CODThemeReader();

    CODThemeReader(const CODThemeReader&) = delete;
    CODThemeReader& operator=(const CODThemeReader&) = delete;

    // Closes what was loaded and loads the theme at the path. 1 or 0 (a message box tells the user
    // what is missing).
    int Load(LPCSTR pszPath, int nMode);
    void Close();

    // Mode 0: the key names a package entry; mode 1: an image id (-1 none) of the resource library. A
    // bitmap the caller owns, or none.
    HBITMAP LoadImageByKey(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszType);
    // Mode 0: the picture of a package entry; none in mode 1.
    HBITMAP LoadPackageImage(LPCSTR pszEntry);
    // The bytes of a package entry in a block from malloc (mode 0 only). 1 or 0.
    int ReadPackageEntry(LPCSTR pszEntry, BYTE** ppData, int* pnSize);

    int GetString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault, LPSTR pszBuffer, int nSize);
    int GetInt(LPCSTR pszSection, LPCSTR pszKey, int nDefault);
    int GetSectionNames(LPSTR pszBuffer, int nSize);
    int GetSectionKeys(LPCSTR pszSection, LPSTR pszBuffer, int nSize);

    int GetMode() const { return m_nMode; }
    HINSTANCE GetResourceModule() const { return m_hResModule; }

private:
    CPackStore m_package;
    CIniFile m_ini;
    int m_nMode;
    HINSTANCE m_hResModule;
};

// The library's one reader.
extern CODThemeReader theThemeReader;
