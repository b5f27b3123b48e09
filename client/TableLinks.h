// The view's web links and the chat lines that also run on the notice ticker.
#pragma once

#include <afxwin.h>

#include <functional>
#include <vector>

// The address a link opens: the link itself, or, with the compose flag and both parts non-empty, the
// base followed by the link. With the compose flag "%UserName%" becomes the URL-escaped account
// name and "%Ticket%" the ticket that fetchTicket returns (asked only when the address holds it).
CString ComposeLinkAddress(const CString& strLink, const CString& strBase, bool bCompose, LPCSTR pszUserName,
                           const std::function<CString()>& fetchTicket);
// A chat line "<name>:message" from one of the notice senders gives the ticker line "name:message";
// any other line gives "".
CString NoticeLineFromChat(LPCSTR pszLine, const std::vector<CString>& senders);
