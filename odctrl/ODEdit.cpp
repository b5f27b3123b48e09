/*
 * Implements a single-line text box that keeps and draws its own text, caret and selection without
 * the system edit control. Handlers change m_strText, m_nCaret and the selection, call
 * ScrollToCaret where the caret may have left the view, and end in Repaint; OnPaint then redraws
 * the whole control off screen. Caret, anchor and selection length count bytes, while m_nScroll
 * counts pixels. Theme values go from the theme into the file-level variables (LoadThemeSettings)
 * and from there into a control (ApplyTheme), except those the control was given through a setter.
 */
#include "ODEdit.h"

#include "ODWndClass.h"
#include "LogFile.h"
#include "ODDialogFont.h"
#include "ODMemDC.h"

namespace {

const char kClassName[] = "ODEDIT";
const UINT_PTR kTimerCaret = 9001;
const UINT_PTR kTimerPwdImage = 9002;
const UINT_PTR kTimerBkImage = 9003;

// Indexed by the ODEDIT_ colour numbers, like s_colors below, so both tables must keep the same
// order. The null entry has no theme key and LoadThemeSettings leaves its colour alone.
const char* const kColorKeys[ODEDIT_COLOR_COUNT] = {"DisableTextColor", "TextColor", "DisableBkgndColor",
                                                    "BkgndColor",       "SelTextColor", "SelBkgndColor",
                                                    nullptr,            "BorderColor"};
COLORREF s_colors[ODEDIT_COLOR_COUNT] = {
    GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_GRAYTEXT),
    GetSysColor(COLOR_WINDOW),     GetSysColor(COLOR_WINDOW),     GetSysColor(COLOR_HIGHLIGHT),
    GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOWTEXT)};
int s_nCaretWidth = 1;
int s_nBorderWidth = 1;
int s_nUsePwdImg = 0;
int s_nBkMode = 0;
CString s_strPwdChar = "*";
CString s_strTextFont, s_strBkImg, s_strPwdImg;
const char* const kMenuKeys[5] = {"MenuCut", "MenuCopy", "MenuPaste", "MenuClear", "MenuSelAll"};
CString s_strMenu[5] = {"剪切", "复制", "粘贴", "删除", "全选"};

// Indexes into m_bValueSet. TRUE there marks a value set by hand, which ApplyTheme must not
// overwrite.
enum
{
    VAL_CARETWIDTH,
    VAL_BORDERWIDTH,
    VAL_USEPWDIMG,
    VAL_BKMODE
};

CString ReadString(LPCSTR pszKey, const CString& strDefault, int nSize)
{
    char szValue[128] = "";
    ODCtrlGetThemeString("ODEdit", pszKey, strDefault, szValue, nSize);
    return szValue;
}

// Asks for the key's state at this moment, not at the time the message was queued; the high bit
// means it is down.
BOOL KeyDown(int nKey)
{
    return (GetAsyncKeyState(nKey) & 0x8000) != 0;
}

}  // namespace

IMPLEMENT_DYNCREATE(CODEdit, CWnd)

BEGIN_MESSAGE_MAP(CODEdit, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_SETCURSOR()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_ENABLE()
    ON_WM_GETDLGCODE()
    ON_WM_CONTEXTMENU()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
    ON_MESSAGE(WM_CUT, OnCutMessage)
    ON_MESSAGE(WM_COPY, OnCopyMessage)
    ON_MESSAGE(WM_PASTE, OnPasteMessage)
    ON_MESSAGE(WM_CLEAR, OnClearMessage)
END_MESSAGE_MAP()

CODEdit::CODEdit()
    : m_nCaretWidth(s_nCaretWidth), m_nBorderWidth(s_nBorderWidth), m_bUsePwdImg(s_nUsePwdImg), m_nBkMode(s_nBkMode),
      m_bValueSet{FALSE, FALSE, FALSE, FALSE}, m_szPwdChar{'*', 0}, m_bPwdCharSet(FALSE), m_logFont(),
      m_bFontSet(FALSE), m_dwStyle(0), m_bFocus(FALSE), m_bFocus2(FALSE), m_bCaretShown(FALSE), m_nCaret(0),
      m_bNotify(TRUE), m_nImageSpacing(1), m_nAnchor(-1), m_nSelLength(0), m_nMouseAnchor(0), m_bDragging(FALSE),
      m_nScroll(0), m_bHover(TRUE), m_nID(0), m_bInCreate(FALSE)
{
    m_colors.Reset(s_colors);
    m_logFont.lfHeight = -12;
    m_logFont.lfWeight = 400;
    m_logFont.lfCharSet = 134;
    m_logFont.lfOutPrecision = 3;
    m_logFont.lfClipPrecision = 2;
    m_logFont.lfQuality = 1;
    m_logFont.lfPitchAndFamily = 2;
    lstrcpyA(m_logFont.lfFaceName, "宋体");
    // Half the border, rounded down, plus 2: a border of 1 gives 0 + 2 = 2 pixels, a border of 4
    // gives 2 + 2 = 4.
    m_nLeftMargin = m_nRightMargin = (s_nBorderWidth < 1 ? 0 : s_nBorderWidth / 2) + 2;
    if (!ODRegisterWndClass(kClassName, CS_HREDRAW | CS_VREDRAW, (HBRUSH)(COLOR_BTNFACE + 1)))
        AfxThrowResourceException();
}

// Destroys the window while the object is still a CODEdit, so that OnDestroy still runs and stops
// the timers; in the base destructor the message map would already be CWnd's.
CODEdit::~CODEdit()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

// Reads into the file-level values only, offering the present value as the default; controls pick
// them up when their ApplyTheme runs.
void CODEdit::LoadThemeSettings()
{
    for (int i = 0; i < ODEDIT_COLOR_COUNT; ++i)
        if (kColorKeys[i])
            s_colors[i] = (COLORREF)ODCtrlGetThemeInt("ODEdit", kColorKeys[i], (int)s_colors[i]);
    s_nBorderWidth = ODCtrlGetThemeInt("ODEdit", "BorderWidth", s_nBorderWidth);
    s_nUsePwdImg = ODCtrlGetThemeInt("ODEdit", "UsePwdImg", s_nUsePwdImg);
    s_nBkMode = ODCtrlGetThemeInt("ODEdit", "BkMode", s_nBkMode);
    s_strPwdChar = ReadString("PwdChar", s_strPwdChar, 2);
    s_strTextFont = ReadString("TextFont", s_strTextFont, 128);
    s_strBkImg = ReadString("BkImg", s_strBkImg, 128);
    s_strPwdImg = ReadString("PwdImg", s_strPwdImg, 128);
    for (int i = 0; i < 5; ++i)
        s_strMenu[i] = ReadString(kMenuKeys[i], s_strMenu[i], 128);
}

// Creation.

BOOL CODEdit::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParent,
                     UINT nID, CCreateContext* pContext)
{
    ApplyTheme();
    m_nID = nID;
    m_dwStyle = dwStyle | 0x52010000;
    // While set, OnCreate leaves the set-up to this function, and OnSetText accepts text even for
    // a password field.
    m_bInCreate = TRUE;
    BOOL bOk = CWnd::Create(lpszClassName ? lpszClassName : kClassName, lpszWindowName, m_dwStyle, rect, pParent, nID,
                            pContext);
    m_bInCreate = FALSE;
    if (!bOk)
        return FALSE;
    ChooseFont();
    FinishSetUp();
    return TRUE;
}

