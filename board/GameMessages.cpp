// Builders and parsers of the game protocol. See GameMessages.h and board/PROTOCOL.md.
#include "GameMessages.h"

#include <string.h>

namespace {

// Appends words to a message and patches the header's length at the end.
class CMsgWriter
{
public:
    // Writes the code, a length of 0 that Finish patches, and for a server code a third word of 1.
    // The size reached here is remembered so that Finish counts the body alone: 8 header bytes for
    // a client message, 12 for a server one. Whatever the buffer held before is dropped.
    CMsgWriter(GameMsgBuffer& out, DWORD dwCode) : m_out(out)
    {
        m_out.clear();
        PutDword(dwCode);
        PutDword(0);
        if (dwCode & kServerMsgBit)
            PutDword(1);
        m_cbHeader = m_out.size();
    }

    void Put(int32_t n) { PutDword(static_cast<DWORD>(n)); }

    void PutDword(DWORD dw)
    {
        // The word is copied in the machine's own byte order, which CMsgReader's memcpy relies on.
        const BYTE* p = reinterpret_cast<const BYTE*>(&dw);
        m_out.insert(m_out.end(), p, p + sizeof(dw));
    }

    void PutCards(const int32_t* pCards, int nCount)
    {
        for (int i = 0; i < nCount; i++)
            Put(pCards[i]);
    }

    void PutBytes(const void* pData, size_t cb)
    {
        const BYTE* p = static_cast<const BYTE*>(pData);
        m_out.insert(m_out.end(), p, p + cb);
    }

    void PutName(const char* pszName)
    {
        // The field has a fixed width and is padded with zeros. A name that fills it goes out
        // without a terminator; ReadNameField supplies one on the other side.
        char sz[kPlayerNameSize] = {};
        memcpy(sz, pszName, strnlen(pszName, sizeof(sz)));
        PutBytes(sz, sizeof(sz));
    }

    // Has to be the last call on the writer, since the length is measured here. On false the
    // buffer still holds the message with length 0, so the caller must not send it.
    bool Finish()
    {
        DWORD cbBody = static_cast<DWORD>(m_out.size() - m_cbHeader);
        if (cbBody > kMaxMsgBody)
            return false;
        // Offset 4 is the length word behind the code. Two body words after a client header make
        // 16 bytes in all and store 8 here.
        memcpy(m_out.data() + 4, &cbBody, sizeof(cbBody));
        return true;
    }

private:
    GameMsgBuffer& m_out;
    size_t m_cbHeader = 0;
};

// Reads the words of a message body; Done() is true only when every byte was read and no read failed.
class CMsgReader
{
public:
    // A null message or another code makes the reader fail from the start. Failure sticks: later
    // reads return false and copy nothing, so the parsers can ignore each single result and ask
    // Done() once at the end.
    CMsgReader(const GameMsgView& view, DWORD dwCode)
        : m_pBody(view.pBody), m_cbBody(view.cbBody), m_bOk(view.pMsg != nullptr && view.dwCode == dwCode)
    {
    }

    bool Get(int32_t& n)
    {
        DWORD dw = 0;
        // A failed read leaves n as it was, so a parser that returns false may leave its record
        // partly filled.
        if (!GetDword(dw))
            return false;
        n = static_cast<int32_t>(dw);
        return true;
    }

    bool GetDword(DWORD& dw)
    {
        // The offset moves only after this check and so cannot pass m_cbBody, which keeps the
        // unsigned subtraction from wrapping. With a body of 6 bytes the first word is read, and
        // the second finds 2 bytes left and fails.
        if (!m_bOk || m_cbBody - m_nOffset < sizeof(dw)) {
            m_bOk = false;
            return false;
        }
        memcpy(&dw, m_pBody + m_nOffset, sizeof(dw));
        m_nOffset += sizeof(dw);
        return true;
    }

    // A count of cards that may be -1 (bAllowNone) and must fit nCapacity.
    bool GetCount(int32_t& n, int nCapacity, bool bAllowNone)
    {
        if (!Get(n))
            return false;
        if ((n == -1 && bAllowNone) || (n >= 0 && n <= nCapacity))
            return true;
        // The rejected count is already stored in n. Clearing m_bOk is what stops a following
        // GetCards from copying that many cards into a smaller array.
        m_bOk = false;
        return false;
    }

