/*
 * Turns the channel's messages into frames and frames back into structs, strings and numbers. A
 * table gives for each message id a name for the log, a direction and the body lengths allowed.
 * The parsers all pass their frame through CheckOneOf first, directly or by way of ReadFixedBody,
 * and it looks the length up in that table; this is why many of them then read their leading
 * fields without testing each read. The builders do not consult the table: they lay the body out
 * in the order the matching parser reads it, so a change of layout touches builder, parser and
 * table entry together.
 */
#include "ChannelMessages.h"

#include "LogFile.h"

#include <string.h>

#include <initializer_list>

namespace {

// As an upper limit it leaves the body bounded only by what a frame can hold unpacked.
constexpr DWORD ANY = (DWORD)FRAME_MAX_UNPACKED;

// The smallest body of an entry is a promise to its parser: it covers the fields read without a
// test. Room data needs 16 bytes for four DWORDs, open page 28 for seven, trustee change 4 for two
// WORDs. Lowering one of these means adding tests to the parser. The enter room reply has 0, so
// its parser tests every read itself. The direction is not compared in the checks below.
const ChannelMessageInfo s_messages[] = {
    {MSG_ENTER_ROOM, "enter room", TO_SERVER, sizeof(EnterRoomBody), sizeof(EnterRoomBody)},
    {MSG_ENTER_ROOM_REPLY, "enter room reply", TO_CLIENT, 0, ANY},
    {MSG_IDLE, "idle notice", TO_SERVER, 0, 0},
    {MSG_LEAVE, "leave", TO_SERVER, 0, 0},
    {MSG_LEAVE_SECOND, "leave (second form)", TO_SERVER, 0, 0},
    {MSG_NO_REPLY_REQUEST, "request without reply", TO_SERVER, 0, 0},
    {MSG_TRUSTEE_QUIT_REQUEST, "trustee quit request", TO_SERVER, 20, 20},
    {MSG_OPTION_FLAGS, "option flags", TO_SERVER, sizeof(OptionFlagsBody), sizeof(OptionFlagsBody)},
    {MSG_ROOM_DATA, "room data", TO_CLIENT, 16, ANY},
    {MSG_REGISTER_PROCESS, "register process", TO_CLIENT, 0, ANY},
    {MSG_OPEN_PAGE, "open page", TO_CLIENT, 28, ANY},
    {MSG_PLAYER_LOST, "player lost", TO_CLIENT, 1, ANY},
    {MSG_PLAYER_BACK, "player back", TO_CLIENT, 1, ANY},
    {MSG_LEAVE_ALLOWED, "leave allowed", TO_CLIENT, 4, ANY},
    {MSG_MESSAGE_BOX, "message box", TO_CLIENT, 16, ANY},
    {MSG_MESSAGE_BOX_ANSWER, "message box answer", TO_SERVER, 8, FRAME_MAX_SEND - FRAME_LONG_HEADER},
    {MSG_LOCAL_ADDRESS, "local address", TO_CLIENT, 0, ANY},
    {MSG_LOCAL_ADDRESS_ANSWER, "local address answer", TO_SERVER, sizeof(LocalAddressBody), sizeof(LocalAddressBody)},
    {MSG_SHOW_MESSAGE, "show message", TO_CLIENT, 12, ANY},
    {MSG_OWN_PLAYER_RECORD, "own player record", TO_CLIENT, sizeof(OwnPlayerRecord), ANY},
    {MSG_TIP_WINDOW, "tip window", TO_CLIENT, sizeof(TipWindowBody), ANY},
    {MSG_ENTER_REFUSED, "enter refused", TO_CLIENT, 0, ANY},
    {MSG_CLOSE_APP, "close application", TO_CLIENT, 0, ANY},
    {MSG_TRUSTEE_QUIT, "trustee quit", TO_CLIENT, 1, ANY},
    {MSG_TRUSTEE_CHANGE, "trustee change", TO_CLIENT, 4, ANY},
    {MSG_TRUSTEE_VALUE, "trustee value", TO_CLIENT, 0, ANY},
    {MSG_SCORE_LIST, "score list", TO_CLIENT, 0, ANY},
    {MSG_DISCONNECT, "disconnected by server", TO_CLIENT, 0, ANY},
    {MSG_PORT80_HEADER, "port-80 header", TO_SERVER, sizeof(Port80Body), sizeof(Port80Body)},
    {MSG_SERVER_REQUEST, "registration request", TO_SERVER, sizeof(ServerRequestBody), sizeof(ServerRequestBody)},
    {MSG_SERVER_REPLY, "registration reply", TO_CLIENT, 8, ANY},
};

// The frame carries one of the ids and a body its entry allows.
BOOL CheckOneOf(const CGameFrame& frame, std::initializer_list<DWORD> ids, LPCSTR pszCaller)
{
    if (frame.IsEmpty()) {
        theLog.WriteLine("[%s] empty frame", pszCaller);
        return FALSE;
    }
    DWORD dwId = frame.GetId();
    // The id that matches also picks the table entry, so a parser that takes several messages
    // still holds each one to its own length limits.
    for (DWORD dwWanted : ids) {
        if (dwId == dwWanted)
            return CheckChannelFrame(frame, dwId);
    }
    theLog.WriteLine("[%s] frame 0x%08X is not the message wanted", pszCaller, dwId);
    return FALSE;
}

// Fixed bodies: the struct is the layout.
template <typename T>
BOOL ReadFixedBody(const CGameFrame& frame, DWORD dwId, LPCSTR pszCaller, T& out)
{
    if (!CheckOneOf(frame, {dwId}, pszCaller))
        return FALSE;
    // The copy needs sizeof(T) bytes in the body, which holds because each message read this way
    // has at least that size as its smallest body in the table. Where the entry allows more (own
    // player record, tip window), the bytes past the struct are ignored.
    memcpy(&out, frame.GetBody(), sizeof(T));
    return TRUE;
}

// The struct goes out byte for byte with status 0, so T has to be plain data whose members lie
// exactly as on the wire.
template <typename T>
CGameFrame FixedBodyFrame(DWORD dwId, const T& body)
{
    return CGameFrame(dwId, 0, &body, sizeof(T));
}

}  // namespace

