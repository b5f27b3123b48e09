/*
 * Turns the variants of a dispatch call into plain C++ values, and plain values back into variants
 * or BSTRs. The readers find their argument through Arg, which checks the bounds and undoes the
 * reversed order; conversions go into a local variant, so the caller's arguments stay as they
 * were. Text passes through the ANSI code page in both directions.
 */
#include "StandInArgs.h"

#include <vector>

namespace standin {

namespace {

const VARIANT* Arg(const DISPPARAMS* p, UINT i)
{
    if (p == nullptr || i >= p->cArgs || p->rgvarg == nullptr)
        return nullptr;
    // With three arguments, index 0 is rgvarg[2] and index 2 is rgvarg[0].
    return &p->rgvarg[p->cArgs - 1 - i];
}

}  // namespace

UINT ArgCount(const DISPPARAMS* p)
{
    return p != nullptr ? p->cArgs : 0;
}

LONG ArgInt(const DISPPARAMS* p, UINT i)
{
    const VARIANT* pv = Arg(p, i);
    if (pv == nullptr)
        return 0;
    VARIANT v;
    VariantInit(&v);
    if (FAILED(VariantChangeType(&v, const_cast<VARIANT*>(pv), 0, VT_I4)))
        return 0;
    return v.lVal;
}

LONGLONG ArgInt64(const DISPPARAMS* p, UINT i)
{
    const VARIANT* pv = Arg(p, i);
    if (pv == nullptr)
        return 0;
    switch (pv->vt) {
    case VT_I8: return pv->llVal;
    case VT_UI8: return (LONGLONG)pv->ullVal;
    case VT_R8: return (LONGLONG)pv->dblVal;
    // Other types take the 32-bit way; a number outside that range fails to convert and reads as
    // 0.
    default: return ArgInt(p, i);
    }
}

std::string ArgText(const DISPPARAMS* p, UINT i)
{
    const VARIANT* pv = Arg(p, i);
    if (pv == nullptr)
        return std::string();
    if (pv->vt == VT_BSTR)
        return BstrToAnsi(pv->bstrVal);
    if (pv->vt == (VT_BSTR | VT_BYREF))
        return pv->pbstrVal != nullptr ? BstrToAnsi(*pv->pbstrVal) : std::string();
    VARIANT v;
    VariantInit(&v);
    if (FAILED(VariantChangeType(&v, const_cast<VARIANT*>(pv), 0, VT_BSTR)))
        return std::string();
    std::string text = BstrToAnsi(v.bstrVal);
    // The conversion allocated this BSTR, so it is freed here; the two branches above borrow the
    // caller's string.
    VariantClear(&v);
    return text;
}

void* ArgPointer(const DISPPARAMS* p, UINT i)
{
    const VARIANT* pv = Arg(p, i);
    if (pv == nullptr || !(pv->vt & VT_BYREF))
        return nullptr;
    return pv->byref;
}

void SetResultInt(VARIANT* pResult, LONG n)
{
    if (pResult == nullptr)
        return;
    // Old content is overwritten, not freed, so the result must not own anything on entry.
    VariantInit(pResult);
    pResult->vt = VT_I4;
    pResult->lVal = n;
}

void SetResultBool(VARIANT* pResult, BOOL b)
{
    if (pResult == nullptr)
        return;
    VariantInit(pResult);
    pResult->vt = VT_BOOL;
    pResult->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
}

void SetResultShort(VARIANT* pResult, SHORT n)
{
    if (pResult == nullptr)
        return;
    VariantInit(pResult);
    pResult->vt = VT_I2;
    pResult->iVal = n;
}

BSTR AnsiToBstr(const char* psz)
{
    if (psz == nullptr)
        psz = "";
    // n counts the terminator: "abc" gives 4, three characters are allocated, and the fourth lands
    // in the extra one SysAllocStringLen adds. The caller frees the result.
    int n = MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0);
    if (n <= 0)
        return SysAllocStringLen(nullptr, 0);
    BSTR bstr = SysAllocStringLen(nullptr, (UINT)(n - 1));
    if (bstr != nullptr)
        MultiByteToWideChar(CP_ACP, 0, psz, -1, bstr, n);
    return bstr;
}

std::string BstrToAnsi(const OLECHAR* pwsz)
{
    if (pwsz == nullptr || *pwsz == 0)
        return std::string();
    int n = WideCharToMultiByte(CP_ACP, 0, pwsz, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return std::string();
    std::vector<char> buffer((size_t)n);
    WideCharToMultiByte(CP_ACP, 0, pwsz, -1, buffer.data(), n, nullptr, nullptr);
    return std::string(buffer.data());
}

}  // namespace standin
