/*
 * Keeps rows of text cells and paints them, standing still or scrolling, inside a rectangle of an
 * owner window. Text enters through SetText, SetMarkup or AddRow and AddCell, is measured on each
 * Draw that has a device context, and is painted as two copies one cycle apart so that scrolling
 * wraps round. OnTick moves the offsets and asks the owner to repaint; the ticks come from the
 * owner's window timer or from a worker thread. Rows, measurements, offsets and the cell under the
 * mouse are shared between painting and ticking, so the methods that change rows hold m_cs.
 */
#include "ODTxtMov.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ODCtrl.h"
#include "ODLock.h"

// COLORREF stores blue in the high byte, so 0xFF0000 is blue and 0x0000FF is red. The order must
// match s_apszColorKeys, because LoadThemeSettings pairs the two tables by index.
COLORREF CODTxtMov::s_crDefaults[TXTMOV_COLORS] = {0x000000, 0x000000, 0xFF0000, 0x0000FF, 0x800080};

namespace {

const char* const s_apszColorKeys[TXTMOV_COLORS] = {"TxtMovNormalColor", "TxtMovFocusColor", "TxtMovLinkerColor",
                                                      "TxtMovLinkerFocusColor", "TxtMovVisitedColor"};

BOOL IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The value of a "name = value" attribute; the name must stand as a word of its own.
BOOL FindAttribute(const CString& attributes, LPCSTR pszName, CString& value)
{
    LPCSTR pszText = attributes;
    size_t nName = strlen(pszName);
    for (LPCSTR p = strstr(pszText, pszName); p; p = strstr(p + 1, pszName)) {
        char cAfter = p[nName];
        // The whole-word test keeps a search for "Pos" from stopping inside "MovingPos", where the
        // character before the match is 'g'. The search is case-sensitive.
        if ((p != pszText && !IsBlank(p[-1])) || (cAfter && cAfter != '=' && !IsBlank(cAfter)))
            continue;
        p += nName;
        while (IsBlank(*p))
            ++p;
        // The equals sign is optional: "Pos = 5", "Pos=5" and "Pos 5" all give "5".
        if (*p == '=') {
            ++p;
            while (IsBlank(*p))
                ++p;
        }
        LPCSTR pszEnd = p;
        // A value ends at the first blank and quotes have no special meaning, so "ToolTip = two
        // words" gives "two".
        while (*pszEnd && !IsBlank(*pszEnd))
            ++pszEnd;
        value = CString(p, (int)(pszEnd - p));
        return TRUE;
    }
    return FALSE;
}

int IntAttribute(const CString& attributes, LPCSTR pszName)
{
    CString value;
    // A missing attribute and one that is not a number both give 0.
    return FindAttribute(attributes, pszName, value) ? atoi(value) : 0;
}

// "r,g,b": exactly three parts, else -1.
COLORREF ColorAttribute(const CString& attributes, LPCSTR pszName)
{
    CString value;
    if (!FindAttribute(attributes, pszName, value))
        return 0xFFFFFFFF;
    // The value was already cut at the first blank, so "255,0,0" has three parts, while "255, 0,
    // 0" arrives as "255," with two and is refused.
    int nParts = 1;
    for (int i = 0; i < value.GetLength(); ++i)
        nParts += value[i] == ',';
    if (nParts != 3)
        return 0xFFFFFFFF;
    // atoi stops at the comma, so the parts need no copying. For "10,20,30" the commas are at 2
    // and 5, and green and blue are read from 3 and 6.
    int r = atoi(value);
    int nComma = value.Find(',');
    int g = atoi((LPCSTR)value + nComma + 1);
    int b = atoi((LPCSTR)value + value.Find(',', nComma + 1) + 1);
    return RGB(r, g, b);
}

BOOL StartsLink(LPCSTR p)
{
    // At least one character must follow the four-letter prefix, so a bare "http" is plain text.
    // The length test also keeps the comparison inside the string.
    return strlen(p) >= 5 && (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, p, 4, "www.", 4) == CSTR_EQUAL ||
                              CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, p, 4, "http", 4) == CSTR_EQUAL);
}

BOOL EndsLink(char c)
{
    // The terminator has to count as an end, since AddPlainLine scans with no other bound. Bytes
    // from 0x80 up end a link, so double-byte text written straight after one is not drawn into
    // it.
    return c == '\0' || c == ' ' || c == ',' || c == ')' || (BYTE)c >= 0x80;
}

