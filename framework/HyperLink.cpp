/*
 * Draws a static control's text with the web addresses in it as links, and opens the one that is
 * clicked. PaintText splits the window text into runs and, while m_bCollectLinks is set, records
 * each link's rectangle and address in m_pLinks. OnNcHitTest looks the pointer up in those
 * records, copies the hit to m_hotLink and captures the mouse; OnMouseMove and OnCaptureChanged
 * end that state, and OnLButtonDown opens the hot address. A link responds only after a paint has
 * recorded it.
 */
#include "HyperLink.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "IconUtil.h"
#include "MessageOutput.h"

namespace {

const UINT kHandCursorId = 29710;
const int kMaxText = 1024;

bool StartsNoCase(const char* p, const char* pszWord)
{
    return strncasecmp(p, pszWord, strlen(pszWord)) == 0;
}

bool IsAddressStart(const char* p)
{
    return StartsNoCase(p, "http://") || StartsNoCase(p, "www.");
}

bool IsLineEnd(const char* p)
{
    // Besides real CR and LF, a backslash followed by the letter n, as two characters of the text,
    // counts as a line end.
    return *p == '\r' || *p == '\n' || (p[0] == '\\' && p[1] == 'n');
}

// An address ends at a double quote, a blank, a comma, ')', a byte of 128 or more, or a line end
// (a line break never belongs to the address).
int AddressLength(const char* p)
{
    int n = 0;
    while (p[n] != '\0' && p[n] != '"' && p[n] != ' ' && p[n] != ',' && p[n] != ')' && (unsigned char)p[n] < 128 &&
           !IsLineEnd(p + n))
        n++;
    return n;
}

// Whether a link, a closing tag or a line end starts here.
bool IsSpecial(const char* p)
{
    return IsLineEnd(p) || StartsNoCase(p, "</a>") || StartsNoCase(p, "<A href=") || IsAddressStart(p);
}

}  // namespace

BEGIN_MESSAGE_MAP(CHyperLink, CStatic)
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
    ON_WM_MOUSEMOVE()
    ON_WM_CAPTURECHANGED()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CHyperLink::CHyperLink()
    : m_crText(RGB(0, 0, 0)),
      m_crLink(0xFF0000),
      m_bCollectLinks(TRUE),
      m_nLinks(0),
      m_pLinks(nullptr),
      m_hHandCursor(nullptr),
      m_hSavedCursor(nullptr),
      m_hParentFont(nullptr),
      m_bHot(FALSE),
      m_hotLink{}
{
}

CHyperLink::~CHyperLink()
{
    free(m_pLinks);
    if (m_hHandCursor != nullptr)
        ::DestroyCursor(m_hHandCursor);
}

// The pointer leads into the array that AddLink reallocates, so it must not be kept across a paint
// that collects links.
const CHyperLink::LinkRecord* CHyperLink::GetLink(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_nLinks ? &m_pLinks[nIndex] : nullptr;
}

void CHyperLink::AddLink(const RECT& rect, const char* pszAddress, int nLength)
{
    // The result goes to a separate pointer because a failed realloc leaves the old block valid,
    // and m_pLinks must still own it.
    auto* pGrown = (LinkRecord*)realloc(m_pLinks, sizeof(LinkRecord) * (m_nLinks + 1));
    if (pGrown == nullptr)
        return;  // drawn, not recorded
    m_pLinks = pGrown;
    LinkRecord& link = m_pLinks[m_nLinks++];
    link.rect = rect;
    int n = nLength < (int)sizeof(link.szAddress) - 1 ? nLength : (int)sizeof(link.szAddress) - 1;
    memcpy(link.szAddress, pszAddress, n);
    link.szAddress[n] = '\0';
}

