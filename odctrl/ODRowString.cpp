/*
 * Keeps a list row as one string, each cell being five bracketed numbers, an optional text and a
 * separator byte. A cell is found by counting separators from the start, so InsertCell refuses a
 * text that contains one. Scans step over double-byte characters, whose trail byte may equal the
 * separator. SetCell builds on the other two edits: it inserts the new cell, then deletes the old
 * one behind it.
 */
#include "ODRowString.h"

#include <cstdio>
#include <cstring>

#include "LogFile.h"

// The template below must end in this same byte, because Init appends the template while Locate
// searches for the separator.
char CODRowString::s_chSeparator = '|';
CString CODRowString::s_strEmptyCell = "(-1,-1,-1,-1,-1)|";

namespace {

// The separator in a text, stepping over double-byte characters whose trail byte may equal it.
int FindByte(const char* psz, int nLength, int nFrom, char ch)
{
    for (int i = nFrom; i < nLength; ++i) {
        if (psz[i] == ch)
            return i;
        if (IsDBCSLeadByte((BYTE)psz[i]) && i + 1 < nLength)
            ++i;
    }
    return -1;
}

bool EndsInLoneLead(const char* psz, int nLength)
{
    // Reads from the start, since a byte's role depends on those before it: a last byte in the
    // lead range may be the trail byte of a whole character.
    for (int i = 0; i < nLength; ++i) {
        if (IsDBCSLeadByte((BYTE)psz[i])) {
            if (i + 1 >= nLength)
                return true;
            ++i;
        }
    }
    return false;
}

}  // namespace

int CODRowString::FitLength(const char* psz, int nLength, int nMax)
{
    int i = 0;
    while (i < nLength) {
        int nStep = 1;
        if (IsDBCSLeadByte((BYTE)psz[i])) {
            if (i + 1 >= nLength)
                break;
            nStep = 2;
        }
        // With a double-byte character at offsets 2 and 3 and nMax 3, the step from 2 would reach
        // 4, so 2 is returned.
        if (i + nStep > nMax)
            break;
        i += nStep;
    }
    return i;
}

int CODRowString::CopyCut(char* pszTo, int nSize, const char* pszFrom)
{
    if (!pszTo || nSize < 1)
        return 0;
    if (!pszFrom) {
        pszTo[0] = 0;
        return 0;
    }
    // Looking at no more than nSize bytes may stop inside a character; FitLength then drops the
    // half left at the end.
    int nLength = pszFrom ? (int)strnlen(pszFrom, (size_t)nSize) : 0;
    int nCopy = FitLength(pszFrom, nLength, nSize - 1);
    memmove(pszTo, pszFrom, nCopy);
    pszTo[nCopy] = 0;
    return nCopy;
}

void CODRowString::SetSeparator(char chSeparator)
{
    s_chSeparator = chSeparator;
    BuildEmptyCell();
}

void CODRowString::BuildEmptyCell()
{
    s_strEmptyCell.Format("(-1,-1,-1,-1,-1)%c", s_chSeparator);
}

BOOL CODRowString::Init(int nCells)
{
    Empty();
    if (nCells < 1)
        return TRUE;
    GetBuffer(nCells * 20);
    ReleaseBuffer(0);
    for (int i = 0; i < nCells; ++i)
        *this += s_strEmptyCell;
    return TRUE;
}

int CODRowString::FindSeparator(int nFrom) const
{
    return FindByte(GetString(), GetLength(), nFrom, s_chSeparator);
}

// In a row of three whole cells, nCell 3 gives the row's length: InsertCell appends there, and
// GetCell reports the cell as missing.
int CODRowString::Locate(int nCell) const
{
    int nPos = 0;
    for (int i = 0; i < nCell; ++i) {
        int nSep = FindSeparator(nPos);
        if (nSep < 0)
            return -1;
        nPos = nSep + 1;
    }
    return nPos;
}