void AppendColor(CString& out, LPCSTR pszName, COLORREF color)
{
    // 0xFFFFFFFF means the cell has no colour of its own. It is left out, and ColorAttribute
    // returns the same value for a missing attribute.
    if (color != 0xFFFFFFFF) {
        CString part;
        // No blanks may follow the commas, because FindAttribute would cut the value there.
        part.Format("%s = %d,%d,%d ", pszName, GetRValue(color), GetGValue(color), GetBValue(color));
        out += part;
    }
}

}  // namespace

void CODTxtMov::LoadThemeSettings()
{
    // The current default is passed as the fallback for each key. The table is static and shared
    // by all instances; ApplyDefaults hands it to the palette of an existing object.
    for (int i = 0; i < TXTMOV_COLORS; ++i)
        s_crDefaults[i] = ODCtrlGetThemeColor("ODTxtMov", s_apszColorKeys[i], s_crDefaults[i]);
}

CODTxtMov::CODTxtMov() : m_colors(s_crDefaults)
{
    // Init zeroes m_font, so it has to run before the font fields are set.
    Init();
    // A negative height asks GDI for a character height; the positive one in the other constructor
    // asks for a cell height.
    m_font.lfHeight = -14;
    m_font.lfWeight = 400;
    m_font.lfCharSet = 134;
    m_font.lfOutPrecision = 3;
    m_font.lfClipPrecision = 2;
    m_font.lfQuality = 1;
    m_font.lfPitchAndFamily = 2;
}

CODTxtMov::CODTxtMov(CWnd* pOwner, UINT nTimerId, BOOL bClientArea) : m_colors(s_crDefaults)
{
    // Init resets the owner, timer id and client-area flag, so the arguments are stored after it.
    Init();
    m_font.lfHeight = 12;
    m_pOwner = pOwner;
    m_nTimerId = nTimerId;
    m_bClientArea = bClientArea;
}

void CODTxtMov::Init()
{
    memset(&m_font, 0, sizeof(m_font));
    lstrcpynA(m_font.lfFaceName, "宋体", LF_FACESIZE);
    m_nDefaultRowPos = 0;
    m_nDefaultAlign = 0;
    m_nVAlign = 0;
    m_nVGap = 0;
    m_fVSpeed = 0.0f;
    m_nPeriod = 25;
    m_pOwner = nullptr;
    m_bUseTimer = TRUE;
    m_bClientArea = TRUE;
    m_nTimerId = 0;
    // -1 in the hot indexes means that no cell is under the mouse.
    m_nHotRow = m_nHotCell = -1;
    m_bMouseInside = FALSE;
    m_ptMouse = {0, 0};
    m_bRunning = FALSE;
    m_rcPaint = {0, 0, 0, 0};
    m_nTotalHeight = 0;
    m_fVOffset = 0.0f;
    InitializeCriticalSection(&m_cs);
}

CODTxtMov::~CODTxtMov()
{
    // Worker ticks enter m_cs, so the worker has to be stopped before the section is deleted.
    m_worker.Stop();
    DeleteCriticalSection(&m_cs);
}

void CODTxtMov::ApplyDefaults()
{
    m_colors.ApplyTheme(s_crDefaults);
}

void CODTxtMov::Attach(CWnd* pOwner, UINT nTimerId, BOOL bClientArea)
{
    m_pOwner = pOwner;
    m_nTimerId = nTimerId;
    m_bClientArea = bClientArea;
}

BOOL CODTxtMov::SetUseTimer(BOOL bUseTimer)
{
    // The flag is read when Start runs, so a change does not move a running animation from timer
    // to thread or back.
    BOOL bOld = m_bUseTimer;
    m_bUseTimer = bUseTimer;
    return bOld;
}

int CODTxtMov::SetPeriod(int nPeriod)
{
    // Zero is refused and leaves the period as it was; the 0 returned then is not an old period.
    if (nPeriod == 0)
        return 0;
    int nOld = m_nPeriod;
    m_nPeriod = nPeriod;
    // A window timer keeps the interval it was set with, so it is stopped and started again to
    // take the new one.
    if (m_bRunning) {
        Start(FALSE);
        Start(TRUE);
    }
    return nOld;
}

float CODTxtMov::SetVSpeed(float fSpeed)
{
    float fOld = m_fVSpeed;
    m_fVSpeed = fSpeed;
    return fOld;
}

int CODTxtMov::SetVGap(int nGap)
{
    int nOld = m_nVGap;
    m_nVGap = nGap;
    return nOld;
}

int CODTxtMov::SetVAlign(int nAlign)
{
    int nOld = m_nVAlign;
    m_nVAlign = nAlign;
    return nOld;
}