HCURSOR CHyperLink::LoadHandCursor() const
{
    HMODULE hModule = AfxGetResourceHandle();
    HRSRC hRes = ::FindResourceA(hModule, MAKEINTRESOURCEA(kHandCursorId), "HANDCURSOR");
    HGLOBAL hData = hRes != nullptr ? ::LoadResource(hModule, hRes) : nullptr;
    DWORD nSize = hRes != nullptr ? ::SizeofResource(hModule, hRes) : 0;
    const BYTE* pBytes = hData != nullptr ? (const BYTE*)::LockResource(hData) : nullptr;
    if (pBytes == nullptr || nSize < sizeof(IcoHeader) + sizeof(IcoEntry))
        return nullptr;
    // The bytes of a .cur file: the first image with its hot spot in front.
    const auto* pEntry = (const IcoEntry*)(pBytes + sizeof(IcoHeader));
    // The offset is checked first, so the subtraction cannot wrap as a sum of the two fields
    // could.
    if (pEntry->dwOffset >= nSize || pEntry->dwBytes > nSize - pEntry->dwOffset)
        return nullptr;
    DWORD nImage = pEntry->dwBytes;
    BYTE* pBlock = (BYTE*)malloc(nImage + 4);
    if (pBlock == nullptr)
        return nullptr;
    // In a cursor's directory entry these two fields hold the hot spot's x and y, which the API
    // expects as two words (4 bytes) before the image.
    WORD hot[2] = {pEntry->wPlanes, pEntry->wBitCount};
    memcpy(pBlock, hot, 4);
    memcpy(pBlock + 4, pBytes + pEntry->dwOffset, nImage);
    HCURSOR hCursor = (HCURSOR)::CreateIconFromResourceEx(pBlock, nImage + 4, FALSE, 0x00030000, 0, 0, 0);
    free(pBlock);
    return hCursor;
}

void CHyperLink::PaintText(CDC* pDC, int nWidth)
{
    if (pDC == nullptr || m_hWnd == nullptr)
        return;
    CWnd* pParent = GetParent();
    m_hParentFont = pParent != nullptr ? (HFONT)pParent->SendMessage(WM_GETFONT) : nullptr;
    HGDIOBJ hOldFont = m_hParentFont != nullptr ? ::SelectObject(pDC->GetSafeHdc(), m_hParentFont) : nullptr;
    if (m_bCollectLinks && m_hHandCursor == nullptr)
        m_hHandCursor = LoadHandCursor();

    char szText[kMaxText + 1] = "";
    ::GetWindowTextA(m_hWnd, szText, sizeof(szText));
    TEXTMETRICA tm = {};
    pDC->GetTextMetrics(&tm);
    const int nLineHeight = tm.tmHeight > 0 ? tm.tmHeight : 12;
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF crOld = pDC->GetTextColor();
    int x = 0, y = 0;

    // Draws one run, wrapping it to the next line when it does not fit.
    auto drawRun = [&](const char* p, int n, bool bLink, const char* pszAddress, int nAddress) {
        if (n <= 0)
            return;
        CSize size;
        ::GetTextExtentPoint32A(pDC->GetSafeHdc(), p, n, &size);
        // With nWidth 200, x 150 and a run 80 wide, 230 exceeds 200 and the run starts the next
        // line. A run already at x 0 is drawn there however wide it is, as moving it would only
        // leave an empty line.
        if (x > 0 && x + size.cx > nWidth)
        {
            x = 0;
            y += nLineHeight;
        }
        pDC->SetTextColor(bLink ? m_crLink : m_crText);
        ::TextOutA(pDC->GetSafeHdc(), x, y, p, n);
        if (bLink && m_bCollectLinks)
            AddLink(CRect(x, y, x + size.cx, y + size.cy), pszAddress, nAddress);
        x += size.cx;
    };

    const char* p = szText;
    while (*p != '\0')
    {
        if (*p == '\r' || *p == '\n')
        {
            // A CR and LF pair, in either order, makes one line break; two equal characters make
            // two.
            if ((p[0] == '\r' && p[1] == '\n') || (p[0] == '\n' && p[1] == '\r'))
                p++;
            p++;
            x = 0;
            y += nLineHeight;
            continue;
        }
        if (p[0] == '\\' && p[1] == 'n')
        {
            p += 2;
            x = 0;
            y += nLineHeight;
            continue;
        }
        // The link branch below stops at its closing tag, which is skipped here without being
        // drawn.
        if (StartsNoCase(p, "</a>"))
        {
            p += 4;
            continue;
        }
        // The tag's opening is 8 characters long, so index 8 is the quote and the address starts
        // at 9. A tag without a closing '>' falls through and is drawn as plain text.
        if (StartsNoCase(p, "<A href=") && p[8] == '"' && IsAddressStart(p + 9))
        {
            const char* pszAddress = p + 9;
            int nAddress = AddressLength(pszAddress);
            const char* pClose = strchr(pszAddress + nAddress, '>');
            if (pClose != nullptr)
            {
                const char* pVisible = pClose + 1;
                const char* pEnd = pVisible;
                // Without a closing tag, the rest of the text becomes the link's visible part.
                while (*pEnd != '\0' && !StartsNoCase(pEnd, "</a>"))
                    pEnd++;
                drawRun(pVisible, (int)(pEnd - pVisible), true, pszAddress, nAddress);
                p = pEnd;
                continue;
            }
        }
        if (IsAddressStart(p))
        {
            int n = AddressLength(p);
            drawRun(p, n, true, p, n);
            p += n;
            continue;
        }
        // Plain text up to the next special place, in words so that long lines wrap; double-byte
        // characters stay whole.
        const char* pStart = p;
        // The body runs before the test, so at least one character is consumed even where
        // IsSpecial holds, and the outer loop always advances.
        do
        {
            bool bBlank = *p == ' ';
            if (::IsDBCSLeadByte((BYTE)*p) && p[1] != '\0')
                p += 2;
            else
                p++;
            // A word keeps its trailing blanks: "one two" is drawn as "one " and "two".
            if (bBlank && *p != ' ')
                break;
        } while (*p != '\0' && !IsSpecial(p));
        drawRun(pStart, (int)(p - pStart), false, nullptr, 0);
    }
    // Later paints draw the links without recording them a second time.
    m_bCollectLinks = FALSE;
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    if (hOldFont != nullptr)
        ::SelectObject(pDC->GetSafeHdc(), hOldFont);
}

