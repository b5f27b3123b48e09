/*
 * Draws a bar as a row of blocks and marks the value by colour or by picture frame. Settings pass
 * through two levels: LoadBlockSettings fills the statics shared by the bars, and the constructor
 * or ApplyBlockTheme copies them into one bar. DrawBlocks then works in distances along the bar,
 * which Piece turns into rectangles for the orientation. After a load, existing bars keep their
 * old values until ApplyBlockTheme runs.
 */
#include "ODBlockBar.h"

#include "ODCtrl.h"

namespace {

// In the order of the BLOCK_ colour indices, since LoadBlockSettings pairs key i with s_colors[i].
const char* const kColorKeys[BLOCK_COLOR_COUNT] = {"BlockEdgeColor", "BlockFaceColor", "BlockEdgeHIColor",
                                                   "BlockFaceHIColor"};
const char* const kValueKeys[BLOCK_VALUE_COUNT] = {"BlockFill", "BlockCount", "BlockSmooth", "BlockSpace",
                                                   "BlockMode"};
COLORREF s_colors[BLOCK_COLOR_COUNT] = {0x875A32, 0xDCBEA0, 0x875A32, 0xFFDCBE};
int s_values[BLOCK_VALUE_COUNT] = {0, 20, 5, 1, 0};
CString s_strBlockImg;
CString s_strVertBlockImg;

CString ReadSpec(LPCSTR pszSection, LPCSTR pszKey, const CString& strDefault)
{
    char szSpec[128] = "";
    ODCtrlGetThemeString(pszSection, pszKey, strDefault, szSpec, sizeof(szSpec));
    return szSpec;
}

}  // namespace

CBlockBar::CBlockBar() : m_bVertical(FALSE), m_bReversed(FALSE)
{
    m_colors.Reset(s_colors);
    m_values.Reset(s_values);
    m_strBlockImg = s_strBlockImg;
    m_strVertBlockImg = s_strVertBlockImg;
}

CBlockBar::~CBlockBar()
{
}

void CBlockBar::LoadBlockSettings(LPCSTR pszSection)
{
    for (int i = 0; i < BLOCK_COLOR_COUNT; ++i)
        s_colors[i] = ODCtrlGetThemeColor(pszSection, kColorKeys[i], s_colors[i]);
    for (int i = 0; i < BLOCK_VALUE_COUNT; ++i)
        s_values[i] = ODCtrlGetThemeInt(pszSection, kValueKeys[i], s_values[i]);
    s_strBlockImg = ReadSpec(pszSection, "BlockImg", s_strBlockImg);
    s_strVertBlockImg = ReadSpec(pszSection, "VertBlockImg", s_strVertBlockImg);
}

void CBlockBar::ApplyBlockTheme()
{
    m_colors.ApplyTheme(s_colors);
    m_values.ApplyTheme(s_values);
    m_strBlockImg = s_strBlockImg;
    m_strVertBlockImg = s_strVertBlockImg;
    // The picture is picked by the orientation at this moment; SetBlockOrientation does not reload
    // it, so set the orientation before applying the theme.
    if (m_values[BLOCK_MODE] == 1)
        ODCtrlLoadThemeImageSpec(m_bVertical ? m_strVertBlockImg : m_strBlockImg, &m_blockImage);
    else
        m_blockImage.Clear();
}

COLORREF CBlockBar::SetBlockColor(int nIndex, COLORREF color)
{
    if (nIndex < 0 || nIndex >= BLOCK_COLOR_COUNT)
        return (COLORREF)-1;
    COLORREF old = m_colors.Set(nIndex, color, (COLORREF)-1);
    return old;
}

COLORREF CBlockBar::GetBlockColor(int nIndex) const
{
    return nIndex >= 0 && nIndex < BLOCK_COLOR_COUNT ? m_colors[nIndex] : (COLORREF)-1;
}

int CBlockBar::SetBlockValue(int nIndex, int nValue)
{
    if (nIndex < 0 || nIndex >= BLOCK_VALUE_COUNT)
        return -1;
    return m_values.Set(nIndex, nValue, -1);
}

int CBlockBar::GetBlockValue(int nIndex) const
{
    return nIndex >= 0 && nIndex < BLOCK_VALUE_COUNT ? m_values[nIndex] : -1;
}

void CBlockBar::SetBlockOrientation(BOOL bVertical, BOOL bReversed)
{
    m_bVertical = bVertical;
    m_bReversed = bReversed;
}

