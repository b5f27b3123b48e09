/*
 * Reads the proxy settings from the current user's registry and finds port overrides in an ini
 * file. ReadSocksProxySettings and ReadHttpPathSettings read the same Proxy subkey, where
 * SocksVersion tells which way is chosen. GetP80Port finds the ini through FindSharedLangRsc and
 * looks the port up with ReadP80Port. Both registry paths are process-wide, so
 * SetProxySettingsKeys must run before the readers it is meant for. A settings struct counts only
 * when its reader returned TRUE.
 */
#include "SocketIo.h"  // WinSock first

#include "FileUtil.h"
#include "LogFile.h"
#include "ProxySettings.h"

#include <stdio.h>
#include <string.h>

namespace {

char g_szShareKey[256] = "Software\\Quillavent\\Game\\Share";
char g_szInternetKey[256] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// A registry key of the current user, closed when it goes out of scope.
class CUserKey
{
public:
    // A key that cannot be opened stays null and then acts like a key without values, since both
    // read methods test it.
    explicit CUserKey(LPCSTR pszPath) : m_hKey(nullptr)
    {
        if (RegOpenKeyExA(HKEY_CURRENT_USER, pszPath, 0, KEY_READ, &m_hKey) != ERROR_SUCCESS)
            m_hKey = nullptr;
    }
    ~CUserKey()
    {
        if (m_hKey)
            RegCloseKey(m_hKey);
    }
    CUserKey(const CUserKey&) = delete;
    CUserKey& operator=(const CUserKey&) = delete;

    BOOL IsOpen() const { return m_hKey != nullptr; }

    BOOL ReadDword(LPCSTR pszName, DWORD& dwValue) const
    {
        // dwValue is written only on success, so a default the caller put there survives a missing
        // value or one of another type.
        DWORD dwRead = 0, dwType = 0, dwSize = sizeof(dwRead);
        if (!m_hKey ||
            RegQueryValueExA(m_hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwRead), &dwSize) !=
                ERROR_SUCCESS ||
            dwType != REG_DWORD)
            return FALSE;
        dwValue = dwRead;
        return TRUE;
    }

    // A text of at most nSize bytes with its NUL (a longer value does not read).
    BOOL ReadText(LPCSTR pszName, char* pszBuffer, DWORD nSize) const
    {
        // Registry text may be stored without its NUL. The zero fill ends a shorter value and the
        // forced last byte ends one that fills the buffer; clearing again on failure removes the
        // bytes of a value of the wrong type. nSize must be at least 1.
        memset(pszBuffer, 0, nSize);
        DWORD dwType = 0, dwSize = nSize;
        if (!m_hKey ||
            RegQueryValueExA(m_hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(pszBuffer), &dwSize) !=
                ERROR_SUCCESS ||
            (dwType != REG_SZ && dwType != REG_EXPAND_SZ)) {
            memset(pszBuffer, 0, nSize);
            return FALSE;
        }
        pszBuffer[nSize - 1] = '\0';
        return TRUE;
    }

private:
    HKEY m_hKey;
};

std::string ProxyKeyPath()
{
    return std::string(g_szShareKey) + "\\Proxy";
}

// "<folder>\Share\LangRsc.ini" into pszIni when it fits and exists.
BOOL TryShareIni(const std::string& strFolder, LPSTR pszIni, DWORD dwSize)
{
    std::string strIni = strFolder + "\\Share\\LangRsc.ini";
    if (strIni.size() >= dwSize || !FileExists(strIni.c_str()))
        return FALSE;
    lstrcpynA(pszIni, strIni.c_str(), (int)dwSize);
    return TRUE;
}

}  // namespace

void SetProxySettingsKeys(LPCSTR pszShareKey, LPCSTR pszInternetKey)
{
    if (pszShareKey)
        lstrcpynA(g_szShareKey, pszShareKey, sizeof(g_szShareKey));
    if (pszInternetKey)
        lstrcpynA(g_szInternetKey, pszInternetKey, sizeof(g_szInternetKey));
}

