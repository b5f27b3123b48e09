// One row of a list control's data: one text cell per model column, each written as
// "(image,overlay,check,colour,length)text" followed by the library-wide separator. Every cell access
// of the list goes through the operations here.
#pragma once

#include <afxwin.h>

class CODRowString : public CString
{
public:
    CODRowString() = default;
    CODRowString(const CString& str) : CString(str) {}

    // The separator of every row written from now on (rows already stored keep theirs); rebuilds the
    // empty-cell template.
    static void SetSeparator(char chSeparator);
    static char GetSeparator() { return s_chSeparator; }
    static const CString& GetEmptyCell() { return s_strEmptyCell; }
    static void BuildEmptyCell();
    // The bytes of a text of nLength bytes that fit into nMax bytes without splitting a double-byte
    // character (a lead byte without its trail byte at the end is left out too).
    static int FitLength(const char* psz, int nLength, int nMax);
    // Copies a text into a buffer of nSize bytes, cut on a character boundary; returns its length.
    static int CopyCut(char* pszTo, int nSize, const char* pszFrom);

    // nCells empty cells (an empty row below 1).
    BOOL Init(int nCells);
    // The four fields always (-1 when unset); *pnTextMax (the buffer size) becomes -1 when the cell has
    // no text. FALSE when the cell is missing or was never written.
    BOOL GetCell(int nCell, int* pF1, int* pF2, int* pF3, int* pF4, char* pszText, int* pnTextMax) const;
    // A null text is "no text" (length -1). FALSE when the row has too few cells or the text holds the
    // separator.
    BOOL InsertCell(int nCell, int nF1, int nF2, int nF3, int nF4, const char* pszText);
    BOOL DeleteCell(int nCell);
    BOOL SetCell(int nCell, int nF1, int nF2, int nF3, int nF4, const char* pszText);

private:
    // The offset of cell nCell, or -1 when a separator is missing.
    int Locate(int nCell) const;
    // The next separator at or after nFrom (double-byte characters are skipped whole), or -1.
    int FindSeparator(int nFrom) const;

    static char s_chSeparator;
    static CString s_strEmptyCell;
};
