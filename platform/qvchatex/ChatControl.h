// CChatControl: the chat control of a game room. Its window holds the message lines (painted here,
// each in the colour of its kind, newest at the bottom), the member list (a report list whose
// columns and own row come from the column blocks) and the input line. A line the player types is
// not shown by the control: it is handed to the container window (or the window attached with 58)
// as message msgSelf (wParam 0, lParam the text), and the container writes it back with 52.
//
// Dispatch ids (method calls unless said):
//   18 (property) text, 19 (property) 16-bit number: the player's identity, kept
//   35 ()                   connect: TRUE (the control has no network of its own)
//   41 ()                   asks the container for the members: WM_COMMAND with id -100 (low word);
//                           the control asks the same once its own row is set (47)
//   47 (block*, size, text, text, text, int, int)  the own row (first row of the list); BOOL
//   49 (block*, size)       the member-list columns (captions); BOOL
//   50 (short) / 51 ()      member-list width (set: BOOL; get: short)
//   52 (kind, text)         writes one line (a leading "<f=Face>" mark draws it in that face)
//   53 (name, value[, nickname])  adds or updates a member row: the name (the account) in the first
//                           column, the nickname (else the name) in the second, the value in the last
//                           column; an update without a nickname keeps the one the row has (members
//                           set before the columns keep their rows when the columns come; the own
//                           name updates the own row)
//   54 ()                   reset: no members, no lines
//   56 (property get)       TRUE: nothing of the control is pending, it may close
//   57 (BOOL)               set-up flag, kept
//   58 (window, msgSelf, msgOther)  typed lines go to that window; BOOL (FALSE: no such window)
//   70 (BOOL)               shows the tool strip (a button that clears the lines)
//   81 (int) most lines kept; 82 (text) emotion file, kept; 83 (int) input limit in bytes
//   84 () clears the lines; 85 (BOOL) member list under the lines instead of at their right (a pane
//   narrower than twice the member list's width always has it there)
//   86 (BOOL) shows the player's own name before the input line; 87 (BOOL) secure display: the
//   lines are not printed into other device contexts; 88 (msgSelf, msgOther) the messages of
//   typed lines; BOOL; 89 (text) the face of the lines' font
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "StandInControl.h"
#include "TextWidths.h"

extern const CLSID CLSID_ChatControl;

class CChatControl : public CStandInControl
{
public:
    enum
    {
        ID_INPUT = 1,
        ID_MEMBERS = 2,
        ID_CLEAR = 3,
        ID_OWNNAME = 4,
        MSG_SELF_DEFAULT = WM_USER + 0x144,
        MSG_OTHER_DEFAULT = WM_USER + 0x145,
        COMMAND_MEMBERS = -100,
        INPUT_HEIGHT = 24,
        TOOL_HEIGHT = 24,
    };

    CChatControl();
    ~CChatControl() override;

    // The colour a line of that kind is drawn in.
    static COLORREF KindColour(int nKind);

protected:
    HRESULT OnInvoke(DISPID dispid, WORD wFlags, DISPPARAMS* pParams, VARIANT* pResult) override;
    LPCSTR GetWindowClassName() const override { return "QVChatExControl"; }
    void OnWindowCreated() override;
    void OnWindowDestroying() override;
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint(HDC hdc, const RECT& rcClient) override;

private:
    struct Line
    {
        int nKind;
        std::string strFace;    // the face of a font-marked line, or empty
        std::string strText;
    };

    static LRESULT CALLBACK InputProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    void Layout();
    RECT GetLinesRect() const;
    // The member list under the lines: asked for (85), or the pane is narrower than twice the list.
    BOOL IsVerticalLayout() const;
    void PaintLines(HDC hdc);
    void AddLine(int nKind, const std::string& strText);
    void ClearLines();
    void SubmitInput();
    BOOL SetColumns(const BYTE* pBlock, int nSize);
    BOOL SetOwnRow(const BYTE* pBlock, int nSize);
    void SetMember(const std::string& strName, LONG nValue, const std::string& strNickname);
    // The name is the own row's account or nickname.
    BOOL IsOwnName(const std::string& strName) const;
    // WM_COMMAND COMMAND_MEMBERS to the container (41, and once the own row is set).
    void RequestMembers();
    // The list shows the columns, then the own row and the members in the order they came.
    void FillColumns();
    void FitColumns();
    void FillRows();
    // Row nRow shows the texts: a new row at the end, else the cells that differ are set.
    void ShowRow(int nRow, const std::vector<std::string>& texts);
    void ApplyFont();
    void ShowToolStrip(BOOL bShow);
    void ShowOwnName(BOOL bShow);
    // Changes of the member list made as one: once a change adds or removes rows or columns, sets a
    // width or sizes the list (EditMembers first), the list lays out its header and scroll bars and
    // paints when the outermost change ends, once, instead of at each of them (a list without an
    // area, as the control's creation makes it, waits for the change that gives it one); a change
    // that only sets texts leaves the list's layout alone.
    class CMembersChange
    {
    public:
        explicit CMembersChange(CChatControl& control);
        ~CMembersChange();
        CMembersChange(const CMembersChange&) = delete;
        CMembersChange& operator=(const CMembersChange&) = delete;

    private:
        CChatControl& m_control;
    };
    void EditMembers();
    // Moves the list when its place differs from the one it has.
    void PlaceMembers(int x, int y, int cx, int cy);

    std::deque<Line> m_lines;
    size_t m_nMaxLines;
    struct Member
    {
        std::string strName;
        LONG nValue;
        std::string strNickname;
    };
    std::vector<std::string> m_columns;
    std::vector<std::string> m_ownRow;
    std::vector<Member> m_members;
    std::string m_strOwnName;
    std::string m_strIdentity;
    SHORT m_nIdentity;
    BOOL m_bSetup;
    std::string m_strEmotionFile;
    std::string m_strFontFace;
    int m_nMemberWidth;
    BOOL m_bVertical;
    BOOL m_bToolStrip;
    BOOL m_bOwnName;
    BOOL m_bSecure;
    int m_nInputLimit;
    HWND m_hWndNotify;
    UINT m_msgSelf;
    UINT m_msgOther;
    HWND m_hInput;
    HWND m_hMembers;
    int m_nMembersChanges = 0;     // the member list changes under way
    BOOL m_bMembersHeld = FALSE;   // the list's layout and painting wait for their end
    HWND m_hClear;
    HWND m_hOwnName;
    WNDPROC m_pfnInputProc;
    HFONT m_hFont;
    CTextWidths m_textWidths;   // the member list's texts in its font
};
