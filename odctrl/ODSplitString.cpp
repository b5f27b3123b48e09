/*
 * Cuts a text in one pass: with ';' the text "a;bb;" has three fields, the last one empty. Buffers
 * beyond the last field stay untouched.
 */
#include "ODSplitString.h"

#include <cstdarg>
#include <cstring>

int ODSplitString(char cSep, LPCSTR pszText, int nCount, int nFieldSize, ...)
{
    if (nCount <= 0 || !pszText)
        return 0;
    va_list args;
    va_start(args, nFieldSize);
    int nFields = 0;
    LPCSTR pszStart = pszText;
    for (;;) {
        LPCSTR pszEnd = strchr(pszStart, cSep);
        size_t nLength = pszEnd ? (size_t)(pszEnd - pszStart) : strlen(pszStart);
        ++nFields;
        if (nFields <= nCount) {
            // The argument is taken even when it is null, which skips that field and keeps later
            // buffers in step.
            char* pszField = va_arg(args, char*);
            if (pszField && nFieldSize > 0) {
                size_t nCopy = nLength < (size_t)nFieldSize - 1 ? nLength : (size_t)nFieldSize - 1;
                memcpy(pszField, pszStart, nCopy);
                pszField[nCopy] = '\0';
            }
        }
        if (!pszEnd)
            break;
        pszStart = pszEnd + 1;
    }
    va_end(args);
    return nFields;
}