int CODEdit::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (!m_bInCreate) {
        // A window made by other code and attached to this object.
        ApplyTheme();
        lpCreateStruct->style |= 0x52000000;
        m_dwStyle = lpCreateStruct->style;
        m_nID = 0;
    }
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_bInCreate)
        FinishSetUp();
    return 0;
}

// Needs a window handle. Each picture gets its own timer number, which OnTimer answers by running
// that picture and repainting. WS_BORDER goes because DrawFrame paints the border inside the
// client area.
void CODEdit::FinishSetUp()
{
    m_imgBackground.SetOwner(this, kTimerBkImage, TRUE);
    m_imgPassword.SetOwner(this, kTimerPwdImage, TRUE);
    ModifyStyle(WS_BORDER, 0);
    ODSetWindowProperties(m_hWnd, "ODEdit", ODCLASS_EDIT);
}

void CODEdit::ChooseFont()
{
    LOGFONTA lf = m_logFont;
    ODGetHostFont(m_hWnd, TRUE, &lf);
    SetLogFont(&lf, TRUE);
}

// Puts a new control in the place of a dialog item, with the same id and the same rectangle in the
// dialog's client coordinates. It starts empty; the item's text is not carried over. The old item
// must live until SetWindowPos has put the new window right behind it, which keeps the place in
// the tab order.
BOOL CODEdit::CreateFromDlgItem(DWORD dwStyle, UINT nID, CWnd* pDialog)
{
    if (!pDialog || !pDialog->GetSafeHwnd())
        return FALSE;
    HWND hItem = ::GetDlgItem(pDialog->GetSafeHwnd(), (int)nID);
    if (!hItem)
        return FALSE;
    CRect rc;
    ::GetWindowRect(hItem, &rc);
    pDialog->ScreenToClient(&rc);
    if (!Create(kClassName, "", dwStyle, rc, pDialog, nID))
        return FALSE;
    ::SetWindowPos(m_hWnd, hItem, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    ::DestroyWindow(hItem);
    return TRUE;
}

BOOL CODEdit::ReplaceWindow(HWND hWnd)
{
    if (!::IsWindow(hWnd))
        return FALSE;
    return CreateFromDlgItem((DWORD)::GetWindowLongA(hWnd, GWL_STYLE), (UINT)::GetDlgCtrlID(hWnd),
                             CWnd::FromHandle(::GetParent(hWnd)));
}

// Packs the id into the low word and EN_CHANGE into the high word, as a standard control does: id
// 5 gives 0x03000005. Posted, not sent, so the parent reacts after the running edit has finished.
void CODEdit::NotifyChange()
{
    HWND hParent = GetSafeHwnd() ? ::GetParent(m_hWnd) : nullptr;
    if (hParent)
        ::PostMessageA(hParent, WM_COMMAND, (WPARAM)((m_nID & 0xFFFF) | (EN_CHANGE << 16)), (LPARAM)m_hWnd);
}

// Theme.

BOOL CODEdit::UsesPwdImages() const
{
    // TextWidth and DrawContent both ask here, so measuring and drawing switch between images and
    // characters together.
    return IsPassword() && m_bUsePwdImg && !m_imgPassword.IsEmpty();
}

// Takes over the shared values except those marked in m_bValueSet or by m_bPwdCharSet. Pictures
// are loaded only while the mode that shows them is on and cleared otherwise. Border colour and
// widths also go to the frame base, which InnerRect and DrawFrame use.
void CODEdit::ApplyTheme()
{
    m_colors.ApplyTheme(s_colors);
    if (!m_bValueSet[VAL_CARETWIDTH])
        m_nCaretWidth = s_nCaretWidth;
    if (!m_bValueSet[VAL_BORDERWIDTH])
        m_nBorderWidth = s_nBorderWidth;
    if (!m_bValueSet[VAL_USEPWDIMG])
        m_bUsePwdImg = s_nUsePwdImg;
    if (!m_bValueSet[VAL_BKMODE])
        m_nBkMode = s_nBkMode;
    if (!m_bPwdCharSet && !s_strPwdChar.IsEmpty())
        m_szPwdChar[0] = s_strPwdChar[0];
    m_strTextFont = s_strTextFont;
    m_strBkImg = s_strBkImg;
    m_strPwdImg = s_strPwdImg;
    for (int i = 0; i < 5; ++i)
        m_strMenu[i] = s_strMenu[i];
    CODFrame::SetColor(m_colors[ODEDIT_BORDER], 0);
    RECT widths = {m_nBorderWidth, m_nBorderWidth, m_nBorderWidth, m_nBorderWidth};
    SetBorderWidths(nullptr, &widths);
    if (IsPassword() && m_bUsePwdImg && !m_strPwdImg.IsEmpty())
        ODCtrlLoadThemeImageSpec(m_strPwdImg, &m_imgPassword);
    else
        m_imgPassword.Clear();
    if (m_nBkMode == 1) {
        ODCtrlLoadThemeImageSpec(m_strBkImg, &m_imgBackground);
        m_imgBackground.SetDrawMode(ODDRAW_TILE);
    } else {
        m_imgBackground.Clear();
    }
    // Mode 2 shows the parent's background through a cache, which may be out of date once the
    // theme has changed.
    if (m_nBkMode == 2)
        m_bkCache.Recapture(this);
}

LRESULT CODEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    ODOnThemeChange(this, message, &LoadThemeSettings, [this] { ApplyTheme(); });
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CODEdit::SetUsePwdImg(BOOL bUse)
{
    BOOL bOld = m_bUsePwdImg;
    m_bUsePwdImg = bUse;
    m_bValueSet[VAL_USEPWDIMG] = TRUE;
    if (bUse)
        ODCtrlLoadThemeImageSpec(m_strPwdImg, &m_imgPassword);
    else
        m_imgPassword.Clear();
    if (bOld != bUse)
        Repaint();
    return bOld;
}

int CODEdit::SetBkMode(int nMode)
{
    int nOld = m_nBkMode;
    m_nBkMode = nMode;
    m_bValueSet[VAL_BKMODE] = TRUE;
    if (nMode == 1) {
        ODCtrlLoadThemeImageSpec(m_strBkImg, &m_imgBackground);
        m_imgBackground.SetDrawMode(ODDRAW_TILE);
    } else {
        m_imgBackground.Clear();
    }
    if (nOld != nMode)
        Repaint();
    return nOld;
}

// A bad index gives (COLORREF)-1, which is no RGB colour. The border colour is held twice, in
// m_colors and in the frame base, so both are changed.
COLORREF CODEdit::SetColor(int nIndex, COLORREF color)
{
    if (nIndex < 0 || nIndex >= ODEDIT_COLOR_COUNT)
        return (COLORREF)-1;
    COLORREF old = m_colors.Set(nIndex, color, (COLORREF)-1);
    if (nIndex == ODEDIT_BORDER)
        CODFrame::SetColor(color, 0);
    if (old != color)
        Repaint();
    return old;
}

COLORREF CODEdit::GetColor(int nIndex) const
{
    return nIndex >= 0 && nIndex < ODEDIT_COLOR_COUNT ? m_colors[nIndex] : (COLORREF)-1;
}

void CODEdit::SetBorder(COLORREF color, int nWidth)
{
    if (color != (COLORREF)-1)
        SetColor(ODEDIT_BORDER, color);
    if (nWidth >= 0) {
        m_nBorderWidth = nWidth;
        m_bValueSet[VAL_BORDERWIDTH] = TRUE;
        RECT widths = {nWidth, nWidth, nWidth, nWidth};
        SetBorderWidths(nullptr, &widths);
        Repaint();
    }
}

void CODEdit::SetLogFont(const LOGFONTA* pFont, BOOL bRepaint)
{
    if (!pFont)
        return;
    m_logFont = *pFont;
    m_bFontSet = TRUE;
    if (bRepaint)
        Repaint();
}

void CODEdit::GetLogFont(LOGFONTA* pFont) const
{
    if (pFont)
        *pFont = m_logFont;
}

void CODEdit::SetPwdChar(char ch)
{
    m_szPwdChar[0] = ch;
    m_bPwdCharSet = TRUE;
    Repaint();
}

void CODEdit::SetReadOnly(BOOL bReadOnly)
{
    if (bReadOnly)
        m_dwStyle |= ES_READONLY;
    else
        m_dwStyle &= ~(DWORD)ES_READONLY;
}

BOOL CODEdit::SetNotify(BOOL bNotify)
{
    BOOL bOld = m_bNotify;
    m_bNotify = bNotify;
    return bOld;
}

// Without a window the text is only stored; the tooltip is created by a later call that finds one.
CString CODEdit::SetTipText(LPCSTR pszText)
{
    CString strOld = m_strTip;
    m_strTip = pszText ? pszText : "";
    if (!m_tooltip.GetSafeHwnd()) {
        if (GetSafeHwnd() && m_tooltip.Create(this, TRUE)) {
            m_tooltip.AddTool(this, m_strTip);
            m_tooltip.SendMessage(TTM_SETMAXTIPWIDTH, 0, 300);
        }
    } else {
        m_tooltip.UpdateTipText(m_strTip, this, 0);
    }
    return strOld;
}

BOOL CODEdit::PreTranslateMessage(MSG* pMsg)
{
    if (m_tooltip.GetSafeHwnd()) {
        m_tooltip.UpdateTipText(m_strTip, this, 0);
        m_tooltip.RelayEvent(pMsg);
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CODEdit::Repaint()
{
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Text geometry. A byte of 0x80 or above leads a two-byte character.

int CODEdit::CharLenAt(int nIndex) const
{
    // nIndex must be the start of a character. For the bytes D6 D0 41 index 0 gives 2 and index 2
    // gives 1; a lead byte at the very end counts as 1, and an index outside the text gives 0.
    int nLength = m_strText.GetLength();
    if (nIndex < 0 || nIndex >= nLength)
        return 0;
    return ((BYTE)m_strText[nIndex] >= 0x80 && nIndex + 1 < nLength) ? 2 : 1;
}

// Walks from the start of the text, because a second byte can look like a lead byte and going
// backwards could not tell them apart. For 41 D6 D0 and index 3: step 1 to 1, then 1 + 2 reaches
// 3, so the result is 2.
int CODEdit::PrevCharLen(int nIndex) const
{
    int i = 0;
    while (i < nIndex) {
        int nStep = CharLenAt(i);
        if (nStep == 0 || i + nStep >= nIndex)
            return nIndex - i;
        i += nStep;
    }
    return 0;
}

// Image, spacing on both sides and room for the caret: 10 + 2 * 1 + 1 = 13 pixels. Has to match
// nStep in DrawPasswordImages, or caret and clicks drift away from the images.
int CODEdit::PwdCellWidth() const
{
    CSize size = m_imgPassword.GetFrameSize();
    return size.cx + 2 * m_nImageSpacing + m_nCaretWidth;
}

// Width in pixels of the first nBytes bytes, measured the way they are drawn: image cells,
// repeated mask characters, or real text. Masks count per byte, so a two-byte character takes two.
// Hit testing, scrolling, selection and caret all rely on it, so a change in drawing must be
// repeated here.
int CODEdit::TextWidth(int nBytes) const
{
    if (nBytes <= 0)
        return 0;
    if (UsesPwdImages())
        return PwdCellWidth() * nBytes;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    font.CreateFontIndirect(&m_logFont);
    CFont* pOld = dc.SelectObject(&font);
    int cx = IsPassword() ? dc.GetTextExtent(m_szPwdChar, 1).cx * nBytes : dc.GetTextExtent(m_strText, nBytes).cx;
    dc.SelectObject(pOld);
    return cx;
}

CRect CODEdit::InnerRect() const
{
    CRect rc(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetClientRect(&rc);
    RECT border;
    GetBorderWidths(&border);
    rc.DeflateRect(border.left, border.top, border.right, border.bottom);
    return rc;
}

// x counts from the start of the text area, after border and margin. Returns the first character
// whose right edge lies beyond x: with 8-pixel characters and no scroll, x = 10 fails against 8,
// passes against 16 and gives index 1. Beyond the text the result is its length.
int CODEdit::HitTest(int x) const
{
    const int nLength = m_strText.GetLength();
    for (int i = 0; i < nLength;) {
        int nStep = CharLenAt(i);
        if (TextWidth(i + nStep) - m_nScroll > x)
            return i;
        i += nStep;
    }
    return nLength;
}

// bRight names the edge the caret may have crossed. With margin 2, caret width 1, inner width 100
// and text of 150 up to the caret, x is 2 + 150 + 1 + 1 = 154 and the scroll becomes 54. Moving
// left to x = 40 gives 40 - 54 = -14, below the margin, so the scroll drops to 38. When that edge
// is not crossed and x is below the width, the scroll returns to 0.
void CODEdit::ScrollToCaret(BOOL bRight)
{
    const int x = m_nLeftMargin + TextWidth(m_nCaret) + m_nCaretWidth + 1;
    const int W = InnerRect().Width();
    if (bRight) {
        if (x - m_nScroll > W)
            m_nScroll = x - W;
        else if (x < W)
            m_nScroll = 0;
    } else {
        if (x - m_nScroll < m_nLeftMargin)
            m_nScroll = x - m_nLeftMargin;
        else if (x < W)
            m_nScroll = 0;
    }
}

// Selection and editing.

void CODEdit::ClearSel()
{
    m_nAnchor = -1;
    m_nSelLength = 0;
}

// Call it before moving m_nCaret: a new selection is anchored at the old caret. The length is
// signed, so going from 5 back to 2 gives anchor 5 and length -3; returning to the anchor ends the
// selection.
void CODEdit::ExtendSel(int nNewCaret)
{
    if (m_nAnchor < 0 || m_nSelLength == 0)
        m_nAnchor = m_nCaret;
    m_nSelLength = nNewCaret - m_nAnchor;
    if (m_nSelLength == 0)
        m_nAnchor = -1;
}

// Leaves the caret where the selection began, so an insert can follow directly. Scrolling,
// repainting and notifying are left to the caller.
void CODEdit::DeleteSelection()
{
    if (m_nSelLength == 0 || m_nAnchor < 0)
        return;
    int nStart = SelStart();
    int nCount = m_nSelLength < 0 ? -m_nSelLength : m_nSelLength;
    m_strText.Delete(nStart, nCount);
    m_nCaret = nStart;
    ClearSel();
}

// nEnd is included: SetSel(2, 4) selects three bytes and puts the caret at 5. A negative or too
// large nEnd means the last byte; a start outside the text or an end before the start clears the
// selection.
void CODEdit::SetSel(int nStart, int nEnd)
{
    const int nLength = m_strText.GetLength();
    if (nStart < 0 || nStart >= nLength) {
        ClearSel();
    } else {
        int nLast = (nEnd < 0 || nEnd >= nLength) ? nLength - 1 : nEnd;
        if (nLast < nStart) {
            ClearSel();
        } else {
            int nOldCaret = m_nCaret;
            m_nAnchor = nStart;
            m_nSelLength = nLast - nStart + 1;
            m_nCaret = nLast + 1;
            ScrollToCaret(m_nCaret > nOldCaret);
        }
    }
    Repaint();
}

void CODEdit::GetSel(int& nStart, int& nEnd) const
{
    if (m_nSelLength == 0 || m_nAnchor < 0) {
        nStart = nEnd = -1;
        return;
    }
    nStart = SelStart();
    nEnd = nStart + (m_nSelLength < 0 ? -m_nSelLength : m_nSelLength) - 1;
}

int CODEdit::GetSelText(CString& strOut) const
{
    strOut.Empty();
    if (m_nSelLength == 0 || m_nAnchor < 0)
        return 0;
    strOut = m_strText.Mid(SelStart(), m_nSelLength < 0 ? -m_nSelLength : m_nSelLength);
    return strOut.GetLength();
}

void CODEdit::Clear()
{
    DeleteSelection();
    ScrollToCaret(FALSE);
    Repaint();
}

void CODEdit::Copy()
{
    CString strSel;
    // Password text is kept off the clipboard.
    if (IsPassword() || !GetSelText(strSel))
        return;
    if (!::OpenClipboard(m_hWnd))
        return;
    HGLOBAL hMem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (SIZE_T)strSel.GetLength() + 1);
    if (hMem) {
        char* p = (char*)GlobalLock(hMem);
        memcpy(p, (LPCSTR)strSel, (size_t)strSel.GetLength() + 1);
        GlobalUnlock(hMem);
        EmptyClipboard();
        // On success the clipboard owns the memory; only a refused block is still ours to free.
        if (!SetClipboardData(CF_TEXT, hMem))
            GlobalFree(hMem);
    }
    CloseClipboard();
}

void CODEdit::Cut()
{
    CString strSel;
    if (IsPassword() || !GetSelText(strSel))
        return;
    Copy();
    DeleteSelection();
    ScrollToCaret(FALSE);
    Repaint();
    if (m_bNotify)
        NotifyChange();
}

void CODEdit::Paste()
{
    // OpenClipboard comes last in the chain, so an earlier refusal leaves no clipboard open.
    if (IsPassword() || IsReadOnly() || !IsClipboardFormatAvailable(CF_TEXT) || !::OpenClipboard(m_hWnd))
        return;
    CString strClip;
    HANDLE hData = GetClipboardData(CF_TEXT);
    if (hData) {
        const char* p = (const char*)GlobalLock(hData);
        // Copied while the clipboard is open: the data belongs to it and may vanish after
        // CloseClipboard.
        if (p)
            strClip = p;
        GlobalUnlock(hData);
    }
    CloseClipboard();
    if (strClip.IsEmpty())
        return;
    CString strBefore = m_strText;
    DeleteSelection();
    m_strText.Insert(m_nCaret, strClip);
    m_nCaret += strClip.GetLength();
    ScrollToCaret(TRUE);
    Repaint();
    if (m_bNotify && strBefore != m_strText)
        NotifyChange();
}

// Positions from 1 to the length are used as given; anything else, 0 included, means the caret.
void CODEdit::InsertText(const CString& strText, int nPos)
{
    int nAt = (nPos >= 1 && nPos <= m_strText.GetLength()) ? nPos : m_nCaret;
    m_strText.Insert(nAt, strText);
    m_nCaret += strText.GetLength();
}

// Messages of the text.

LRESULT CODEdit::OnSetText(WPARAM, LPARAM lParam)
{
    if (IsPassword() && GetSafeHwnd() && !m_bInCreate)
        return 0;
    ClearSel();
    m_strText = lParam ? (LPCSTR)lParam : "";
    m_strText.Remove('\r');
    m_strText.Remove('\n');
    m_nCaret = m_strText.GetLength();
    const int nWidth = TextWidth(m_nCaret);
    const int W = InnerRect().Width();
    // Shows the end of the text: 150 wide in 100 with margins of 2 scrolls by 150 - 100 + 2 + 2 =
    // 54.
    if (nWidth > W)
        m_nScroll = nWidth - W + m_nLeftMargin + m_nRightMargin;
    else
        m_nScroll = 0;
    // Reached when the inside is too narrow for its margins: W = 5 leaves 5 - 4 = 1, under the
    // left margin of 2, so the scroll is set to leave exactly that margin.
    if (nWidth - m_nScroll < m_nLeftMargin && nWidth > W)
        m_nScroll = nWidth - m_nLeftMargin;
    Repaint();
    return 1;
}

LRESULT CODEdit::OnGetText(WPARAM wParam, LPARAM lParam)
{
    if (IsPassword() || !lParam || wParam == 0)
        return 0;
    int nSize = (int)wParam;
    lstrcpynA((LPSTR)lParam, m_strText, nSize);
    return nSize < m_strText.GetLength() ? nSize : m_strText.GetLength();
}

LRESULT CODEdit::OnGetTextLength(WPARAM, LPARAM)
{
    return IsPassword() ? 0 : m_strText.GetLength();
}

LRESULT CODEdit::OnCutMessage(WPARAM, LPARAM)
{
    Cut();
    return 0;
}

LRESULT CODEdit::OnCopyMessage(WPARAM, LPARAM)
{
    Copy();
    return 0;
}

LRESULT CODEdit::OnPasteMessage(WPARAM, LPARAM)
{
    Paste();
    return 0;
}

LRESULT CODEdit::OnClearMessage(WPARAM, LPARAM)
{
    Clear();
    return 0;
}

// Keeps the dialog from using arrow keys to move between controls. Tab and Enter are not claimed
// and stay with the dialog.
UINT CODEdit::OnGetDlgCode()
{
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// Keyboard.

void CODEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == 13 || IsReadOnly())
        return;
    if ((m_dwStyle & ES_NUMBER) && !((nChar >= '0' && nChar <= '9') || nChar == '-'))
        return;
    // Drops control characters such as the 8 of Backspace or the 3 of Ctrl+C, whose keys OnKeyDown
    // handles; bytes from 128 up pass as parts of two-byte characters.
    if (nChar < 129 && (nChar < 32 || nChar == 127))
        return;
    DeleteSelection();
    m_strText.Insert(m_nCaret, (char)nChar);
    // A two-byte character arrives as two messages, one byte each; the caret moves on at once so
    // the second byte lands behind the first.
    ++m_nCaret;
    m_bCaretShown = TRUE;
    ScrollToCaret(TRUE);
    Repaint();
    if (m_bNotify)
        NotifyChange();
}

void CODEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    m_strBeforeKey = m_strText;
    const BOOL bShift = KeyDown(VK_SHIFT);
    const BOOL bCtrl = KeyDown(VK_CONTROL);
    const int nLength = m_strText.GetLength();
    switch (nChar) {
    case VK_BACK:
        if (IsReadOnly())
            break;
        if (m_nSelLength != 0 && m_nAnchor >= 0) {
            DeleteSelection();
        } else if (m_nCaret > 0) {
            int nStep = PrevCharLen(m_nCaret);
            m_strText.Delete(m_nCaret - nStep, nStep);
            m_nCaret -= nStep;
        }
        ScrollToCaret(FALSE);
        Repaint();
        break;
    case VK_END:
        // The selection is extended before the caret moves, as ExtendSel may need the old caret
        // for its anchor; the other movement keys keep this order too.
        if (bShift)
            ExtendSel(nLength);
        else
            ClearSel();
        m_nCaret = nLength;
        ScrollToCaret(TRUE);
        Repaint();
        break;
    case VK_HOME:
        if (bShift)
            ExtendSel(0);
        else
            ClearSel();
        m_nCaret = 0;
        ScrollToCaret(FALSE);
        Repaint();
        break;
    case VK_LEFT:
    case VK_UP:
        if (m_nCaret > 0) {
            int nNew = m_nCaret - PrevCharLen(m_nCaret);
            if (bShift)
                ExtendSel(nNew);
            else
                ClearSel();
            m_nCaret = nNew;
            ScrollToCaret(FALSE);
        } else if (!bShift) {
            ClearSel();
        }
        m_bCaretShown = TRUE;
        Repaint();
        break;
    case VK_RIGHT:
    case VK_DOWN:
        if (m_nCaret < nLength) {
            int nNew = m_nCaret + CharLenAt(m_nCaret);
            if (bShift)
                ExtendSel(nNew);
            else
                ClearSel();
            m_nCaret = nNew;
            ScrollToCaret(TRUE);
        } else if (!bShift) {
            ClearSel();
        }
        m_bCaretShown = TRUE;
        Repaint();
        break;
    case VK_INSERT:
        if (bShift && !bCtrl && !IsReadOnly())
            Paste();
        else if (bCtrl && !bShift && !IsReadOnly())
            Copy();
        break;
    case VK_DELETE:
        if (IsReadOnly())
            break;
        if (bShift) {
            Cut();
        } else if (m_nSelLength != 0 && m_nAnchor >= 0) {
            DeleteSelection();
        } else if (m_nCaret < nLength) {
            m_strText.Delete(m_nCaret, CharLenAt(m_nCaret));
        }
        Repaint();
        break;
    case 'A':
        if (bCtrl)
            SelectAll();
        break;
    case 'C':
        if (bCtrl)
            Copy();
        break;
    case 'V':
        if (bCtrl && !IsReadOnly())
            Paste();
        break;
    case 'X':
        if (bCtrl && !IsReadOnly())
            Cut();
        break;
    default:
        break;
    }
    // Cut and Paste report their own change.
    BOOL bReported = nChar == 'V' || nChar == 'X' || (nChar == VK_INSERT) || (nChar == VK_DELETE && bShift);
    // Backspace and Delete are noticed by the comparison; a key that changed nothing, such as
    // Backspace at the start, posts nothing.
    if (m_bNotify && !bReported && m_strBeforeKey != m_strText)
        NotifyChange();
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Mouse.

void CODEdit::OnLButtonDown(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonDown(nFlags, point);
    SetFocus();
    // Keeps mouse messages coming when the pointer leaves the control, so a drag can go on and
    // scroll past either edge.
    SetCapture();
    BOOL bHadSel = m_nSelLength != 0;
    ClearSel();
    m_bDragging = TRUE;
    int nOld = m_nCaret;
    m_nCaret = HitTest(point.x - InnerRect().left - m_nLeftMargin);
    m_nMouseAnchor = m_nCaret;
    m_bCaretShown = TRUE;
    if (nOld != m_nCaret || bHadSel)
        Repaint();
}

void CODEdit::OnMouseMove(UINT nFlags, CPoint point)
{
    CWnd::OnMouseMove(nFlags, point);
    m_bHover = TRUE;
    if (!m_bDragging || m_strText.IsEmpty())
        return;
    const CRect inner = InnerRect();
    int nIndex = HitTest(point.x - inner.left - m_nLeftMargin);
    int nOldCaret = m_nCaret, nOldLength = m_nSelLength;
    // Worked out afresh on each move: pressed at 6 and now at 2 gives length -4, and back at 6
    // there is no selection.
    m_nAnchor = m_nMouseAnchor;
    m_nSelLength = nIndex - m_nMouseAnchor;
    if (m_nSelLength == 0)
        m_nAnchor = -1;
    m_nCaret = nIndex;
    if (point.x > inner.right)
        ScrollToCaret(TRUE);
    else if (point.x < inner.left)
        ScrollToCaret(FALSE);
    if (nOldCaret != m_nCaret || nOldLength != m_nSelLength)
        Repaint();
}

void CODEdit::OnLButtonUp(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonUp(nFlags, point);
    m_bDragging = FALSE;
    if (GetCapture() == this)
        ReleaseCapture();
}

void CODEdit::OnLButtonDblClk(UINT, CPoint)
{
    SelectAll();
}

void CODEdit::OnMouseLeave()
{
    m_bHover = FALSE;
    Repaint();
}

BOOL CODEdit::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (InnerRect().PtInRect(pt)) {
        ::SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_IBEAM));
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// Focus, timers, state.

void CODEdit::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    m_bFocus = m_bFocus2 = TRUE;
    m_bCaretShown = TRUE;
    Repaint();
    SetTimer(kTimerCaret, 500, nullptr);
}

void CODEdit::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    if (GetCapture() == this)
        ReleaseCapture();
    // Otherwise a later mouse move would go on selecting, as OnMouseMove looks at this flag and
    // not at the button.
    m_bDragging = FALSE;
    m_bFocus = m_bFocus2 = FALSE;
    m_bCaretShown = FALSE;
    KillTimer(kTimerCaret);
    Repaint();
}

