/*
 * Looks up texts by section and key; both getters go through ReadLangValue, which finds the file
 * afresh on every call and caches nothing.
 */
#include "LangStrings.h"

#include <stdio.h>

#include "GameFolder.h"

namespace {

// The shared folder's LangRsc.ini; the lobby's name gives the shared folder.
CString ReadLangValue(LPCSTR pszSection, LPCSTR pszKey)
{
    char szFile[MAX_PATH] = {};
    if (!GetGameFolder("qvworld", "LangRsc.ini", szFile, sizeof(szFile)))
        return CString();
    char szValue[256] = {};
    ::GetPrivateProfileStringA(pszSection, pszKey, "", szValue, sizeof(szValue), szFile);
    return szValue;
}

}  // namespace

CString GetLangURL(LPCSTR pszKey)
{
    return ReadLangValue("URL", pszKey);
}

CString GetLangString(int nNumber)
{
    // Sixteen bytes hold any 32-bit int: -2147483648 needs 11 characters plus the terminator.
    char szKey[16];
    snprintf(szKey, sizeof(szKey), "%d", nNumber);
    return ReadLangValue("String", szKey);
}