// Searches the table from the top and returns a pointer into it, which stays valid for the whole
// run; nullptr for an id that has no entry.
const ChannelMessageInfo* FindChannelMessage(DWORD dwId)
{
    for (const ChannelMessageInfo& info : s_messages) {
        if (info.dwId == dwId)
            return &info;
    }
    return nullptr;
}

// Hands out the table itself, not a copy; nCount receives the number of entries.
const ChannelMessageInfo* GetChannelMessages(size_t& nCount)
{
    nCount = sizeof(s_messages) / sizeof(s_messages[0]);
    return s_messages;
}

// Passes a frame that carries dwId, has a table entry and keeps to the entry's length limits, both
// ends included: room data of 16 bytes passes, of 15 is refused. Each refusal is logged with its
// reason. It says nothing about lengths written inside the body; the parsers test those.
BOOL CheckChannelFrame(const CGameFrame& frame, DWORD dwId)
{
    if (frame.IsEmpty() || frame.GetId() != dwId) {
        theLog.WriteLine("[CheckChannelFrame] frame is not message 0x%08X", dwId);
        return FALSE;
    }
    const ChannelMessageInfo* pInfo = FindChannelMessage(dwId);
    if (!pInfo) {
        theLog.WriteLine("[CheckChannelFrame] 0x%08X is not a channel message", dwId);
        return FALSE;
    }
    DWORD dwLength = frame.GetLength();
    if (dwLength < pInfo->dwMinBody || dwLength > pInfo->dwMaxBody) {
        theLog.WriteLine("[CheckChannelFrame] %s (0x%08X): body of %u bytes, expected %u to %u", pInfo->pszName, dwId,
                         dwLength, pInfo->dwMinBody, pInfo->dwMaxBody);
        return FALSE;
    }
    return TRUE;
}

