/*
 * Builds a dialog template in memory, creates a modeless dialog from it and leaves the rest to the
 * dialog procedure, which fills in the texts, paints the back and destroys the window when the
 * count runs out or a button closes it. MakeNotice returns at once, so the timer ticks and clicks
 * arrive only while the calling thread runs its message loop. The back comes from the picture
 * module, which must have loaded it before the first paint.
 */
#include "AnchorNotice.h"

#include <stdio.h>
#include <string.h>

#include "AnchorPictures.h"

namespace {

constexpr int kTextId = 1001;
// The three buttons take 1004 to 1006, so the count-down's id starts after them.
constexpr int kFirstButtonId = 1004;
constexpr int kCountDownId = 1007;
constexpr UINT_PTR kCountDownTimer = 1;

// A dialog template in memory: the header, then each control's, each on a DWORD boundary.
class CTemplate
{
public:
    void Dialog(DWORD dwStyle, short cx, short cy, short nControls, const char* pszFont, short nPoints)
    {
        DLGTEMPLATE header = {dwStyle, 0, (WORD)nControls, 0, 0, cx, cy};
        Bytes(&header, sizeof(header));
        Word(0);  // no menu
        Word(0);  // the dialog class
        Word(0);  // no title
        // The dialog manager reads the point size and font name only when the style has
        // DS_SETFONT; without that style these words would be taken for the first control.
        Word((WORD)nPoints);
        Text(pszFont);
    }
    void Control(DWORD dwStyle, short x, short y, short cx, short cy, WORD nId, WORD nClass)
    {
        // The system looks for each control on a DWORD boundary. One control takes 18 + 8 = 26
        // bytes, so 2 bytes of padding come before the next.
        Align();
        DLGITEMTEMPLATE item = {dwStyle | WS_CHILD | WS_VISIBLE, 0, x, y, cx, cy, nId};
        Bytes(&item, sizeof(item));
        // 0xFFFF says that the next word is the number of a system class and not the start of a
        // class name.
        Word(0xFFFF);
        Word(nClass);
        Word(0);  // no text
        Word(0);  // no creation data
    }
    const DLGTEMPLATE* Get() const { return (const DLGTEMPLATE*)m_bytes; }

private:
    void Bytes(const void* p, size_t n)
    {
        // A piece that does not fit is left out whole, so m_nUsed never passes the buffer's end.
        // The notice needs 52 bytes for the dialog and 8 controls of 28, about 276 of the 1024.
        if (m_nUsed + n <= sizeof(m_bytes)) {
            memcpy(m_bytes + m_nUsed, p, n);
            m_nUsed += n;
        }
    }
    void Word(WORD w) { Bytes(&w, sizeof(w)); }
    void Text(const char* psz)
    {
        for (; *psz != '\0'; psz++)
            Word((WORD)(BYTE)*psz);
        Word(0);
    }
    void Align()
    {
        while (m_nUsed % 4 != 0)
            Bytes("", 1);
    }
    alignas(4) BYTE m_bytes[1024] = {};
    size_t m_nUsed = 0;
};

constexpr WORD kButtonClass = 0x0080;
constexpr WORD kStaticClass = 0x0082;

// Seconds left, shared by the first display and the timer.
int s_nCount = 5;

void CentreOver(HWND hWnd, HWND hOwner)
{
    RECT rcOwner, rcMe;
    GetWindowRect(hOwner, &rcOwner);
    GetWindowRect(hWnd, &rcMe);
    // Half the sum of the owner's edges less the notice's width: an owner from 100 to 1100 and a
    // notice 400 wide give (1200 - 400) / 2 = 400.
    int x = (rcOwner.left + rcOwner.right - (rcMe.right - rcMe.left)) / 2;
    int y = (rcOwner.top + rcOwner.bottom - (rcMe.bottom - rcMe.top)) / 2;
    SetWindowPos(hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK NoticeProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG:
        SetDlgItemTextW(hDlg, kTextId, L"\x6587\x4EF6\x52A0\x8F7D\x6210\x529F\xFF0C\x8BF7\x70B9\x51FB\x201C\x64AD\x653E"
                                       L"\x201D\x6309\x94AE\xFF01");
        SetDlgItemTextW(hDlg, kFirstButtonId, L"\x786E\x5B9A");
        ShowWindow(GetDlgItem(hDlg, kFirstButtonId + 1), SW_HIDE);
        ShowWindow(GetDlgItem(hDlg, kFirstButtonId + 2), SW_HIDE);
        SetDlgItemInt(hDlg, kCountDownId, (UINT)s_nCount, FALSE);
        SetWindowTextW(hDlg, L"\x63D0\x793A");
        // lParam is the owner that MakeNotice passed as the creation parameter.
        CentreOver(hDlg, (HWND)lParam);
        SetTimer(hDlg, kCountDownTimer, 1000, nullptr);
        return TRUE;
    case WM_ERASEBKGND: {
        RECT rc;
        GetClientRect(hDlg, &rc);
        PaintNoticeBack((HDC)wParam, rc);
        return TRUE;
    }
    case WM_TIMER:
        // The count shows 5, then 4 to 1 on the next four ticks; the fifth tick destroys the
        // window, and its timer goes with it. A modeless dialog is ended by DestroyWindow, not
        // EndDialog.
        if (--s_nCount <= 0)
            DestroyWindow(hDlg);
        else
            SetDlgItemInt(hDlg, kCountDownId, (UINT)s_nCount, FALSE);
        return TRUE;
    case WM_COMMAND:
        // IDCANCEL is what the dialog manager sends for the caption's close box.
        if (LOWORD(wParam) == kFirstButtonId || LOWORD(wParam) == IDCANCEL)
            DestroyWindow(hDlg);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

bool MakeNotice(HWND hOwner)
{
    static CTemplate s_template;
    // The 8 must equal the number of Control calls below: four texts, three buttons and the
    // count-down.
    s_template.Dialog(DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 200, 90, 8, "MS Shell Dlg", 9);
    s_template.Control(SS_LEFT, 6, 20, 21, 20, 1000, kStaticClass);
    s_template.Control(SS_LEFT, 34, 20, 150, 20, kTextId, kStaticClass);
    s_template.Control(SS_LEFT, 34, 42, 150, 8, kTextId + 1, kStaticClass);
    s_template.Control(SS_LEFT, 34, 52, 150, 8, kTextId + 2, kStaticClass);
    for (int i = 0; i < 3; i++)
        s_template.Control(BS_PUSHBUTTON | WS_TABSTOP, (short)(20 + 50 * i), 66, 40, 14, (WORD)(kFirstButtonId + i),
                           kButtonClass);
    s_template.Control(SS_CENTER, 166, 68, 24, 10, kCountDownId, kStaticClass);
    HWND hDlg = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), s_template.Get(), hOwner, NoticeProc,
                                           (LPARAM)hOwner);
    if (hDlg == nullptr) {
        fprintf(stderr, "[MakeNotice] the dialog could not be made\n");
        return false;
    }
    // The template's style has no WS_VISIBLE, so the dialog appears only now, with its texts set
    // and its place found.
    ShowWindow(hDlg, SW_SHOW);
    return true;
}
