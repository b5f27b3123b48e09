/*
 * Chooses skin package folders from the lines of a list file and asks for packages that are not
 * installed in the listed version. Init comes first, as it sets the names and paths the rest
 * builds on. ScanPackages and HandleNetSkinData walk the game's section the same way and parse
 * with ParseIniLine, then differ in the test: IsUsable or NeedsDownload. HandleNetSkinData leaves
 * the chosen folders alone, so ScanPackages has to run again for them to follow a new list.
 */
#include "SkinPackageMgr.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "GbkText.h"
#include "IniFile.h"
#include "LogFile.h"
#include "RegistryValues.h"
#include "RoomRecord.h"
#include "TextUtil.h"

namespace {

const char kShareKey[] = "Software\\Quillavent\\Game\\share";

// A usage period is read as far as the time-range parser takes it.
const size_t kPeriodSize = 128;

// Copies the field that ends at the next comma (at most nSize - 1 characters) and returns what
// follows the comma, or null when there is no comma.
const char* TakeField(const char* p, char* pszField, size_t nSize)
{
    // Two commas in a row give an empty field, which is accepted; only a missing comma is an
    // error.
    const char* pComma = strchr(p, ',');
    if (pComma == nullptr)
        return nullptr;
    GbkCopy(pszField, nSize, p, (size_t)(pComma - p));
    return pComma + 1;
}

}  // namespace

CSkinPackageMgr::CSkinPackageMgr()
    : m_szGameName(), m_szSkinIdentifier(), m_szSkinFolder(), m_szSkinListFile(), m_szFolderUse1(),
      m_szFolderUse12(), m_szFolderUse8(), m_szFolderUse2()
{
}

void CSkinPackageMgr::Trace(LPCSTR, ...) const
{
}

int CSkinPackageMgr::Init(LPCSTR pszGameName, LPCSTR pszSkinIdentifier)
{
    // A filled game name is the mark that Init has succeeded, so it is written only after both
    // arguments have passed.
    if (m_szGameName[0] != '\0') {
        Trace("已经调用过Init()函数了");
        return 0;
    }
    if (pszGameName == nullptr || *pszGameName == '\0' || pszSkinIdentifier == nullptr || *pszSkinIdentifier == '\0') {
        Trace("调用Init，无效的参数（pcszGameName=%s，pcszSkinIdentify=%s）", pszGameName, pszSkinIdentifier);
        return 0;
    }
    GbkCopy(m_szGameName, sizeof(m_szGameName), pszGameName);
    GbkCopy(m_szSkinIdentifier, sizeof(m_szSkinIdentifier), pszSkinIdentifier);
    CString strShared = RegReadUserString(kShareKey, "Path", nullptr);
    GbkCopy(m_szSkinFolder, sizeof(m_szSkinFolder), strShared + "\\skin");
    GbkCopy(m_szSkinListFile, sizeof(m_szSkinListFile), CString(m_szSkinFolder) + "\\GameClientSkin.ini");
    return 1;
}

int CSkinPackageMgr::ParseIniLine(LPCSTR pszLine, SkinRecord& record)
{
    const char* p = pszLine != nullptr ? pszLine : "";
    char szField[32] = {};
    static const char* const kMissing[6] = {
        "ParseIniLine(%s),缺少皮肤标志名", "ParseIniLine(%s),缺少皮肤标示名", "ParseIniLine(%s),缺少皮肤ID",
        "ParseIniLine(%s),缺少使用时间段", "ParseIniLine(%s),缺少皮肤包名称", "ParseIniLine(%s),缺少皮肤包版本",
    };
    char szPeriod[kPeriodSize] = {};
    char* const pTargets[6] = {szField, record.szIdentifier, record.szSkinId, szPeriod, record.szPackageName,
                               record.szPackageVersion};
    // Six fields end at a comma; the seventh, the use bits, is what is left over. A line that
    // fails midway leaves the record partly filled, so it counts only when 1 is returned.
    for (int i = 0; i < 6; ++i) {
        const char* pField = p;
        p = TakeField(p, pTargets[i], i == 3 ? sizeof(szPeriod) : 32);
        if (p == nullptr) {
            Trace(kMissing[i], pszLine);
            return 0;
        }
        if (i == 0)
            record.nFlag = atoi(szField);
        // A cut period would change when the package is in use: such a line is refused.
        if (i == 3 && (size_t)(p - 1 - pField) >= sizeof(szPeriod)) {
            theLog.WriteLine("[ParseIniLine] usage period of %d bytes is longer than %d: line refused",
                             (int)(p - 1 - pField), (int)sizeof(szPeriod) - 1);
            return 0;
        }
    }
    // 11 is 1 + 2 + 8: a 15 becomes 11 and a 4 becomes 0. A line with 0 still parses but sets no
    // folder.
    record.nUseBits = atoi(p) & 11;
    // The line itself is comma-separated, so a period's list separator is written '&'.
    for (char* pc = szPeriod; *pc != '\0'; ++pc) {
        if (*pc == '&')
            *pc = ',';
    }
    record.period.Add(szPeriod, 0, TRUE);
    return 1;
}

void CSkinPackageMgr::GetPackageFolder(const SkinRecord& record, LPSTR pszOut, int nSize) const
{
    snprintf(pszOut, nSize, "%s\\%s\\%s", m_szSkinFolder, m_szGameName, record.szSkinId);
}

