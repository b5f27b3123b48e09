/*
 * Reads and writes values under HKEY_CURRENT_USER. The reading functions build a key path in a
 * local buffer, or take it whole from the caller, and all end in ReadUserValue, which opens the
 * key, reads one value and closes the key again; RegReadUserString gets there through
 * RegReadUserText. RegWriteGameString opens its own key. No key handle outlives a call, so the
 * functions can be called in any order. A missing key or value gives FALSE or the default without
 * a log line; other registry errors are logged.
 */
#include "RegistryValues.h"

#include <stdio.h>
#include <string.h>

#include "LogFile.h"

static const char kGameKeyFormat[] = "Software\\Quillavent\\Game\\%s";
const char kShareGameName[] = "Share";

static const char kMakerKey[] = "Software\\Quillavent\\";
static const int kKeyPathSize = 512;

static bool IsTextType(DWORD dwType)
{
    return dwType == REG_SZ || dwType == REG_EXPAND_SZ || dwType == REG_MULTI_SZ;
}

// Opens HKEY_CURRENT_USER\pszKeyPath for reading and reads one value into the zero-filled buffer.
static BOOL ReadUserValue(LPCSTR pszCaller, LPCSTR pszKeyPath, LPCSTR pszValueName, LPVOID pBuffer, DWORD dwSize,
                          LPDWORD pdwType)
{
    if (pBuffer == nullptr || dwSize == 0)
        return FALSE;
    // The zero fill also terminates a text stored without its zero, as long as it is shorter than
    // the buffer.
    memset(pBuffer, 0, dwSize);
    HKEY hKey = nullptr;
    LONG lResult = RegOpenKeyExA(HKEY_CURRENT_USER, pszKeyPath, 0, KEY_QUERY_VALUE, &hKey);
    if (lResult != ERROR_SUCCESS) {
        if (lResult != ERROR_FILE_NOT_FOUND)
            theLog.WriteLine("[%s] open \"%s\" failed (%ld)", pszCaller, pszKeyPath, (long)lResult);
        return FALSE;
    }
    DWORD dwType = REG_NONE;
    // In: the room in the buffer; out: the bytes stored. A value larger than the room makes the
    // query fail and takes the error branch below.
    DWORD dwRead = dwSize;
    lResult = RegQueryValueExA(hKey, pszValueName, nullptr, &dwType, (LPBYTE)pBuffer, &dwRead);
    RegCloseKey(hKey);
    if (lResult != ERROR_SUCCESS) {
        if (lResult != ERROR_FILE_NOT_FOUND)
            theLog.WriteLine("[%s] read \"%s\" of \"%s\" failed (%ld)", pszCaller, pszValueName ? pszValueName : "",
                             pszKeyPath, (long)lResult);
        // A failed query can leave part of the value behind, so the buffer is cleared again.
        memset(pBuffer, 0, dwSize);
        return FALSE;
    }
    // A text that fills the whole buffer without its terminator would be read past its end.
    if (IsTextType(dwType) && dwRead == dwSize && ((const char*)pBuffer)[dwSize - 1] != '\0') {
        // With dwSize 4, "abcd" stored without its zero gives dwRead 4 and a last byte 'd', and is
        // refused; "abc" with its zero also gives 4 but passes.
        theLog.WriteLine("[%s] \"%s\" of \"%s\" does not fit %lu bytes", pszCaller, pszValueName ? pszValueName : "",
                         pszKeyPath, (unsigned long)dwSize);
        memset(pBuffer, 0, dwSize);
        return FALSE;
    }
    if (pdwType != nullptr)
        *pdwType = dwType;
    return TRUE;
}

static BOOL FormatGameKey(LPCSTR pszCaller, LPCSTR pszGame, char (&szKey)[kKeyPathSize])
{
    if (pszGame == nullptr || pszGame[0] == '\0') {
        theLog.WriteLine("[%s] no game name", pszCaller);
        return FALSE;
    }
    // snprintf returns the length it needed, so 512 or more means the path was cut, and a cut path
    // would name another key.
    int n = snprintf(szKey, sizeof(szKey), kGameKeyFormat, pszGame);
    if (n < 0 || n >= (int)sizeof(szKey)) {
        theLog.WriteLine("[%s] game name too long", pszCaller);
        return FALSE;
    }
    return TRUE;
}

