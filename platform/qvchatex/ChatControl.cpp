/*
 * Runs a chat pane: a painted history, an edit for typing, a member list, and an optional tool
 * strip and own-name label. Numbered dispatch calls change fields first and then whatever windows
 * exist, so settings made before the window is created are applied in OnWindowCreated. Typed text
 * leaves as a message to the notify window or the container. List updates run from FillColumns or
 * FillRows to FitColumns inside nested CMembersChange scopes, which share a counter and a held
 * flag so that the list redraws once at the end. Columns must be set before an own row is
 * accepted.
 */
#include "ChatControl.h"

#include <commctrl.h>
#include <limits.h>
#include <stdio.h>

#include <algorithm>
#include <string>

#include "ChatColumns.h"
#include "ChatLine.h"

// {bd09250b-ae60-4414-9421-9222d9d5db9a}
const CLSID CLSID_ChatControl = {0xbd09250b, 0xae60, 0x4414, {0x94, 0x21, 0x92, 0x22, 0xd9, 0xd5, 0xdb, 0x9a}};

using namespace standin;

namespace {

const size_t kDefaultMaxLines = 500;
const int kDefaultMemberWidth = 150;
const int kLineGap = 2;
const COLORREF kLinesBack = RGB(255, 255, 255);

}  // namespace

CChatControl::CChatControl()
    : CStandInControl(CLSID_ChatControl, nullptr), m_nMaxLines(kDefaultMaxLines), m_nIdentity(0),
      m_bSetup(FALSE), m_nMemberWidth(kDefaultMemberWidth), m_bVertical(FALSE), m_bToolStrip(FALSE), m_bOwnName(FALSE),
      m_bSecure(FALSE), m_nInputLimit(0), m_hWndNotify(nullptr), m_msgSelf(MSG_SELF_DEFAULT),
      m_msgOther(MSG_OTHER_DEFAULT), m_hInput(nullptr), m_hMembers(nullptr), m_hClear(nullptr), m_hOwnName(nullptr),
      m_pfnInputProc(nullptr), m_hFont(nullptr)
{
}

CChatControl::~CChatControl()
{
    if (m_hFont != nullptr)
        DeleteObject(m_hFont);
}

COLORREF CChatControl::KindColour(int nKind)
{
    switch (nKind) {
    case 0: return RGB(0, 0, 0);        // the player's own lines
    case 1: return RGB(0, 0, 160);      // other players' lines
    case 2: return RGB(192, 0, 0);      // system lines
    case 3: return RGB(0, 128, 0);      // notices
    case 4: return RGB(128, 0, 128);    // the tool window's lines
    default: return RGB(96, 96, 96);
    }
}

// ---- the window --------------------------------------------------------------------------------------

void CChatControl::OnWindowCreated()
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    HWND hWnd = GetWindow();
    HINSTANCE hInstance = GetModule();
    m_hInput = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 10,
                               10, hWnd, (HMENU)(INT_PTR)ID_INPUT, hInstance, nullptr);
    m_hMembers = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
                                 WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER | LVS_SHOWSELALWAYS,
                                 0, 0, 10, 10, hWnd, (HMENU)(INT_PTR)ID_MEMBERS, hInstance, nullptr);
    if (m_hMembers != nullptr)
        SendMessageA(m_hMembers, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    if (m_hInput != nullptr) {
        // The pointer is stored before the procedure is swapped, because InputProc finds its
        // control through it.
        SetWindowLongPtrA(m_hInput, GWLP_USERDATA, (LONG_PTR)this);
        // A Unicode procedure: the line takes typed characters whole. Through an ANSI procedure a
        // double-byte character reaches the edit as two single bytes, each of which it reads as "?".
        m_pfnInputProc = (WNDPROC)SetWindowLongPtrW(m_hInput, GWLP_WNDPROC, (LONG_PTR)InputProc);
        if (m_nInputLimit > 0)
            SendMessageA(m_hInput, EM_LIMITTEXT, (WPARAM)m_nInputLimit, 0);
    }
    // The list's font, columns, rows and place as one change.
    CMembersChange change(*this);
    // The font comes first because column widths are measured in it, and the columns come before
    // the rows because FillColumns empties the list. The calls after them create the optional
    // children from flags that may have been set before there was a window.
    ApplyFont();
    FillColumns();
    FillRows();
    ShowToolStrip(m_bToolStrip);
    ShowOwnName(m_bOwnName);
    Layout();
}