void CSkinPackageMgr::GetInstalledVersion(const SkinRecord& record, LPSTR pszOut, int nSize) const
{
    // The parts can take 259 + 31 + 31 characters and 14 for separators and file name: 335 in all,
    // more than MAX_PATH.
    char szFile[MAX_PATH * 2];
    snprintf(szFile, sizeof(szFile), "%s\\%s\\%s\\version.ini", m_szSkinFolder, m_szGameName, record.szSkinId);
    char szVersion[32] = {};
    ::GetPrivateProfileStringA("Version", "Version", "", szVersion, sizeof(szVersion), szFile);
    GbkCopy(pszOut, nSize, szVersion);
}

BOOL CSkinPackageMgr::IsUsable(const SkinRecord& record) const
{
    if (record.nFlag == 0 || lstrcmpiA(record.szIdentifier, m_szSkinIdentifier) != 0)
        return FALSE;
    int nValue = 0;
    if (!record.period.Find(nullptr, &nValue))
        return FALSE;
    char szVersion[32];
    // A package that is not there yet reads as an empty version and so does not match a listed
    // number.
    GetInstalledVersion(record, szVersion, sizeof(szVersion));
    return lstrcmpiA(szVersion, record.szPackageVersion) == 0;
}

BOOL CSkinPackageMgr::NeedsDownload(const SkinRecord& record) const
{
    // Unlike IsUsable this asks AllExpired, not Find, so a line that is not in use at the moment
    // can still have its package fetched. Below, any difference in version counts, not just a
    // newer one.
    if (record.nFlag == 0 || lstrcmpiA(record.szIdentifier, m_szSkinIdentifier) != 0 || record.period.AllExpired())
        return FALSE;
    char szVersion[32];
    GetInstalledVersion(record, szVersion, sizeof(szVersion));
    return lstrcmpiA(szVersion, record.szPackageVersion) != 0;
}

int CSkinPackageMgr::ScanPackages()
{
    if (m_szGameName[0] == '\0') {
        Trace("请先调用Init()设置游戏的信息！");
        return 0;
    }
    char szGameFolder[MAX_PATH] = {};
    RegReadGameValue(m_szGameName, "Path", szGameFolder, sizeof(szGameFolder), nullptr);
    // All four start as the game's own folder, so a use without a package keeps it, also when the
    // list cannot be read.
    for (char* pszFolder : {m_szFolderUse1, m_szFolderUse12, m_szFolderUse8, m_szFolderUse2})
        GbkCopy(pszFolder, MAX_PATH, szGameFolder);

    CIniFile list;
    if (!list.LoadFile(m_szSkinListFile, FALSE, nullptr, FALSE))
        return 0;
    char szKeys[1024] = {};
    if (list.GetSectionKeys(m_szGameName, szKeys, sizeof(szKeys)) <= 0)
        return 0;

    int nSet = 0;
    // The keys lie one after another, each ended by NUL, and an empty one ends the list.
    for (const char* pszKey = szKeys; *pszKey != '\0'; pszKey += strlen(pszKey) + 1) {
        char szLine[1024] = {};
        list.GetString(m_szGameName, pszKey, "", szLine, sizeof(szLine));
        // Made anew for each line, as ParseIniLine adds to a period list that has to be empty.
        SkinRecord record;
        if (szLine[0] == '\0' || !ParseIniLine(szLine, record) || !IsUsable(record))
            continue;
        char szFolder[MAX_PATH];
        GetPackageFolder(record, szFolder, sizeof(szFolder));
        // One line may set several folders: 2 sets m_szFolderUse12 and m_szFolderUse2; 9 sets
        // m_szFolderUse1, m_szFolderUse12 and m_szFolderUse8. A later usable line overwrites an
        // earlier one.
        if (record.nUseBits & 1)
            GbkCopy(m_szFolderUse1, MAX_PATH, szFolder);
        if (record.nUseBits & 3)
            GbkCopy(m_szFolderUse12, MAX_PATH, szFolder);
        if (record.nUseBits & 8)
            GbkCopy(m_szFolderUse8, MAX_PATH, szFolder);
        if (record.nUseBits & 2)
            GbkCopy(m_szFolderUse2, MAX_PATH, szFolder);
        if (record.nUseBits != 0)
            nSet = 1;
    }
    return nSet;
}

void CSkinPackageMgr::HandleNetSkinData(LPCSTR pszSection)
{
    if (m_szGameName[0] == '\0' || pszSection == nullptr)
        return;
    ::WritePrivateProfileSectionA(m_szGameName, pszSection, m_szSkinListFile);
    // The list is read back from the file, so the new section has to be written before this load.
    CIniFile list;
    if (!list.LoadFile(m_szSkinListFile, FALSE, nullptr, FALSE)) {
        Trace("调用HandleNetSkinData，打开配置文件（%s）失败！", m_szSkinListFile);
        return;
    }
    char szKeys[1024] = {};
    if (list.GetSectionKeys(m_szGameName, szKeys, sizeof(szKeys)) <= 0)
        return;
    for (const char* pszKey = szKeys; *pszKey != '\0'; pszKey += strlen(pszKey) + 1) {
        char szLine[1024] = {};
        list.GetString(m_szGameName, pszKey, "", szLine, sizeof(szLine));
        SkinRecord record;
        if (szLine[0] == '\0' || !ParseIniLine(szLine, record) || !NeedsDownload(record))
            continue;
        SendRoomNotice(record.szPackageName, (int32_t)ParseDottedQuad(record.szPackageVersion), 0);
    }
}