void CODEdit::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimerCaret) {
        // Blinking is done by repainting with or without the caret, not by erasing it.
        m_bCaretShown = !m_bCaretShown;
        Repaint();
    } else if (nIDEvent == kTimerPwdImage) {
        m_imgPassword.Run();
        Repaint();
    } else if (nIDEvent == kTimerBkImage) {
        m_imgBackground.Run();
        Repaint();
    } else {
        CWnd::OnTimer(nIDEvent);
    }
}

void CODEdit::OnDestroy()
{
    KillTimer(kTimerCaret);
    KillTimer(kTimerPwdImage);
    KillTimer(kTimerBkImage);
    CWnd::OnDestroy();
}

void CODEdit::OnEnable(BOOL bEnable)
{
    CWnd::OnEnable(bEnable);
    ClearSel();
    Repaint();
}

void CODEdit::OnContextMenu(CWnd*, CPoint point)
{
    m_menu.Create(this, 0, TRUE);
    m_menu.AddItem(m_strMenu[0], ODEDIT_CMD_CUT);
    m_menu.AddItem(m_strMenu[1], ODEDIT_CMD_COPY);
    m_menu.AddItem(m_strMenu[2], ODEDIT_CMD_PASTE);
    m_menu.AddItem(m_strMenu[3], ODEDIT_CMD_CLEAR);
    m_menu.AddItem("", 0);
    m_menu.AddItem(m_strMenu[4], ODEDIT_CMD_SELALL);
    m_menu.TrackPopup(0, point.x, point.y, this);
}