void CChatControl::OnWindowDestroying()
{
    // The edit gets its former procedure back before the pointer is cleared, so no later message
    // reaches InputProc without its control.
    if (m_hInput != nullptr) {
        if (m_pfnInputProc != nullptr)
            SetWindowLongPtrW(m_hInput, GWLP_WNDPROC, (LONG_PTR)m_pfnInputProc);
        SetWindowLongPtrA(m_hInput, GWLP_USERDATA, 0);
    }
    // The system destroys child windows with their parent, so only the handles are dropped here;
    // later calls then see null and leave the windows alone.
    m_hInput = m_hMembers = m_hClear = m_hOwnName = nullptr;
    m_textWidths.Reset(nullptr);
    m_pfnInputProc = nullptr;
}

LRESULT CChatControl::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_SIZE:
        Layout();
        return 0;
    case WM_SETFOCUS:
        if (m_hInput != nullptr)
            SetFocus(m_hInput);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_CLEAR && HIWORD(wParam) == BN_CLICKED) {
            ClearLines();
            return 0;
        }
        break;
    // With m_bSecure set, a request to print the client area is answered as handled but draws no
    // lines. Ordinary painting goes through OnPaint, which does not look at the flag.
    case WM_PRINTCLIENT:
        if (!m_bSecure)
            PaintLines((HDC)wParam);
        return 0;
    default:
        break;
    }
    return CStandInControl::WindowProc(uMsg, wParam, lParam);
}

LRESULT CALLBACK CChatControl::InputProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CChatControl* pThis = (CChatControl*)GetWindowLongPtrA(hWnd, GWLP_USERDATA);
    if (pThis == nullptr)
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    if (uMsg == WM_KEYDOWN && wParam == VK_RETURN) {
        pThis->SubmitInput();
        return 0;
    }
    if (uMsg == WM_CHAR && (wParam == '\r' || wParam == '\n'))
        return 0;  // no beep for the Enter that sent the line
    // Inside a dialog, Enter would otherwise be taken for the default button; asking for all keys
    // brings it here as WM_KEYDOWN.
    if (uMsg == WM_GETDLGCODE)
        return CallWindowProcW(pThis->m_pfnInputProc, hWnd, uMsg, wParam, lParam) | DLGC_WANTALLKEYS;
    return CallWindowProcW(pThis->m_pfnInputProc, hWnd, uMsg, wParam, lParam);
}

// Takes the text out of the edit, empties it and sends the text to the notify window, or to the
// container when that window is unset or gone. Nothing is added to the history here; the line
// appears only if it comes back through AddLine.
void CChatControl::SubmitInput()
{
    if (m_hInput == nullptr)
        return;
    int nLength = GetWindowTextLengthA(m_hInput);
    if (nLength <= 0)
        return;
    std::string strText((size_t)nLength + 1, '\0');
    // GetWindowTextLengthA may report more than is really copied, so the string is cut to the
    // count returned here, which also drops the terminator.
    nLength = GetWindowTextA(m_hInput, &strText[0], nLength + 1);
    strText.resize((size_t)(nLength > 0 ? nLength : 0));
    SetWindowTextA(m_hInput, "");
    if (strText.empty())
        return;
    HWND hTarget = m_hWndNotify != nullptr && IsWindow(m_hWndNotify) ? m_hWndNotify : GetContainerWindow();
    // The pointer is good only during this synchronous call, because strText ends with the method;
    // a receiver that keeps the text has to copy it.
    if (hTarget != nullptr)
        SendMessageA(hTarget, m_msgSelf, 0, (LPARAM)strText.c_str());
}

// Opens a scope of list changes. Scopes nest: the constructor only counts, and the redraw is not
// switched off until EditMembers is called for a real edit, so a scope that changes nothing costs
// no repaint.
CChatControl::CMembersChange::CMembersChange(CChatControl& control) : m_control(control)
{
    m_control.m_nMembersChanges++;
}

CChatControl::CMembersChange::~CMembersChange()
{
    // Only the outermost scope goes on. In OnWindowCreated, for instance, ApplyFont's inner scope
    // takes the counter from 2 to 1 and returns, leaving the list held.
    if (--m_control.m_nMembersChanges > 0 || !m_control.m_bMembersHeld)
        return;
    // A list without an area shows nothing: it lays out when a change gives it one.
    RECT rc = {};
    if (m_control.m_hMembers != nullptr && GetClientRect(m_control.m_hMembers, &rc) && IsRectEmpty(&rc))
        return;
    m_control.m_bMembersHeld = FALSE;
    if (m_control.m_hMembers != nullptr)
        SendMessageA(m_control.m_hMembers, WM_SETREDRAW, TRUE, 0);
}

