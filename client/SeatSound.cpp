// The game's sound files. See SeatSound.h.
#include "SeatSound.h"

#include <cstring>
#include <vector>

#include "LogFile.h"
#include "QVPub.h"
#include "SplitList.h"

namespace {

// Counted after empty entries are dropped; further names in the list are never chosen.
const int kMaxSoundFiles = 6;

}  // namespace

bool MayPlaySeatSound(int nSound, bool bBlockKnown, bool bHaveSound, bool bForeground, bool bConnected, bool bReplay)
{
    if (!bBlockKnown || !bHaveSound)
        return false;
    // The top bit is no part of the sound's number: 0x80000002 is judged as 2.
    int n = nSound & 0x7FFFFFFF;
    bool bBackgroundSound = n == 2 || (n >= 16 && n <= 18);
    if (!bForeground && !bBackgroundSound)
        return false;
    return bConnected || bReplay;
}

bool IsMp3Name(LPCSTR pszName)
{
    size_t nLen = strlen(pszName);
    // The length test keeps the pointer from starting before the text; no dot is required, so a
    // bare "mp3" passes too.
    return nLen >= 3 && lstrcmpiA(pszName + nLen - 3, "mp3") == 0;
}

CString FindSeatSoundFile(LPCSTR pszProgramFolder, int nSound, int nSeat, CRandom& random)
{
    CString strIni;
    strIni.Format("%s\\sound.ini", pszProgramFolder);
    CString strKey;
    strKey.Format("%d", nSound & 0x7FFFFFFF);
    char szValue[1024] = {};
    GetPrivateProfileStringA("Sound", strKey, "", szValue, sizeof(szValue), strIni);
    // A missing ini file, a missing key and an empty value all end here, since the default is
    // empty.
    if (szValue[0] == '\0') {
        theLog.WriteLine("PlaySound:file(%s),section(%s),key(%s),no info", (LPCSTR)strIni, "Sound", (LPCSTR)strKey);
        return CString();
    }
    std::vector<CString> names = SplitNames(szValue, kMaxSoundFiles);
    // A value of only commas and blanks passes the test above but yields no names.
    if (names.empty()) {
        theLog.WriteLine("PlaySound:file(%s),section(%s),key(%s),no info", (LPCSTR)strIni, "Sound", (LPCSTR)strKey);
        return CString();
    }
    // A single name takes no number from the caller's generator.
    const CString& strName = names.size() >= 2 ? names[random.NextBelow(static_cast<int>(names.size()))] : names[0];
    CString strPath;
    strPath.Format("%s\\sound\\%s", pszProgramFolder, (LPCSTR)strName);
    if (GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES) {
        theLog.WriteLine("PlaySound(%d,%d):no sound file(%s)", nSound, nSeat, (LPCSTR)strPath);
        return CString();
    }
    return strPath;
}

void PlaySoundFile(LPCSTR pszPath)
{
    if (IsMp3Name(pszPath))
        thePub.PlayMp3File(pszPath);
    else
        thePub.DSPlaySoundFile(pszPath);
}
