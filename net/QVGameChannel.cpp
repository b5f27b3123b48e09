#include "QVGameChannel.h"  // WinSock first

#include "LogFile.h"

CQVGameChannel theGameChannel;

void CQVGameChannel::SetCallback(PFN_CHANNEL_CALLBACK pfnCallback, void* pContext)
{
    m_pfnCallback = pfnCallback;
    m_pCallbackContext = pContext;
    // What came while nobody listened is handed over in its order.
    if (HasCallback())
        HandOverHeldFrames();
}

BOOL CQVGameChannel::IsReadyFor(DWORD dwId) const
{
    // The game's messages and the trusteeship notices go to the callback: they wait for it. The
    // channel's other messages are handled by the socket at once.
    if (HasCallback())
        return TRUE;
    if (dwId >= CHANNEL_CLOSED && dwId <= CHANNEL_TRUSTEE_QUIT)
        return TRUE;  // refused when handled
    return IsChannelMessage(dwId) && dwId != MSG_TRUSTEE_CHANGE && dwId != MSG_TRUSTEE_QUIT;
}

void CQVGameChannel::OnClose(int nError)
{
    int nState = m_nState;
    m_nState = SOCKSTATE_NORMAL;
    CQVSocket::OnClose(nError);
    if (HasCallback())
        m_pfnCallback(m_pCallbackContext, nState, CHANNEL_CLOSED);
}

BOOL CQVGameChannel::OnServerMessage(CGameFrame& frame)
{
    if (CQVSocket::OnServerMessage(frame))
        return TRUE;
    // The callback's own kinds are no server message: a frame that carries one of them as its id
    // would pass for the end of the connection or a trusteeship notice.
    if (frame.GetId() >= CHANNEL_CLOSED && frame.GetId() <= CHANNEL_TRUSTEE_QUIT) {
        theLog.WriteLine("[CQVGameChannel::OnServerMessage] server message with id %u refused: the id is a notice of "
                         "the channel's own",
                         (unsigned)frame.GetId());
        return TRUE;
    }
    // Held until the callback is bound (IsReadyFor); the socket holds every other frame while this
    // one is handled.
    if (!HasCallback())
        return TRUE;
    CallForMessage(reinterpret_cast<INT_PTR>(&frame), frame.GetId());
    return TRUE;
}

void CQVGameChannel::CallForMessage(INT_PTR nArgument, DWORD dwKind)
{
    struct Call
    {
        CQVGameChannel* pThis;
        INT_PTR nArgument;
        DWORD dwKind;
    } call = {this, nArgument, dwKind};
    auto run = [](void* p) {
        Call& c = *static_cast<Call*>(p);
        c.pThis->m_pfnCallback(c.pThis->m_pCallbackContext, c.nArgument, c.dwKind);
    };
    if (m_pfnScope)
        m_pfnScope(run, &call);
    else
        run(&call);
}

void CQVGameChannel::OnServerClose(int nCode)
{
    if (m_pfnServerCloseHook && m_pfnServerCloseHook(m_pCallbackContext, nCode))
        return;
    CQVSocket::OnServerClose(nCode);
}

void CQVGameChannel::ShowServerNotice(CGameFrame& frame)
{
    if (m_pfnNoticeHook && m_pfnNoticeHook(m_pCallbackContext, reinterpret_cast<INT_PTR>(&frame)))
        return;
    CQVSocket::ShowServerNotice(frame);
}

void CQVGameChannel::ShowServerAlert(CGameFrame& frame)
{
    if (m_pfnAlertHook && m_pfnAlertHook(m_pCallbackContext, reinterpret_cast<INT_PTR>(&frame)))
        return;
    CQVSocket::ShowServerAlert(frame);
}

void CQVGameChannel::OnTrusteeChange(CGameFrame& frame)
{
    if (HasCallback())
        CallForMessage(reinterpret_cast<INT_PTR>(&frame), CHANNEL_TRUSTEE_CHANGE);
}

void CQVGameChannel::OnTrusteeQuit(CGameFrame& frame)
{
    if (HasCallback())
        CallForMessage(reinterpret_cast<INT_PTR>(&frame), CHANNEL_TRUSTEE_QUIT);
}