BOOL CODRowString::GetCell(int nCell, int* pF1, int* pF2, int* pF3, int* pF4, char* pszText, int* pnTextMax) const
{
    int f[5] = {-1, -1, -1, -1, -1};
    int nPos = nCell >= 0 ? Locate(nCell) : -1;
    // Parsing stops at the first mismatch, and the fields not reached keep their -1.
    if (nPos >= 0 && nPos < GetLength())
        sscanf(GetString() + nPos, "(%d,%d,%d,%d,%d)", &f[0], &f[1], &f[2], &f[3], &f[4]);
    if (pF1)
        *pF1 = f[0];
    if (pF2)
        *pF2 = f[1];
    if (pF3)
        *pF3 = f[2];
    if (pF4)
        *pF4 = f[3];
    if (nPos < 0 || nPos >= GetLength())
        return FALSE;
    if (f[4] < 0 && pnTextMax)
        *pnTextMax = -1;
    if (f[0] == -1 && f[1] == -1 && f[2] == -1 && f[3] == -1 && f[4] < 0)
        return FALSE;
    if (f[4] < 0)
        return TRUE;
    // The fields end at the cell's first ')': one past the cell's separator belongs to another cell.
    int nCellEnd = FindSeparator(nPos);
    int nClose = Find(')', nPos);
    if (nClose >= 0 && nCellEnd >= 0 && nClose > nCellEnd)
        nClose = -1;
    if (!pszText || !pnTextMax)
        return TRUE;
    if (nClose < 0) {
        if (*pnTextMax > 0)
            pszText[0] = 0;
        return TRUE;
    }
    if (*pnTextMax - 1 < 1) {
        if (*pnTextMax > 0)
            pszText[0] = 0;
        return TRUE;
    }
    int nStart = nClose + 1;
    int nEnd = FindSeparator(nStart);
    if (nEnd < 0)
        nEnd = GetLength();
    int nCopy = nEnd - nStart;
    if (nCopy > *pnTextMax - 1)
        nCopy = FitLength(GetString() + nStart, nCopy, *pnTextMax - 1);
    memcpy(pszText, GetString() + nStart, nCopy);
    pszText[nCopy] = 0;
    return TRUE;
}

BOOL CODRowString::InsertCell(int nCell, int nF1, int nF2, int nF3, int nF4, const char* pszText)
{
    int nPos = nCell >= 0 ? Locate(nCell) : -1;
    if (nPos < 0)
        return FALSE;
    int nLength = pszText ? (int)strlen(pszText) : -1;
    if (pszText && FindByte(pszText, nLength, 0, s_chSeparator) >= 0) {
        theLog.WriteLine("[CODRowString::InsertCell] the text holds the separator");
        return FALSE;
    }
    // A text ending in a lead byte without its trail byte would take the separator as its trail byte.
    if (pszText && EndsInLoneLead(pszText, nLength)) {
        theLog.WriteLine("[CODRowString::InsertCell] the text ends in half a character");
        return FALSE;
    }
    CString strCell;
    // The text "ab" with fields 1, 2, 3, 4 becomes (1,2,3,4,2)ab and the separator. The fifth
    // number tells an empty text (0) from none (-1).
    strCell.Format("(%d,%d,%d,%d,%d)%s%c", nF1, nF2, nF3, nF4, nLength, pszText ? pszText : "", s_chSeparator);
    Insert(nPos, strCell);
    return TRUE;
}

BOOL CODRowString::DeleteCell(int nCell)
{
    int nPos = nCell >= 0 ? Locate(nCell) : -1;
    if (nPos < 0)
        return FALSE;
    int nSep = FindSeparator(nPos);
    if (nSep < 0)
        return FALSE;
    Delete(nPos, nSep - nPos + 1);
    return TRUE;
}

BOOL CODRowString::SetCell(int nCell, int nF1, int nF2, int nF3, int nF4, const char* pszText)
{
    // Inserting first means that a refused text leaves the old cell untouched.
    if (!InsertCell(nCell, nF1, nF2, nF3, nF4, pszText))
        return FALSE;
    // The old cell has moved to nCell + 1. If nCell was one past the last cell, nothing is there
    // to delete, so the cell just appended is taken out again and the call fails.
    if (DeleteCell(nCell + 1))
        return TRUE;
    // The old cell has no separator (a damaged row): the row is left as it was.
    DeleteCell(nCell);
    return FALSE;
}