    bool GetCards(int32_t* pCards, int nCount)
    {
        // An empty list takes no bytes and just passes on the reader's state.
        if (nCount <= 0)
            return m_bOk;
        // Dividing the remaining bytes avoids the overflow that multiplying a large count by 4
        // could cause. The room in pCards is not known here, so the count must have gone through
        // GetCount or be a constant.
        if (!m_bOk || (m_cbBody - m_nOffset) / 4 < static_cast<DWORD>(nCount)) {
            m_bOk = false;
            return false;
        }
        memcpy(pCards, m_pBody + m_nOffset, 4 * static_cast<size_t>(nCount));
        m_nOffset += 4 * static_cast<DWORD>(nCount);
        return true;
    }

    // Requiring the offset to meet the end rejects bodies with extra bytes as well as short ones.
    bool Done() const { return m_bOk && m_nOffset == m_cbBody; }

private:
    const BYTE* m_pBody;
    DWORD m_cbBody;
    DWORD m_nOffset = 0;
    bool m_bOk;
};

// The rule of CMsgReader::GetCount for the building side. The builders test it before PutCards so
// that no card is read beyond the record's array.
bool FitsCount(int32_t n, int nCapacity, bool bAllowNone)
{
    return (n == -1 && bAllowNone) || (n >= 0 && n <= nCapacity);
}

// Turns the count -1 into an empty list: the count word itself still travels as -1, with no cards
// behind it.
int CardsOf(int32_t nCount)
{
    return nCount > 0 ? nCount : 0;
}

// Copies a name field of at most kPlayerNameSize bytes that starts nOffset bytes into the body.
bool ReadNameField(const GameMsgView& view, DWORD nOffset, char* pszName)
{
    // pszName needs room for kPlayerNameSize + 1 bytes; the extra zero terminates a name that
    // fills the whole field.
    memset(pszName, 0, kPlayerNameSize + 1);
    // At least one name byte must be present, and the check also keeps the subtraction below from
    // wrapping. A field shorter than the full width is accepted.
    if (view.cbBody <= nOffset)
        return false;
    DWORD cb = view.cbBody - nOffset;
    if (cb > kPlayerNameSize)
        cb = kPlayerNameSize;
    memcpy(pszName, view.pBody + nOffset, cb);
    return true;
}

}  // namespace

// ---- Header -------------------------------------------------------------------------------------

bool ReadGameMsgView(const void* pMsg, GameMsgView& view)
{
    // The reset keeps a rejected message from leaving fields of an earlier one in the view.
    view = GameMsgView{};
    if (pMsg == nullptr)
        return false;
    const BYTE* p = static_cast<const BYTE*>(pMsg);
    DWORD dwCode = 0;
    DWORD cbBody = 0;
    // memcpy because the message need not be aligned. The caller must supply at least these 8
    // bytes, and the memory has to outlive the view, which points into it rather than copying.
    memcpy(&dwCode, p, 4);
    memcpy(&cbBody, p + 4, 4);
    if (cbBody > kMaxMsgBody)
        return false;
    view.dwCode = dwCode;
    view.pMsg = p;
    // The same bit decides in CMsgWriter whether the third header word is written, so both sides
    // agree on where the body starts.
    view.cbHeader = (dwCode & kServerMsgBit) ? kServerHeaderSize : kClientHeaderSize;
    view.cbBody = cbBody;
    view.pBody = p + view.cbHeader;
    return true;
}

int FirstBodyWord(const GameMsgView& view)
{
    // The result -1 can also be a word that was really sent, so it does not prove that the body
    // was empty.
    if (view.pBody == nullptr || view.cbBody < 4)
        return -1;
    int32_t n = 0;
    memcpy(&n, view.pBody, 4);
    return n;
}

// ---- Client requests ----------------------------------------------------------------------------

bool BuildSeatValueRequest(DWORD dwCode, const MsgSeatValue& msg, GameMsgBuffer& out)
{
    CMsgWriter w(out, dwCode);
    w.Put(msg.nSeat);
    w.Put(msg.nValue);
    return w.Finish();
}

// The results of the reads are ignored on purpose: Done() reports any of them failing, a wrong
// code, or a body that is not exactly two words.
bool ParseSeatValueRequest(DWORD dwCode, const GameMsgView& view, MsgSeatValue& msg)
{
    CMsgReader r(view, dwCode);
    r.Get(msg.nSeat);
    r.Get(msg.nValue);
    return r.Done();
}