void CHyperLink::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    PaintText(&dc, rc.Width());
}

LRESULT CHyperLink::OnNcHitTest(CPoint point)
{
    LRESULT lResult = CStatic::OnNcHitTest(point);
    if (!m_bHot && m_nLinks > 0)
    {
        // The hit test gets screen coordinates, while the link rectangles are in client
        // coordinates.
        CPoint ptClient = point;
        ScreenToClient(&ptClient);
        for (int i = 0; i < m_nLinks; i++)
        {
            if (::PtInRect(&m_pLinks[i].rect, ptClient))
            {
                m_bHot = TRUE;
                m_hotLink = m_pLinks[i];
                if (m_hHandCursor != nullptr)
                    m_hSavedCursor = ::SetCursor(m_hHandCursor);
                // With the capture, moves outside the control still arrive here, so OnMouseMove
                // can notice that the pointer has left the link.
                SetCapture();
                break;
            }
        }
    }
    return lResult;
}

void CHyperLink::HandBackCursor()
{
    // Without a hand cursor OnNcHitTest changed nothing, so there is nothing to hand back.
    if (m_hHandCursor != nullptr)
        SendMessage(STM_SETIMAGE, IMAGE_CURSOR, (LPARAM)m_hSavedCursor);
}

void CHyperLink::OnMouseMove(UINT nFlags, CPoint point)
{
    CStatic::OnMouseMove(nFlags, point);
    if (m_bHot && !::PtInRect(&m_hotLink.rect, point))
    {
        HandBackCursor();
        // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED and
        // OnCaptureChanged runs before it returns.
        m_bHot = FALSE;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
}

void CHyperLink::OnCaptureChanged(CWnd* pWnd)
{
    // The capture can also be taken by another window. If m_bHot stayed set then, OnNcHitTest
    // would look for no further link.
    m_bHot = FALSE;
    HandBackCursor();
    CStatic::OnCaptureChanged(pWnd);
}

void CHyperLink::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bHot)
        OpenLink(m_hotLink.szAddress);
    CStatic::OnLButtonDown(nFlags, point);
}

void CHyperLink::OpenLink(LPCSTR pszAddress)
{
    ShellOpen(pszAddress);
}