int CODTxtMov::SetRowSpacing(int nPos)
{
    int nOld = m_nDefaultRowPos;
    // Applies to rows that SetText and AddPlainLine add later; existing rows keep their spacing.
    m_nDefaultRowPos = nPos;
    return nOld;
}

int CODTxtMov::SetAlign(int nAlign)
{
    CODLock lock(&m_cs);
    int nOld = m_nDefaultAlign;
    m_nDefaultAlign = nAlign;
    // Existing rows are overwritten too, including an alignment that came from markup or AddRow.
    for (TxtMovRow& row : m_rows)
        row.Align = nAlign;
    return nOld;
}

COLORREF CODTxtMov::SetColor(COLORREF color, int nIndex)
{
    if (!m_colors.IsIndex(nIndex))
        return 0xFFFFFFFF;
    COLORREF old = m_colors.Set(nIndex, color, 0xFFFFFFFF);
    Invalidate(nullptr, TRUE);
    return old;
}

COLORREF CODTxtMov::GetColor(int nIndex) const
{
    return m_colors.Get(nIndex, 0xFFFFFFFF);
}

void CODTxtMov::SetFont(const LOGFONTA* pFont)
{
    if (pFont)
        m_font = *pFont;
}

void CODTxtMov::ClearRows()
{
    CODLock lock(&m_cs);
    // The four vectors share the row index, so they are emptied together. The hot indexes are
    // reset because they would point at cells that are gone.
    m_rows.clear();
    m_rowWidth.clear();
    m_rowHeight.clear();
    m_rowOffset.clear();
    m_nTotalHeight = 0;
    m_nHotRow = m_nHotCell = -1;
}

int CODTxtMov::AddRow(int nPos, int nAlign, float fMovingPos, int nMaxOffset)
{
    CODLock lock(&m_cs);
    TxtMovRow row;
    row.Pos = nPos;
    row.Align = nAlign;
    row.MovingPos = fMovingPos;
    row.MaxOffset = nMaxOffset;
    m_rows.push_back(row);
    // Each row gets its slot in the parallel vectors at once, since drawing indexes them by row
    // number. Width and height stay 0 until Measure runs.
    m_rowWidth.push_back(0);
    m_rowHeight.push_back(0);
    m_rowOffset.push_back(0.0f);
    return (int)m_rows.size() - 1;
}

void CODTxtMov::AddCell(int nRow, LPCSTR pszText, LPCSTR pszHref, LPCSTR pszTooltip, int nPos, COLORREF crText,
                        COLORREF crFocus, COLORREF crVisited, const LOGFONTA* pFont)
{
    CODLock lock(&m_cs);
    if (nRow < 0 || nRow >= (int)m_rows.size())
        return;
    TxtMovCell cell;
    cell.text = pszText ? pszText : "";
    cell.href = pszHref ? pszHref : "";
    cell.tooltip = pszTooltip ? pszTooltip : "";
    cell.Pos = nPos;
    cell.textColor = crText;
    cell.focusColor = crFocus;
    cell.visitedColor = crVisited;
    // The pointer is stored and read again at every measure and draw, so the LOGFONT must outlive
    // the cell. Null selects m_font.
    cell.font = pFont;
    cell.state = cell.href.IsEmpty() ? TXTMOV_STATE_TEXT : TXTMOV_STATE_LINK;
    m_rows[nRow].cells.push_back(cell);
}

int CODTxtMov::GetRowCount() const
{
    return (int)m_rows.size();
}

int CODTxtMov::GetCellCount(int nRow) const
{
    return (nRow >= 0 && nRow < (int)m_rows.size()) ? (int)m_rows[nRow].cells.size() : 0;
}

void CODTxtMov::SetRowInfo(int nRow, const TxtMovRow& info)
{
    CODLock lock(&m_cs);
    if (nRow < 0 || nRow >= (int)m_rows.size())
        return;
    TxtMovRow& row = m_rows[nRow];
    // Only the layout values are taken over; the row's cells stay as they are, even if info
    // carries others.
    row.Pos = info.Pos;
    row.MovingPos = info.MovingPos;
    row.MaxOffset = info.MaxOffset;
    row.Align = info.Align;
}

void CODTxtMov::GetRowInfo(int nRow, TxtMovRow& info) const
{
    if (nRow < 0 || nRow >= (int)m_rows.size())
        return;
    const TxtMovRow& row = m_rows[nRow];
    info.Pos = row.Pos;
    info.MovingPos = row.MovingPos;
    info.MaxOffset = row.MaxOffset;
    info.Align = row.Align;
}