bool BuildShowRequest(const MsgShowRequest& msg, GameMsgBuffer& out)
{
    CMsgWriter w(out, MSG_C_SHOW);
    w.Put(msg.nSeat);
    w.Put(msg.nCount);
    w.Put(msg.nMatching);
    w.Put(msg.nSuitShown);
    w.Put(msg.nSuitChosen);
    return w.Finish();
}

bool ParseShowRequest(const GameMsgView& view, MsgShowRequest& msg)
{
    CMsgReader r(view, MSG_C_SHOW);
    r.Get(msg.nSeat);
    r.Get(msg.nCount);
    r.Get(msg.nMatching);
    r.Get(msg.nSuitShown);
    r.Get(msg.nSuitChosen);
    return r.Done();
}

bool BuildPayRequest(const MsgPayRequest& msg, GameMsgBuffer& out)
{
    // Checked before the writer is made, because its constructor clears the buffer; a refused
    // count leaves out untouched.
    if (!FitsCount(msg.nCount, kTrickSlots, true))
        return false;
    CMsgWriter w(out, MSG_C_PAY);
    w.Put(msg.nSeat);
    w.Put(msg.nCount);
    w.PutCards(msg.anCards, CardsOf(msg.nCount));
    return w.Finish();
}

bool ParsePayRequest(const GameMsgView& view, MsgPayRequest& msg)
{
    CMsgReader r(view, MSG_C_PAY);
    r.Get(msg.nSeat);
    r.GetCount(msg.nCount, kTrickSlots, true);
    // If GetCount failed on a short body, nCount still has its earlier value, but the failed
    // reader copies no cards.
    r.GetCards(msg.anCards, CardsOf(msg.nCount));
    return r.Done();
}

bool BuildBottomRequest(const MsgBottomRequest& msg, GameMsgBuffer& out)
{
    if (!FitsCount(msg.nCount, kBottomSlots, true))
        return false;
    CMsgWriter w(out, MSG_C_BOTTOM);
    w.Put(msg.nSeat);
    // This word holds a place in the layout. ParseBottomRequest has to read it to reach the count,
    // and accepts any value in it.
    w.Put(0);
    w.Put(msg.nCount);
    w.PutCards(msg.anCards, CardsOf(msg.nCount));
    return w.Finish();
}

bool ParseBottomRequest(const GameMsgView& view, MsgBottomRequest& msg)
{
    CMsgReader r(view, MSG_C_BOTTOM);
    int32_t nZero = 0;
    r.Get(msg.nSeat);
    r.Get(nZero);
    r.GetCount(msg.nCount, kBottomSlots, true);
    r.GetCards(msg.anCards, CardsOf(msg.nCount));
    return r.Done();
}

bool BuildSetJokerRequest(const MsgSetJokerRequest& msg, GameMsgBuffer& out)
{
    if (!FitsCount(msg.nCount, kBottomSlots, true))
        return false;
    CMsgWriter w(out, MSG_C_SET_JOKER);
    w.Put(msg.nSeat);
    w.Put(msg.nKind);
    w.Put(msg.nCount);
    // One count serves both lists, so each array must hold nCount cards. A count of 2 gives 3 + 2
    // + 2 words, a body of 28 bytes.
    w.PutCards(msg.anHandCards, CardsOf(msg.nCount));
    w.PutCards(msg.anBottomCards, CardsOf(msg.nCount));
    return w.Finish();
}

bool ParseSetJokerRequest(const GameMsgView& view, MsgSetJokerRequest& msg)
{
    CMsgReader r(view, MSG_C_SET_JOKER);
    r.Get(msg.nSeat);
    r.Get(msg.nKind);
    r.GetCount(msg.nCount, kBottomSlots, true);
    r.GetCards(msg.anHandCards, CardsOf(msg.nCount));
    r.GetCards(msg.anBottomCards, CardsOf(msg.nCount));
    return r.Done();
}

bool BuildTakeOutRequest(const MsgTakeOutRequest& msg, GameMsgBuffer& out)
{
    if (!FitsCount(msg.nCount, kTrickSlots, true))
        return false;
    CMsgWriter w(out, MSG_C_TAKE_OUT);
    w.Put(msg.nSeat);
    w.Put(msg.nPosition);
    w.Put(msg.nCount);
    w.PutCards(msg.anCards, CardsOf(msg.nCount));
    return w.Finish();
}