BOOL ReadSocksProxySettings(SocksProxySettings& settings)
{
    settings = {};
    CUserKey key(ProxyKeyPath().c_str());
    if (!key.IsOpen())
        return FALSE;
    DWORD dwEnable = 0, dwPort = 0, dwVersion = 0;
    BOOL bRead = key.ReadDword("ProxyEnable", dwEnable);
    // The call stands before && so that it cannot be skipped: the value is read even after an
    // earlier one failed.
    bRead = key.ReadText("SocksServer", settings.szServer, sizeof(settings.szServer)) && bRead;
    bRead = key.ReadDword("SocksPort", dwPort) && bRead;
    bRead = key.ReadDword("SocksVersion", dwVersion) && bRead;
    key.ReadText("UserName", settings.szUserName, sizeof(settings.szUserName));
    key.ReadText("Password", settings.szPassword, sizeof(settings.szPassword));
    // Any nonzero enable value will do here, while ReadHttpPathSettings wants exactly 1.
    // PROXY_HTTP_PATH passes as well, so a caller must look at dwVersion before it picks a
    // handshake.
    if (!bRead || dwEnable == 0 || settings.szServer[0] == '\0' || dwPort == 0 || dwPort > 65535 ||
        (dwVersion != SOCKS_VERSION_4 && dwVersion != SOCKS_VERSION_5 && dwVersion != PROXY_HTTP_PATH)) {
        settings = {};
        return FALSE;
    }
    settings.bEnabled = TRUE;
    settings.nPort = dwPort;
    settings.dwVersion = dwVersion;
    return TRUE;
}

BOOL ReadHttpPathSettings(HttpPathSettings& settings)
{
    settings = HttpPathSettings();
    CUserKey key(ProxyKeyPath().c_str());
    DWORD dwEnable = 0, dwVersion = 0;
    // Not logged, as this only means that the HTTP way is not chosen; an unopened key ends here
    // too.
    if (!key.ReadDword("ProxyEnable", dwEnable) || dwEnable != 1 || !key.ReadDword("SocksVersion", dwVersion) ||
        dwVersion != PROXY_HTTP_PATH)
        return FALSE;

    char szText[100];
    DWORD dwPort = 0;
    if (!key.ReadText("TransServer", szText, sizeof(szText)) || !szText[0] ||
        !key.ReadDword("TransServerPort", dwPort) || dwPort == 0 || dwPort > 65535) {
        theLog.WriteLine("[ReadHttpPathSettings] no tunnel server or port");
        return FALSE;
    }
    settings.strTunnelServer = szText;
    settings.nTunnelPort = dwPort;

    DWORD dwType = HttpPathSettings::HTTP_PROXY_NONE;
    key.ReadDword("HttpProxyType", dwType);
    if (dwType == HttpPathSettings::HTTP_PROXY_NAMED) {
        if (!key.ReadText("HttpProxyServer", szText, sizeof(szText)) || !szText[0]) {
            theLog.WriteLine("[ReadHttpPathSettings] no HTTP proxy named");
            return FALSE;
        }
        DWORD dwProxyPort = 0;
        key.ReadDword("HttpProxyPort", dwProxyPort);
        if (dwProxyPort > 65535) {
            theLog.WriteLine("[ReadHttpPathSettings] HTTP proxy port %u out of range", (unsigned)dwProxyPort);
            return FALSE;
        }
        settings.strProxyServer = szText;
        settings.nProxyPort = dwProxyPort ? dwProxyPort : 80;
    } else if (dwType == HttpPathSettings::HTTP_PROXY_SYSTEM) {
        // The system's proxy, "a.b.c.d:port" only.
        CUserKey system(g_szInternetKey);
        DWORD dwSystemEnable = 0;
        char szServer[64];
        if (!system.ReadDword("ProxyEnable", dwSystemEnable) || dwSystemEnable == 0 ||
            !system.ReadText("ProxyServer", szServer, sizeof(szServer))) {
            theLog.WriteLine("[ReadHttpPathSettings] the system names no proxy");
            return FALSE;
        }
        DWORD dwAddress = 0;
        u_short wPort = 0;
        // Parsing serves as the check and supplies the port; the address is kept as text by
        // cutting szServer at its colon. wPort is in network order, hence ntohs below.
        if (!ParseAddressPort(szServer, &dwAddress, &wPort) || wPort == 0) {
            theLog.WriteLine("[ReadHttpPathSettings] the system's proxy \"%s\" is not address:port", szServer);
            return FALSE;
        }
        *strchr(szServer, ':') = '\0';
        settings.strProxyServer = szServer;
        settings.nProxyPort = ntohs(wPort);
    } else {
        // An unknown type is treated as no proxy, so dwProxyType ends as one of the three known
        // values.
        dwType = HttpPathSettings::HTTP_PROXY_NONE;
    }
    settings.dwProxyType = dwType;

    char szUser[64], szPass[64];
    // When either is absent the authorization stays empty, and the call still succeeds.
    key.ReadText("HttpProxyUser", szUser, sizeof(szUser));
    key.ReadText("HttpProxyPass", szPass, sizeof(szPass));
    settings.strAuthorization = BuildProxyAuthorization(szUser, szPass);
    return TRUE;
}

