// Where the game-server connection finds its proxy settings: the shared key's "Proxy" sub-key
// (HKEY_CURRENT_USER "Software\Quillavent\Game\Share\Proxy") and, for an HTTP proxy taken from the
// system, the system's Internet settings. Also the port override of networks that only pass some
// ports ("P80Port" in the shared folder's "LangRsc.ini").
//
//   value              type    size  meaning
//   "ProxyEnable"      DWORD      4  proxy in use when non-zero (the HTTP path needs exactly 1)
//   "SocksServer"      string    40  SOCKS proxy address (dotted IPv4 or name)
//   "SocksPort"        DWORD      4  SOCKS proxy port
//   "SocksVersion"     DWORD      4  4, 5, or 1 = the HTTP path (tunnel); anything else: no proxy
//   "UserName"         string    64  SOCKS5 user name
//   "Password"         string    64  SOCKS5 password
//   "HttpProxyType"    DWORD      4  0 straight to the tunnel server, 1 the system's proxy, 2 the one below
//   "TransServer"      string   100  tunnel server address (required on the HTTP path)
//   "TransServerPort"  DWORD      4  tunnel server port (required, non-zero)
//   "HttpProxyServer"  string   100  type 2: HTTP proxy address
//   "HttpProxyPort"    DWORD      4  type 2: HTTP proxy port; 0 means 80
//   "HttpProxyUser"    string    64  HTTP proxy user
//   "HttpProxyPass"    string    64  HTTP proxy password
#pragma once

#include <windows.h>

#include <string>

// The SOCKS part. Counts only when "ProxyEnable", "SocksServer", "SocksPort" and "SocksVersion" can
// all be read, the flag is non-zero, the server is not empty and the port is not 0; otherwise server,
// port and version are cleared and the proxy is off.
struct SocksProxySettings
{
    BOOL bEnabled;
    char szServer[40];
    UINT nPort;
    DWORD dwVersion;  // SOCKS_VERSION_4, SOCKS_VERSION_5 or PROXY_HTTP_PATH
    char szUserName[64];
    char szPassword[64];

    // A SOCKS4 (4a) or SOCKS5 proxy is to be used.
    BOOL IsSocks() const { return bEnabled && (dwVersion == 4 || dwVersion == 5); }
};

constexpr DWORD SOCKS_VERSION_4 = 4;
constexpr DWORD SOCKS_VERSION_5 = 5;
constexpr DWORD PROXY_HTTP_PATH = 1;

// The HTTP path to the tunnel server, complete and checked.
struct HttpPathSettings
{
    DWORD dwProxyType;          // HTTP_PROXY_NONE, HTTP_PROXY_SYSTEM or HTTP_PROXY_NAMED
    std::string strTunnelServer;
    UINT nTunnelPort;
    std::string strProxyServer;  // empty for HTTP_PROXY_NONE; a dotted address for HTTP_PROXY_SYSTEM
    UINT nProxyPort;
    // "Proxy-Authorization: Basic <base64 of user:password>" when both are set, else empty.
    std::string strAuthorization;

    BOOL UsesProxy() const { return dwProxyType != HTTP_PROXY_NONE; }

    static constexpr DWORD HTTP_PROXY_NONE = 0;
    static constexpr DWORD HTTP_PROXY_SYSTEM = 1;
    static constexpr DWORD HTTP_PROXY_NAMED = 2;
};

// Reads the SOCKS part; FALSE (and everything cleared) when it does not count. A proxy whose version
// is neither 4, 5 nor 1 is read as off.
BOOL ReadSocksProxySettings(SocksProxySettings& settings);

// Reads the HTTP path; FALSE when it is not configured or incomplete (one log line says why when it
// is switched on but unusable).
BOOL ReadHttpPathSettings(HttpPathSettings& settings);

// "Proxy-Authorization: Basic " and user:password in Base64 (RFC 4648 alphabet with padding); empty
// unless both are non-empty.
std::string BuildProxyAuthorization(LPCSTR pszUser, LPCSTR pszPassword);

// Base64 with the RFC 4648 alphabet and padding.
std::string EncodeBase64(const void* pData, size_t nLength);

// The port to connect to instead of nPort: the value of key nPort ("%d") in section "P80Port" of the
// shared folder's "LangRsc.ini"; 0 when there is none.
UINT GetP80Port(UINT nPort);

// The shared "LangRsc.ini" for a program at pszProgramPath: "<folder before \share>\Share\LangRsc.ini"
// when the lower-cased path holds "\share"; without it "<program folder>\Share\LangRsc.ini"; either
// only when that file exists; else the shared key's "Path" value plus "\LangRsc.ini" when that exists.
// FALSE when none exists.
BOOL FindSharedLangRsc(LPCSTR pszProgramPath, LPSTR pszIni, DWORD dwSize);

// The override of nPort in an ini file's "P80Port" section; 0 when the key is missing or empty.
UINT ReadP80Port(LPCSTR pszIni, UINT nPort);

// Points the readers at other keys: the shared key (default "Software\Quillavent\Game\Share") and
// the system's Internet settings (default "Software\Microsoft\Windows\CurrentVersion\Internet
// Settings"), both under HKEY_CURRENT_USER. Null keeps a key as it is. Tests use this so that they
// never touch the user's own settings.
void SetProxySettingsKeys(LPCSTR pszShareKey, LPCSTR pszInternetKey);