bool ParseTakeOutRequest(const GameMsgView& view, MsgTakeOutRequest& msg)
{
    CMsgReader r(view, MSG_C_TAKE_OUT);
    r.Get(msg.nSeat);
    r.Get(msg.nPosition);
    r.GetCount(msg.nCount, kTrickSlots, true);
    r.GetCards(msg.anCards, CardsOf(msg.nCount));
    return r.Done();
}

bool BuildTrusteeRequest(const MsgTrusteeRequest& msg, GameMsgBuffer& out)
{
    CMsgWriter w(out, MSG_C_TRUSTEE);
    w.Put(msg.nOn);
    w.PutName(msg.szName);
    return w.Finish();
}

bool ParseTrusteeRequest(const GameMsgView& view, MsgTrusteeRequest& msg)
{
    // The exact length is checked here because the name is read outside the reader, where Done()
    // would see it as unread bytes.
    if (view.dwCode != MSG_C_TRUSTEE || view.cbBody != 4 + kPlayerNameSize)
        return false;
    CMsgReader r(view, MSG_C_TRUSTEE);
    r.Get(msg.nOn);
    return ReadNameField(view, 4, msg.szName);
}

// ---- Server messages ----------------------------------------------------------------------------

bool BuildContinue(const MsgContinue& msg, GameMsgBuffer& out)
{
    CMsgWriter w(out, MSG_S_CONTINUE);
    w.Put(msg.nContinue);
    return w.Finish();
}

bool ParseContinue(const GameMsgView& view, MsgContinue& msg)
{
    CMsgReader r(view, MSG_S_CONTINUE);
    r.Get(msg.nContinue);
    return r.Done();
}

bool BuildWatchInfo(const MsgWatchInfo& msg, GameMsgBuffer& out)
{
    // Neither count may be -1, so both can go to PutCards without CardsOf.
    if (!FitsCount(msg.nHandCount, kHandSlots, false) || !FitsCount(msg.nBottomCount, kBottomSlots, false))
        return false;
    CMsgWriter w(out, MSG_S_WATCH);
    w.Put(msg.nSeat);
    w.Put(msg.nPermit);
    w.Put(msg.nHandCount);
    w.Put(msg.nBottomCount);
    w.PutCards(msg.anHand, msg.nHandCount);
    w.PutCards(msg.anBottom, msg.nBottomCount);
    return w.Finish();
}

bool ParseWatchInfo(const GameMsgView& view, MsgWatchInfo& msg)
{
    CMsgReader r(view, MSG_S_WATCH);
    r.Get(msg.nSeat);
    r.Get(msg.nPermit);
    // Both counts come before either list, so both are bounded before the first card is copied.
    r.GetCount(msg.nHandCount, kHandSlots, false);
    r.GetCount(msg.nBottomCount, kBottomSlots, false);
    r.GetCards(msg.anHand, CardsOf(msg.nHandCount));
    r.GetCards(msg.anBottom, CardsOf(msg.nBottomCount));
    return r.Done();
}

bool BuildReadyInfo(const MsgReadyInfo& msg, GameMsgBuffer& out)
{
    CMsgWriter w(out, MSG_S_READY);
    w.Put(msg.nSeat);
    w.Put(msg.nReady);
    w.Put(msg.nBanker);
    // The levels are a list of fixed length without a count word; the parser must use the same
    // kSeatCount.
    w.PutCards(msg.anLevel, kSeatCount);
    w.Put(msg.nGameNumber);
    return w.Finish();
}

bool ParseReadyInfo(const GameMsgView& view, MsgReadyInfo& msg)
{
    CMsgReader r(view, MSG_S_READY);
    r.Get(msg.nSeat);
    r.Get(msg.nReady);
    r.Get(msg.nBanker);
    r.GetCards(msg.anLevel, kSeatCount);
    r.Get(msg.nGameNumber);
    return r.Done();
}

bool BuildGameOver(const GameOverBody& body, GameMsgBuffer& out)
{
    CMsgWriter w(out, MSG_S_GAME_OVER);
    // The record's memory is the body, so its member order, sizes and padding are the wire layout.
    // Changing GameOverBody changes the protocol for both ends.
    w.PutBytes(&body, sizeof(body));
    return w.Finish();
}

