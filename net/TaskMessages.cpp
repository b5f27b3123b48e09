// Daily-task and notice-sender messages. See TaskMessages.h.
#include "TaskMessages.h"

#include <cstring>

#include "LogFile.h"

namespace {

// The message's length as received, or 0 when it is shorter than its header says.
size_t HeldLength(const BYTE* pMsg, size_t cbMsg, size_t cbHead)
{
    // Callers pass a head of at least 16 bytes, so the subtraction of 8 below cannot wrap.
    if (pMsg == nullptr || cbMsg < cbHead)
        return 0;
    DWORD dwBody = 0;
    memcpy(&dwBody, pMsg + 4, 4);
    // The body length leaves out the 8 header bytes. With 100 bytes received, a body of 92 is the
    // most accepted; with a body of 60 the result is 68 and the surplus is ignored.
    if (dwBody > cbMsg - 8)
        return 0;
    return 8 + static_cast<size_t>(dwBody);
}

// Two counted texts at cbHead: FALSE when either length is negative or they pass the message.
BOOL ReadTwoTexts(const BYTE* pMsg, size_t cbHeld, size_t cbHead, int32_t nFirst, int32_t nSecond, std::string& strFirst,
                  std::string& strSecond)
{
    if (nFirst < 0 || nSecond < 0 || cbHeld < cbHead)
        return FALSE;
    size_t cbRest = cbHeld - cbHead;
    // The second length is compared with what the first leaves, so no sum can overflow. With 100
    // bytes held and a head of 68, 32 remain: lengths 20 and 12 pass, 20 and 13 do not.
    if (static_cast<size_t>(nFirst) > cbRest || static_cast<size_t>(nSecond) > cbRest - static_cast<size_t>(nFirst))
        return FALSE;
    const char* p = reinterpret_cast<const char*>(pMsg + cbHead);
    // The text ends at its first zero byte, but the pointer moves on by the full counted length,
    // so padding in the first text does not shift the second.
    strFirst.assign(p, strnlen(p, static_cast<size_t>(nFirst)));
    p += nFirst;
    strSecond.assign(p, strnlen(p, static_cast<size_t>(nSecond)));
    return TRUE;
}

std::string FieldText(const char* psz, size_t cb)
{
    // A field filled to its last byte has no closing zero; strnlen keeps the read inside it.
    return std::string(psz, strnlen(psz, cb));
}

void CopyField(char* pszField, size_t cb, const std::string& str)
{
    // Clearing first pads the field with zeros, and copying at most cb - 1 bytes keeps the last
    // one zero: a 32-byte field takes 31 characters. cb must not be 0.
    memset(pszField, 0, cb);
    memcpy(pszField, str.data(), str.size() < cb - 1 ? str.size() : cb - 1);
}

// Head must be a plain struct that starts with the 8-byte header and has both length fields, since
// its bytes are sent as they lie in memory. The lengths are written into the caller's head before
// it is copied.
template <typename Head>
std::vector<BYTE> WithTexts(Head& head, const std::string& strFirst, const std::string& strSecond)
{
    head.nFirstLength = static_cast<int32_t>(strFirst.size());
    head.nSecondLength = static_cast<int32_t>(strSecond.size());
    // For a 16-byte head with texts of 5 and 3 bytes this gives 16 - 8 + 5 + 3 = 16, and the
    // message is 24 bytes long. No closing zeros are sent.
    head.dwLength = static_cast<DWORD>(sizeof(head) - 8 + strFirst.size() + strSecond.size());
    std::vector<BYTE> msg(sizeof(head));
    memcpy(msg.data(), &head, sizeof(head));
    msg.insert(msg.end(), strFirst.begin(), strFirst.end());
    msg.insert(msg.end(), strSecond.begin(), strSecond.end());
    return msg;
}

}  // namespace

BOOL ReadTaskOffer(const BYTE* pMsg, size_t cbMsg, TaskOffer& offer)
{
    size_t cbHeld = HeldLength(pMsg, cbMsg, sizeof(TaskOfferHead));
    // HeldLength can return less than the head even when enough bytes came in, since a body length
    // of 0 gives 8; hence the comparison with the head size instead of 0.
    if (cbHeld < sizeof(TaskOfferHead)) {
        theLog.WriteLine("[ReadTaskOffer] a task offer of %u bytes is too short", static_cast<unsigned>(cbMsg));
        return FALSE;
    }
    TaskOfferHead head;
    memcpy(&head, pMsg, sizeof(head));
    // Filled apart and assigned at the end, so a refused message leaves the caller's offer as it
    // was.
    TaskOffer read;
    if (!ReadTwoTexts(pMsg, cbHeld, sizeof(head), head.nFirstLength, head.nSecondLength, read.strFirstLink,
                      read.strSecondLink)) {
        theLog.WriteLine("[ReadTaskOffer] link texts of %d and %d bytes pass the message", head.nFirstLength,
                         head.nSecondLength);
        return FALSE;
    }
    memcpy(read.rows, head.rows, sizeof(read.rows));
    // The prize stays a char array that is used as a C string, so its last byte is forced to zero
    // and a name keeps at most 31 characters.
    for (TaskRow& row : read.rows)
        row.szPrize[sizeof(row.szPrize) - 1] = '\0';
    read.bButtons = head.nButtons != 0;
    read.strTitle = FieldText(head.szTitle, sizeof(head.szTitle));
    read.bCompose = head.nCompose != 0;
    offer = read;
    return TRUE;
}