// ---- builders

CGameFrame BuildEnterRoom(LPCSTR pszAccountName, LPCSTR pszRoomText, LPCSTR pszEnterText, WORD wEnterValue, int nSeat)
{
    // Zeroed first, so that a byte no later line sets goes out as 0.
    EnterRoomBody body = {};
    CopyTextField(body.szAccountName, sizeof(body.szAccountName), pszAccountName);
    CopyTextField(body.szRoomText, sizeof(body.szRoomText), pszRoomText);
    CopyTextField(body.szEnterText, sizeof(body.szEnterText), pszEnterText);
    body.wEnterValue = wEnterValue;
    // Only the low 16 bits travel: seat 65537 would arrive as 1, and -1 as 65535.
    body.wSeat = (WORD)nSeat;
    body.dwEnterKind = ENTER_KIND;
    return FixedBodyFrame(MSG_ENTER_ROOM, body);
}

// Body order: record count, room value, the records, then each block behind its own length.
// pRecords must point to wCount records. The status goes into the frame's header, where
// ParseEnterRoomReply looks before it touches the body.
CGameFrame BuildEnterRoomReply(DWORD dwStatus, WORD wRoomValue, const ChannelPlayerRecord* pRecords, WORD wCount,
                               const void* pBlockA, DWORD dwBlockA, const void* pBlockB, DWORD dwBlockB, BOOL bWithBlockB)
{
    CBodyWriter writer;
    writer.AddWord(wCount);
    writer.AddWord(wRoomValue);
    writer.AddBytes(pRecords, (size_t)wCount * sizeof(ChannelPlayerRecord));
    writer.AddDword(dwBlockA);
    writer.AddBytes(pBlockA, dwBlockA);
    // Without the second block its length word is left out too; the parser takes a body that ends
    // after the first block as having no second one.
    if (bWithBlockB) {
        writer.AddDword(dwBlockB);
        writer.AddBytes(pBlockB, dwBlockB);
    }
    return writer.ToFrame(MSG_ENTER_ROOM_REPLY, dwStatus);
}

// For messages whose table entry allows a body of 0 bytes; with another id the frame would fail
// CheckChannelFrame at the receiver.
CGameFrame BuildEmptyMessage(DWORD dwId, DWORD dwStatus)
{
    return CGameFrame(dwId, dwStatus, nullptr, 0);
}

CGameFrame BuildTrusteeQuitRequest(LPCSTR pszAccountName)
{
    CBodyWriter writer;
    // The field width of 20 stands in three places that must agree: here, in the table entry
    // (exactly 20) and in ParseTrusteeQuitRequest.
    writer.AddTextField(pszAccountName, 20);
    return writer.ToFrame(MSG_TRUSTEE_QUIT_REQUEST);
}

CGameFrame BuildOptionFlags(int nKind, DWORD dwValue)
{
    OptionFlagsBody body = {};
    body.dwValue = dwValue;
    // Index into adwFlags by kind: 1, 2 and 3 set flags 0, 1 and 2, but kind 4 sets flag 4, and
    // flag 3 is set by none. The -1 only fills the place of kind 0, which the range test below
    // keeps out. For a kind outside 1 to 4 the message still goes out, with dwValue and no flag
    // set.
    static const int s_flagOfKind[] = {-1, 0, 1, 2, 4};
    if (nKind >= 1 && nKind <= 4)
        body.adwFlags[s_flagOfKind[nKind]] = 1;
    return FixedBodyFrame(MSG_OPTION_FLAGS, body);
}

CGameFrame BuildRoomData(const RoomDataMessage& data)
{
    CBodyWriter writer;
    writer.AddDword(data.dwWordA);
    writer.AddDword(data.dwWordB);
    // Both lengths come before both blocks, so the head is always 16 bytes. With blocks of 3 and 5
    // bytes the first starts at offset 16, the second at 19, and the body has 24.
    writer.AddDword((DWORD)data.block1.size());
    writer.AddDword((DWORD)data.block2.size());
    writer.AddBytes(data.block1.data(), data.block1.size());
    writer.AddBytes(data.block2.data(), data.block2.size());
    return writer.ToFrame(MSG_ROOM_DATA);
}

