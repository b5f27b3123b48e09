/*
 * Runs one cell edit from the opening key to the end record. StartWithKey sets the caret or
 * selection, then typed and pasted text passes through OnChar and OnPaste. An end key moves the
 * focus to the parent, and that focus loss leads through OnKillFocus to EndEdit, which sends the
 * record and posts the close. Destruction then removes the browse button and deletes the object,
 * so it must be created with new.
 */
#include "ODListEdit.h"

#include <cstring>

#include "LogFile.h"
#include "ODListCtrl.h"
#include "ODRowString.h"

BEGIN_MESSAGE_MAP(CODListEdit, CEdit)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_SYSCHAR()
    ON_WM_CHAR()
    ON_MESSAGE(WM_PASTE, OnPaste)
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CODListEdit::CODListEdit(int nRow, int nCol, BOOL bBrowse)
    : m_bEnded(FALSE), m_nLead(0), m_nRow(nRow), m_nCol(nCol), m_bBrowse(bBrowse), m_nEndKey(VK_RETURN)
{
}

// A box 100 wide and 20 high becomes 80 wide with a 20 by 20 button. At 30 by 20 there is no room,
// and m_bBrowse is cleared so that later steps expect no button.
BOOL CODListEdit::PreCreateWindow(CREATESTRUCTA& cs)
{
    // Room for a square browse button right of the box, when the box stays wider than it.
    if (m_bBrowse && cs.cx > cs.cy + 10)
        cs.cx -= cs.cy;
    else
        m_bBrowse = FALSE;
    return CEdit::PreCreateWindow(cs);
}

int CODListEdit::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CEdit::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_bBrowse)
        return 0;
    CWnd* pParent = GetParent();
    // The width was already reduced before creation, so the button begins at the box's right edge.
    // It is a child of the parent, as it lies outside the box.
    CRect rc(lpCreateStruct->x + lpCreateStruct->cx, lpCreateStruct->y,
             lpCreateStruct->x + lpCreateStruct->cx + lpCreateStruct->cy, lpCreateStruct->y + lpCreateStruct->cy);
    if (!pParent || !m_browse.Create("...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rc, pParent, 0)) {
        theLog.WriteLine("[CODListEdit::OnCreate] the browse button could not be created");
        return -1;
    }
    m_browse.SendMessage(WM_SETFONT, pParent->SendMessage(WM_GETFONT), FALSE);
    return 0;
}

void CODListEdit::OnDestroy()
{
    // The button belongs to the parent window and would outlive the editor if it were not
    // destroyed here.
    if (m_browse.GetSafeHwnd())
        m_browse.DestroyWindow();
    CEdit::OnDestroy();
}

void CODListEdit::PostNcDestroy()
{
    delete this;
}

void CODListEdit::StartWithKey(UINT nKey)
{
    int nLength = GetWindowTextLength();
    switch (nKey) {
    case 1:
    case VK_RETURN:
        // Puts the caret behind the existing text, which is kept.
        SetSel(nLength, -1);
        break;
    case VK_BACK:
        SetSel(nLength, -1);
        SendMessage(WM_CHAR, VK_BACK, 0);
        break;
    case VK_TAB:
    case VK_SPACE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        // Navigation keys select everything, so the next typed character replaces the old text.
        SetSel(0, -1);
        break;
    default:
        SetSel(0, -1);
        // The opening key is sent as a character and replaces the selection. It goes through
        // OnChar, so the separator is refused here too.
        SendMessage(WM_CHAR, nKey, 0);
        break;
    }
    SendMessage(EM_SCROLLCARET);
}

// Catches the end keys before a parent dialog can use Tab, Enter or Escape for itself. Returning
// TRUE also keeps them from being translated into characters.
BOOL CODListEdit::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && IsEndKey((UINT)pMsg->wParam)) {
        OnKeyDown((UINT)pMsg->wParam, 1, 0);
        return TRUE;
    }
    if (pMsg->message == WM_SYSCHAR)
        return TRUE;
    return CEdit::PreTranslateMessage(pMsg);
}

void CODListEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (IsEndKey(nChar)) {
        // Stored before the focus moves: SetFocus sends the focus loss at once, and EndEdit reads
        // the key there.
        m_nEndKey = nChar;
        if (CWnd* pParent = GetParent())
            pParent->SetFocus();  // the focus loss ends the edit
        return;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CODListEdit::OnSysChar(UINT, UINT, UINT)
{
}

void CODListEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A double-byte character comes as two WM_CHARs, its lead byte first. The edit control takes each
    // byte alone as a character of its own (a lead byte alone is no character), so the two go in
    // together; the trail byte may equal the separator.
    if (m_nLead != 0) {
        const char szChar[3] = {(char)m_nLead, (char)nChar, 0};
        m_nLead = 0;
        ReplaceSel(szChar, TRUE);
        return;
    }
    if (nChar < 256 && IsDBCSLeadByte((BYTE)nChar)) {
        m_nLead = (BYTE)nChar;
        return;
    }
    // The cast matters for a separator above 127, which would be negative as a signed char and
    // never equal nChar.
    if (nChar == (BYTE)CODRowString::GetSeparator()) {
        MessageBeep(MB_OK);
        return;
    }
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}