// nFrom counts from the end where the bar starts. With rc.left 10 and rc.right 110, nFrom 20 and
// nLength 5 give 30 to 35, or 85 to 90 when reversed.
CRect CBlockBar::Piece(const CRect& rc, int nFrom, int nLength) const
{
    // Horizontal bars run from the left, vertical ones from the bottom; reversed from the other end.
    if (!m_bVertical) {
        return m_bReversed ? CRect(rc.right - nFrom - nLength, rc.top, rc.right - nFrom, rc.bottom)
                           : CRect(rc.left + nFrom, rc.top, rc.left + nFrom + nLength, rc.bottom);
    }
    return m_bReversed ? CRect(rc.left, rc.top + nFrom, rc.right, rc.top + nFrom + nLength)
                       : CRect(rc.left, rc.bottom - nFrom - nLength, rc.right, rc.bottom - nFrom);
}

void CBlockBar::DrawBlocks(CDC* pDC, const RECT* pRect, double fFraction)
{
    if (!pDC || !pRect)
        return;
    const CRect rc(*pRect);
    const int nLength = m_bVertical ? rc.Height() : rc.Width();
    const int nSpace = m_values[BLOCK_SPACE];
    // Without a loaded picture, mode 1 falls through to the drawn blocks below.
    if (m_values[BLOCK_MODE] == 1 && !m_blockImage.IsEmpty()) {
        CSize cell = m_blockImage.GetFrameSize();
        int nCell = m_bVertical ? cell.cy : cell.cx;
        if (nCell + nSpace <= 0)
            return;
        // A row of n cells has only n - 1 gaps, hence the added nSpace: length 99, cell 9 and
        // space 1 give 100 / 10 = 10 cells. At fraction 0.5 nLit is 4; below one whole cell it is
        // -1 and none is lit.
        int nCount = (nLength + nSpace) / (nCell + nSpace);
        int nLit = (int)(nCount * fFraction) - 1;
        for (int i = 0; i < nCount; ++i) {
            CRect rcPiece = Piece(rc, i * (nCell + nSpace), nCell);
            // Centred across the bar.
            if (m_bVertical) {
                rcPiece.left = rc.left + (rc.Width() - cell.cx) / 2;
                rcPiece.right = rcPiece.left + cell.cx;
            } else {
                rcPiece.top = rc.top + (rc.Height() - cell.cy) / 2;
                rcPiece.bottom = rcPiece.top + cell.cy;
            }
            m_blockImage.Draw(pDC, &rcPiece, i == nLit ? 1 : 0);
        }
        return;
    }
    const int n = m_values[BLOCK_COUNT];
    if (n < 1)
        return;
    // Rounded down, so leftover pixels stay unpainted at the far end. Length 219 with 20 blocks
    // and space 1 gives (219 - 19) / 20 = 10.
    const int nBlock = (nLength - nSpace * (n - 1)) / n;
    const double fBlocks = n * fFraction;
    const int k = (int)fBlocks;
    CPen penPlain(PS_SOLID, 1, m_colors[BLOCK_EDGE]), penHi(PS_SOLID, 1, m_colors[BLOCK_EDGE_HI]);
    CBrush brPlain(m_colors[BLOCK_FACE]), brHi(m_colors[BLOCK_FACE_HI]);
    CPen* pOldPen = pDC->SelectObject(&penPlain);
    CBrush* pOldBrush = pDC->SelectObject(&brPlain);
    for (int i = 0; i < n; ++i) {
        CRect rcBlock = Piece(rc, i * (nBlock + nSpace), nBlock);
        // At fraction 0.3125 of 20 blocks, fBlocks is 6.25 and k is 6: with BLOCK_FILL blocks 0 to
        // 5 are lit, without it only block 5.
        BOOL bHi = m_values[BLOCK_FILL] ? i < k : i == k - 1;
        pDC->SelectObject(bHi ? &penHi : &penPlain);
        pDC->SelectObject(bHi ? &brHi : &brPlain);
        pDC->Rectangle(&rcBlock);
        // The started block gets its lit part over the plain one: 0.25 of 10 pixels is 2.
        if (m_values[BLOCK_FILL] && i == k && fBlocks > k) {
            int nPart = (int)(nBlock * (fBlocks - k));
            if (nPart > 0) {
                CRect rcPart = Piece(rc, i * (nBlock + nSpace), nPart);
                pDC->SelectObject(&penHi);
                pDC->SelectObject(&brHi);
                pDC->Rectangle(&rcPart);
            }
        }
    }
    // The pens and brushes are locals, and GDI cannot delete them while they are selected.
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}
