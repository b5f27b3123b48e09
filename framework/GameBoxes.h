// What the program's boxes, notices and pauses hold, decided in one place. Four verbs:
//
// - ask: a modal question (SkinMessageBox and its forms). It holds the whole user-interface thread
//   in its modal loop until the player answers or its count-down ends; the window goes on drawing
//   and handling game messages under it. It never starts while a game message is being handled:
//   every modal loop goes through RunModal, which keeps it for after the handling (an information
//   box asked inside one returns IDOK and is shown after it; a question asked there returns
//   kModalDeferred and its answer goes nowhere: AskAfterGameMessage is the way to ask one).
// - tell: a notice (ShowNotice). It holds nothing: no modal loop, no activation, no keyboard focus,
//   no other window. Owned by the main window, it stays on top of it until its button or the notice
//   time ends it; a new notice takes its place.
// - pause: a wait for the eye (PumpWait). It runs inside the handling of a game message; it holds
//   back the table's own input (at most the hold bound), posted commands and the close, and serves
//   everything else: painting, timers, sent messages, the chat pane and the frame's title bar. It
//   ends early when the game has moved on.
// - after the game message: a game message is being handled while a CGameMessageScope lives. A
//   player's command that may open a modal loop, or send a request and wait for its answer, is given
//   to RunAfterGameMessage: it runs at once when no game message is being handled, else from the
//   thread's own message loop once the outermost handling has ended.
#pragma once

#include <afx.h>

#include <functional>

#include "MessageHooks.h"

// ---- after the game message

// Marks the handling of one game message (the channel's callback) on the user-interface thread.
// Scopes nest; when the outermost one ends, the commands that waited are run from a posted message.
class CGameMessageScope
{
public:
    CGameMessageScope();
    ~CGameMessageScope();
    CGameMessageScope(const CGameMessageScope&) = delete;
    CGameMessageScope& operator=(const CGameMessageScope&) = delete;
};

// Runs pfnRun(pArgument) inside a CGameMessageScope (the game channel's scope for its callback).
void RunInGameMessage(void (*pfnRun)(void* pArgument), void* pArgument);
// True while a game message is being handled.
bool IsGameMessageHandled();
// Runs the command now when no game message is being handled; else keeps it, in order, for the
// thread's message loop after the outermost handling has ended.
void RunAfterGameMessage(std::function<void()> command);
// Commands kept and not yet run.
size_t GetCommandsAfterGameMessage();

// ---- the one door to a modal loop

// What RunModal returns when the loop did not run now.
const int kModalDeferred = -2;
// Every modal loop of the program (a box, a dialog's DoModal) is opened through here. With no game
// message being handled run() runs now; its result goes to onResult (may be empty) and is returned.
// While one is handled the loop never opens inside it: run() is kept for after the handling (as by
// RunAfterGameMessage), onResult receives its result then, and kModalDeferred is returned at once.
// What both capture must outlive the handling: copies, or handles checked when they run.
int RunModal(std::function<int()> run, std::function<void(int)> onResult = nullptr);
// For a caller that needs the answer before it returns (what it captures lives on its stack): the
// loop runs now, or not at all while a game message is handled (one log line, kModalDeferred).
int RunModalNow(const std::function<int()>& run);
// How many modal loops were asked for while a game message was being handled (each kept or refused,
// with one log line). A view that asks by AskAfterGameMessage or RunAfterGameMessage never adds one.
int GetModalLoopsInGameMessage();

// ---- ask

// One box to show. The skinned boxes (themed) and the plain ones take the same request; the number
// passed as nHelpId is what the boxes count down in seconds (0: no count-down).
struct SkinBoxRequest
{
    LPCSTR pszText;        // the text, or null: the string nStringId of the resource library
    UINT nStringId;
    UINT nType;            // MB_ style word with bits 30 and 31 cleared
    UINT nHelpId;
    BOOL bExtraOption;     // bit 31 of the caller's style word
    BOOL bThemed;          // the themed-box flag when the box was asked for
    CString strField1;     // the box's two text fields, as it ended (out)
    CString strField2;
};

// Shows the box modally and returns the button id that ended it.
typedef int (*PFN_MESSAGE_BOX_RUNNER)(SkinBoxRequest& request);