CGameFrame BuildOpenPage(const OpenPageOrder& order, BOOL bWithCodePage)
{
    // The texts are joined beforehand because their common length, both NULs included, is written
    // ahead of them: "ab" and "c" give 5 bytes. A NUL inside the first text would make the parser
    // split the two there.
    std::vector<BYTE> texts;
    texts.insert(texts.end(), order.strFirstText.begin(), order.strFirstText.end());
    texts.push_back(0);
    texts.insert(texts.end(), order.strSecondText.begin(), order.strSecondText.end());
    texts.push_back(0);

    CBodyWriter writer;
    writer.AddDword(order.dwBoxSelector);
    writer.AddDword(order.dwBoxType);
    writer.AddDword(order.dwExpectedButton);
    writer.AddDword(order.dwOpenFlag);
    writer.AddDword(order.dwCloseFlag);
    writer.AddDword(order.dwQuitFlag);
    writer.AddDword((DWORD)texts.size());
    writer.AddBytes(texts.data(), texts.size());
    // The code page is an optional tail; when it is missing, ParseOpenPage fills in the default
    // one.
    if (bWithCodePage)
        writer.AddDword(order.dwCodePage);
    return writer.ToFrame(MSG_OPEN_PAGE);
}

// One body form, a name alone, for several ids; ParsePlayerNotice accepts it for player lost,
// player back and trustee quit.
CGameFrame BuildPlayerNotice(DWORD dwId, DWORD dwStatus, LPCSTR pszName)
{
    CBodyWriter writer;
    writer.AddText(pszName);
    return writer.ToFrame(dwId, dwStatus);
}

CGameFrame BuildLeaveAllowed(DWORD dwValue)
{
    CBodyWriter writer;
    writer.AddDword(dwValue);
    return writer.ToFrame(MSG_LEAVE_ALLOWED);
}

CGameFrame BuildMessageBox(const MessageBoxRequest& request)
{
    CBodyWriter writer;
    writer.AddDword(request.dwRequestId);
    writer.AddDword(request.dwBoxType);
    writer.AddDword(request.dwHelpId);
    writer.AddDword(request.dwWantText);
    writer.AddText(request.strText.c_str());
    return writer.ToFrame(MSG_MESSAGE_BOX);
}

CGameFrame BuildMessageBoxAnswer(DWORD dwRequestId, DWORD dwButton, LPCSTR pszText)
{
    CBodyWriter writer;
    writer.AddDword(dwRequestId);
    writer.AddDword(dwButton);
    // A null text adds nothing, which leaves the 8-byte body that ParseMessageBoxAnswer reports as
    // an answer without text.
    if (pszText)
        writer.AddText(pszText);
    return writer.ToFrame(MSG_MESSAGE_BOX_ANSWER, 0);
}

CGameFrame BuildLocalAddressAnswer(DWORD dwAddress, DWORD dwPort)
{
    // The values fill the members in order of declaration, so reordering the struct would change
    // what is sent.
    LocalAddressBody body = {dwAddress, dwPort};
    return FixedBodyFrame(MSG_LOCAL_ADDRESS_ANSWER, body);
}

CGameFrame BuildShowMessage(const ShowMessageOrder& order)
{
    CBodyWriter writer;
    writer.AddDword(order.dwStringId);
    writer.AddDword(order.dwBoxType);
    writer.AddDword(order.dwThird);
    writer.AddText(order.strText.c_str());
    return writer.ToFrame(MSG_SHOW_MESSAGE);
}

CGameFrame BuildOwnPlayerRecord(const OwnPlayerRecord& record)
{
    return FixedBodyFrame(MSG_OWN_PLAYER_RECORD, record);
}

