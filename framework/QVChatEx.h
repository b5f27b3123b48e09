// CQVChatEx: the shell of the platform's chat control ("QVChatEx.dll", an ActiveX control created by
// class id): the room chat's message list, member list and input line. The shell creates the
// control, knows its installed version (methods that need a newer control do nothing on an older
// one) and drives it by dispatch id. SetupChatControl gives a new control the player's identity from
// the launch record and the columns of its member list.
//
// Every call is skipped while the control has no window; an error the control raises is logged and
// the call's result is 0 / FALSE.
#pragma once

#include <afxdisp.h>
#include <afxwin.h>

#include "ComponentInfo.h"

extern const CLSID CLSID_QVChatEx;

class CQVChatEx : public CWnd
{
    DECLARE_DYNCREATE(CQVChatEx)

public:
    enum
    {
        BLOCK_SIZE = 1024,          // the column and own-row block's buffer
        KIND_SYSTEM = 2,            // the program's own notes to the player
        KIND_TOOL = 4,              // lines written by the tool window
        COMMAND_REFRESH_MEMBERS = -100,  // WM_COMMAND id the control sends to ask for its member list
    };

    CQVChatEx();
    ~CQVChatEx() override;

    // Creates the control by its class id (the class name is not used).
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                CCreateContext* pContext = nullptr) override;

    CComponentInfo& GetComponentInfo() { return m_info; }

    // The set-up calls and the line output.
    void SetSetupFlag(BOOL bFlag);                  // 57
    void SetIdentityText(LPCSTR pszText);           // 18 (property)
    void SetIdentityNumber(short nValue);           // 19 (property)
    BOOL Connect();                                 // 35
    BOOL SetColumns(const BYTE* pBlock, int nSize); // 49
    BOOL SetOwnRow(const BYTE* pBlock, int nSize, LPCSTR pszText, LPCSTR pszText2, LPCSTR pszText3, int nLanguage,
                   int nReserved);                  // 47
    void WriteChatText(int nKind, LPCSTR pszText);  // 52

    // The methods that need a version of the control (they do nothing on an older one).
    void SetMaxLines(int nLines);                   // 81, 2.5.1.29
    void SetEmotionFile(LPCSTR pszFile);            // 82, 2.5.1.29
    void SetInputLimit(int nChars);                 // 83, 2.5.1.29
    void ClearLines();                              // 84, 2.5.1.30
    void SetVerticalLayout(BOOL bVertical);         // 85, 2.5.1.30
    void ShowNameButton(BOOL bShow);                // 86, 2.5.1.30
    void SetSecureDisplay(BOOL bOn);                // 87, 2.7.0.13
    // The control hands the player's typed lines (msgSelf) and others' lines (msgOther) to its
    // container window as these messages (wParam: kind, lParam: the text). FALSE when too old.
    BOOL SetNotifyMessages(UINT msgSelf, UINT msgOther);  // 88, 2.7.0.13
    void SetFontName(LPCSTR pszFace);               // 89, 2.8.4.1

    // The game client's calls.
    void RequestMembers();                          // 41: the control asks its container for members
    BOOL SetMemberListWidth(short nWidth);          // 50
    short GetMemberListWidth();                     // 51
    // 53: adds or updates a member's row: the account name, the value and, when known, the nickname.
    void SetMember(LPCSTR pszName, int nValue, LPCSTR pszNickname = nullptr);
    void Reset();                                   // 54
    BOOL CanClose();                                // 56 (property): nothing of the control is pending
    // Hands typed lines to another window than the container, as messages msgSelf and msgOther.
    BOOL AttachWindow(HWND hWnd, UINT msgSelf, UINT msgOther);  // 58
    void ShowToolbar(BOOL bShow);                   // 70

protected:
    // A call by dispatch id; FALSE when the control has no window or raised an error.
    BOOL Call(LPCSTR pszName, DISPID dispid, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParams, ...);
    BOOL IsVersionAtLeast(LPCSTR pszVersion) const { return m_info.IsAtLeast(pszVersion); }

    CComponentInfo m_info;
};

// The process's language value handed to the chat control's own row (2 until changed).
int GetChatLanguage();
void SetChatLanguage(int nLanguage);

// The member-list columns: caption A and B are string ids (0: no such column), text C a text (null:
// none). With bOwnRow the slots hold the player's own row (launch record) in place of the captions.
// Fills pBlock (BLOCK_SIZE bytes) and returns the used size.
int BuildChatColumnBlock(BYTE* pBlock, UINT nCaptionA, UINT nCaptionB, LPCSTR pszTextC, BOOL bOwnRow);

// The set-up of a new chat control: identity, columns and own row. x and y are not read.
void SetupChatControl(CQVChatEx* pChat, UINT nCaptionA, UINT nCaptionB, LPCSTR pszTextC, int x, int y);

// The program's chat pane (set by the game window or the game client when they set one up); null
// when none. Chat output of the program's services goes there.
CQVChatEx* GetAppChatControl();
void SetAppChatControl(CQVChatEx* pChat);
// Writes a line into the program's chat pane when it has a window; FALSE otherwise.
BOOL WriteAppChatText(int nKind, LPCSTR pszText);
