// Reading the arguments of an IDispatch call in call order (the first argument first), and filling
// a result. Every reader checks the argument count and converts what it can; what it cannot
// convert reads as 0, an empty text or a null pointer.
#pragma once

#include <ole2.h>

#include <string>

namespace standin {

UINT ArgCount(const DISPPARAMS* p);
// The argument as a 32-bit integer (by value or by reference).
LONG ArgInt(const DISPPARAMS* p, UINT i);
// A text argument as ANSI text of the process's code page.
std::string ArgText(const DISPPARAMS* p, UINT i);
// The address a by-reference argument carries (VT_BYREF of any type), or null.
void* ArgPointer(const DISPPARAMS* p, UINT i);
// The argument as a 64-bit integer (an integer of any width, or a double truncated).
LONGLONG ArgInt64(const DISPPARAMS* p, UINT i);

void SetResultInt(VARIANT* pResult, LONG n);
void SetResultBool(VARIANT* pResult, BOOL b);
void SetResultShort(VARIANT* pResult, SHORT n);

// ANSI (code page 936 here) to a new BSTR, and back.
BSTR AnsiToBstr(const char* psz);
std::string BstrToAnsi(const OLECHAR* pwsz);

}  // namespace standin