// Switches the list's redraw off before the first edit of a change; later calls in the same change
// return at once. Outside a change it does nothing, since no destructor would follow to switch the
// redraw on again.
void CChatControl::EditMembers()
{
    if (m_nMembersChanges == 0 || m_bMembersHeld || m_hMembers == nullptr)
        return;
    m_bMembersHeld = TRUE;
    SendMessageA(m_hMembers, WM_SETREDRAW, FALSE, 0);
}

// Moves the list only when its place differs, comparing in the control's client coordinates, which
// are the ones MoveWindow takes for a child. The caller has already checked m_hMembers.
void CChatControl::PlaceMembers(int x, int y, int cx, int cy)
{
    RECT rc = {};
    GetWindowRect(m_hMembers, &rc);
    MapWindowPoints(nullptr, GetWindow(), (POINT*)&rc, 2);
    if (rc.left == x && rc.top == y && rc.right - rc.left == cx && rc.bottom - rc.top == cy)
        return;
    EditMembers();
    MoveWindow(m_hMembers, x, y, cx, cy, TRUE);
}

// Places the children from the client size, top to bottom: the strip, the lines with the member
// list, the input row. GetLinesRect works out the same split for the painted lines, so the two
// have to be changed together.
void CChatControl::Layout()
{
    HWND hWnd = GetWindow();
    if (hWnd == nullptr)
        return;
    RECT rc;
    GetClientRect(hWnd, &rc);
    int cx = rc.right, cy = rc.bottom;
    int nTop = m_bToolStrip ? TOOL_HEIGHT : 0;
    // In a very low pane the input row stops at the strip's lower edge instead of covering it, and
    // the height left for the list becomes zero.
    int nInputTop = cy - INPUT_HEIGHT;
    if (nInputTop < nTop)
        nInputTop = nTop;
    int nNameWidth = 0;
    if (m_bOwnName && m_hOwnName != nullptr) {
        nNameWidth = cx / 4;
        MoveWindow(m_hOwnName, 0, nInputTop, nNameWidth, INPUT_HEIGHT, TRUE);
    }
    if (m_hInput != nullptr)
        MoveWindow(m_hInput, nNameWidth, nInputTop, cx - nNameWidth, INPUT_HEIGHT, TRUE);
    if (m_hClear != nullptr)
        MoveWindow(m_hClear, 2, 2, 60, TOOL_HEIGHT - 4, TRUE);
    if (m_hMembers != nullptr) {
        CMembersChange change(*this);
        if (IsVerticalLayout()) {
            int nHeight = (nInputTop - nTop) * 2 / 5;
            PlaceMembers(0, nInputTop - nHeight, cx, nHeight);
        } else {
            int nWidth = m_nMemberWidth < cx ? m_nMemberWidth : cx;
            PlaceMembers(cx - nWidth, nTop, nWidth, nInputTop - nTop);
        }
        FitColumns();
    }
    Repaint();
}

BOOL CChatControl::IsVerticalLayout() const
{
    if (m_bVertical)
        return TRUE;
    // A pane too narrow for the lines beside the member list stacks them.
    RECT rc = {0, 0, 0, 0};
    HWND hWnd = const_cast<CChatControl*>(this)->GetWindow();
    if (hWnd != nullptr)
        GetClientRect(hWnd, &rc);
    // A member width of 150 stacks panes narrower than 300 pixels.
    return rc.right < 2 * m_nMemberWidth;
}

// The part of the client area where the history is painted: what Layout leaves beside or above the
// member list. It is empty when there is no window, and never inside out, since the edges are
// clamped at the end.
RECT CChatControl::GetLinesRect() const
{
    RECT rc = {0, 0, 0, 0};
    HWND hWnd = const_cast<CChatControl*>(this)->GetWindow();
    if (hWnd == nullptr)
        return rc;
    GetClientRect(hWnd, &rc);
    if (m_bToolStrip)
        rc.top += TOOL_HEIGHT;
    rc.bottom -= INPUT_HEIGHT;
    if (IsVerticalLayout())
        rc.bottom -= (rc.bottom - rc.top) * 2 / 5;
    else
        rc.right -= m_nMemberWidth < rc.right ? m_nMemberWidth : rc.right;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    if (rc.right < rc.left)
        rc.right = rc.left;
    return rc;
}

void CChatControl::OnPaint(HDC hdc, const RECT& rcClient)
{
    if (m_bToolStrip) {
        RECT rcStrip = {0, 0, rcClient.right, TOOL_HEIGHT};
        FillRect(hdc, &rcStrip, GetSysColorBrush(COLOR_BTNFACE));
    }
    PaintLines(hdc);
}

