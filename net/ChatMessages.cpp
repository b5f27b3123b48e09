/*
 * Turns a chat line into its wire bytes and back. Both directions go through the fixed
 * ChatLineHead, with the text appended right behind it, and the parser accepts only sizes that the
 * builder could have produced.
 */
#include "ChatMessages.h"

#include <string.h>

BOOL BuildChatLine(const ChatLine& line, std::vector<BYTE>& bytes)
{
    bytes.clear();
    if (line.strText.empty() || line.strText.size() > kChatTextMax)
        return FALSE;
    ChatLineHead head = {};
    head.dwId = MSG_CHAT_LINE;
    // The length leaves out the id and length words: for "hello" it is 36 - 8 + 5 = 33, in a
    // message of 41 bytes.
    head.dwLength = (DWORD)(sizeof(head) - 8 + line.strText.size());
    head.bySeat = line.nSeat >= 0 && line.nSeat < 256 ? (BYTE)line.nSeat : kChatSeatUnknown;
    lstrcpynA(head.szName, line.strName.c_str(), sizeof(head.szName));
    head.dwTextLength = (DWORD)line.strText.size();
    bytes.resize(sizeof(head) + line.strText.size());
    memcpy(bytes.data(), &head, sizeof(head));
    memcpy(bytes.data() + sizeof(head), line.strText.data(), line.strText.size());
    return TRUE;
}

BOOL ParseChatLine(const BYTE* pBytes, size_t nBytes, ChatLine& line)
{
    ChatLineHead head;
    if (pBytes == nullptr || nBytes < sizeof(head))
        return FALSE;
    memcpy(&head, pBytes, sizeof(head));
    // Both lengths must independently give nBytes: for "hello", 33 + 8 and 36 + 5 are both 41.
    if (head.dwId != MSG_CHAT_LINE || (size_t)head.dwLength + 8 != nBytes || head.dwTextLength == 0 ||
        head.dwTextLength > kChatTextMax || sizeof(head) + (size_t)head.dwTextLength != nBytes)
        return FALSE;
    line.nSeat = head.bySeat;
    line.strName.assign(head.szName, strnlen(head.szName, sizeof(head.szName)));
    line.strText.assign((const char*)pBytes + sizeof(head), head.dwTextLength);
    // A line ends at a NUL inside it.
    line.strText.resize(strnlen(line.strText.c_str(), line.strText.size()));
    // A text that begins with a NUL is empty by now and is refused, though line has already been
    // overwritten.
    return !line.strText.empty();
}