CGameFrame BuildTipWindow(LPCSTR pszPage, LPCSTR pszTitle, DWORD dwWidth, DWORD dwHeight)
{
    TipWindowBody body = {};
    CopyTextField(body.szPage, sizeof(body.szPage), pszPage);
    CopyTextField(body.szTitle, sizeof(body.szTitle), pszTitle);
    body.dwWidth = dwWidth;
    body.dwHeight = dwHeight;
    return FixedBodyFrame(MSG_TIP_WINDOW, body);
}

CGameFrame BuildTextMessage(DWORD dwId, DWORD dwStatus, LPCSTR pszText)
{
    CBodyWriter writer;
    writer.AddText(pszText);
    return writer.ToFrame(dwId, dwStatus);
}

CGameFrame BuildTrusteeChange(DWORD dwStatus, WORD wKind, WORD wValue, LPCSTR pszName)
{
    CBodyWriter writer;
    writer.AddWord(wKind);
    writer.AddWord(wValue);
    writer.AddText(pszName);
    return writer.ToFrame(MSG_TRUSTEE_CHANGE, dwStatus);
}

// The records are sent back to back without a count; the receiver works it out from the body
// length. An empty vector gives an empty body, which the table allows.
CGameFrame BuildScoreList(DWORD dwStatus, const std::vector<ScoreRecord>& records)
{
    return CGameFrame(MSG_SCORE_LIST, dwStatus, records.data(), records.size() * sizeof(ScoreRecord));
}

CGameFrame BuildPort80Header(DWORD dwPort, DWORD dwValue)
{
    Port80Body body = {dwPort, dwValue};
    return FixedBodyFrame(MSG_PORT80_HEADER, body);
}

CGameFrame BuildServerRequest(LPCSTR pszFirst, LPCSTR pszSecond)
{
    ServerRequestBody body = {};
    CopyTextField(body.szFirst, sizeof(body.szFirst), pszFirst);
    CopyTextField(body.szSecond, sizeof(body.szSecond), pszSecond);
    return FixedBodyFrame(MSG_SERVER_REQUEST, body);
}

CGameFrame BuildServerReply(DWORD dwStatus, DWORD dwNumber, LPCSTR pszText)
{
    CBodyWriter writer;
    // Unlike the other messages with a status, this one carries it as the body's first DWORD, and
    // the header's status is 0.
    writer.AddDword(dwStatus);
    writer.AddDword(dwNumber);
    writer.AddText(pszText);
    return writer.ToFrame(MSG_SERVER_REPLY, 0);
}

// ---- parsers

BOOL ParseEnterRoom(const CGameFrame& frame, EnterRoomBody& body)
{
    return ReadFixedBody(frame, MSG_ENTER_ROOM, "ParseEnterRoom", body);
}

