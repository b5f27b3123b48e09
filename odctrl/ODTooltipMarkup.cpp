// The tip mark-up of CODTooltip: one pass over the text that either measures its lines (widths,
// heights, total size) or draws it with the measured lines, and the inline images of the mark-up.
#include <cstdlib>
#include <cstring>

#include "ODDrawHelpers.h"
#include "ODTooltip.h"

namespace {

// One tag as read from the text.
struct TipTag
{
    // For a bare tab or newline the name is that single character; otherwise it is the tag word
    // without its leading slash.
    CString strName;
    BOOL bClose = FALSE;
    CString strValue;
    // Number of filled entries in the two arrays below. ReadTag keeps it within the three slots by
    // allowing three attributes for "bmp", two for "img" and "icon", and none for other tags.
    int nAttributes = 0;
    CString strAttrName[3];
    CString strAttrValue[3];

    // The comparison ignores case and the first match wins. A missing attribute and one written
    // without a value both come back empty, so a caller that must tell them apart has to look at
    // strAttrName itself.
    CString Attribute(LPCSTR pszName) const
    {
        for (int i = 0; i < nAttributes; ++i) {
            if (strAttrName[i].CompareNoCase(pszName) == 0)
                return strAttrValue[i];
        }
        return CString();
    }
};

// Only an empty string yields the default; text that does not start with a number yields 0. Base 0
// lets strtoul take decimal, 0x hexadecimal and leading-zero octal, so "0x10" is 16 and "010" is
// 8. Reading stops at the first foreign character, which is how "50%" gives 50.
UINT ReadNumber(const CString& str, UINT nDefault)
{
    if (str.IsEmpty())
        return nDefault;
    return (UINT)strtoul(str, nullptr, 0);
}

// The reader of the mark-up text; positions are byte indices.
class CTipReader
{
public:
    // Keeps a pointer into the caller's string instead of a copy, so that string must outlive the
    // reader and stay unchanged while it is in use.
    explicit CTipReader(const CString& strText) : m_psz(strText), m_nLength(strText.GetLength()) {}

    int Length() const { return m_nLength; }
    int Pos() const { return m_nPos; }
    BOOL AtEnd() const { return m_nPos >= m_nLength; }

    // Characters up to the next "<", tab or newline; "<<" and a final "<" are literal "<".
    CString ReadRun()
    {
        CString strRun;
        while (m_nPos < m_nLength) {
            char c = m_psz[m_nPos];
            if (c == '<') {
                // Taking a final "<" as text here means a "<" left for ReadTag is always followed
                // by at least one more character.
                if (m_nPos + 1 == m_nLength) {
                    strRun += '<';
                    ++m_nPos;
                    continue;
                }
                // An escaped pair advances two bytes but adds one, so "a<<b" is returned as the
                // single run "a<b".
                if (m_psz[m_nPos + 1] == '<') {
                    strRun += '<';
                    m_nPos += 2;
                    continue;
                }
                break;
            }
            if (c == '\t' || c == '\n')
                break;
            // Carriage returns are dropped, so "\r\n" acts as one newline. A run can therefore be
            // empty although the position moved.
            if (c != '\r')
                strRun += c;
            ++m_nPos;
        }
        return strRun;
    }