bool ParseGameOver(const GameMsgView& view, GameOverBody& body)
{
    // No reader is used, so the null, code and length checks are made by hand. The length must
    // match exactly, as the whole record is overwritten next.
    if (view.pMsg == nullptr || view.dwCode != MSG_S_GAME_OVER || view.cbBody != sizeof(GameOverBody))
        return false;
    memcpy(&body, view.pBody, sizeof(body));
    return true;
}

bool BuildDealBatch(const MsgDealBatch& msg, GameMsgBuffer& out)
{
    if (!FitsCount(msg.nCount, kHandSlots, false))
        return false;
    CMsgWriter w(out, MSG_S_DEAL);
    w.Put(msg.nSeat);
    w.Put(msg.nPerSeat);
    w.Put(msg.nFirst);
    w.Put(msg.nCount);
    w.Put(msg.nInterval);
    w.Put(msg.nQueryLeft);
    // Six words precede the cards: a batch of 3 makes 9 words, a body of 36 bytes.
    w.PutCards(msg.anCards, msg.nCount);
    return w.Finish();
}

bool ParseDealBatch(const GameMsgView& view, MsgDealBatch& msg)
{
    CMsgReader r(view, MSG_S_DEAL);
    r.Get(msg.nSeat);
    r.Get(msg.nPerSeat);
    r.Get(msg.nFirst);
    // The count is not the last word before the cards; two more words are read between it and the
    // list, in the builder's order.
    r.GetCount(msg.nCount, kHandSlots, false);
    r.Get(msg.nInterval);
    r.Get(msg.nQueryLeft);
    r.GetCards(msg.anCards, CardsOf(msg.nCount));
    return r.Done();
}

bool BuildShowInfo(const MsgShowInfo& msg, GameMsgBuffer& out)
{
    if (!FitsCount(msg.nTurnedCount, kShowSlots, false))
        return false;
    CMsgWriter w(out, MSG_S_SHOW);
    w.Put(msg.nSeat);
    w.Put(msg.nCount);
    w.Put(msg.nMatching);
    w.Put(msg.nSuitShown);
    w.Put(msg.nSuitChosen);
    w.Put(msg.nWait);
    // The number of turned cards is a separate word from nCount, and it alone sets the length of
    // the list.
    w.Put(msg.nTurnedCount);
    w.PutCards(msg.anTurned, msg.nTurnedCount);
    return w.Finish();
}

bool ParseShowInfo(const GameMsgView& view, MsgShowInfo& msg)
{
    CMsgReader r(view, MSG_S_SHOW);
    r.Get(msg.nSeat);
    r.Get(msg.nCount);
    r.Get(msg.nMatching);
    r.Get(msg.nSuitShown);
    r.Get(msg.nSuitChosen);
    r.Get(msg.nWait);
    r.GetCount(msg.nTurnedCount, kShowSlots, false);
    r.GetCards(msg.anTurned, CardsOf(msg.nTurnedCount));
    return r.Done();
}

bool BuildPickInfo(const MsgPickInfo& msg, GameMsgBuffer& out)
{
    CMsgWriter w(out, MSG_S_PICK);
    w.Put(msg.nSeat);
    w.Put(msg.nCounter);
    w.Put(msg.nWait);
    w.Put(msg.nIndex);
    w.Put(msg.nCard);
    return w.Finish();
}

// The body is exactly five words, 20 bytes, and no value is range-checked here; that is left to
// the caller.
bool ParsePickInfo(const GameMsgView& view, MsgPickInfo& msg)
{
    CMsgReader r(view, MSG_S_PICK);
    r.Get(msg.nSeat);
    r.Get(msg.nCounter);
    r.Get(msg.nWait);
    r.Get(msg.nIndex);
    r.Get(msg.nCard);
    return r.Done();
}

bool BuildPayInfo(const MsgPayInfo& msg, GameMsgBuffer& out)
{
    // Ten plain words in the order ParsePayInfo reads them. Swapping two on one side would go
    // unnoticed by Done(), which checks the length and not the meaning.
    CMsgWriter w(out, MSG_S_PAY_INFO);
    w.Put(msg.nBanker);
    w.Put(msg.nShowSeat);
    w.Put(msg.nSuitShown);
    w.Put(msg.nShownCount);
    w.Put(msg.nTrump);
    w.Put(msg.nPayPlayer);
    w.Put(msg.nPayBackPlayer);
    w.Put(msg.nPayCardCount);
    w.Put(msg.nKind);
    w.Put(msg.nWait);
    return w.Finish();
}

