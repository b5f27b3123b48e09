/*
 * Turns a page address into the path of a local picture file. FindAdvertPicture normalises the
 * address and, for an HTML page, reads the file and takes the picture name from FirstImageSource.
 * Failure at a step is reported as an empty string. The picture path itself is not checked for
 * existence, so the caller finds that out when opening it.
 */
#include "AdvertPage.h"

#include <string.h>

#include <algorithm>
#include <vector>

namespace {

// Pages above this size are refused whole, not read in part.
const DWORD kMaxPageBytes = 256 * 1024;

// Changes only ASCII letters and keeps the length, so a position found in the lowered text is
// valid in the original too.
std::string Lower(std::string str)
{
    std::transform(str.begin(), str.end(), str.begin(), [](char c) { return (char)((c >= 'A' && c <= 'Z') ? c + 32 : c); });
    return str;
}

// pszEnd must be given in lower case, because only str is lowered.
bool EndsWith(const std::string& str, const char* pszEnd)
{
    size_t n = strlen(pszEnd);
    return str.size() >= n && Lower(str.substr(str.size() - n)) == pszEnd;
}

bool IsAbsolute(const std::string& strPath)
{
    return (strPath.size() >= 2 && strPath[1] == ':') || (!strPath.empty() && (strPath[0] == '\\' || strPath[0] == '/'));
}

// The result has no trailing separator, so callers add one: "C:\ads\a.htm" gives "C:\ads". A path
// without a separator gives an empty text.
std::string FolderOf(const std::string& strPath)
{
    size_t n = strPath.find_last_of("\\/");
    return n == std::string::npos ? std::string() : strPath.substr(0, n);
}

std::string ProgramFolder()
{
    char szModule[MAX_PATH] = "";
    // A null module means the running program's file, not this library's. A result that fills the
    // buffer was truncated and is rejected.
    DWORD n = GetModuleFileNameA(nullptr, szModule, sizeof(szModule));
    if (n == 0 || n >= sizeof(szModule))
        return std::string();
    return FolderOf(szModule);
}

bool ReadSmallFile(const std::string& strPath, std::string& strText)
{
    HANDLE hFile = CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwSize = GetFileSize(hFile, nullptr);
    bool bOk = dwSize != INVALID_FILE_SIZE && dwSize <= kMaxPageBytes;
    if (bOk) {
        std::vector<char> buffer(dwSize);
        DWORD dwRead = 0;
        // An empty file is a valid page with no text. On failure strText is left untouched.
        bOk = dwSize == 0 || (ReadFile(hFile, buffer.data(), dwSize, &dwRead, nullptr) && dwRead == dwSize);
        if (bOk)
            strText.assign(buffer.data(), dwSize);
    }
    CloseHandle(hFile);
    return bOk;
}

}  // namespace

std::string FirstImageSource(const std::string& strHtml)
{
    // Searching is done in the lowered copy, but the value is cut from strHtml so that its letter
    // case survives.
    std::string strLower = Lower(strHtml);
    size_t nTag = strLower.find("<img");
    if (nTag == std::string::npos)
        return std::string();
    size_t nEnd = strLower.find('>', nTag);
    if (nEnd == std::string::npos)
        nEnd = strLower.size();
    size_t nSrc = strLower.find("src", nTag);
    // A src beyond the end of the tag belongs to something else and is ignored.
    if (nSrc == std::string::npos || nSrc > nEnd)
        return std::string();
    size_t n = nSrc + 3;
    while (n < nEnd && strHtml[n] == ' ')
        ++n;
    if (n >= nEnd || strHtml[n] != '=')
        return std::string();
    ++n;
    while (n < nEnd && strHtml[n] == ' ')
        ++n;
    if (n >= nEnd)
        return std::string();
    // For a tag at position 0 holding src="a.gif" after one space, nSrc is 5, the quote is at 9,
    // nStart is 10 and nStop is 15, which gives a.gif. A quoted value must close before the tag
    // ends.
    char chQuote = strHtml[n];
    size_t nStart, nStop;
    if (chQuote == '"' || chQuote == '\'') {
        nStart = n + 1;
        nStop = strHtml.find(chQuote, nStart);
        if (nStop == std::string::npos || nStop > nEnd)
            return std::string();
    } else {
        nStart = n;
        nStop = strHtml.find_first_of(" />", nStart);
        if (nStop == std::string::npos || nStop > nEnd)
            nStop = nEnd;
    }
    return strHtml.substr(nStart, nStop - nStart);
}

std::string FindAdvertPicture(const std::string& strPage)
{
    std::string strPath = strPage;
    if (Lower(strPath.substr(0, 7)) == "file://")
        strPath = strPath.substr(7);
    else if (strPath.find("://") != std::string::npos)
        return std::string();
    // The query is dropped before the extension test, so "ads/a.htm?id=3" is still recognised as a
    // page.
    size_t nQuery = strPath.find('?');
    if (nQuery != std::string::npos)
        strPath = strPath.substr(0, nQuery);
    if (strPath.empty())
        return std::string();
    if (!IsAbsolute(strPath))
        strPath = ProgramFolder() + "\\" + strPath;
    if (!EndsWith(strPath, ".htm") && !EndsWith(strPath, ".html"))
        return strPath;
    std::string strHtml;
    if (!ReadSmallFile(strPath, strHtml))
        return std::string();
    std::string strSource = FirstImageSource(strHtml);
    if (strSource.empty() || strSource.find("://") != std::string::npos)
        return std::string();
    // A relative source is resolved against the page's folder: page C:\game\ads\top.htm with
    // source a.gif gives C:\game\ads\a.gif.
    return IsAbsolute(strSource) ? strSource : FolderOf(strPath) + "\\" + strSource;
}