    // At a tab, newline or "<": the tag that starts here.
    void ReadTag(TipTag& tag)
    {
        char c = m_psz[m_nPos];
        if (c == '\t' || c == '\n') {
            // A bare tab or newline is a tag of its own, one character long.
            tag.strName = c;
            ++m_nPos;
            return;
        }
        ++m_nPos;  // "<"
        ReadName(tag.strName, TRUE);
        if (!tag.strName.IsEmpty() && tag.strName[0] == '/') {
            tag.bClose = TRUE;
            tag.strName = tag.strName.Mid(1);
        }
        tag.strValue = ReadValue();
        int nMaxAttributes = 0;
        if (tag.strName.CompareNoCase("img") == 0 || tag.strName.CompareNoCase("icon") == 0)
            nMaxAttributes = 2;
        else if (tag.strName.CompareNoCase("bmp") == 0)
            nMaxAttributes = 3;
        while (tag.nAttributes < nMaxAttributes) {
            CString strName;
            ReadName(strName, FALSE);
            // An unknown word, or the empty name found at ">", ends the attributes; whatever
            // follows is left to the skipping loop below.
            if (strName.CompareNoCase("cx") != 0 && strName.CompareNoCase("cy") != 0 && strName.CompareNoCase("mask") != 0)
                break;
            tag.strAttrName[tag.nAttributes] = strName;
            tag.strAttrValue[tag.nAttributes] = ReadValue();
            ++tag.nAttributes;
        }
        // The rest of the tag is skipped; a tab or newline inside it still counts.
        while (m_nPos < m_nLength) {
            char ch = m_psz[m_nPos];
            // Stops without consuming the character, so the next ReadTag returns it as a tag of
            // its own. Inside names and values, by contrast, tabs and newlines are mostly
            // swallowed.
            if (ch == '\t' || ch == '\n')
                break;
            ++m_nPos;
            if (ch == '>')
                break;
        }
    }

private:
    // A name ends before "=" or ">", or at a space once it has characters (the space is consumed).
    void ReadName(CString& strName, BOOL bTagName)
    {
        while (m_nPos < m_nLength) {
            char c = m_psz[m_nPos];
            if (c == '=' || c == '>')
                return;
            if (c == ' ') {
                ++m_nPos;
                // Spaces before the name are skipped, so "< b>" reads the same as "<b>".
                if (!strName.IsEmpty())
                    return;
                continue;
            }
            if (c == '\r' || c == '\t' || c == '\n') {
                // A tab or newline directly after "<" becomes the tag name itself and so still
                // breaks the line or tabs; ReadTag then skips the remainder up to ">".
                if (bTagName && strName.IsEmpty() && c != '\r') {
                    strName = c;
                    ++m_nPos;
                    return;
                }
                ++m_nPos;
                continue;
            }
            strName += c;
            ++m_nPos;
        }
    }

    // A value begins after "="; it ends at ">" (kept) or a space after its first character.
    CString ReadValue()
    {
        CString strValue;
        BOOL bStarted = FALSE;
        while (m_nPos < m_nLength) {
            char c = m_psz[m_nPos];
            if (c == '\t' || c == '\n' || c == '\r') {
                ++m_nPos;
                continue;
            }
            if (c == '>')
                break;
            if (!bStarted) {
                if (c == '=') {
                    bStarted = TRUE;
                    ++m_nPos;
                    continue;
                }
                if (c == ' ') {
                    ++m_nPos;
                    continue;
                }
                // Without "=" there is no value. The character stays unread so that it can begin
                // the next attribute name, which is what lets a bare "mask" be followed by
                // "cx=16".
                break;
            }
            // Spaces between "=" and the value are skipped; the first one after the value ends it
            // and is consumed. "= 5 cx" gives "5" and leaves the reader at "cx".
            if (c == ' ') {
                if (!strValue.IsEmpty()) {
                    ++m_nPos;
                    break;
                }
                ++m_nPos;
                continue;
            }
            strValue += c;
            ++m_nPos;
        }
        return strValue;
    }

    // Borrowed from the string given to the constructor.
    LPCSTR m_psz;
    int m_nLength;
    int m_nPos = 0;
};

SIZE MakeSize(int cx, int cy)
{
    SIZE size = {cx, cy};
    return size;
}

}  // namespace

// Loads the icon on each call, in both passes, and destroys it before returning. The size comes
// from the loaded icon rather than from cx and cy, and an icon that cannot be loaded takes no room
// in the line.
SIZE CODTooltip::DrawIconItem(CDC* pDC, int x, int y, UINT nId, int cx, int cy, BOOL bMeasure)
{
    if (nId == 0)
        return MakeSize(0, 0);
    HICON hIcon = (HICON)LoadImageA(ODGetResourceHandle(), MAKEINTRESOURCEA(nId), IMAGE_ICON, cx, cy, 0);
    if (!hIcon)
        return MakeSize(0, 0);
    SIZE size = IconSize(hIcon);
    if (!bMeasure)
        pDC->DrawState(CPoint(x, y), CSize(size), hIcon, DSS_NORMAL);
    DestroyIcon(hIcon);
    return size;
}