bool ParsePayInfo(const GameMsgView& view, MsgPayInfo& msg)
{
    CMsgReader r(view, MSG_S_PAY_INFO);
    r.Get(msg.nBanker);
    r.Get(msg.nShowSeat);
    r.Get(msg.nSuitShown);
    r.Get(msg.nShownCount);
    r.Get(msg.nTrump);
    r.Get(msg.nPayPlayer);
    r.Get(msg.nPayBackPlayer);
    r.Get(msg.nPayCardCount);
    r.Get(msg.nKind);
    r.Get(msg.nWait);
    return r.Done();
}

bool BuildPayResult(const MsgPayResult& msg, GameMsgBuffer& out)
{
    if (!FitsCount(msg.nCount, kTrickSlots, true))
        return false;
    CMsgWriter w(out, MSG_S_PAY);
    w.Put(msg.nSeat);
    w.Put(msg.nKind);
    w.Put(msg.nCount);
    // The wait goes between the count and the cards; ParsePayResult must read it before GetCards
    // or every card shifts by one word.
    w.Put(msg.nWait);
    w.PutCards(msg.anCards, CardsOf(msg.nCount));
    return w.Finish();
}

bool ParsePayResult(const GameMsgView& view, MsgPayResult& msg)
{
    CMsgReader r(view, MSG_S_PAY);
    r.Get(msg.nSeat);
    r.Get(msg.nKind);
    r.GetCount(msg.nCount, kTrickSlots, true);
    r.Get(msg.nWait);
    r.GetCards(msg.anCards, CardsOf(msg.nCount));
    return r.Done();
}

bool BuildBottomInfo(const MsgBottomInfo& msg, GameMsgBuffer& out)
{
    if (!FitsCount(msg.nCount, kBottomSlots, false))
        return false;
    CMsgWriter w(out, MSG_S_BOTTOM);
    w.Put(msg.nBanker);
    w.PutDword(msg.dwKind);
    w.Put(msg.nCount);
    w.Put(msg.nWait);
    w.PutCards(msg.anCards, msg.nCount);
    return w.Finish();
}

bool ParseBottomInfo(const GameMsgView& view, MsgBottomInfo& msg)
{
    CMsgReader r(view, MSG_S_BOTTOM);
    r.Get(msg.nBanker);
    r.GetDword(msg.dwKind);
    r.GetCount(msg.nCount, kBottomSlots, false);
    r.Get(msg.nWait);
    r.GetCards(msg.anCards, CardsOf(msg.nCount));
    return r.Done();
}

bool BuildSetJokerInfo(const MsgSetJokerInfo& msg, GameMsgBuffer& out)
{
    // Two counts are in play: nBottomCount for anBottom, and nCount for both anHandCards and
    // anBottomCards. Each must fit on its own.
    if (!FitsCount(msg.nCount, kBottomSlots, false) || !FitsCount(msg.nBottomCount, kBottomSlots, false))
        return false;
    CMsgWriter w(out, MSG_S_SET_JOKER);
    w.Put(msg.nSeat);
    w.Put(msg.nKind);
    w.Put(msg.nWait);
    w.Put(msg.nFlag);
    w.Put(msg.nCount);
    w.Put(msg.nBottomCount);
    w.PutCards(msg.anBottom, msg.nBottomCount);
    w.PutCards(msg.anHandCards, msg.nCount);
    w.PutCards(msg.anBottomCards, msg.nCount);
    return w.Finish();
}

bool ParseSetJokerInfo(const GameMsgView& view, MsgSetJokerInfo& msg)
{
    CMsgReader r(view, MSG_S_SET_JOKER);
    r.Get(msg.nSeat);
    r.Get(msg.nKind);
    r.Get(msg.nWait);
    r.Get(msg.nFlag);
    r.GetCount(msg.nCount, kBottomSlots, false);
    r.GetCount(msg.nBottomCount, kBottomSlots, false);
    // With nCount 2 and nBottomCount 6 the lists take 6 + 2 + 2 words, so with the six leading
    // words the body is 64 bytes.
    r.GetCards(msg.anBottom, CardsOf(msg.nBottomCount));
    r.GetCards(msg.anHandCards, CardsOf(msg.nCount));
    r.GetCards(msg.anBottomCards, CardsOf(msg.nCount));
    return r.Done();
}