BOOL CODEdit::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case ODEDIT_CMD_CUT:
        Cut();
        break;
    case ODEDIT_CMD_COPY:
        Copy();
        break;
    case ODEDIT_CMD_PASTE:
        Paste();
        break;
    case ODEDIT_CMD_CLEAR:
        Clear();
        break;
    case ODEDIT_CMD_SELALL:
        SelectAll();
        break;
    default:
        return CWnd::OnCommand(wParam, lParam);
    }
    SetFocus();
    return TRUE;
}

// Painting.

BOOL CODEdit::OnEraseBkgnd(CDC*)
{
    // Claims the erase without doing it: OnPaint covers the area from its memory DC, and erasing
    // first would flicker.
    return TRUE;
}

void CODEdit::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CODMemDC memDC;
    if (!memDC.Begin(&dc, rc))
        return;
    DrawControl(&memDC);
    memDC.End(TRUE);
}

void CODEdit::DrawControl(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    CRect inner = InnerRect();
    // Order matters: the frame comes last and covers password images that reach over the border,
    // as these are not clipped.
    DrawBackground(pDC, &inner);
    DrawContent(pDC, &inner);
    DrawFrame(pDC, &rc);
}

void CODEdit::DrawBackground(CDC* pDC, RECT* pRect)
{
    const BOOL bEnabled = IsWindowEnabled();
    if (m_nBkMode == 2 && GetParent() && GetParent()->GetSafeHwnd()) {
        CClientDC dcParent(GetParent());
        CRect rcWindow;
        GetWindowRect(&rcWindow);
        GetParent()->ScreenToClient(&rcWindow);
        RECT border;
        GetBorderWidths(&border);
        // The point in the parent that lies under the inside of this control: at (30, 20) with a
        // border of 1 it is (31, 21).
        POINT ptFrom = {rcWindow.left + border.left, rcWindow.top + border.top};
        m_bkCache.Draw(pDC, &dcParent, pRect, &ptFrom);
    } else if (m_nBkMode == 1 && !m_imgBackground.IsEmpty()) {
        m_imgBackground.Draw(pDC, pRect, bEnabled ? 0 : 1);
    } else {
        pDC->FillSolidRect(pRect, m_colors[bEnabled ? ODEDIT_BKGND : ODEDIT_DISABLE_BKGND]);
    }
}