SIZE CODTooltip::DrawBitmapItem(CDC* pDC, int x, int y, UINT nId, int cx, int cy, BOOL bMask, COLORREF crMask,
                                BOOL bMeasure)
{
    if (nId == 0)
        return MakeSize(0, 0);
    HBITMAP hBitmap = (HBITMAP)LoadImageA(ODGetResourceHandle(), MAKEINTRESOURCEA(nId), IMAGE_BITMAP, 0, 0, 0);
    if (!hBitmap)
        return MakeSize(0, 0);
    BITMAP bm = {};
    GetObjectA(hBitmap, sizeof(bm), &bm);
    // Each zero dimension falls back to the bitmap's own, independently of the other: a 32 by 16
    // bitmap with cx=64 becomes 64 by 16, so proportions are not kept.
    SIZE size = {cx ? cx : bm.bmWidth, cy ? cy : bm.bmHeight};
    if (!bMeasure && size.cx > 0 && size.cy > 0) {
        CDC dcSource;
        dcSource.CreateCompatibleDC(pDC);
        HGDIOBJ hOld = SelectObject(dcSource.m_hDC, hBitmap);
        if (!bMask) {
            if (size.cx != bm.bmWidth || size.cy != bm.bmHeight)
                pDC->StretchBlt(x, y, size.cx, size.cy, &dcSource, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
            else
                pDC->BitBlt(x, y, size.cx, size.cy, &dcSource, 0, 0, SRCCOPY);
        } else {
            // The sized picture goes through a masked image list, so the mask colour stays out.
            HDC hScreen = ::GetDC(nullptr);
            // Made compatible with the screen, because a bitmap made from a fresh memory DC would
            // be monochrome.
            HBITMAP hSized = CreateCompatibleBitmap(hScreen, size.cx, size.cy);
            ::ReleaseDC(nullptr, hScreen);
            CDC dcSized;
            dcSized.CreateCompatibleDC(pDC);
            HGDIOBJ hOldSized = SelectObject(dcSized.m_hDC, hSized);
            dcSized.StretchBlt(0, 0, size.cx, size.cy, &dcSource, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
            // The bitmap must leave the DC before the image list reads it, since a bitmap selected
            // into one DC cannot be used by another.
            SelectObject(dcSized.m_hDC, hOldSized);
            HIMAGELIST hList = ImageList_Create(size.cx, size.cy, ILC_COLOR32 | ILC_MASK, 1, 1);
            if (hList) {
                ImageList_AddMasked(hList, hSized, crMask);
                // This creates a new icon owned by the caller, hence the DestroyIcon after
                // drawing.
                HICON hIcon = ImageList_GetIcon(hList, 0, ILD_NORMAL);
                if (hIcon) {
                    pDC->DrawState(CPoint(x, y), CSize(size), hIcon, DSS_NORMAL);
                    DestroyIcon(hIcon);
                }
                ImageList_Destroy(hList);
            }
            DeleteObject(hSized);
        }
        // Has to precede DeleteObject, which fails on a bitmap that is still selected.
        SelectObject(dcSource.m_hDC, hOld);
    }
    DeleteObject(hBitmap);
    return size;
}

// Every picture of the list has the size m_szImage, so measuring needs only the range check. An
// index outside the list takes no room.
SIZE CODTooltip::DrawListItem(CDC* pDC, int x, int y, int nIndex, BOOL bMeasure)
{
    if (!m_imageList.GetSafeHandle() || nIndex < 0 || nIndex >= m_imageList.GetImageCount())
        return MakeSize(0, 0);
    if (!bMeasure) {
        HICON hIcon = ImageList_GetIcon(m_imageList.GetSafeHandle(), nIndex, ILD_NORMAL);
        if (hIcon) {
            pDC->DrawState(CPoint(x, y), CSize(m_szImage), hIcon, DSS_NORMAL);
            DestroyIcon(hIcon);
        }
    }
    return m_szImage;
}

// Run it first with bMeasure TRUE, then FALSE with the same text: the drawing pass takes line
// widths and heights from the arrays the measuring pass filled. Both passes walk all tags, and
// font tags act in both because they change text widths. Colours and alignment act only when
// drawing.
SIZE* CODTooltip::ParseTipMarkup(SIZE* pResult, CDC* pDC, int nLeft, int nTop, int nRight, int nBottom,
                                 CString strText, BOOL bMeasure)
{
    (void)nBottom;
    pResult->cx = 0;
    pResult->cy = 0;
    // This returns before the arrays are cleared, so after empty text they still hold the lines of
    // the previous measurement.
    if (strText.IsEmpty() || !pDC)
        return pResult;
    if (bMeasure) {
        m_lineWidths.RemoveAll();
        m_lineHeights.RemoveAll();
    }

    // Working copy that the font tags change; m_logFont stays the base to which closing tags can
    // return.
    LOGFONTA lf = m_logFont;
    CFont* pFont = new CFont;
    pFont->CreateFontIndirect(&lf);
    CFont* pOldFont = pDC->SelectObject(pFont);
    TEXTMETRICA tm = {};
    pDC->GetTextMetrics(&tm);
    // Height and average width are taken once from the base font, so bold or italic text does not
    // shift the tab stops or the text's vertical position.
    const int nBaseHeight = tm.tmHeight;
    const int nAveWidth = tm.tmAveCharWidth;
    auto ReplaceFont = [&]() {
        CFont* pNew = new CFont;
        pNew->CreateFontIndirect(&lf);
        // The new font is selected before the old one is deleted, because GDI does not delete a
        // font that is selected into a DC.
        pDC->SelectObject(pNew);
        delete pFont;
        pFont = pNew;
    };

    // Sum of the percentage rules on each line, indexed by nLine. LineBreak adds an entry for the
    // line it opens, so percents[nLine] always exists.
    CArray<int, int> percents;
    percents.Add(0);
    int x = nLeft;
    int yLine = nTop;
    int nLine = 0;
    int nLargest = 0;
    int nAlign = 0;
    BOOL bLineStart = TRUE;
    // A line that was never measured falls back to the base height, and below to width 0, instead
    // of reading past the arrays.
    auto StoredHeight = [&](int nIndex) {
        return nIndex < m_lineHeights.GetSize() ? (int)m_lineHeights[nIndex] : nBaseHeight;
    };
    auto StoredWidth = [&](int nIndex) { return nIndex < m_lineWidths.GetSize() ? (int)m_lineWidths[nIndex] : 0; };
    // Measuring starts at the base height and grows with taller content; drawing needs the final
    // height at once to set items on the line's bottom.
    int nLineHeight = bMeasure ? nBaseHeight : StoredHeight(0);

    // Places x by the alignment at the first text or image of a line (drawing only).
    auto StartItem = [&]() {
        if (bMeasure || !bLineStart)
            return;
        // With a rectangle from 0 to 200 and a stored width of 80, centring starts at 60 and right
        // alignment at 120.
        if (nAlign == 1)
            x = nLeft + (nRight - nLeft - StoredWidth(nLine)) / 2;
        else if (nAlign == 2)
            x = nRight - StoredWidth(nLine);
        // Later items on the line simply follow x, so an alignment tag after the first item takes
        // effect from the next line.
        bLineStart = FALSE;
    };
    // nCount multiplies only the downward step; one line is stored whatever its value. A break of
    // 3 after a 16 pixel line moves down 48 but adds a single entry, which keeps nLine in step
    // with the arrays in both passes.
    auto LineBreak = [&](int nCount) {
        if (x - nLeft > nLargest)
            nLargest = x - nLeft;
        if (bMeasure) {
            m_lineWidths.Add((UINT)(x - nLeft));
            m_lineHeights.Add((UINT)nLineHeight);
        }
        yLine += nLineHeight * nCount;
        ++nLine;
        percents.Add(0);
        x = nLeft;
        bLineStart = TRUE;
        nLineHeight = bMeasure ? nBaseHeight : StoredHeight(nLine);
    };
    auto Tab = [&](int nCount) {
        int nTab = 4 * nAveWidth;
        if (nTab <= 0)
            return;
        // Reaching the next stop uses up one tab. With stops every 24 pixels and x 30 past the
        // left edge, one tab leads to 48 and two lead to 72; starting exactly on 48, one tab leads
        // to 72.
        if ((x - nLeft) % nTab != 0) {
            x = nLeft + ((x - nLeft) / nTab + 1) * nTab;
            --nCount;
        }
        x += nCount * nTab;
    };
    // An inline image: measured, or drawn with its bottom on the line's bottom (list images at the top).
    auto Image = [&](BOOL bListImage, auto draw) {
        StartItem();
        // The size is asked for in both passes, since drawing needs it to find the top: a 16 pixel
        // image in a 32 pixel line starts 16 below yLine. A missing image returns (0, 0) and is
        // passed over.
        SIZE size = draw(0, 0, TRUE);
        if (!bMeasure && (size.cx || size.cy))
            draw(x, bListImage ? yLine : yLine + nLineHeight - size.cy, FALSE);
        x += size.cx;
        if (bMeasure && size.cy > nLineHeight)
            nLineHeight = size.cy;
    };

    CTipReader reader(strText);
    // The end position is still handled inside the loop, so the last line is closed like the
    // others. "a" gives one line, and "a\n" gives two, the second empty with the base height.
    while (reader.Pos() <= reader.Length()) {
        if (reader.AtEnd()) {
            LineBreak(1);
            break;
        }
        CString strRun = reader.ReadRun();
        if (!strRun.IsEmpty()) {
            CSize extent = pDC->GetTextExtent(strRun, strRun.GetLength());
            StartItem();
            if (bMeasure) {
                if (extent.cy > nLineHeight)
                    nLineHeight = extent.cy;
            } else {
                // Puts text at the bottom of a line made taller by an image: with line height 32
                // and base height 16 it starts 16 below yLine.
                pDC->TextOut(x, yLine + nLineHeight - nBaseHeight, strRun, strRun.GetLength());
            }
            x += extent.cx;
            continue;
        }
        // A run of nothing but carriage returns can reach the end and come back empty; ReadTag
        // must not be called there.
        if (reader.AtEnd())
            continue;

        TipTag tag;
        reader.ReadTag(tag);
        const CString& name = tag.strName;
        if (name == "\n") {
            LineBreak(1);
        } else if (name == "\t") {
            Tab(1);
        } else if (name.CompareNoCase("b") == 0) {
            // Bold doubles the base weight up to 900, so 400 becomes 800 and 700 becomes 900.
            // Starting from m_logFont keeps repeated tags from adding up, and one closing tag
            // undoes them all.
            lf.lfWeight = tag.bClose ? m_logFont.lfWeight : (m_logFont.lfWeight * 2 > 900 ? 900 : m_logFont.lfWeight * 2);
            ReplaceFont();
        } else if (name.CompareNoCase("i") == 0) {
            lf.lfItalic = tag.bClose ? FALSE : TRUE;
            ReplaceFont();
        } else if (name.CompareNoCase("u") == 0) {
            lf.lfUnderline = tag.bClose ? FALSE : TRUE;
            ReplaceFont();
        } else if (name.CompareNoCase("s") == 0) {
            lf.lfStrikeOut = tag.bClose ? FALSE : TRUE;
            ReplaceFont();
        } else if (tag.bClose && name.CompareNoCase("ct") != 0 && name.CompareNoCase("cti") != 0 &&
                   name.CompareNoCase("cb") != 0 && name.CompareNoCase("cbi") != 0) {
            // Closing forms of the other tags mean nothing.
        } else if (name.CompareNoCase("br") == 0) {
            int n = (int)ReadNumber(tag.strValue, 1);
            LineBreak(n == 0 ? 1 : n);
        } else if (name.CompareNoCase("t") == 0) {
            int n = (int)ReadNumber(tag.strValue, 1);
            Tab(n == 0 ? 1 : n);
        } else if (name.CompareNoCase("ct") == 0) {
            if (!bMeasure)
                pDC->SetTextColor(tag.strValue.IsEmpty() ? m_colors[ODTIP_COLOR_FG] : (COLORREF)ReadNumber(tag.strValue, 0));
        } else if (name.CompareNoCase("cti") == 0) {
            UINT nIndex = ReadNumber(tag.strValue, ODTIP_COLOR_FG);
            // The unsigned comparison also rejects negative indices, which wrap to large values;
            // the colour then stays as it was.
            if (!bMeasure && nIndex < (UINT)ODTIP_COLOR_COUNT)
                pDC->SetTextColor(m_colors[nIndex]);
        } else if (name.CompareNoCase("cb") == 0 || name.CompareNoCase("cbi") == 0) {
            COLORREF color = m_colors[ODTIP_COLOR_BK_BEGIN];
            BOOL bValid = TRUE;
            if (name.CompareNoCase("cb") == 0) {
                if (!tag.strValue.IsEmpty())
                    color = (COLORREF)ReadNumber(tag.strValue, 0);
            } else {
                UINT nIndex = ReadNumber(tag.strValue, ODTIP_COLOR_BK_BEGIN);
                bValid = nIndex < (UINT)ODTIP_COLOR_COUNT;
                if (bValid)
                    color = m_colors[nIndex];
            }
            if (!bMeasure && bValid) {
                pDC->SetBkColor(color);
                // OPAQUE makes the following text fill its own background cells; a closing tag
                // returns to letting the tip's background show through.
                pDC->SetBkMode(tag.bClose ? TRANSPARENT : OPAQUE);
            }
        } else if (name.CompareNoCase("al") == 0 || name.CompareNoCase("al_l") == 0) {
            nAlign = 0;
        } else if (name.CompareNoCase("al_c") == 0) {
            if (!bMeasure)
                nAlign = 1;
        } else if (name.CompareNoCase("al_r") == 0) {
            if (!bMeasure)
                nAlign = 2;
        } else if (name.CompareNoCase("hr") == 0) {
            // The unit is the last character of the value: "50%" is a share of the width, while
            // "50" is pixels. Without a value the rule is 100 pixels long.
            BOOL bPercent = !tag.strValue.IsEmpty() && tag.strValue[tag.strValue.GetLength() - 1] == '%';
            int n = (int)ReadNumber(tag.strValue, 100);
            if (bMeasure) {
                if (bPercent)
                    percents[nLine] += n;
                else
                    x += n;
            } else {
                if (bPercent)
                    n = MulDiv(nRight - nLeft, n, 100);
                // Uses the current text colour, so a colour tag before the rule colours it too.
                CPen pen(PS_SOLID, 1, pDC->GetTextColor());
                CPen* pOldPen = pDC->SelectObject(&pen);
                pDC->MoveTo(x, yLine + nLineHeight / 2);
                pDC->LineTo(x + n, yLine + nLineHeight / 2);
                pDC->SelectObject(pOldPen);
                x += n;
            }
        } else if (name.CompareNoCase("icon") == 0) {
            UINT nId = ReadNumber(tag.strValue, 0);
            int cx = (int)ReadNumber(tag.Attribute("cx"), 0), cy = (int)ReadNumber(tag.Attribute("cy"), 0);
            Image(FALSE, [&](int px, int py, BOOL bOnlyMeasure) { return DrawIconItem(pDC, px, py, nId, cx, cy, bOnlyMeasure); });
        } else if (name.CompareNoCase("bmp") == 0) {
            UINT nId = ReadNumber(tag.strValue, 0);
            int cx = (int)ReadNumber(tag.Attribute("cx"), 0), cy = (int)ReadNumber(tag.Attribute("cy"), 0);
            CString strMask = tag.Attribute("mask");
            BOOL bMask = FALSE;
            // Looks for the name rather than the value, so a bare "mask" also turns masking on,
            // with 0xFF00FF as the colour left out.
            for (int i = 0; i < tag.nAttributes; ++i)
                bMask = bMask || tag.strAttrName[i].CompareNoCase("mask") == 0;
            COLORREF crMask = ReadNumber(strMask, 0xFF00FF);
            Image(FALSE, [&](int px, int py, BOOL bOnlyMeasure) {
                return DrawBitmapItem(pDC, px, py, nId, cx, cy, bMask, crMask, bOnlyMeasure);
            });
        } else if (name.CompareNoCase("ilst") == 0) {
            int nIndex = (int)ReadNumber(tag.strValue, 0);
            Image(TRUE, [&](int px, int py, BOOL bOnlyMeasure) { return DrawListItem(pDC, px, py, nIndex, bOnlyMeasure); });
        } else if (name.CompareNoCase("img") == 0) {
            // An empty or unknown name gives a negative index, and the tag then has no effect. A
            // number in the value is looked up as a name too, not as a resource ID.
            int nImage = tag.strValue.IsEmpty() ? -1 : FindImage(tag.strValue);
            if (nImage >= 0) {
                ODTipImage image = m_images[nImage];
                int cx = (int)ReadNumber(tag.Attribute("cx"), 0), cy = (int)ReadNumber(tag.Attribute("cy"), 0);
                Image(FALSE, [&](int px, int py, BOOL bOnlyMeasure) {
                    if (image.nKind == 0)
                        return DrawIconItem(pDC, px, py, image.nID, cx, cy, bOnlyMeasure);
                    return DrawBitmapItem(pDC, px, py, image.nID, cx, cy, image.nKind == 2, image.crTransparent, bOnlyMeasure);
                });
            }
        }
    }

    if (bMeasure) {
        // With a widest line of 200, a line of 40 pixels holding a 50% rule becomes 140. The check
        // against m_lineWidths is needed because percents has one entry more, added by the final
        // LineBreak.
        for (int i = 0; i < percents.GetSize() && i < m_lineWidths.GetSize(); ++i) {
            if (percents[i] != 0)
                m_lineWidths[i] += (UINT)MulDiv(percents[i], nLargest, 100);
        }
    }
    // The caller's font goes back in before the last working font is deleted. Text colour,
    // background colour and background mode are not restored, so they stay as the last tags left
    // them.
    pDC->SelectObject(pOldFont);
    delete pFont;
    pResult->cx = nLargest;
    pResult->cy = yLine - nTop;
    return pResult;
}