// Replaces the box that runs (tests); null restores the default: the skinned box (CMsgBoxDlg) while
// the theme flag is set, else the plain one (CPlainMsgBoxDlg), modal over the main window, counting
// down nHelpId seconds. When neither can be made the system's box stands in.
void SetMessageBoxRunner(PFN_MESSAGE_BOX_RUNNER pfnRunner);

// Every information box (an OK button alone) shown while the game goes on closes by itself after
// this many seconds, whatever count its caller names.
const UINT kNoticeSeconds = 10;
// A box whose style word carries MB_QV_ENDS_PROGRAM (MessageHooks.h: the connection lost, unreadable
// data, entry refused) waits for the player's OK, without a count-down.

int SkinMessageBox(LPCSTR pszText, UINT nType, UINT nHelpId);
int SkinMessageBoxRes(UINT nStringId, UINT nType, UINT nHelpId);
// Cancels modes first; bit 31 of nType switches on the box's extra option. When ppszFields is given
// it receives the box's two text fields joined (malloc'ed, the caller frees it with free), or null
// when both are empty or memory is short.
int SkinMessageBoxEx(LPCSTR pszText, UINT nType, UINT nHelpId, char** ppszFields);
int AppMessageBox(LPCSTR pszText, UINT nType, UINT nHelpId);
int AppMessageBoxRes(UINT nStringId, UINT nType, UINT nHelpId);
int MsgBox(LPCSTR pszText, UINT nType);
int MsgBoxRes(UINT nStringId, UINT nType);

// The question AppMessageBox asks, asked after the game message being handled (at once when none
// is); onAnswer receives the button. The game may have moved on meanwhile: onAnswer checks that it
// is still at the moment the question was about before it acts.
void AskAfterGameMessage(const CString& strText, UINT nType, UINT nSeconds, std::function<void(int)> onAnswer);

// ---- tell

// A notice: an information box over the main window that holds nothing. It is left up while the
// caller goes on and ends by its button or after kNoticeSeconds; a new notice takes the place of
// one still up. Returns IDOK at once. A replaced runner (tests) answers it as any box; when the box
// cannot be made the modal box stands in (after the game message being handled, if one is).
int ShowNotice(LPCSTR pszText, UINT nType);
// The notice on screen, or null.
HWND GetNoticeBox();
// Ends the notice on screen, if any.
void CloseNoticeBox();

// ---- pause

// Why a pause ended.
enum class PauseEnd
{
    Elapsed,    // the whole time passed
    Overtaken,  // the caller's test said the game has moved on
    Closing,    // a close or quit waits in the queue (left there for the thread's own loop)
};

// The user-interface thread's pause of nMs milliseconds (nothing below 1). Mouse and keyboard input,
// posted commands and system commands stay queued for after the pause; everything else is handled
// as it comes. bOvertaken (may be empty) is asked between steps.
PauseEnd PumpWait(int nMs, const std::function<bool()>& bOvertaken);

// The same pause holding back only what would disturb the game: the mouse and keyboard input of
// hHeld and its children, posted commands and the close. Input for every other window (the chat
// pane, the frame's title bar) is handled as it comes. The held input is never handled inside the
// pause: it goes back to the queue, in its order, for the thread's loop once the pause is over; a
// pause that has held input for nHoldMs ends then (Elapsed).
PauseEnd PumpWait(int nMs, const std::function<bool()>& bOvertaken, HWND hHeld, int nHoldMs);

// A worker thread's sleep of nMs milliseconds, in short steps, that ends as soon as bStop (may be
// empty) says so; true when it slept the whole time.
bool SleepUnless(int nMs, const std::function<bool()>& bStop);

// Held back by a pause: input of the player and the commands it leads to.
bool IsHeldDuringPause(unsigned int nMessage);

// True while a pause runs.
bool IsPauseRunning();
// A system command that runs a modal loop of its own (moving or sizing a window, its system menu)
// may run only when neither a game message is handled nor a pause runs; else it is refused (one log
// line) and false is returned. Other commands are always let through.
bool MaySystemCommandRun(UINT nCommand);