bool BuildTakeOutInfo(const MsgTakeOutInfo& msg, GameMsgBuffer& out)
{
    // A count of -1 passes and is sent as it stands, followed by no cards, so the receiver can
    // tell it from 0.
    if (!FitsCount(msg.nCount, kTrickSlots, true))
        return false;
    CMsgWriter w(out, MSG_S_TAKE_OUT);
    w.Put(msg.nSeat);
    w.Put(msg.nPosition);
    w.Put(msg.nCount);
    w.Put(msg.nPoints);
    w.Put(msg.nPause);
    w.PutCards(msg.anCards, CardsOf(msg.nCount));
    return w.Finish();
}

bool ParseTakeOutInfo(const GameMsgView& view, MsgTakeOutInfo& msg)
{
    CMsgReader r(view, MSG_S_TAKE_OUT);
    r.Get(msg.nSeat);
    r.Get(msg.nPosition);
    r.GetCount(msg.nCount, kTrickSlots, true);
    r.Get(msg.nPoints);
    r.Get(msg.nPause);
    r.GetCards(msg.anCards, CardsOf(msg.nCount));
    return r.Done();
}

bool BuildRoundEnd(const MsgRoundEnd& msg, GameMsgBuffer& out)
{
    if (!FitsCount(msg.nCount, kBottomSlots, false))
        return false;
    CMsgWriter w(out, MSG_S_ROUND_END);
    w.Put(msg.nCount);
    w.Put(msg.nPoints);
    w.Put(msg.nMultiplier);
    w.Put(msg.nDisplayTime);
    w.PutCards(msg.anCards, msg.nCount);
    return w.Finish();
}

bool ParseRoundEnd(const GameMsgView& view, MsgRoundEnd& msg)
{
    CMsgReader r(view, MSG_S_ROUND_END);
    // The count comes first in this message and bounds the list read after the three other words.
    r.GetCount(msg.nCount, kBottomSlots, false);
    r.Get(msg.nPoints);
    r.Get(msg.nMultiplier);
    r.Get(msg.nDisplayTime);
    r.GetCards(msg.anCards, CardsOf(msg.nCount));
    return r.Done();
}

// ---- Room service messages ----------------------------------------------------------------------

bool BuildRoomPlayer(DWORD dwCode, const MsgRoomPlayer& msg, GameMsgBuffer& out)
{
    // The codes ParseRoomPlayer knows; any other is refused before the buffer is touched.
    if (dwCode != MSG_ROOM_OFFLINE && dwCode != MSG_ROOM_ONLINE && dwCode != MSG_ROOM_ABSENT &&
        dwCode != MSG_ROOM_TRUSTEE)
        return false;
    CMsgWriter w(out, dwCode);
    // Cut to 16 bits and widened with zeros to a full word, which puts the name at body offset 4.
    // An nOn of -1 is therefore read back as 65535.
    if (dwCode == MSG_ROOM_TRUSTEE)
        w.PutDword(static_cast<WORD>(msg.nOn));
    w.PutName(msg.szName);
    return w.Finish();
}

bool ParseRoomPlayer(const GameMsgView& view, MsgRoomPlayer& msg)
{
    // Three of the four codes carry no such word, so it is cleared instead of keeping an old
    // value.
    msg.nOn = 0;
    if (view.pMsg == nullptr)
        return false;
    switch (view.dwCode) {
    case MSG_ROOM_OFFLINE:
    case MSG_ROOM_ONLINE:
    case MSG_ROOM_ABSENT:
        // The name starts the body here and may be shorter than the full field, since
        // ReadNameField takes what is there.
        return ReadNameField(view, 0, msg.szName);
    case MSG_ROOM_TRUSTEE: {
        DWORD dwThird = 0;
        // The third header word, behind code and length, must be the 1 that CMsgWriter puts there
        // for server codes.
        memcpy(&dwThird, view.pMsg + 8, sizeof(dwThird));
        if (dwThird != 1 || view.cbBody < 4)
            return false;
        WORD wOn = 0;
        // Reads the low half of the word, as Windows stores it first; the upper two bytes are
        // ignored.
        memcpy(&wOn, view.pBody, sizeof(wOn));
        msg.nOn = wOn;
        return ReadNameField(view, 4, msg.szName);
    }
    default:
        return false;
    }
}
