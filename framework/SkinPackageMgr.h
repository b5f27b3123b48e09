// CSkinPackageMgr: which installed skin package the game uses for each of three uses, and which
// packages the lobby should fetch when the game server lists those that apply to the player. The
// packages lie in "<shared folder>\skin\<game>\<skin ID>" and are listed in the skin folder's
// "GameClientSkin.ini", one section per game, one line per key.
#pragma once

#include <windows.h>

#include "TimeRangeList.h"

// One line of the list: "flag,identifier,ID,period,package name,package version,use bits".
struct SkinRecord
{
    SkinRecord() : nFlag(0), szIdentifier(), szSkinId(), szPackageName(), szPackageVersion(), nUseBits(0) {}

    int nFlag;                   // 0 switches the line off
    char szIdentifier[32];
    char szSkinId[32];           // names the package's folder
    CTimeRangeList period;       // the usage period (range '-', list '&')
    char szPackageName[32];
    char szPackageVersion[32];
    int nUseBits;                // bits 1, 2 and 8 only
};

class CSkinPackageMgr
{
public:
    CSkinPackageMgr();

    // 1 when both names are given and the manager was not initialised yet; else 0.
    int Init(LPCSTR pszGameName, LPCSTR pszSkinIdentifier);
    // Sets the folders from the usable lines; 1 when any folder was set from a package.
    int ScanPackages();
    // Replaces the game's section of the list with the server's (key=value texts separated by NUL,
    // ended by an empty one) and asks the lobby for each package to download.
    void HandleNetSkinData(LPCSTR pszSection);

    // Parses a line into a fresh record (its period list empty). 1 when all seven fields were found;
    // 0 also for a usage period longer than the time-range parser reads (127 bytes).
    int ParseIniLine(LPCSTR pszLine, SkinRecord& record);
    // The line may be used now.
    BOOL IsUsable(const SkinRecord& record) const;
    // The lobby should fetch the line's package.
    BOOL NeedsDownload(const SkinRecord& record) const;

    // "<skin folder>\<game>\<skin ID>".
    void GetPackageFolder(const SkinRecord& record, LPSTR pszOut, int nSize) const;
    // The "Version" of the package's version.ini; empty when missing.
    void GetInstalledVersion(const SkinRecord& record, LPSTR pszOut, int nSize) const;

    // The folder that the theme is taken from (use bit 2).
    LPCSTR GetThemePackageFolder() const { return m_szFolderUse2; }

    char m_szGameName[32];
    char m_szSkinIdentifier[32];
    char m_szSkinFolder[MAX_PATH];
    char m_szSkinListFile[MAX_PATH];
    char m_szFolderUse1[MAX_PATH];
    char m_szFolderUse12[MAX_PATH];
    char m_szFolderUse8[MAX_PATH];
    char m_szFolderUse2[MAX_PATH];

private:
    // Does nothing: diagnostic texts of the manager go nowhere.
    void Trace(LPCSTR pszFormat, ...) const;
};