void CODTxtMov::SetCell(int nRow, int nCell, const TxtMovCell& cell)
{
    CODLock lock(&m_cs);
    // GetCellCount returns 0 for a bad row, so this one test covers both indexes.
    if (nCell < 0 || nCell >= GetCellCount(nRow))
        return;
    TxtMovCell& target = m_rows[nRow].cells[nCell];
    target.text = cell.text;
    target.href = cell.href;
    target.tooltip = cell.tooltip;
    target.Pos = cell.Pos;
    target.textColor = cell.textColor;
    target.focusColor = cell.focusColor;
    target.visitedColor = cell.visitedColor;
    target.font = cell.font;
    // The state is rebuilt from the new href, so a visited mark on the old cell is lost.
    target.state = target.href.IsEmpty() ? TXTMOV_STATE_TEXT : TXTMOV_STATE_LINK;
}

void CODTxtMov::GetCell(int nRow, int nCell, TxtMovCell& cell) const
{
    if (nCell < 0 || nCell >= GetCellCount(nRow))
        return;
    const TxtMovCell& source = m_rows[nRow].cells[nCell];
    cell.text = source.text;
    cell.href = source.href;
    cell.tooltip = source.tooltip;
    cell.Pos = source.Pos;
    cell.textColor = source.textColor;
    cell.focusColor = source.focusColor;
    cell.visitedColor = source.visitedColor;
    cell.font = source.font;
}

void CODTxtMov::SetText(LPCSTR pszText)
{
    // ClearRows, AddRow and AddCell enter the same section again, which Windows allows for the
    // owning thread. Holding it here keeps a tick or paint from seeing half-built rows.
    CODLock lock(&m_cs);
    ClearRows();
    CString text = pszText ? pszText : "";
    int nStart = 0;
    for (;;) {
        int nEnd = text.Find('\n', nStart);
        CString piece = nEnd < 0 ? text.Mid(nStart) : text.Mid(nStart, nEnd - nStart);
        // A blank line becomes one space so that it is measured with a real text height. "a\n\nb"
        // gives the rows "a", " " and "b", and null or empty text gives a single blank row.
        if (piece.IsEmpty())
            piece = " ";
        int nRow = AddRow(m_nDefaultRowPos, m_nDefaultAlign, 0.0f, 0);
        AddCell(nRow, piece, "", "", 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, nullptr);
        if (nEnd < 0)
            break;
        nStart = nEnd + 1;
    }
}

void CODTxtMov::AddPlainLine(const CString& line)
{
    int nRow = AddRow(m_nDefaultRowPos, m_nDefaultAlign, 0.0f, 0);
    const auto addCell = [&](const CString& text, const CString& href) {
        AddCell(nRow, text, href, "", 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, nullptr);
    };
    if (line.IsEmpty()) {
        addCell(" ", "");
        return;
    }
    LPCSTR pszLine = line;
    LPCSTR pszPlain = pszLine;
    LPCSTR p = pszLine;
    while (*p) {
        // Splits the line into plain and link cells: "see httpX, ok" becomes "see ", the link
        // "httpX" and ", ok". Links are looked for at every character, not just at word starts.
        if (StartsLink(p)) {
            if (p > pszPlain)
                addCell(CString(pszPlain, (int)(p - pszPlain)), "");
            LPCSTR pszEnd = p;
            while (!EndsLink(*pszEnd))
                ++pszEnd;
            CString link(p, (int)(pszEnd - p));
            addCell(link, link);
            // The character that ended the link opens the next plain piece, so no text is lost.
            p = pszPlain = pszEnd;
            continue;
        }
        // A double-byte character is stepped over whole: its trail byte never starts a link.
        p += (IsDBCSLeadByte((BYTE)*p) && p[1]) ? 2 : 1;
    }
    if (*pszPlain)
        addCell(pszPlain, "");
}