// Paints the history upwards from the bottom edge, measuring a line before placing it, so the loop
// stops as soon as the area is full and older lines are not touched.
void CChatControl::PaintLines(HDC hdc)
{
    RECT rcLines = GetLinesRect();
    HBRUSH hBack = CreateSolidBrush(kLinesBack);
    FillRect(hdc, &rcLines, hBack);
    DeleteObject(hBack);
    if (rcLines.right - rcLines.left <= 8)
        return;
    // Restoring this state at the end brings back the caller's clip region, font, colour and
    // background mode, so m_hFont is not left selected where ApplyFont might delete it.
    int nSaved = SaveDC(hdc);
    IntersectClipRect(hdc, rcLines.left, rcLines.top, rcLines.right, rcLines.bottom);
    SelectObject(hdc, m_hFont != nullptr ? (HGDIOBJ)m_hFont : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(hdc, TRANSPARENT);
    // Newest line at the bottom; older lines above it while there is room.
    int nBottom = rcLines.bottom - kLineGap;
    for (auto it = m_lines.rbegin(); it != m_lines.rend() && nBottom > rcLines.top; ++it) {
        // A line with a font mark is drawn in its face.
        HFONT hLineFont = nullptr;
        if (!it->strFace.empty()) {
            LOGFONTA lf = {};
            lf.lfHeight = -16;
            lf.lfCharSet = DEFAULT_CHARSET;
            lstrcpynA(lf.lfFaceName, it->strFace.c_str(), LF_FACESIZE);
            hLineFont = CreateFontIndirectA(&lf);
        }
        HGDIOBJ hOldFont = hLineFont != nullptr ? SelectObject(hdc, hLineFont) : nullptr;
        RECT rcText = {rcLines.left + 4, 0, rcLines.right - 4, 0};
        DrawTextA(hdc, it->strText.c_str(), (int)it->strText.size(), &rcText,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
        int nHeight = rcText.bottom - rcText.top;
        // DT_CALCRECT may have changed the right edge to fit the text, so the full width is put
        // back before drawing.
        rcText.right = rcLines.right - 4;
        // With a bottom edge of 200, a 12 pixel line covers 186 to 198 and the next one ends at
        // 184; a line that reaches above the top is clipped.
        rcText.top = nBottom - nHeight;
        rcText.bottom = nBottom;
        SetTextColor(hdc, KindColour(it->nKind));
        DrawTextA(hdc, it->strText.c_str(), (int)it->strText.size(), &rcText, DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
        if (hLineFont != nullptr) {
            SelectObject(hdc, hOldFont);
            DeleteObject(hLineFont);
        }
        nBottom = rcText.top - kLineGap;
    }
    RestoreDC(hdc, nSaved);
}

// Splits off a font mark, stores the line at the end and drops lines from the front beyond
// m_nMaxLines. Without a window the line is still kept, and shows once there is one to paint.
void CChatControl::AddLine(int nKind, const std::string& strText)
{
    Line line;
    line.nKind = nKind;
    SplitChatLine(strText, line.strFace, line.strText);
    m_lines.push_back(line);
    while (m_lines.size() > m_nMaxLines)
        m_lines.pop_front();
    if (GetWindow() != nullptr) {
        RECT rc = GetLinesRect();
        Repaint(&rc);
    }
}

void CChatControl::ClearLines()
{
    m_lines.clear();
    if (GetWindow() != nullptr) {
        RECT rc = GetLinesRect();
        Repaint(&rc);
    }
}

void CChatControl::ApplyFont()
{
    if (m_hFont != nullptr) {
        DeleteObject(m_hFont);
        m_hFont = nullptr;
    }
    if (!m_strFontFace.empty()) {
        LOGFONTA lf = {};
        lf.lfHeight = -12;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        lstrcpynA(lf.lfFaceName, m_strFontFace.c_str(), LF_FACESIZE);
        m_hFont = CreateFontIndirectA(&lf);
    }
    // An empty face, or a font that could not be made, falls back to the stock GUI font.
    HGDIOBJ hFont = m_hFont != nullptr ? (HGDIOBJ)m_hFont : GetStockObject(DEFAULT_GUI_FONT);
    if (m_hInput != nullptr)
        SendMessageA(m_hInput, WM_SETFONT, (WPARAM)hFont, TRUE);
    if (m_hMembers != nullptr) {
        CMembersChange change(*this);
        EditMembers();
        SendMessageA(m_hMembers, WM_SETFONT, (WPARAM)hFont, TRUE);
        // Widths measured in the former font no longer hold.
        m_textWidths.Reset(m_hMembers);
    }
    Repaint();
}

void CChatControl::ShowToolStrip(BOOL bShow)
{
    // The flag is kept even without a window, so that OnWindowCreated can call this again with it;
    // the button is then made or destroyed to match.
    m_bToolStrip = bShow;
    if (GetWindow() == nullptr)
        return;
    if (bShow && m_hClear == nullptr)
        m_hClear = CreateWindowExA(0, "BUTTON", "清屏", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 10, 10, GetWindow(),
                                   (HMENU)(INT_PTR)ID_CLEAR, GetModule(), nullptr);
    else if (!bShow && m_hClear != nullptr) {
        DestroyWindow(m_hClear);
        m_hClear = nullptr;
    }
    if (m_hClear != nullptr)
        SendMessageA(m_hClear, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
    Layout();
}

void CChatControl::ShowOwnName(BOOL bShow)
{
    m_bOwnName = bShow;
    if (GetWindow() == nullptr)
        return;
    if (bShow && m_hOwnName == nullptr)
        m_hOwnName = CreateWindowExA(0, "STATIC", m_strOwnName.c_str(), WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE | SS_RIGHT,
                                     0, 0, 10, 10, GetWindow(), (HMENU)(INT_PTR)ID_OWNNAME, GetModule(), nullptr);
    else if (!bShow && m_hOwnName != nullptr) {
        DestroyWindow(m_hOwnName);
        m_hOwnName = nullptr;
    }
    if (m_hOwnName != nullptr) {
        SetWindowTextA(m_hOwnName, m_strOwnName.c_str());
        SendMessageA(m_hOwnName, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
    }
    Layout();
}

// ---- the member list ---------------------------------------------------------------------------------

BOOL CChatControl::SetColumns(const BYTE* pBlock, int nSize)
{
    std::vector<std::string> captions;
    if (!ParseChatColumns(pBlock, nSize, captions))
        return FALSE;
    m_columns = captions;
    // An own row of another length no longer matches the columns, so it is dropped until SetOwnRow
    // supplies a new one.
    if (m_ownRow.size() != m_columns.size())
        m_ownRow.clear();
    // The columns and their rows as one change.
    CMembersChange change(*this);
    FillColumns();
    FillRows();
    return TRUE;
}

void CChatControl::FillColumns()
{
    if (m_hMembers == nullptr)
        return;
    CMembersChange change(*this);
    EditMembers();
    // The rows go first: they belong to the former columns, and FillRows, which both callers run
    // next, writes them anew.
    SendMessageA(m_hMembers, LVM_DELETEALLITEMS, 0, 0);
    // Before the columns are set up, members show under two untitled columns.
    std::vector<std::string> columns = m_columns.empty() ? std::vector<std::string>(CHAT_MIN_COLUMNS) : m_columns;
    // The columns there take the new captions, the others are made or removed: each column made,
    // removed or renamed lays out the header and asks for its paint. Their widths are fitted by the
    // rows that follow (FillRows).
    HWND hHeader = (HWND)SendMessageA(m_hMembers, LVM_GETHEADER, 0, 0);
    int nHave = hHeader != nullptr ? (int)SendMessageA(hHeader, HDM_GETITEMCOUNT, 0, 0) : 0;
    // Surplus columns are removed from the right, so the indexes of those that stay do not move.
    // Going from 5 to 3 removes 4 and then 3.
    for (; nHave > (int)columns.size(); --nHave)
        SendMessageA(m_hMembers, LVM_DELETECOLUMN, (WPARAM)(nHave - 1), 0);
    for (size_t i = 0; i < columns.size(); ++i) {
        LVCOLUMNA column = {};
        column.pszText = const_cast<char*>(columns[i].c_str());
        if ((int)i < nHave) {
            char szShown[256] = "";
            LVCOLUMNA shown = {};
            shown.mask = LVCF_TEXT;
            shown.pszText = szShown;
            shown.cchTextMax = sizeof(szShown);
            SendMessageA(m_hMembers, LVM_GETCOLUMNA, i, (LPARAM)&shown);
            if (columns[i] != szShown) {
                column.mask = LVCF_TEXT;
                SendMessageA(m_hMembers, LVM_SETCOLUMNA, i, (LPARAM)&column);
            }
            continue;
        }
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.cx = i < 2 ? 70 : 50;
        column.iSubItem = (int)i;
        SendMessageA(m_hMembers, LVM_INSERTCOLUMNA, i, (LPARAM)&column);
    }
}

void CChatControl::FitColumns()
{
    if (m_hMembers == nullptr)
        return;
    CMembersChange change(*this);
    // Each column as wide as its caption or its widest value, whichever is wider; when the list is
    // too narrow for that, the widest columns give way (their values end in an ellipsis) down to
    // their captions, so that every caption reads whole and no sideways scroll bar is needed.
    const int kPadding = 14;
    int nColumns = m_columns.empty() ? (int)CHAT_MIN_COLUMNS : (int)m_columns.size();
    int nRows = (int)SendMessageA(m_hMembers, LVM_GETITEMCOUNT, 0, 0);
    // The captions, then each column's cells, measured together (one DC for the texts not seen before).
    std::vector<std::string> texts((size_t)nColumns * (1 + (size_t)nRows));
    // Captions take the first nColumns places and the cells follow column by column: with 3
    // columns and 10 rows, row 4 of column 1 is at 3 + 10 + 4 = 17.
    for (int i = 0; i < nColumns; ++i) {
        if (i < (int)m_columns.size())
            texts[(size_t)i] = m_columns[i];
        for (int nRow = 0; nRow < nRows; ++nRow) {
            char szText[64] = "";
            LVITEMA item = {};
            item.iSubItem = i;
            item.pszText = szText;
            item.cchTextMax = sizeof(szText);
            SendMessageA(m_hMembers, LVM_GETITEMTEXTA, (WPARAM)nRow, (LPARAM)&item);
            texts[(size_t)nColumns + (size_t)i * nRows + nRow] = szText;
        }
    }
    std::vector<int> textWidths = m_textWidths.Measure(texts);
    std::vector<int> wanted(nColumns), floors(nColumns);
    for (int i = 0; i < nColumns; ++i) {
        int nWidth = textWidths[(size_t)i];
        // The floor is the padded caption, and the wanted width grows from the same start, so it
        // is never below the floor.
        floors[i] = nWidth + kPadding;
        for (int nRow = 0; nRow < nRows; ++nRow)
            nWidth = std::max(nWidth, textWidths[(size_t)nColumns + (size_t)i * nRows + nRow]);
        wanted[i] = nWidth + kPadding;
    }
    RECT rc = {};
    GetClientRect(m_hMembers, &rc);
    std::vector<int> widths = FitColumnWidths(wanted, floors, rc.right - rc.left);
    // A column keeps a width it already has: each new width lays out the header and the scroll bars.
    for (int i = 0; i < nColumns; ++i)
        if ((int)SendMessageA(m_hMembers, LVM_GETCOLUMNWIDTH, (WPARAM)i, 0) != widths[i]) {
            EditMembers();
            SendMessageA(m_hMembers, LVM_SETCOLUMNWIDTH, (WPARAM)i, MAKELPARAM(widths[i], 0));
        }
}

// Writes one row. A row number at or past the end appends instead, which lets FillRows count
// upwards without knowing how many rows exist. EditMembers takes effect here through the scope
// that FillRows holds open, and m_hMembers must not be null.
void CChatControl::ShowRow(int nRow, const std::vector<std::string>& texts)
{
    int nCount = (int)SendMessageA(m_hMembers, LVM_GETITEMCOUNT, 0, 0);
    if (nRow >= nCount) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = nCount;
        item.pszText = const_cast<char*>(texts.empty() ? "" : texts[0].c_str());
        EditMembers();
        // Inserting sets just the first cell. If it fails, the index is -1 and the loop for the
        // other cells does not run.
        nRow = (int)SendMessageA(m_hMembers, LVM_INSERTITEMA, 0, (LPARAM)&item);
        for (size_t i = 1; nRow >= 0 && i < texts.size(); ++i) {
            LVITEMA sub = {};
            sub.iSubItem = (int)i;
            sub.pszText = const_cast<char*>(texts[i].c_str());
            SendMessageA(m_hMembers, LVM_SETITEMTEXTA, (WPARAM)nRow, (LPARAM)&sub);
        }
        return;
    }
    // A row that is there changes only in the cells that differ.
    for (size_t i = 0; i < texts.size(); ++i) {
        char szShown[256] = "";
        LVITEMA shown = {};
        shown.iSubItem = (int)i;
        shown.pszText = szShown;
        shown.cchTextMax = sizeof(szShown);
        SendMessageA(m_hMembers, LVM_GETITEMTEXTA, (WPARAM)nRow, (LPARAM)&shown);
        if (texts[i] == szShown)
            continue;
        LVITEMA sub = {};
        sub.iSubItem = (int)i;
        sub.pszText = const_cast<char*>(texts[i].c_str());
        SendMessageA(m_hMembers, LVM_SETITEMTEXTA, (WPARAM)nRow, (LPARAM)&sub);
    }
}

// Brings the list in line with m_ownRow and m_members: the own row first, then the members in the
// order they arrived, then surplus rows removed. It runs after a change of either, and with no
// list window it leaves the data for OnWindowCreated.
void CChatControl::FillRows()
{
    if (m_hMembers == nullptr)
        return;
    CMembersChange change(*this);
    // The rows already shown are updated where they differ, not made again: every row made or
    // removed lays out the list, its header and its scroll bars.
    int nRow = 0;
    // A set-up without a player (the history viewer has no launch record) gives no own row.
    bool bOwnNamed = m_ownRow.size() >= 2 && !(m_ownRow[0].empty() && m_ownRow[1].empty());
    if (bOwnNamed) {
        // A copy is filled in, so m_ownRow keeps the value it was given. With only two columns the
        // last one is a text that IsOwnName compares, and it stays as given.
        std::vector<std::string> own = m_ownRow;
        for (const Member& member : m_members)
            if (own.size() > 2 && IsOwnName(member.strName))
                own.back() = std::to_string(member.nValue);
        ShowRow(nRow++, own);
    }
    // A member: the name in the account column, the nickname (else the name) in the nickname column,
    // the value in the last column when there are more than two. The player's own name updates the
    // own row's value instead.
    size_t nColumns = m_columns.empty() ? (size_t)CHAT_MIN_COLUMNS : m_columns.size();
    for (const Member& member : m_members) {
        if (IsOwnName(member.strName))
            continue;
        std::vector<std::string> texts(nColumns);
        texts[0] = member.strName;
        texts[1] = member.strNickname.empty() ? member.strName : member.strNickname;
        if (nColumns > 2)
            texts[nColumns - 1] = std::to_string(member.nValue);
        ShowRow(nRow++, texts);
    }
    // Rows left from a longer list are taken off the end: 8 shown and 5 wanted removes 7, 6 and 5.
    for (int nCount = (int)SendMessageA(m_hMembers, LVM_GETITEMCOUNT, 0, 0); nCount > nRow; --nCount) {
        EditMembers();
        SendMessageA(m_hMembers, LVM_DELETEITEM, (WPARAM)(nCount - 1), 0);
    }
    FitColumns();
}

// The own row answers to either of its first two texts. The empty test matters when one of those
// is blank, because a nameless member would otherwise match it.
BOOL CChatControl::IsOwnName(const std::string& strName) const
{
    return m_ownRow.size() >= 2 && !strName.empty() && (strName == m_ownRow[0] || strName == m_ownRow[1]);
}

BOOL CChatControl::SetOwnRow(const BYTE* pBlock, int nSize)
{
    std::vector<std::string> values;
    // The block needs as many texts as there are columns, so a call before SetColumns fails:
    // m_columns is then empty and a block has at least 2.
    if (!ParseChatColumns(pBlock, nSize, values) || values.size() != m_columns.size())
        return FALSE;
    // The own row and the members the container gives when asked for them, as one change.
    CMembersChange change(*this);
    m_ownRow = values;
    m_strOwnName = values.size() > 1 && !values[1].empty() ? values[1] : values[0];
    if (m_hOwnName != nullptr)
        SetWindowTextA(m_hOwnName, m_strOwnName.c_str());
    FillRows();
    // The set-up is complete: the control asks its container for the table's members, as 41 does.
    RequestMembers();
    return TRUE;
}

void CChatControl::RequestMembers()
{
    // The container answers with the members, one call each: the list lays out once for them all.
    CMembersChange change(*this);
    // SendMessageA waits for the container, so the SetMember calls it makes while answering run
    // inside this scope.
    if (GetContainerWindow() != nullptr)
        SendMessageA(GetContainerWindow(), WM_COMMAND, MAKEWPARAM((WORD)(SHORT)COMMAND_MEMBERS, 0), 0);
}

// Adds a member or updates the one with exactly this name. An empty nickname leaves the earlier
// one: value 5 with nickname x, then value 7 with none, ends as 7 with x.
void CChatControl::SetMember(const std::string& strName, LONG nValue, const std::string& strNickname)
{
    if (strName.empty())
        return;
    for (Member& member : m_members) {
        if (member.strName == strName) {
            member.nValue = nValue;
            if (!strNickname.empty())
                member.strNickname = strNickname;
            FillRows();
            return;
        }
    }
    m_members.push_back({strName, nValue, strNickname});
    FillRows();
}

// ---- dispatch ----------------------------------------------------------------------------------------

HRESULT CChatControl::OnInvoke(DISPID dispid, WORD wFlags, DISPPARAMS* p, VARIANT* pResult)
{
    // Callers may pass the method and get flags together; that counts as a call, and only a get
    // without the method flag reads the property.
    BOOL bGet = (wFlags & DISPATCH_PROPERTYGET) != 0 && (wFlags & DISPATCH_METHOD) == 0;
    // Cases that break report an empty result and S_OK at the bottom; those with a result of their
    // own return directly. An unknown number is refused with DISP_E_MEMBERNOTFOUND.
    switch (dispid) {
    case 18:
        if (bGet) {
            if (pResult != nullptr) {
                VariantInit(pResult);
                pResult->vt = VT_BSTR;
                pResult->bstrVal = AnsiToBstr(m_strIdentity.c_str());
            }
            return S_OK;
        }
        m_strIdentity = ArgText(p, 0);
        break;
    case 19:
        if (bGet) {
            SetResultShort(pResult, m_nIdentity);
            return S_OK;
        }
        m_nIdentity = (SHORT)ArgInt(p, 0);
        break;
    case 35:
        SetResultBool(pResult, TRUE);
        return S_OK;
    case 41:
        RequestMembers();
        break;
    case 47:
        SetResultBool(pResult, SetOwnRow((const BYTE*)ArgPointer(p, 0), ArgInt(p, 1)));
        return S_OK;
    case 49:
        SetResultBool(pResult, SetColumns((const BYTE*)ArgPointer(p, 0), ArgInt(p, 1)));
        return S_OK;
    case 50: {
        LONG nWidth = ArgInt(p, 0);
        // The upper limit keeps the width within a SHORT, the type in which dispatch 51 reports
        // it. A refused width changes nothing; 0 is accepted.
        BOOL bOk = nWidth >= 0 && nWidth <= SHRT_MAX;
        if (bOk) {
            m_nMemberWidth = (int)nWidth;
            Layout();
        }
        SetResultBool(pResult, bOk);
        return S_OK;
    }
    case 51:
        SetResultShort(pResult, (SHORT)m_nMemberWidth);
        return S_OK;
    case 52:
        AddLine(ArgInt(p, 0), ArgText(p, 1));
        break;
    case 53:
        SetMember(ArgText(p, 0), ArgInt(p, 1), ArgCount(p) > 2 ? ArgText(p, 2) : std::string());
        break;
    case 54:
        // Empties the members, the own row and the history but keeps the columns. The own row
        // stays away until dispatch 47 gives it again.
        m_members.clear();
        m_ownRow.clear();
        FillRows();
        ClearLines();
        break;
    case 56:
        SetResultBool(pResult, TRUE);
        return S_OK;
    case 57:
        m_bSetup = ArgInt(p, 0) != 0;
        break;
    case 58: {
        HWND hTarget = (HWND)(INT_PTR)ArgInt(p, 0);
        // A handle that is not a live window is refused as a whole, so the earlier target and
        // message numbers remain in use.
        BOOL bOk = hTarget != nullptr && IsWindow(hTarget);
        if (bOk) {
            m_hWndNotify = hTarget;
            m_msgSelf = (UINT)ArgInt(p, 1);
            m_msgOther = (UINT)ArgInt(p, 2);
        }
        SetResultBool(pResult, bOk);
        return S_OK;
    }
    case 70:
        ShowToolStrip(ArgInt(p, 0) != 0);
        break;
    case 81: {
        LONG nLines = ArgInt(p, 0);
        if (nLines > 0) {
            m_nMaxLines = (size_t)nLines;
            while (m_lines.size() > m_nMaxLines)
                m_lines.pop_front();
        }
        break;
    }
    case 82:
        m_strEmotionFile = ArgText(p, 0);
        break;
    case 83:
        // Stored for an edit that may not exist yet. Zero or less becomes 0, which EM_LIMITTEXT
        // takes as the edit's own maximum.
        m_nInputLimit = ArgInt(p, 0) > 0 ? ArgInt(p, 0) : 0;
        if (m_hInput != nullptr)
            SendMessageA(m_hInput, EM_LIMITTEXT, (WPARAM)m_nInputLimit, 0);
        break;
    case 84:
        ClearLines();
        break;
    case 85:
        m_bVertical = ArgInt(p, 0) != 0;
        Layout();
        break;
    case 86:
        ShowOwnName(ArgInt(p, 0) != 0);
        break;
    case 87:
        m_bSecure = ArgInt(p, 0) != 0;
        break;
    case 88:
        // Changes only the message numbers; the target window stays as dispatch 58 left it.
        m_msgSelf = (UINT)ArgInt(p, 0);
        m_msgOther = (UINT)ArgInt(p, 1);
        SetResultBool(pResult, TRUE);
        return S_OK;
    case 89:
        m_strFontFace = ArgText(p, 0);
        ApplyFont();
        break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    if (pResult != nullptr)
        VariantInit(pResult);
    return S_OK;
}