LRESULT CODListEdit::OnPaste(WPARAM, LPARAM)
{
    // The clipboard's text goes in without the separators it holds.
    CString strText;
    if (IsClipboardFormatAvailable(CF_TEXT) && ::OpenClipboard(m_hWnd)) {
        if (HANDLE hData = ::GetClipboardData(CF_TEXT)) {
            if (const char* psz = static_cast<const char*>(GlobalLock(hData))) {
                size_t nSize = GlobalSize(hData);
                // The length is bounded by the block's size, in case the text has no terminator.
                strText = CString(psz, (int)strnlen(psz, nSize));
                GlobalUnlock(hData);
            }
        }
        ::CloseClipboard();
    }
    if (strText.IsEmpty())
        return 0;
    CString strKept;
    const char chSeparator = CODRowString::GetSeparator();
    for (int i = 0; i < strText.GetLength(); ++i) {
        char ch = strText[i];
        if (IsDBCSLeadByte((BYTE)ch) && i + 1 < strText.GetLength()) {
            // Lead and trail byte are copied as a pair, so a trail byte is never tested against
            // the separator.
            strKept += ch;
            strKept += strText[++i];
        } else if (ch != chSeparator) {
            strKept += ch;
        }
    }
    if (strKept.GetLength() != strText.GetLength())
        MessageBeep(MB_OK);
    ReplaceSel(strKept, TRUE);
    return 0;
}

UINT CODListEdit::OnGetDlgCode()
{
    return DLGC_WANTALLKEYS;
}

void CODListEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    // Moving to the browse button is not the end of the edit: the value is asked for, then the
    // focus comes back.
    if (m_bBrowse && pNewWnd && pNewWnd->GetSafeHwnd() == m_browse.GetSafeHwnd()) {
        AskBrowseValue();
        SetFocus();
        return;
    }
    EndEdit();
}

// Lends the owner list a 256-byte buffer holding the current text. Only the answer 1 puts the
// buffer's content back into the box.
void CODListEdit::AskBrowseValue()
{
    CWnd* pOwner = GetOwner() ? GetOwner() : GetParent();
    CODListCtrl* pList = dynamic_cast<CODListCtrl*>(pOwner);
    if (!pList)
        return;
    char szText[256] = "";
    ::GetWindowTextA(m_hWnd, szText, sizeof(szText));
    NMODLVENDEDIT record = {};
    record.nm.item = m_nRow;
    record.nm.subItem = m_nCol;
    record.hwndEditor = m_hWnd;
    record.nKey = 0;
    record.pszText = szText;
    record.cchTextMax = sizeof(szText);
    if (pList->SendNotify(&record.nm, ODLVN_EDITBROWSE) == 1) {
        szText[sizeof(szText) - 1] = 0;
        SetWindowText(szText);
    }
}

void CODListEdit::EndEdit()
{
    if (m_bEnded || !GetSafeHwnd())
        return;
    // Set before sending, because the receiver may move the focus and bring control back here.
    m_bEnded = TRUE;
    SendEndRecord(this, m_nRow, m_nCol, m_nEndKey);
    // Posted rather than sent, so the object is not deleted while its own handlers are still
    // running.
    PostMessage(WM_CLOSE);
}

void CODListEdit::SendEndRecord(CWnd* pEditor, int nRow, int nCol, UINT nKey)
{
    CWnd* pTo = pEditor->GetOwner() ? pEditor->GetOwner() : pEditor->GetParent();
    if (!pTo)
        return;
    CString strText;
    pEditor->GetWindowText(strText);
    NMODLVENDEDIT record = {};
    record.nm.hdr.hwndFrom = pEditor->m_hWnd;
    record.nm.hdr.idFrom = pEditor->GetDlgCtrlID();
    record.nm.hdr.code = (UINT)ODLVN_ENDEDIT;
    record.nm.keys = nKey;
    record.nm.item = nRow;
    record.nm.subItem = nCol;
    record.hwndEditor = pEditor->m_hWnd;
    record.nKey = nKey;
    // The text lives only during this synchronous send; a receiver that needs it later must copy
    // it.
    record.pszText = strText.GetBuffer(strText.GetLength());
    record.cchTextMax = strText.GetLength() + 1;
    pTo->SendMessage(WM_NOTIFY, record.nm.hdr.idFrom, (LPARAM)&record);
    strText.ReleaseBuffer();
}