void CODTxtMov::SetMarkup(LPCSTR pszText)
{
    CODLock lock(&m_cs);
    ClearRows();
    if (!pszText)
        pszText = "";
    // Tells markup from plain text: if no TR row could be added, the whole input is read again as
    // plain lines.
    BOOL bAdded = FALSE;
    for (LPCSTR pszRow = strstr(pszText, "<TR"); pszRow;) {
        LPCSTR pszRowEnd = strstr(pszRow + 3, "</TR>");
        // An unclosed row ends the parsing, but rows read before it are kept.
        if (!pszRowEnd)
            break;
        CString inner(pszRow + 3, (int)(pszRowEnd - pszRow - 3));
        // The first '>' parts the attributes from the body; a row without one is skipped.
        int nGt = inner.Find('>');
        if (nGt >= 0) {
            CString attributes = inner.Left(nGt);
            CString body = inner.Mid(nGt + 1);
            // 0 is left, and stays for a missing or unknown Align; m_nDefaultAlign is not used for
            // markup rows.
            int nAlign = 0;
            CString align;
            if (FindAttribute(attributes, "Align", align)) {
                if (align.CompareNoCase("CENTER") == 0)
                    nAlign = 1;
                else if (align.CompareNoCase("RIGHT") == 0)
                    nAlign = 2;
            }
            float fMoving = 0.0f;
            CString moving;
            if (FindAttribute(attributes, "MovingPos", moving)) {
                fMoving = (float)atof(moving);
                if (fMoving == 0.0f)
                    fMoving = (float)atoi(moving);
            }
            int nRow = AddRow(IntAttribute(attributes, "Pos"), nAlign, fMoving, IntAttribute(attributes, "MaxOffset"));
            bAdded = TRUE;

            LPCSTR pszBody = body;
            for (LPCSTR pszCell = strstr(pszBody, "<TD"); pszCell;) {
                LPCSTR pszCellEnd = strstr(pszCell + 3, "</TD>");
                if (!pszCellEnd)
                    break;
                CString cellText(pszCell + 3, (int)(pszCellEnd - pszCell - 3));
                int nCellGt = cellText.Find('>');
                if (nCellGt >= 0) {
                    CString cellAttributes = cellText.Left(nCellGt);
                    CString href, tooltip;
                    FindAttribute(cellAttributes, "href", href);
                    FindAttribute(cellAttributes, "ToolTip", tooltip);
                    AddCell(nRow, cellText.Mid(nCellGt + 1), href, tooltip, IntAttribute(cellAttributes, "Pos"),
                            ColorAttribute(cellAttributes, "TextColor"), ColorAttribute(cellAttributes, "FocusColor"),
                            ColorAttribute(cellAttributes, "VisitedColor"), nullptr);
                }
                pszCell = strstr(pszCellEnd + 5, "<TD");
            }
        }
        pszRow = strstr(pszRowEnd + 5, "<TR");
    }
    if (bAdded)
        return;

    // Plain text: lines end at CR, LF, CR LF, LF CR and the two characters "\n".
    CString line;
    for (LPCSTR p = pszText;;) {
        char c = *p;
        if (c == '\0') {
            // The last line is added even when empty, so text ending in a line break gets a blank
            // row at the end.
            AddPlainLine(line);
            break;
        }
        if (c == '\r' || c == '\n') {
            AddPlainLine(line);
            line.Empty();
            // Two characters are taken only for a mixed pair: CR LF is one break, LF LF is two.
            p += (p[1] == (c == '\r' ? '\n' : '\r')) ? 2 : 1;
            continue;
        }
        if (c == '\\' && p[1] == 'n') {
            AddPlainLine(line);
            line.Empty();
            p += 2;
            continue;
        }
        // Stepping over a double-byte character whole keeps a trail byte equal to a backslash from
        // being read as the start of "\n". The p[1] test stops a lone lead byte from carrying the
        // scan past the terminator.
        int nChar = (IsDBCSLeadByte((BYTE)c) && p[1]) ? 2 : 1;
        line += CString(p, nChar);
        p += nChar;
    }
}

CString CODTxtMov::GetText() const
{
    CString text;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (i)
            text += "\n";
        for (const TxtMovCell& cell : m_rows[i].cells)
            text += cell.text;
    }
    return text;
}

CString CODTxtMov::GetMarkup() const
{
    static const char* const s_apszAlign[] = {"LEFT", "CENTER", "RIGHT"};
    CString markup;
    CString part;
    for (const TxtMovRow& row : m_rows) {
        markup += "<TR ";
        // Zero values are left out because SetMarkup reads a missing attribute as 0.
        if (row.Pos) {
            part.Format("Pos = %d ", row.Pos);
            markup += part;
        }
        if (row.MovingPos != 0.0f) {
            part.Format("MovingPos = %f ", row.MovingPos);
            markup += part;
        }
        markup += "Align = ";
        // An alignment outside 0 to 2 is written as LEFT, which also keeps the table index in
        // range.
        markup += s_apszAlign[(row.Align >= 0 && row.Align <= 2) ? row.Align : 0];
        markup += ">";
        for (const TxtMovCell& cell : row.cells) {
            markup += "<TD ";
            if (cell.Pos) {
                part.Format("Pos = %d ", cell.Pos);
                markup += part;
            }
            if (!cell.href.IsEmpty())
                markup += "href = " + cell.href + " ";
            if (!cell.tooltip.IsEmpty())
                markup += "ToolTip = " + cell.tooltip + " ";
            AppendColor(markup, "TextColor", cell.textColor);
            AppendColor(markup, "FocusColor", cell.focusColor);
            AppendColor(markup, "VisitedColor", cell.visitedColor);
            markup += ">" + cell.text + "</TD>";
        }
        markup += "</TR>";
    }
    return markup;
}

