// Web links and notice lines. See TableLinks.h.
#include "TableLinks.h"

#include <shlwapi.h>

#include <cstring>

namespace {

const int kUrlBuffer = 2084;

void ReplaceAll(CString& str, LPCSTR pszOld, const CString& strNew)
{
    str.Replace(pszOld, (LPCSTR)strNew);
}

}  // namespace

CString ComposeLinkAddress(const CString& strLink, const CString& strBase, bool bCompose, LPCSTR pszUserName,
                           const std::function<CString()>& fetchTicket)
{
    CString strAddress = strLink;
    if (!bCompose)
        return strAddress;
    if (!strBase.IsEmpty() && !strLink.IsEmpty())
        strAddress = strBase + strLink;
    if (strAddress.Find("%UserName%") >= 0) {
        char szEscaped[kUrlBuffer] = {};
        DWORD cch = kUrlBuffer;
        // A missing name or a failed escape, such as a result too long for the buffer, leaves an
        // empty string, so the placeholder is removed rather than left in the address.
        if (pszUserName == nullptr || UrlEscapeA(pszUserName, szEscaped, &cch, 0) != S_OK)
            szEscaped[0] = '\0';
        ReplaceAll(strAddress, "%UserName%", CString(szEscaped));
    }
    if (strAddress.Find("%Ticket%") >= 0 && fetchTicket) {
        CString strTicket = fetchTicket();
        // Without a ticket the placeholder stays in the address as it is.
        if (!strTicket.IsEmpty())
            ReplaceAll(strAddress, "%Ticket%", strTicket);
    }
    return strAddress;
}

CString NoticeLineFromChat(LPCSTR pszLine, const std::vector<CString>& senders)
{
    if (pszLine == nullptr)
        return CString();
    // Each mark is searched for from the one before, so a colon ahead of the name is not taken for
    // the separator: "12:30 <Info>:Hello" from the sender "Info" gives "Info:Hello". Text between
    // ">" and the colon is dropped. If one mark is missing, pColon ends up null.
    const char* pOpen = strchr(pszLine, '<');
    const char* pClose = pOpen != nullptr ? strchr(pOpen + 1, '>') : nullptr;
    const char* pColon = pClose != nullptr ? strchr(pClose, ':') : nullptr;
    if (pColon == nullptr)
        return CString();
    CString strName(pOpen + 1, static_cast<int>(pClose - pOpen - 1));
    for (const CString& strSender : senders) {
        // The name must match a sender exactly, including upper and lower case.
        if (strSender == strName) {
            CString strLine;
            strLine.Format("%s:%s", (LPCSTR)strName, pColon + 1);
            return strLine;
        }
    }
    return CString();
}
