// CQVGameChannel: the one connection the application uses. The socket's own dispatcher handles the
// channel's messages; every other server message goes to the application's callback, with
// frames held meanwhile, so a handler that waits (a message box, a modal loop) never sees a
// second message arrive inside it. Until a callback is bound, the messages for it (and all that
// follows them) are held by the socket, within its held-data bound, and handed over in their order
// once it is bound. Three hooks may take over the player notices and the server's
// close before the socket shows anything of its own.
#pragma once

#include "QVSocket.h"

// Kinds of the callback besides a server message's id. A server message with one of these ids is
// refused (logged), so no frame of the server passes for one of them.
constexpr DWORD CHANNEL_CLOSED = 1;          // argument: the state before the close (0-6)
constexpr DWORD CHANNEL_TRUSTEE_CHANGE = 2;  // argument: the 0x8000021B frame
constexpr DWORD CHANNEL_TRUSTEE_QUIT = 3;    // argument: the 0x8000021A frame of another player

// callback(context, argument, kind or id): for a server message the argument is its CGameFrame*.
typedef void (*PFN_CHANNEL_CALLBACK)(void* pContext, INT_PTR nArgument, DWORD dwKind);
// Runs pfnRun(pArgument) as the handling of one game message (the application's scope, in which a
// player's command that would open a modal loop waits for the handling's end).
typedef void (*PFN_GAME_MESSAGE_SCOPE)(void (*pfnRun)(void* pArgument), void* pArgument);
// hook(context, data): data is the CGameFrame* of 553 or 554, or the server's close code. Non-zero:
// the application has handled it and the channel shows nothing of its own.
typedef int (*PFN_CHANNEL_HOOK)(void* pContext, INT_PTR nData);

class CQVGameChannel : public CQVSocket
{
public:
    CQVGameChannel() = default;

    // Sets both; a callback without a context is never called. Binding one hands over what waited.
    void SetCallback(PFN_CHANNEL_CALLBACK pfnCallback, void* pContext);
    // Every call of the callback for a server message (its own kinds 2 and 3 included) runs inside
    // this scope (none: called as it is).
    void SetGameMessageScope(PFN_GAME_MESSAGE_SCOPE pfnScope) { m_pfnScope = pfnScope; }

    // Keeps the answer to the enter request for the life of the channel: the player table points
    // into its records.
    void KeepEnterResult(EnterChannelResult&& result) { m_enterResult = std::move(result); }
    const EnterChannelResult& GetEnterResult() const { return m_enterResult; }

    // Set by direct assignment; all empty at construction.
    PFN_CHANNEL_HOOK m_pfnServerCloseHook = nullptr;
    PFN_CHANNEL_HOOK m_pfnNoticeHook = nullptr;  // 553
    PFN_CHANNEL_HOOK m_pfnAlertHook = nullptr;   // 554

protected:
    void OnClose(int nError) override;
    BOOL IsReadyFor(DWORD dwId) const override;
    BOOL OnServerMessage(CGameFrame& frame) override;
    void OnServerClose(int nCode) override;
    void ShowServerNotice(CGameFrame& frame) override;
    void ShowServerAlert(CGameFrame& frame) override;
    void OnTrusteeChange(CGameFrame& frame) override;
    void OnTrusteeQuit(CGameFrame& frame) override;

private:
    BOOL HasCallback() const { return m_pfnCallback && m_pCallbackContext; }
    // The callback for a server message, inside the game-message scope.
    void CallForMessage(INT_PTR nArgument, DWORD dwKind);

    PFN_CHANNEL_CALLBACK m_pfnCallback = nullptr;
    void* m_pCallbackContext = nullptr;
    PFN_GAME_MESSAGE_SCOPE m_pfnScope = nullptr;
    EnterChannelResult m_enterResult;
};

// The process's channel, built before the application starts and kept until exit.
extern CQVGameChannel theGameChannel;