HFONT CODTxtMov::CreateCellFont(const TxtMovCell& cell) const
{
    // Works on a copy, so setting the underline leaves m_font and the cell's own font unchanged.
    // The caller owns the returned handle and has to delete it.
    LOGFONTA lf = cell.font ? *cell.font : m_font;
    lf.lfUnderline = (cell.state & TXTMOV_STATE_TEXT) ? 0 : 1;
    return CreateFontIndirectA(&lf);
}

void CODTxtMov::Measure(CDC* pDC)
{
    // Callers hold m_cs. A row is as wide as its cells plus the gaps before them: texts of 30 and
    // 50 with Pos 0 and 10 give 90. Its height is that of the tallest cell.
    m_nTotalHeight = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        int nWidth = 0, nHeight = 0;
        for (const TxtMovCell& cell : m_rows[i].cells) {
            HFONT hFont = CreateCellFont(cell);
            HGDIOBJ hOld = SelectObject(pDC->m_hDC, hFont);
            SIZE size = {0, 0};
            GetTextExtentPoint32A(pDC->m_hDC, cell.text, cell.text.GetLength(), &size);
            // The old font goes back in first, because a font must not be deleted while it is
            // selected into a device context.
            SelectObject(pDC->m_hDC, hOld);
            DeleteObject(hFont);
            nWidth += cell.Pos + size.cx;
            if (size.cy > nHeight)
                nHeight = size.cy;
        }
        m_rowWidth[i] = nWidth;
        m_rowHeight[i] = nHeight;
        m_nTotalHeight += m_rows[i].Pos + nHeight;
    }
}

SIZE CODTxtMov::GetExtent(CDC* pDC)
{
    CODLock lock(&m_cs);
    SIZE size = {0, 0};
    if (!pDC)
        return size;
    Measure(pDC);
    for (int nWidth : m_rowWidth)
        size.cx = nWidth > size.cx ? nWidth : size.cx;
    size.cy = m_nTotalHeight;
    return size;
}

void CODTxtMov::Draw(CDC* pDC, RECT* prc)
{
    if (!prc)
        return;
    CODLock lock(&m_cs);
    RECT rc = *prc;
    // Without a device context nothing is painted or measured: the same layout walk then uses the
    // last measurements to invalidate the lines. OnTick relies on this.
    if (pDC) {
        m_rcPaint = rc;
        Measure(pDC);
        pDC->SetBkMode(TRANSPARENT);
    }
    int nHeight = rc.bottom - rc.top;
    // The distance between the two copies. With a rectangle 100 high, text 60 high and a gap of 10
    // it is 110, so at offset -30 the copies start at -30 and 80.
    int nCycle = (nHeight > m_nTotalHeight ? nHeight : m_nTotalHeight) + m_nVGap;
    // Past one full cycle the second copy has reached the starting place of the first, so going
    // back to 0 continues the movement.
    if (abs((int)m_fVOffset) > nCycle)
        m_fVOffset = 0.0f;
    int y = rc.top + (int)m_fVOffset;
    DrawBlock(pDC, rc, y);
    // The second copy trails the movement: below when the text moves up, above when it moves down.
    DrawBlock(pDC, rc, m_fVOffset <= 0.0f ? y + nCycle : y - nCycle);
}

void CODTxtMov::DrawBlock(CDC* pDC, const RECT& rc, int y)
{
    // 1 centres the block and 2 puts it at the bottom; a block taller than the rectangle gets a
    // negative shift.
    if (m_nVAlign == 1)
        y += (rc.bottom - m_nTotalHeight - rc.top) / 2;
    else if (m_nVAlign == 2)
        y += rc.bottom - m_nTotalHeight - rc.top;
    if (y >= rc.bottom || y + m_nTotalHeight <= rc.top)
        return;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // y advances for rows outside the rectangle as well, since later rows are placed from it.
        y += m_rows[i].Pos;
        int nHeight = m_rowHeight[i];
        if (y < rc.bottom && y + nHeight > rc.top) {
            int nWidth = rc.right - rc.left;
            // The same wrap as in Draw, but sideways and per row: a rectangle 200 wide, a row of
            // 260 and MaxOffset 20 give 280, so at offset -100 the copies start at -100 and 180.
            int nCycle = (nWidth > m_rowWidth[i] ? nWidth : m_rowWidth[i]) + m_rows[i].MaxOffset;
            // A reference, so that the reset is kept in m_rowOffset for later ticks.
            float& fOffset = m_rowOffset[i];
            if (abs((int)fOffset) > nCycle)
                fOffset = 0.0f;
            int x = rc.left + (int)fOffset;
            DrawLine(pDC, rc, (int)i, x, y);
            DrawLine(pDC, rc, (int)i, fOffset <= 0.0f ? x + nCycle : x - nCycle, y);
        }
        y += nHeight;
    }
}