// TRUE means the reply could be read, not that the player was admitted: the caller still has to
// look at dwStatus. After FALSE some fields may already be filled, so the reply is not to be used.
// The pointers lead into the frame's body and hold only as long as that body does.
BOOL ParseEnterRoomReply(CGameFrame& frame, EnterRoomReply& reply)
{
    reply = {};
    if (!CheckOneOf(frame, {MSG_ENTER_ROOM_REPLY}, "ParseEnterRoomReply"))
        return FALSE;
    reply.dwStatus = frame.GetStatus();
    // Only the low byte decides; higher bits may be set in an admitted reply as well. Any other
    // answer ends here with the counts 0 and the pointers null, and its body is not looked at, so
    // it may be empty.
    if ((reply.dwStatus & 0xFF) != ENTER_ADMITTED)
        return TRUE;

    CBodyReader reader(frame);
    if (!reader.ReadWord(reply.wPlayerCount) || !reader.ReadWord(reply.wRoomValue)) {
        theLog.WriteLine("[ParseEnterRoomReply] body of %u bytes has no player count", frame.GetLength());
        return FALSE;
    }
    size_t nRecords = (size_t)reply.wPlayerCount * sizeof(ChannelPlayerRecord);
    // Noted before Take moves the reader on. After the two WORDs it is 4, so the records start at
    // offset 4 of the body.
    size_t nRecordsAt = reader.GetPosition();
    if (!reader.Take(nRecords)) {
        theLog.WriteLine("[ParseEnterRoomReply] %u player records do not fit the body", reply.wPlayerCount);
        return FALSE;
    }
    reply.pRecords = reinterpret_cast<ChannelPlayerRecord*>(frame.GetBody() + nRecordsAt);
    if (!reader.ReadDword(reply.dwBlockALength) || !(reply.pBlockA = reader.Take(reply.dwBlockALength))) {
        theLog.WriteLine("[ParseEnterRoomReply] first data block does not fit the body");
        return FALSE;
    }
    // Bytes left after the first block must begin a second one, its length first. When none are
    // left the reply simply has no second block.
    if (reader.GetRemaining() > 0) {
        if (!reader.ReadDword(reply.dwBlockBLength) || !(reply.pBlockB = reader.Take(reply.dwBlockBLength))) {
            theLog.WriteLine("[ParseEnterRoomReply] second data block does not fit the body");
            return FALSE;
        }
    }
    // A part of length 0 would otherwise have a pointer to whatever follows it in the body. Null
    // makes "no data" plain for the records and both blocks.
    if (reply.wPlayerCount == 0)
        reply.pRecords = nullptr;
    if (reply.dwBlockALength == 0)
        reply.pBlockA = nullptr;
    if (reply.dwBlockBLength == 0)
        reply.pBlockB = nullptr;
    return TRUE;
}

BOOL ParseTrusteeQuitRequest(const CGameFrame& frame, std::string& strAccountName)
{
    if (!CheckOneOf(frame, {MSG_TRUSTEE_QUIT_REQUEST}, "ParseTrusteeQuitRequest"))
        return FALSE;
    strAccountName = TextFromField(reinterpret_cast<const char*>(frame.GetBody()), 20);
    return TRUE;
}

BOOL ParseOptionFlags(const CGameFrame& frame, OptionFlagsBody& body)
{
    return ReadFixedBody(frame, MSG_OPTION_FLAGS, "ParseOptionFlags", body);
}

// The blocks are copied, so data may outlive the frame. On FALSE the blocks keep their old
// content, but the two leading words have already been overwritten.
BOOL ParseRoomData(const CGameFrame& frame, RoomDataMessage& data)
{
    if (!CheckOneOf(frame, {MSG_ROOM_DATA}, "ParseRoomData"))
        return FALSE;
    CBodyReader reader(frame);
    DWORD dwLength1 = 0, dwLength2 = 0;
    reader.ReadDword(data.dwWordA);
    reader.ReadDword(data.dwWordB);
    reader.ReadDword(dwLength1);
    reader.ReadDword(dwLength2);
    // The lengths come from the sender and are proved only by Take. With 10 and 20 in a body of
    // 40, 24 bytes follow the head; the first block leaves 14, the second does not fit, and the
    // message is refused.
    const BYTE* p1 = reader.Take(dwLength1);
    const BYTE* p2 = p1 ? reader.Take(dwLength2) : nullptr;
    if (!p1 || !p2) {
        theLog.WriteLine("[ParseRoomData] blocks of %u and %u bytes do not fit a body of %u", dwLength1, dwLength2,
                         frame.GetLength());
        return FALSE;
    }
    data.block1.assign(p1, p1 + dwLength1);
    data.block2.assign(p2, p2 + dwLength2);
    return TRUE;
}