BOOL RegReadGameValue(LPCSTR pszGame, LPCSTR pszValueName, LPVOID pBuffer, DWORD dwSize, LPDWORD pdwType)
{
    // Cleared here as well, because a refused game name returns before ReadUserValue gets to clear
    // the buffer.
    if (pBuffer != nullptr && dwSize > 0)
        memset(pBuffer, 0, dwSize);
    char szKey[kKeyPathSize];
    if (!FormatGameKey("RegReadGameValue", pszGame, szKey))
        return FALSE;
    return ReadUserValue("RegReadGameValue", szKey, pszValueName, pBuffer, dwSize, pdwType);
}

BOOL RegWriteGameString(LPCSTR pszGame, LPCSTR pszValueName, LPCSTR pszText)
{
    char szKey[kKeyPathSize];
    if (!FormatGameKey("RegWriteGameString", pszGame, szKey))
        return FALSE;
    // A null text is written as an empty string; the value is not deleted.
    if (pszText == nullptr)
        pszText = "";
    HKEY hKey = nullptr;
    LONG lResult = RegCreateKeyExA(HKEY_CURRENT_USER, szKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                   nullptr, &hKey, nullptr);
    if (lResult != ERROR_SUCCESS) {
        theLog.WriteLine("[RegWriteGameString] create \"%s\" failed (%ld)", szKey, (long)lResult);
        return FALSE;
    }
    // The terminating zero is stored and counted: "C:\Game" has 7 characters and is written as 8
    // bytes.
    lResult = RegSetValueExA(hKey, pszValueName, 0, REG_SZ, (const BYTE*)pszText, (DWORD)strlen(pszText) + 1);
    RegCloseKey(hKey);
    if (lResult != ERROR_SUCCESS) {
        theLog.WriteLine("[RegWriteGameString] write \"%s\" of \"%s\" failed (%ld)", pszValueName ? pszValueName : "",
                         szKey, (long)lResult);
        return FALSE;
    }
    return TRUE;
}

BOOL RegReadMakerValue(LPCSTR pszSubKey, LPCSTR pszValueName, LPVOID pBuffer, DWORD dwSize)
{
    if (pBuffer != nullptr && dwSize > 0)
        memset(pBuffer, 0, dwSize);
    char szKey[kKeyPathSize];
    int n = snprintf(szKey, sizeof(szKey), "%s%s", kMakerKey, pszSubKey ? pszSubKey : "");
    if (n < 0 || n >= (int)sizeof(szKey)) {
        theLog.WriteLine("[RegReadMakerValue] sub-key too long");
        return FALSE;
    }
    return ReadUserValue("RegReadMakerValue", szKey, pszValueName, pBuffer, dwSize, nullptr);
}

BOOL RegReadUserText(LPCSTR pszKeyPath, LPCSTR pszValueName, LPSTR pszOut, int nOutSize)
{
    if (pszOut == nullptr || nOutSize <= 0)
        return FALSE;
    // Emptied before anything can fail, so each later FALSE leaves an empty text.
    pszOut[0] = '\0';
    if (pszKeyPath == nullptr)
        return FALSE;
    char szValue[1024];
    DWORD dwType = REG_NONE;
    if (!ReadUserValue("RegReadUserText", pszKeyPath, pszValueName, szValue, sizeof(szValue), &dwType))
        return FALSE;
    // Narrower than IsTextType: a REG_MULTI_SZ list is refused. A REG_EXPAND_SZ text is returned
    // with its %names% unexpanded.
    if (dwType != REG_SZ && dwType != REG_EXPAND_SZ)
        return FALSE;
    // One byte is kept for the zero: an nOutSize of 8 takes at most 7 characters. The strcpy below
    // relies on this test.
    if ((int)strlen(szValue) >= nOutSize) {
        theLog.WriteLine("[RegReadUserText] \"%s\" of \"%s\" does not fit %d bytes", pszValueName ? pszValueName : "",
                         pszKeyPath, nOutSize);
        return FALSE;
    }
    strcpy(pszOut, szValue);
    return TRUE;
}

CString RegReadUserString(LPCSTR pszKeyPath, LPCSTR pszValueName, LPCSTR pszDefault)
{
    char szValue[1024];
    // This buffer is as large as the one inside RegReadUserText, so the fit test there cannot
    // refuse a text that was read.
    if (!RegReadUserText(pszKeyPath, pszValueName, szValue, sizeof(szValue)))
        return CString(pszDefault);
    return CString(szValue);
}