void CODTxtMov::DrawLine(CDC* pDC, const RECT& rc, int nRow, int x, int y)
{
    TxtMovRow& row = m_rows[nRow];
    int nWidth = m_rowWidth[nRow];
    if (row.Align == 1)
        x += (rc.right - nWidth - rc.left) / 2;
    else if (row.Align == 2)
        x += rc.right - nWidth - rc.left;
    if (x >= rc.right || x + nWidth <= rc.left)
        return;
    // The pass for OnTick: only the strip that the line covers is marked for repainting.
    if (!pDC) {
        CRect rcLine(x, y, x + nWidth, y + m_rowHeight[nRow]);
        Invalidate(&rcLine, TRUE);
        return;
    }
    for (size_t i = 0; i < row.cells.size(); ++i) {
        TxtMovCell& cell = row.cells[i];
        x += cell.Pos;
        if (x >= rc.right)
            break;
        HFONT hFont = CreateCellFont(cell);
        HGDIOBJ hOld = SelectObject(pDC->m_hDC, hFont);
        SIZE size = {0, 0};
        GetTextExtentPoint32A(pDC->m_hDC, cell.text, cell.text.GetLength(), &size);
        CRect rcCell(x, y, x + size.cx, y + size.cy);
        // The hit test happens while painting, against the place where the cell is drawn now.
        // m_ptMouse must therefore use the same coordinates as the rectangle given to Draw.
        if (m_bMouseInside && rcCell.PtInRect(m_ptMouse)) {
            cell.state |= TXTMOV_STATE_HOT;
            m_nHotRow = nRow;
            m_nHotCell = (int)i;
        } else {
            cell.state &= ~TXTMOV_STATE_HOT;
        }
        BOOL bPlain = (cell.state & TXTMOV_STATE_TEXT) != 0;
        COLORREF color;
        // The cell's own colour comes first and the palette fills in when it is 0xFFFFFFFF.
        if (cell.state & TXTMOV_STATE_HOT)
            color = cell.focusColor != 0xFFFFFFFF ? cell.focusColor : m_colors[bPlain ? TXTMOV_FOCUS : TXTMOV_LINKFOCUS];
        else
            color = cell.textColor != 0xFFFFFFFF ? cell.textColor : m_colors[bPlain ? TXTMOV_NORMAL : TXTMOV_LINK];
        // Tested last, so a visited cell keeps its visited colour even under the mouse.
        if (cell.state & TXTMOV_STATE_VISITED)
            color = cell.visitedColor != 0xFFFFFFFF ? cell.visitedColor : m_colors[TXTMOV_VISITED];
        pDC->SetTextColor(color);
        pDC->DrawText(cell.text, &rcCell, DT_SINGLELINE | DT_NOCLIP);
        SelectObject(pDC->m_hDC, hOld);
        DeleteObject(hFont);
        x += size.cx;
    }
}

void CODTxtMov::TrackMouse(BOOL bInside, const POINT& point)
{
    {
        CODLock lock(&m_cs);
        // The hot cell is forgotten here and found again by DrawLine in the repaint requested
        // below.
        m_nHotRow = m_nHotCell = -1;
        m_bMouseInside = bInside;
        m_ptMouse = point;
    }
    // Done after the lock is released, because the owner's paint may run on another thread and
    // needs m_cs in Draw.
    Invalidate(nullptr, TRUE);
    Update();
}

int CODTxtMov::GetHotCellString(CString& out, int nWhich) const
{
    if (!m_bMouseInside || m_nHotCell < 0 || m_nHotCell >= GetCellCount(m_nHotRow))
        return 0;
    const TxtMovCell& cell = m_rows[m_nHotRow].cells[m_nHotCell];
    // 1 selects the href, 2 the tooltip and other values the text. When 0 is returned, out is left
    // untouched.
    out = nWhich == 2 ? cell.tooltip : (nWhich == 1 ? cell.href : cell.text);
    return 1;
}