BOOL ParseOpenPage(const CGameFrame& frame, OpenPageOrder& order)
{
    if (!CheckOneOf(frame, {MSG_OPEN_PAGE}, "ParseOpenPage"))
        return FALSE;
    CBodyReader reader(frame);
    DWORD dwTextLength = 0;
    reader.ReadDword(order.dwBoxSelector);
    reader.ReadDword(order.dwBoxType);
    reader.ReadDword(order.dwExpectedButton);
    reader.ReadDword(order.dwOpenFlag);
    reader.ReadDword(order.dwCloseFlag);
    reader.ReadDword(order.dwQuitFlag);
    reader.ReadDword(dwTextLength);
    const BYTE* pTexts = reader.Take(dwTextLength);
    if (!pTexts) {
        theLog.WriteLine("[ParseOpenPage] texts of %u bytes do not fit a body of %u", dwTextLength, frame.GetLength());
        return FALSE;
    }
    // Both texts lie within the n text bytes: the first up to its NUL, the second after it.
    CBodyReader texts(pTexts, dwTextLength);
    // A reader of their own keeps the texts inside their stated length, so a missing NUL cannot
    // draw the code page behind them into a text.
    texts.ReadText(order.strFirstText);
    texts.ReadText(order.strSecondText);
    // The default is set first and replaced only when a whole DWORD is left; one to three stray
    // bytes leave it in place.
    order.dwCodePage = OPEN_PAGE_DEFAULT_CODE_PAGE;
    if (reader.GetRemaining() >= 4)
        reader.ReadDword(order.dwCodePage);
    return TRUE;
}

// The three messages share one body form. The result does not say which of them it was, so the
// caller tells them apart by the frame's id.
BOOL ParsePlayerNotice(const CGameFrame& frame, std::string& strName)
{
    if (!CheckOneOf(frame, {MSG_PLAYER_LOST, MSG_PLAYER_BACK, MSG_TRUSTEE_QUIT}, "ParsePlayerNotice"))
        return FALSE;
    CBodyReader(frame).ReadText(strName);
    return TRUE;
}

BOOL ParseLeaveAllowed(const CGameFrame& frame, DWORD& dwValue)
{
    if (!CheckOneOf(frame, {MSG_LEAVE_ALLOWED}, "ParseLeaveAllowed"))
        return FALSE;
    // Reads four bytes without a test; the table's smallest body of 4 for this message covers
    // them.
    dwValue = ReadLE32(frame.GetBody());
    return TRUE;
}

BOOL ParseMessageBox(const CGameFrame& frame, MessageBoxRequest& request)
{
    if (!CheckOneOf(frame, {MSG_MESSAGE_BOX}, "ParseMessageBox"))
        return FALSE;
    CBodyReader reader(frame);
    // These four reads use up the 16 bytes the table guarantees; the text is whatever comes after
    // them.
    reader.ReadDword(request.dwRequestId);
    reader.ReadDword(request.dwBoxType);
    reader.ReadDword(request.dwHelpId);
    reader.ReadDword(request.dwWantText);
    reader.ReadText(request.strText);
    return TRUE;
}

BOOL ParseMessageBoxAnswer(const CGameFrame& frame, MessageBoxAnswer& answer)
{
    if (!CheckOneOf(frame, {MSG_MESSAGE_BOX_ANSWER}, "ParseMessageBoxAnswer"))
        return FALSE;
    CBodyReader reader(frame);
    reader.ReadDword(answer.dwRequestId);
    reader.ReadDword(answer.dwButton);
    // There is no flag for the text on the wire: any byte past the two DWORDs means that there is
    // one. The old text is cleared so that an answer struct used again does not keep it.
    answer.bHasText = reader.GetRemaining() > 0;
    answer.strText.clear();
    if (answer.bHasText)
        reader.ReadText(answer.strText);
    return TRUE;
}

BOOL ParseLocalAddressAnswer(const CGameFrame& frame, LocalAddressBody& body)
{
    return ReadFixedBody(frame, MSG_LOCAL_ADDRESS_ANSWER, "ParseLocalAddressAnswer", body);
}

BOOL ParseShowMessage(const CGameFrame& frame, ShowMessageOrder& order)
{
    if (!CheckOneOf(frame, {MSG_SHOW_MESSAGE}, "ParseShowMessage"))
        return FALSE;
    CBodyReader reader(frame);
    reader.ReadDword(order.dwStringId);
    reader.ReadDword(order.dwBoxType);
    reader.ReadDword(order.dwThird);
    reader.ReadText(order.strText);
    return TRUE;
}

