// Where an installed component (an ActiveX control of the platform, or the program itself) lies and
// which file version it has, so that a control shell calls a method only when the installed control
// is new enough for it.
#pragma once

#include <windows.h>

class CComponentInfo
{
public:
    CComponentInfo();
    ~CComponentInfo();

    CComponentInfo(const CComponentInfo&) = delete;
    CComponentInfo& operator=(const CComponentInfo&) = delete;

    // Reads the version of the file (null or empty: the program itself). FALSE when the file has no
    // version resource or memory is short; the fields are then clear.
    BOOL Load(LPCSTR pszPath);
    // Loads "<folder>\<file>" where the folder is the "path" of the game's registry key (null or
    // empty game: "Share"). FALSE when the value is missing.
    BOOL LoadFromFolder(LPCSTR pszFileName, LPCSTR pszGameName);
    void FreeVersionInfo();

    // The string value of the version block; 0xFFFF for language or code page takes both from the
    // block's first translation. Null when there is no block or no such value.
    LPCSTR GetStringValue(LPCSTR pszName, WORD wLanguage, WORD wCodePage) const;

    // Compared part by part from the major number on.
    BOOL IsAtLeast(LPCSTR pszVersion) const;
    BOOL IsEqual(LPCSTR pszVersion) const;

    // A version text (dots, else commas; at most 63 characters) into four numbers; missing parts 0.
    static void ParseVersion(LPCSTR pszVersion, WORD wVersion[4]);

    char m_szPath[MAX_PATH];
    BYTE* m_pVersionBlock;
    WORD m_wVersion[4];     // major, minor, build, revision
    char m_szVersion[64];   // "%d.%d.%d.%d"
};