void CODEdit::DrawContent(CDC* pDC, RECT* pRect)
{
    if (UsesPwdImages())
        DrawPasswordImages(pDC, pRect);
    else
        DrawText(pDC, pRect);
}

void CODEdit::DrawFrame(CDC* pDC, RECT* pRect)
{
    CODFrame::DrawFrame(pDC, pRect, m_bHover ? 1 : 0);
}

void CODEdit::DrawCaret(CDC* pDC, const CRect& rc, int nTextTop, int nTextHeight)
{
    if (!m_bFocus || !m_bCaretShown)
        return;
    int x = rc.left + m_nLeftMargin - m_nScroll + TextWidth(m_nCaret);
    CPen pen(PS_SOLID, m_nCaretWidth, m_colors[ODEDIT_CARET]);
    CPen* pOldPen = pDC->SelectObject(&pen);
    // Inverts the pixels below, so the caret stands out on text, selection and background alike.
    int nOldRop = pDC->SetROP2(R2_NOT);
    pDC->MoveTo(x, nTextTop);
    pDC->LineTo(x, nTextTop + nTextHeight);
    pDC->SetROP2(nOldRop);
    pDC->SelectObject(pOldPen);
}

void CODEdit::DrawText(CDC* pDC, RECT* pRect)
{
    const CRect rc(*pRect);
    CFont font;
    font.CreateFontIndirect(&m_logFont);
    CFont* pOldFont = pDC->SelectObject(&font);
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF crOldText = pDC->GetTextColor();
    COLORREF crOldBk = pDC->GetBkColor();
    CString strShown = m_strText;
    if (IsPassword()) {
        // One mask per byte, as TextWidth counts them, so caret and selection offsets fit.
        strShown = CString(m_szPwdChar[0], m_strText.GetLength());
    }
    TEXTMETRICA tm;
    pDC->GetTextMetrics(&tm);
    CRect rcClient;
    GetClientRect(&rcClient);
    const int y = (rcClient.Height() - tm.tmHeight) / 2;
    const int x = rc.left + m_nLeftMargin - m_nScroll;
    pDC->SetTextColor(m_colors[IsWindowEnabled() ? ODEDIT_TEXT : ODEDIT_DISABLE_TEXT]);
    // Clip to the inside of the frame.
    CRgn rgnClip;
    rgnClip.CreateRectRgnIndirect(&rc);
    pDC->SelectClipRgn(&rgnClip);
    if (m_nSelLength == 0 || m_nAnchor < 0) {
        pDC->TextOut(x, y, strShown);
    } else {
        const int nStart = SelStart();
        const int nCount = m_nSelLength < 0 ? -m_nSelLength : m_nSelLength;
        pDC->TextOut(x, y, strShown.Left(nStart));
        // Drawn in three pieces, each placed by TextWidth, so the selected part sits where HitTest
        // and the caret expect it.
        int xSel = x + TextWidth(nStart);
        pDC->SetTextColor(m_colors[ODEDIT_SEL_TEXT]);
        pDC->SetBkColor(m_colors[ODEDIT_SEL_BKGND]);
        pDC->SetBkMode(OPAQUE);
        pDC->TextOut(xSel, y, strShown.Mid(nStart, nCount));
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(m_colors[IsWindowEnabled() ? ODEDIT_TEXT : ODEDIT_DISABLE_TEXT]);
        pDC->TextOut(x + TextWidth(nStart + nCount), y, strShown.Mid(nStart + nCount));
    }
    DrawCaret(pDC, rc, y, tm.tmHeight);
    // Has to go before DrawFrame runs, since the border lies outside this region.
    pDC->SelectClipRgn(nullptr);
    pDC->SetBkColor(crOldBk);
    pDC->SetTextColor(crOldText);
    pDC->SetBkMode(nOldMode);
    // The font object is destroyed on return, so it may not stay selected.
    pDC->SelectObject(pOldFont);
}

