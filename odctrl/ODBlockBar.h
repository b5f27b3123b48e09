// The block painter of the themed progress bar: a row of blocks (or cells of a block picture), the
// one at the value highlighted, or all up to it. Its keys live in its owner's theme section.
#pragma once

#include <afxwin.h>

#include "ODThemeValues.h"

#include "ODImage.h"

enum
{
    BLOCK_EDGE = 0,
    BLOCK_FACE,
    BLOCK_EDGE_HI,
    BLOCK_FACE_HI,
    BLOCK_COLOR_COUNT
};

// Integer values.
enum
{
    BLOCK_FILL = 0,
    BLOCK_COUNT,
    BLOCK_SMOOTH,
    BLOCK_SPACE,
    BLOCK_MODE,
    BLOCK_VALUE_COUNT
};

class CBlockBar
{
public:
    CBlockBar();
    virtual ~CBlockBar();

    CBlockBar(const CBlockBar&) = delete;
    CBlockBar& operator=(const CBlockBar&) = delete;

    // Reads the block keys of the owner's section into the class values.
    static void LoadBlockSettings(LPCSTR pszSection);
    // Values not set for this bar take the class values; the block picture is loaded for mode 1.
    void ApplyBlockTheme();

    COLORREF SetBlockColor(int nIndex, COLORREF color);
    COLORREF GetBlockColor(int nIndex) const;
    int SetBlockValue(int nIndex, int nValue);
    int GetBlockValue(int nIndex) const;
    void SetBlockOrientation(BOOL bVertical, BOOL bReversed);

    // The blocks for the fraction 0..1 of the rectangle.
    void DrawBlocks(CDC* pDC, const RECT* pRect, double fFraction);

    CODImage m_blockImage;

private:
    // The rectangle of the piece [from, from + length) along the bar.
    CRect Piece(const CRect& rc, int nFrom, int nLength) const;

    CODThemeValues<COLORREF, BLOCK_COLOR_COUNT> m_colors;
    CODThemeValues<int, BLOCK_VALUE_COUNT> m_values;
    CString m_strBlockImg;
    CString m_strVertBlockImg;
    BOOL m_bVertical;
    BOOL m_bReversed;
};
