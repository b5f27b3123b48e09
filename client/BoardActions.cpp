// A player's actions as events of the client board. See BoardActions.h.
#include "BoardActions.h"

#include "TableIds.h"

namespace {

// Packs each player action into a BoardEventCall, an event code with three pointer-sized
// arguments, without sending anything. ServerChoiceCall builds on the other functions to give the
// default move of a stage. Card arrays travel as bare addresses, so the caller must keep them
// alive until the event has been handled.
INT_PTR Pointer(const void* p)
{
    return reinterpret_cast<INT_PTR>(p);
}

}  // namespace

BoardEventCall DealAckCall(int nCount)
{
    return {BEV_DEAL_ACK, 0, nCount, 0};
}

BoardEventCall ShowColourCall(int nColour, int nHandCount)
{
    return {BEV_SHOW, nColour, nHandCount, 0};
}

// Suits run opposite to the buttons: button 0 gives suit 3, button 3 gives suit 0, and button 4
// gives joker 52. Check for -1 before calling ShowColourCall, since -1 as a colour is what
// PassShowCall sends.
int ShowButtonColour(int nButton)
{
    static const int s_anColours[kShowButtons] = {3, 2, 1, 0, 52};
    return nButton >= 0 && nButton < kShowButtons ? s_anColours[nButton] : -1;
}

BoardEventCall PassShowCall()
{
    return {BEV_SHOW, -1, 0, 0};
}

BoardEventCall PickCall(int nIndex)
{
    return {BEV_PICK, 0, nIndex, 0};
}

BoardEventCall PayCall(int nKind, int nCount, const int32_t* pCards)
{
    return {BEV_PAY, nKind, nCount, Pointer(pCards)};
}

BoardEventCall LayBottomCall(int nCount, const int32_t* pCards, bool bOwnChoice)
{
    return {BEV_LAY_BOTTOM, bOwnChoice ? -1 : 0, nCount, Pointer(pCards)};
}

BoardEventCall SetJokerCall(int nCount, const int32_t* pBottomCards, const int32_t* pHandCards)
{
    // The count sits between the two addresses: bottom cards first, hand cards last. For the
    // counts that are no exchange both addresses default to null.
    return {BEV_SET_JOKER, Pointer(pBottomCards), nCount, Pointer(pHandCards)};
}

BoardEventCall TakeOutCall(int nCount, const int32_t* pCards, bool bOwnChoice)
{
    return {BEV_TAKE_OUT, bOwnChoice ? -1 : 0, nCount, Pointer(pCards)};
}

BoardEventCall ReadyCall(int nPermitWatch)
{
    return {BEV_READY, -1, nPermitWatch, 0};
}

BoardEventCall WatchPermitCall(bool bPermit)
{
    return {BEV_WATCH, 0, bPermit ? 1 : 0, 0};
}

BoardEventCall TrusteeCall(int nValue)
{
    // The first argument separates the player's button (-1, for values 0 and 1) from the time-out
    // (0, for value 2).
    return {BEV_TRUSTEE, nValue == 2 ? 0 : -1, nValue, 0};
}

BOOL ServerChoiceCall(int nStage, int nSetJokerKind, BoardEventCall& call)
{
    switch (nStage) {
    case STAGE_SHOW:
        call = PassShowCall();
        return TRUE;
    case STAGE_PICK:
        call = PickCall(0);
        return TRUE;
    case STAGE_PAY:
    case STAGE_PAY_BACK:
        // A count of -1 leaves the cards to the library, so no array is needed; the kind is 1 for
        // paying and 2 for paying back.
        call = PayCall(nStage == STAGE_PAY ? 1 : 2, -1, nullptr);
        return TRUE;
    case STAGE_BOTTOM:
        call = LayBottomCall(-1, nullptr, false);
        return TRUE;
    case STAGE_SET_JOKER:
        // Only a seat asked to decide (kind 2) declines with -2; any other kind sends 0.
        call = SetJokerCall(nSetJokerKind == 2 ? kJokerCountDecline : kJokerCountNone);
        return TRUE;
    case STAGE_TAKE_OUT:
        call = TakeOutCall(-1, nullptr, false);
        return TRUE;
    default:
        // call is left untouched, so it must not be sent after FALSE.
        return FALSE;
    }
}