void CODEdit::DrawPasswordImages(CDC* pDC, RECT* pRect)
{
    const CRect rc(*pRect);
    const CSize size = m_imgPassword.GetFrameSize();
    const int nCell = size.cx + 2 * m_nImageSpacing;
    // With images 10 wide, spacing 1 and caret width 1 a cell is 12 and a step 13, so image 3
    // starts 39 pixels into the text.
    const int nStep = nCell + m_nCaretWidth;
    const int y = rc.top + (rc.Height() - size.cy) / 2;
    const int nSelStart = (m_nSelLength != 0 && m_nAnchor >= 0) ? SelStart() : -1;
    const int nSelEnd = nSelStart < 0 ? -1 : nSelStart + (m_nSelLength < 0 ? -m_nSelLength : m_nSelLength);
    for (int i = 0; i < m_strText.GetLength(); ++i) {
        int x = rc.left + m_nLeftMargin - m_nScroll + i * nStep;
        CRect rcCell(x, y, x + nCell, y + size.cy);
        // With no selection both bounds are -1, so no index passes.
        if (i >= nSelStart && i < nSelEnd)
            pDC->FillSolidRect(&rcCell, m_colors[ODEDIT_SEL_BKGND]);
        CRect rcImage(x + m_nImageSpacing, y, x + m_nImageSpacing + size.cx, y + size.cy);
        m_imgPassword.Draw(pDC, &rcImage, 0);
    }
    DrawCaret(pDC, rc, y, size.cy);
}