std::string EncodeBase64(const void* pData, size_t nLength)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const BYTE* p = static_cast<const BYTE*>(pData);
    std::string strOut;
    strOut.reserve((nLength + 2) / 3 * 4);
    for (size_t i = 0; i < nLength; i += 3) {
        // Three bytes form 24 bits, cut into four groups of 6: the text a:b is 0x613A62, which
        // gives 24, 19, 41, 34 and so YTpi. A short last group is filled up with =, so a alone
        // gives YQ==.
        DWORD dw = (DWORD)p[i] << 16;
        if (i + 1 < nLength)
            dw |= (DWORD)p[i + 1] << 8;
        if (i + 2 < nLength)
            dw |= p[i + 2];
        strOut += kAlphabet[(dw >> 18) & 63];
        strOut += kAlphabet[(dw >> 12) & 63];
        strOut += i + 1 < nLength ? kAlphabet[(dw >> 6) & 63] : '=';
        strOut += i + 2 < nLength ? kAlphabet[dw & 63] : '=';
    }
    return strOut;
}

// An empty name or password gives no header line at all. The line carries no line end, as
// BuildHttpConnectRequest adds it.
std::string BuildProxyAuthorization(LPCSTR pszUser, LPCSTR pszPassword)
{
    if (!pszUser || !pszUser[0] || !pszPassword || !pszPassword[0])
        return std::string();
    std::string strPair = std::string(pszUser) + ":" + pszPassword;
    return "Proxy-Authorization: Basic " + EncodeBase64(strPair.data(), strPair.size());
}

BOOL FindSharedLangRsc(LPCSTR pszProgramPath, LPSTR pszIni, DWORD dwSize)
{
    std::string strPath = pszProgramPath ? pszProgramPath : "";
    std::string strLower = strPath;
    // Only the search uses the lower-case copy; the position found fits strPath because lowering
    // keeps the length.
    CharLowerBuffA(strLower.data(), (DWORD)strLower.size());
    size_t nShare = strLower.rfind("\\share");
    // With C:\Game\Share\Bin\a.exe the part kept is C:\Game, and TryShareIni adds \Share again.
    // When the path holds no such folder, the program's own folder is tried instead.
    if (nShare != std::string::npos) {
        if (TryShareIni(strPath.substr(0, nShare), pszIni, dwSize))
            return TRUE;
    } else {
        size_t nSlash = strPath.find_last_of('\\');
        if (nSlash != std::string::npos && TryShareIni(strPath.substr(0, nSlash), pszIni, dwSize))
            return TRUE;
    }

    char szFolder[MAX_PATH];
    CUserKey key(g_szShareKey);
    if (!key.ReadText("Path", szFolder, sizeof(szFolder)) || !szFolder[0])
        return FALSE;
    // Path names the share folder itself, so TryShareIni, which would add another \Share, does not
    // fit here.
    std::string strIni = std::string(szFolder) + "\\LangRsc.ini";
    if (strIni.size() >= dwSize || !FileExists(strIni.c_str()))
        return FALSE;
    lstrcpynA(pszIni, strIni.c_str(), (int)dwSize);
    return TRUE;
}

UINT ReadP80Port(LPCSTR pszIni, UINT nPort)
{
    char szKey[16], szValue[64];
    // The key is the port in decimal: an entry 7000=80 under P80Port turns 7000 into 80. A missing
    // entry, or a number outside 1 to 65535, gives 0, meaning no override.
    snprintf(szKey, sizeof(szKey), "%d", (int)nPort);
    GetPrivateProfileStringA("P80Port", szKey, "", szValue, sizeof(szValue), pszIni);
    int nOverride = atoi(szValue);
    return nOverride > 0 && nOverride <= 65535 ? (UINT)nOverride : 0;
}

UINT GetP80Port(UINT nPort)
{
    char szProgram[MAX_PATH] = {};
    char szIni[MAX_PATH];
    if (!GetModuleFileNameA(nullptr, szProgram, sizeof(szProgram)) ||
        !FindSharedLangRsc(szProgram, szIni, sizeof(szIni)))
        return 0;
    return ReadP80Port(szIni, nPort);
}