BOOL ParseOwnPlayerRecord(const CGameFrame& frame, OwnPlayerRecord& record)
{
    return ReadFixedBody(frame, MSG_OWN_PLAYER_RECORD, "ParseOwnPlayerRecord", record);
}

BOOL ParseTipWindow(const CGameFrame& frame, TipWindowBody& body)
{
    if (!ReadFixedBody(frame, MSG_TIP_WINDOW, "ParseTipWindow", body))
        return FALSE;
    // The texts are used as C strings: never trust the peer to end them.
    body.szPage[sizeof(body.szPage) - 1] = '\0';
    body.szTitle[sizeof(body.szTitle) - 1] = '\0';
    return TRUE;
}

BOOL ParseTextMessage(const CGameFrame& frame, std::string& strText)
{
    if (!CheckOneOf(frame, {MSG_ENTER_REFUSED, MSG_DISCONNECT}, "ParseTextMessage"))
        return FALSE;
    CBodyReader(frame).ReadText(strText);
    return TRUE;
}

BOOL ParseTrusteeChange(const CGameFrame& frame, TrusteeChange& change)
{
    if (!CheckOneOf(frame, {MSG_TRUSTEE_CHANGE}, "ParseTrusteeChange"))
        return FALSE;
    CBodyReader reader(frame);
    // The status comes from the frame's header, the rest from the body.
    change.dwStatus = frame.GetStatus();
    reader.ReadWord(change.wKind);
    reader.ReadWord(change.wValue);
    reader.ReadText(change.strName);
    return TRUE;
}

BOOL ParseScoreList(const CGameFrame& frame, std::vector<ScoreRecord>& records)
{
    if (!CheckOneOf(frame, {MSG_SCORE_LIST}, "ParseScoreList"))
        return FALSE;
    DWORD dwLength = frame.GetLength();
    // The body has no count, so its length must be a whole multiple of the record size. A refused
    // body leaves the caller's vector as it was.
    if (dwLength % sizeof(ScoreRecord) != 0) {
        theLog.WriteLine("[ParseScoreList] body of %u bytes is not whole records", dwLength);
        return FALSE;
    }
    records.resize(dwLength / sizeof(ScoreRecord));
    // For an empty list data() may be null, which memcpy must not be given even for 0 bytes.
    if (dwLength)
        memcpy(records.data(), frame.GetBody(), dwLength);
    // Each name is used as a C string, so its last byte is forced to NUL; a name that filled the
    // whole field loses its last character.
    for (ScoreRecord& record : records)
        record.szName[sizeof(record.szName) - 1] = '\0';
    return TRUE;
}

BOOL ParsePort80Header(const CGameFrame& frame, Port80Body& body)
{
    return ReadFixedBody(frame, MSG_PORT80_HEADER, "ParsePort80Header", body);
}

BOOL ParseServerRequest(const CGameFrame& frame, ServerRequestBody& body)
{
    if (!ReadFixedBody(frame, MSG_SERVER_REQUEST, "ParseServerRequest", body))
        return FALSE;
    // Ends both texts within their fields, whatever was sent, as ParseTipWindow does with its own.
    body.szFirst[sizeof(body.szFirst) - 1] = '\0';
    body.szSecond[sizeof(body.szSecond) - 1] = '\0';
    return TRUE;
}

BOOL ParseServerReply(const CGameFrame& frame, ServerReply& reply)
{
    if (!CheckOneOf(frame, {MSG_SERVER_REPLY}, "ParseServerReply"))
        return FALSE;
    CBodyReader reader(frame);
    // This is the status from the body, as BuildServerReply writes it; the header's status is not
    // read. The table's 8 bytes cover both DWORDs.
    reader.ReadDword(reply.dwStatus);
    reader.ReadDword(reply.dwNumber);
    reader.ReadText(reply.strText);
    return TRUE;
}