BOOL ReadTaskState(const BYTE* pMsg, size_t cbMsg, TaskState& state)
{
    size_t cbHeld = HeldLength(pMsg, cbMsg, sizeof(TaskStateHead));
    if (cbHeld < sizeof(TaskStateHead)) {
        theLog.WriteLine("[ReadTaskState] a task state of %u bytes is too short", static_cast<unsigned>(cbMsg));
        return FALSE;
    }
    TaskStateHead head;
    memcpy(&head, pMsg, sizeof(head));
    TaskState read;
    if (!ReadTwoTexts(pMsg, cbHeld, sizeof(head), head.nFirstLength, head.nSecondLength, read.strLinkBase,
                      read.strLookUp)) {
        theLog.WriteLine("[ReadTaskState] texts of %d and %d bytes pass the message", head.nFirstLength,
                         head.nSecondLength);
        return FALSE;
    }
    read.nSeat = head.nSeat;
    read.bStop = head.nStop != 0;
    read.bPrize = head.nPrize != 0;
    // Only 1 selects the draw button; unlike the two flags above, any other non-zero value reads
    // as FALSE.
    read.bDraw = head.nDraw == 1;
    read.strText = FieldText(head.szText, sizeof(head.szText));
    read.nIndex = head.nIndex;
    state = read;
    return TRUE;
}

BOOL ReadTaskWords(const BYTE* pMsg, size_t cbMsg, int32_t anWords[3])
{
    size_t cbHeld = HeldLength(pMsg, cbMsg, 16);
    // 16 bytes are the header and two words, the shortest form accepted.
    if (cbHeld < 16) {
        theLog.WriteLine("[ReadTaskWords] a task message of %u bytes is too short", static_cast<unsigned>(cbMsg));
        return FALSE;
    }
    // Set before the copy, which fills the third word only when 20 bytes are held; a body of 8
    // copies two words and leaves this 0.
    anWords[2] = 0;
    memcpy(anWords, pMsg + 8, cbHeld >= 20 ? 12 : 8);
    return TRUE;
}

BOOL ReadNoticeSenders(const BYTE* pMsg, size_t cbMsg, std::string& strNames, std::string& strAddress)
{
    size_t cbHeld = HeldLength(pMsg, cbMsg, 16);
    // Zeroed so that the log line below has defined numbers when the message is too short to hold
    // the lengths.
    int32_t an[2] = {};
    if (cbHeld >= 16)
        memcpy(an, pMsg + 8, sizeof(an));
    if (cbHeld < 16 || !ReadTwoTexts(pMsg, cbHeld, 16, an[0], an[1], strNames, strAddress)) {
        theLog.WriteLine("[ReadNoticeSenders] texts of %d and %d bytes pass the message of %u bytes", an[0], an[1],
                         static_cast<unsigned>(cbMsg));
        return FALSE;
    }
    return TRUE;
}

std::vector<BYTE> BuildTaskOffer(const TaskOffer& offer)
{
    TaskOfferHead head = {};
    head.dwId = MSG_TASK_OFFER;
    // The rows go out byte for byte, so the prize arrays are sent as the caller filled them.
    memcpy(head.rows, offer.rows, sizeof(head.rows));
    head.nButtons = offer.bButtons ? 1 : 0;
    CopyField(head.szTitle, sizeof(head.szTitle), offer.strTitle);
    head.nCompose = offer.bCompose ? 1 : 0;
    return WithTexts(head, offer.strFirstLink, offer.strSecondLink);
}

std::vector<BYTE> BuildTaskState(const TaskState& state)
{
    TaskStateHead head = {};
    head.dwId = MSG_TASK_STATE;
    head.nSeat = state.nSeat;
    head.nStop = state.bStop ? 1 : 0;
    head.nPrize = state.bPrize ? 1 : 0;
    // Written as exactly 1 or 0, because ReadTaskState compares this word with 1.
    head.nDraw = state.bDraw ? 1 : 0;
    CopyField(head.szText, sizeof(head.szText), state.strText);
    head.nIndex = state.nIndex;
    return WithTexts(head, state.strLinkBase, state.strLookUp);
}

std::vector<BYTE> BuildTaskWords(DWORD dwId, int32_t nWord2, int32_t nWord3, int32_t nWord4)
{
    // The body length is 12 for every id, so a message built here always has its third word.
    TaskWords words = {dwId, 12, {nWord2, nWord3, nWord4}};
    std::vector<BYTE> msg(sizeof(words));
    memcpy(msg.data(), &words, sizeof(words));
    return msg;
}

std::vector<BYTE> BuildNoticeSenders(const std::string& strNames, const std::string& strAddress)
{
    // The members must have the names WithTexts fills in; the four words make the 16-byte head
    // that ReadNoticeSenders expects.
    struct
    {
        DWORD dwId, dwLength;
        int32_t nFirstLength, nSecondLength;
    } head = {MSG_NOTICE_SENDERS, 0, 0, 0};
    return WithTexts(head, strNames, strAddress);
}