void CODTxtMov::MarkHotVisited()
{
    CODLock lock(&m_cs);
    if (m_nHotCell < 0 || m_nHotCell >= GetCellCount(m_nHotRow))
        return;
    TxtMovCell& cell = m_rows[m_nHotRow].cells[m_nHotCell];
    // The whole state is replaced, not just one flag added, and SetCell is what turns the cell
    // back into an unvisited link.
    if (cell.state & TXTMOV_STATE_LINK)
        cell.state = TXTMOV_STATE_VISITED;
}

void CODTxtMov::ResetOffsets()
{
    CODLock lock(&m_cs);
    m_fVOffset = 0.0f;
    for (float& fOffset : m_rowOffset)
        fOffset = 0.0f;
}

void CODTxtMov::OnTick()
{
    {
        // Lines are invalidated at their old place, moved, and invalidated at the new one; without
        // the first pass the old image could stay behind.
        CODLock lock(&m_cs);
        if (m_bClientArea)
            Draw(nullptr, &m_rcPaint);
        // Offsets are floats so that slow speeds add up: at -0.5 per tick the drawn position
        // changes on every second tick. Negative values move left, and up for m_fVSpeed.
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_rowOffset[i] += m_rows[i].MovingPos;
        m_fVOffset += m_fVSpeed;
        if (m_bClientArea)
            Draw(nullptr, &m_rcPaint);
    }
    // Outside the lock: the owner's thread paints while this waits for it.
    Update();
}

void CODTxtMov::Invalidate(RECT* prc, BOOL bErase)
{
    // A null rectangle invalidates the whole client area. Outside client-area mode nothing is
    // marked, and Update sends WM_NCPAINT instead.
    if (m_bClientArea && m_pOwner && ::IsWindow(m_pOwner->GetSafeHwnd()))
        ::InvalidateRect(m_pOwner->GetSafeHwnd(), prc, bErase);
}

void CODTxtMov::Update()
{
    if (!m_pOwner || !::IsWindow(m_pOwner->GetSafeHwnd()))
        return;
    // Both calls return only after the owner's window procedure has handled the message, even from
    // the worker thread, so m_cs must not be held here.
    if (m_bClientArea)
        ::UpdateWindow(m_pOwner->GetSafeHwnd());
    else
        ::SendMessageA(m_pOwner->GetSafeHwnd(), WM_NCPAINT, 0, 0);
}

BOOL CODTxtMov::Start(BOOL bOn)
{
    HWND hOwner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
    BOOL bOwnerWindow = hOwner && ::IsWindow(hOwner);
    if (bOn) {
        // The timer has no callback, so WM_TIMER goes to the owner window, which has to call
        // OnTick. Without timer mode or a live window the worker thread does the ticking.
        if (m_bUseTimer && bOwnerWindow) {
            ::SetTimer(hOwner, m_nTimerId, (UINT)m_nPeriod, nullptr);
            return TRUE;
        }
        return m_worker.Exists() || m_worker.Start(TxtMovThreadProc, this);
    }
    // The worker is looked for first, because m_bUseTimer may have changed since it was started.
    if (m_worker.Exists())
        return m_worker.Stop();
    if (m_bUseTimer && bOwnerWindow) {
        ::KillTimer(hOwner, m_nTimerId);
        return TRUE;
    }
    return FALSE;
}

void CODTxtMov::Run(BOOL bOn)
{
    // Repeated calls with the same value do nothing, and a failed stop leaves m_bRunning set so
    // that it can be tried again.
    if (bOn && !m_bRunning)
        m_bRunning = Start(TRUE);
    else if (!bOn && m_bRunning && Start(FALSE))
        m_bRunning = FALSE;
}

DWORD WINAPI CODTxtMov::TxtMovThreadProc(LPVOID pParam)
{
    CODTxtMov* pThis = static_cast<CODTxtMov*>(pParam);
    HWND hOwner = pThis->m_pOwner ? pThis->m_pOwner->GetSafeHwnd() : nullptr;
    // In timer mode with a live owner window the thread ticks once and ends instead of looping.
    if (pThis->m_bUseTimer && hOwner && ::IsWindow(hOwner)) {
        pThis->OnTick();
        return 0;
    }
    // The period is read on each round, so a new value counts from the next wait. A nonzero result
    // from SleepOrStop ends the loop.
    while (!pThis->m_worker.SleepOrStop((DWORD)pThis->m_nPeriod))
        pThis->OnTick();
    return 0;
}
