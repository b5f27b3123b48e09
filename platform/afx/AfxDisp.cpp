/*
 * Calls COM automation objects through IDispatch and hands their results back as plain C++ values.
 * A COleDispatchDriver holds the interface pointer, and its property and method calls end in
 * AfxInvokeHelperV, which builds the arguments from a list of type bytes and a va_list, calls
 * Invoke and converts the result. Failed calls come back as COleException or COleDispatchException
 * pointers, while creating objects and connecting sinks report by BOOL. COleVariant wraps a
 * VARIANT for callers that pass or keep one. COM has to be initialised on the calling thread
 * before an object is created, which AfxOleInit does once per thread.
 */
#include "AfxDisp.h"

#include <stdio.h>

IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

// --- Exceptions ----------------------------------------------------------------------------------

BOOL COleException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    // Written before the buffer is checked, so the help context is set even when the call returns
    // FALSE for want of a buffer.
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!lpszError || !nMaxError)
        return FALSE;
    // Zeroed so that a code without a system text leaves szSystem empty; the message then ends
    // after the hexadecimal code, with no colon.
    char szSystem[256] = {};
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, (DWORD)m_sc, 0, szSystem,
                     sizeof(szSystem), nullptr);
    snprintf(lpszError, nMaxError, "OLE error 0x%08X%s%s", (unsigned)m_sc, szSystem[0] ? ": " : "", szSystem);
    return TRUE;
}

// Turns a caught exception into a status code that can cross a COM boundary. The exception is only
// read, not freed, so the handler still has to dispose of it.
SCODE PASCAL COleException::Process(const CException* pAnyException)
{
    if (!pAnyException)
        return E_UNEXPECTED;
    CException* pException = const_cast<CException*>(pAnyException);
    if (pException->IsKindOf(RUNTIME_CLASS(COleException)))
        return static_cast<COleException*>(pException)->m_sc;
    if (pException->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        return E_OUTOFMEMORY;
    if (pException->IsKindOf(RUNTIME_CLASS(CNotSupportedException)))
        return E_NOTIMPL;
    if (pException->IsKindOf(RUNTIME_CLASS(COleDispatchException)))
        return static_cast<COleDispatchException*>(pException)->m_scError;
    return E_UNEXPECTED;
}

COleDispatchException::COleDispatchException(LPCSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode), m_scError(0), m_strDescription(lpszDescription), m_dwHelpContext(nHelpID)
{
}

BOOL COleDispatchException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = m_dwHelpContext;
    if (!lpszError || !nMaxError)
        return FALSE;
    // With source "Server", description "Bad index" and code 0x80020009 this gives "Server: Bad
    // index (0x80020009)"; an empty source drops the colon too.
    snprintf(lpszError, nMaxError, "%s%s%s (0x%08X)", (LPCSTR)m_strSource, m_strSource.IsEmpty() ? "" : ": ",
             (LPCSTR)m_strDescription, (unsigned)m_scError);
    return TRUE;
}

void AFXAPI AfxThrowOleException(SCODE sc)
{
    // Thrown as a heap pointer: handlers must catch by pointer, and the one that ends the
    // exception frees it.
    throw new COleException(sc);
}

void AFXAPI AfxThrowOleDispatchException(WORD wCode, LPCSTR lpszDescription, UINT nHelpID)
{
    throw new COleDispatchException(lpszDescription, nHelpID, wCode);
}

// --- COleVariant ---------------------------------------------------------------------------------

BSTR AFXAPI AfxAllocBSTR(LPCSTR lpsz)
{
    // Null stays null, which CreateDispatch uses to detect a missing program id. Otherwise the
    // caller owns the new string and frees it with SysFreeString, unless a VARIANT takes it over.
    if (!lpsz)
        return nullptr;
    return CString(lpsz).AllocSysString();
}

COleVariant::COleVariant(const VARIANT& varSrc)
{
    ::VariantInit(this);
    // VariantCopy clears its target first, so the VariantInit above must have run. A failed copy
    // is logged, not thrown.
    if (FAILED(::VariantCopy(this, const_cast<VARIANT*>(&varSrc))))
        AfxLog("[COleVariant] VariantCopy failed");
}

// The cast selects the VARIANT constructor; without it this constructor would delegate to itself.
COleVariant::COleVariant(const COleVariant& varSrc) : COleVariant((const VARIANT&)varSrc) {}

// The assignment begins with VariantClear, which would try to free garbage if VariantInit had not
// run first.
COleVariant::COleVariant(LPCSTR lpszSrc)
{
    ::VariantInit(this);
    *this = lpszSrc;
}

COleVariant::COleVariant(const CString& strSrc) : COleVariant((LPCSTR)strSrc) {}

COleVariant::COleVariant(BYTE nSrc)
{
    ::VariantInit(this);
    vt = VT_UI1;
    bVal = nSrc;
}

COleVariant::COleVariant(short nSrc, VARTYPE vtSrc)
{
    ::VariantInit(this);
    // Automation's true is -1, not 1, so a source of 5 is stored as VARIANT_TRUE. Any vtSrc other
    // than VT_BOOL gives a VT_I2.
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I2;
        iVal = nSrc;
    }
}

COleVariant::COleVariant(LONG lSrc, VARTYPE vtSrc)
{
    ::VariantInit(this);
    // VT_ERROR carries a status code as a value, for example DISP_E_PARAMNOTFOUND for an optional
    // argument left out.
    if (vtSrc == VT_ERROR) {
        vt = VT_ERROR;
        scode = lSrc;
    } else if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I4;
        lVal = lSrc;
    }
}

COleVariant::COleVariant(float fltSrc)
{
    ::VariantInit(this);
    vt = VT_R4;
    fltVal = fltSrc;
}

COleVariant::COleVariant(double dblSrc)
{
    ::VariantInit(this);
    vt = VT_R8;
    dblVal = dblSrc;
}

// With a null pSrc the variant is converted in place. Unlike the copying members, this one throws
// when the conversion fails.
void COleVariant::ChangeType(VARTYPE vartype, LPVARIANT pSrc)
{
    HRESULT hr = ::VariantChangeType(this, pSrc ? pSrc : this, 0, vartype);
    if (FAILED(hr))
        AfxThrowOleException(hr);
}

const COleVariant& COleVariant::operator=(const VARIANT& varSrc)
{
    // VariantCopy duplicates a string and adds a reference to an interface, so both variants can
    // be cleared independently.
    if (&varSrc != this && FAILED(::VariantCopy(this, const_cast<VARIANT*>(&varSrc))))
        AfxLog("[COleVariant] VariantCopy failed");
    return *this;
}

const COleVariant& COleVariant::operator=(const COleVariant& varSrc)
{
    // The cast picks the VARIANT overload; without it the operator would call itself without end.
    return *this = (const VARIANT&)varSrc;
}

const COleVariant& COleVariant::operator=(LPCSTR lpszSrc)
{
    ::VariantClear(this);
    vt = VT_BSTR;
    // AfxAllocBSTR returns null for null, so the empty text is substituted here to get a real,
    // empty string.
    bstrVal = AfxAllocBSTR(lpszSrc ? lpszSrc : "");
    return *this;
}

const COleVariant& COleVariant::operator=(LONG lSrc)
{
    ::VariantClear(this);
    vt = VT_I4;
    lVal = lSrc;
    return *this;
}

BOOL COleVariant::operator==(const VARIANT& varSrc) const
{
    // Types are compared before values, with no conversion: a VT_I2 of 5 does not equal a VT_I4 of
    // 5.
    if (vt != varSrc.vt)
        return FALSE;
    // VarCmp returns 0 for less, 1 for equal, 2 for greater and 3 when a side is VT_NULL, so
    // testing for mere success would be wrong. Two VT_NULL values therefore compare as different.
    return ::VarCmp(const_cast<COleVariant*>(this), const_cast<VARIANT*>(&varSrc), 0, 0) == (HRESULT)VARCMP_EQ;
}

// --- Invoke --------------------------------------------------------------------------------------

void AFXAPI AfxInvokeHelperV(LPDISPATCH lpDispatch, DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                             const BYTE* pbParamInfo, va_list argList)
{
    if (!lpDispatch) {
        AfxLog("[InvokeHelper] no dispatch interface (dispatch id %d)", (int)dwDispID);
        AfxThrowOleException(E_POINTER);
    }
    // One type byte per argument, ended by a zero: the bytes VT_I4, VT_BSTR, 0 mean two arguments.
    // VT_EMPTY is zero and so cannot stand for an argument.
    UINT nArgs = pbParamInfo ? (UINT)strlen((const char*)pbParamInfo) : 0;
    VARIANTARG* pArgs = nArgs ? new VARIANTARG[nArgs] : nullptr;
    // The texts made here are freed here; a borrowed VARIANT is left alone.
    BOOL* pbOwned = nArgs ? new BOOL[nArgs]() : nullptr;
    // Invoke takes the arguments last first.
    for (UINT i = 0; i < nArgs; i++) {
        // With three arguments, the first goes to pArgs[2] and the last to pArgs[0].
        VARIANTARG* pArg = &pArgs[nArgs - 1 - i];
        ::VariantInit(pArg);
        VARTYPE vt = pbParamInfo[i];
        // VT_BYREF is 0x4000 and does not fit in a byte, so 0x40 marks it in the list: 0x43
        // becomes 0x4003, a pointer to a VT_I4.
        if (vt & 0x40)
            vt = (VARTYPE)((vt & ~0x40) | VT_BYREF);
        pArg->vt = vt;
        switch (vt) {
        // Variable arguments are promoted, so BYTE and short arrive as int and float as double;
        // reading them under their own types would be undefined.
        case VT_UI1: pArg->bVal = (BYTE)va_arg(argList, int); break;
        case VT_I2: pArg->iVal = (short)va_arg(argList, int); break;
        case VT_I4: pArg->lVal = va_arg(argList, LONG); break;
        case VT_R4: pArg->fltVal = (float)va_arg(argList, double); break;
        case VT_R8: pArg->dblVal = va_arg(argList, double); break;
        case VT_DATE: pArg->date = va_arg(argList, double); break;
        // A CY is passed by address, unlike the other numeric types here.
        case VT_CY: pArg->cyVal = *va_arg(argList, CY*); break;
        case VT_BSTR: {
            LPCSTR psz = va_arg(argList, LPCSTR);
            pArg->bstrVal = AfxAllocBSTR(psz);
            // Marked at the same reversed index as the argument, since the cleanup loops walk both
            // arrays together.
            pbOwned[nArgs - 1 - i] = TRUE;
            break;
        }
        // No reference is added for an interface argument; the caller's own must last until Invoke
        // returns.
        case VT_DISPATCH: pArg->pdispVal = va_arg(argList, LPDISPATCH); break;
        case VT_ERROR: pArg->scode = va_arg(argList, SCODE); break;
        case VT_BOOL: pArg->boolVal = va_arg(argList, BOOL) ? VARIANT_TRUE : VARIANT_FALSE; break;
        // Replaces the whole slot, its type included, so the object sees the contained type rather
        // than VT_VARIANT.
        case VT_VARIANT: *pArg = *va_arg(argList, const VARIANT*); break;  // borrowed, not cleared
        case VT_UNKNOWN: pArg->punkVal = va_arg(argList, LPUNKNOWN); break;
        default:
            if (vt & VT_BYREF) {
                // The object gets the caller's own pointer and may write through it, so the
                // variable must match the type byte.
                pArg->byref = va_arg(argList, void*);
                break;
            }
            AfxLog("[InvokeHelper] argument type %u not supported (dispatch id %d)", (UINT)vt, (int)dwDispID);
            // pbOwned starts out all FALSE, so slots not yet reached, whose contents are still
            // uninitialised, are skipped. The arrays must be freed by hand before the throw.
            for (UINT j = 0; j < nArgs; j++)
                if (pbOwned[j])
                    ::SysFreeString(pArgs[j].bstrVal);
            delete[] pArgs;
            delete[] pbOwned;
            AfxThrowOleException(E_INVALIDARG);
        }
    }

    DISPPARAMS params = {pArgs, nullptr, nArgs, 0};
    // A property put must name its new value DISPID_PROPERTYPUT, and named arguments come first in
    // the array. The reversal already puts the value there: for index 2 and value 7, pArgs[0] is 7
    // and pArgs[1] is 2.
    DISPID dispidNamed = DISPID_PROPERTYPUT;
    if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.cNamedArgs = 1;
        params.rgdispidNamedArgs = &dispidNamed;
    }
    VARIANT varResult;
    ::VariantInit(&varResult);
    // Zeroed so that strings the object does not fill in stay null, which SysFreeString accepts.
    EXCEPINFO excepInfo = {};
    UINT nArgErr = (UINT)-1;
    HRESULT hr = lpDispatch->Invoke(dwDispID, IID_NULL, 0, wFlags, &params, vtRet == VT_EMPTY ? nullptr : &varResult,
                                    &excepInfo, &nArgErr);
    // Done before hr is examined, so the throwing paths below have no arguments left to free.
    for (UINT i = 0; i < nArgs; i++) {
        if (pbOwned[i])
            ::SysFreeString(pArgs[i].bstrVal);
    }
    delete[] pArgs;
    delete[] pbOwned;

    if (FAILED(hr)) {
        ::VariantClear(&varResult);
        if (hr == DISP_E_EXCEPTION) {
            // An object may put off filling in the details until they are wanted; this must run
            // before any field is read.
            if (excepInfo.pfnDeferredFillIn)
                excepInfo.pfnDeferredFillIn(&excepInfo);
            COleDispatchException* pException = new COleDispatchException(nullptr, excepInfo.dwHelpContext, excepInfo.wCode);
            // Objects may report a wCode instead of an scode; hr then stands in, so m_scError is
            // not zero.
            pException->m_scError = excepInfo.scode ? excepInfo.scode : hr;
            // The three strings belong to the caller of Invoke: they are copied into the exception
            // first and then freed.
            pException->m_strSource = excepInfo.bstrSource;
            pException->m_strDescription = excepInfo.bstrDescription;
            pException->m_strHelpFile = excepInfo.bstrHelpFile;
            ::SysFreeString(excepInfo.bstrSource);
            ::SysFreeString(excepInfo.bstrDescription);
            ::SysFreeString(excepInfo.bstrHelpFile);
            AfxLog("[InvokeHelper] dispatch id %d raised: %s", (int)dwDispID, (LPCSTR)pException->m_strDescription);
            throw pException;
        }
        AfxLog("[InvokeHelper] dispatch id %d failed (0x%08X)", (int)dwDispID, (unsigned)hr);
        AfxThrowOleException(hr);
    }

    if (vtRet == VT_EMPTY || !pvRet) {
        ::VariantClear(&varResult);
        return;
    }
    // The object may answer in another type: a VT_I2 of 5 becomes a VT_I4 when vtRet asks for one.
    // VT_VARIANT takes the result as it came.
    if (vtRet != VT_VARIANT && varResult.vt != vtRet) {
        hr = ::VariantChangeType(&varResult, &varResult, 0, vtRet);
        if (FAILED(hr)) {
            ::VariantClear(&varResult);
            AfxLog("[InvokeHelper] result of dispatch id %d is not of type %u", (int)dwDispID, (UINT)vtRet);
            AfxThrowOleException(hr);
        }
    }
    // vtRet alone decides how many bytes are written, so pvRet must point to the matching type:
    // one byte for VT_UI1, but a four-byte BOOL for VT_BOOL and a constructed CString for VT_BSTR.
    switch (vtRet) {
    case VT_UI1: *(BYTE*)pvRet = varResult.bVal; break;
    case VT_I2: *(short*)pvRet = varResult.iVal; break;
    case VT_I4: *(LONG*)pvRet = varResult.lVal; break;
    case VT_R4: *(float*)pvRet = varResult.fltVal; break;
    case VT_R8: *(double*)pvRet = varResult.dblVal; break;
    case VT_DATE: *(double*)pvRet = varResult.date; break;
    case VT_CY: *(CY*)pvRet = varResult.cyVal; break;
    case VT_ERROR: *(SCODE*)pvRet = varResult.scode; break;
    case VT_BOOL: *(BOOL*)pvRet = varResult.boolVal != VARIANT_FALSE; break;
    case VT_BSTR: *(CString*)pvRet = varResult.bstrVal; break;
    // Marking the variant empty stops the VariantClear below from releasing the pointer just
    // handed over.
    case VT_DISPATCH: *(LPDISPATCH*)pvRet = varResult.pdispVal; varResult.vt = VT_EMPTY; break;  // the caller owns it
    case VT_UNKNOWN: *(LPUNKNOWN*)pvRet = varResult.punkVal; varResult.vt = VT_EMPTY; break;
    // The target is overwritten without being cleared, so it should hold no string or interface
    // beforehand.
    case VT_VARIANT: *(VARIANT*)pvRet = varResult; varResult.vt = VT_EMPTY; break;  // moved
    default: AfxLog("[InvokeHelper] result type %u not supported", (UINT)vtRet); break;
    }
    ::VariantClear(&varResult);
}

// --- COleDispatchDriver --------------------------------------------------------------------------

COleDispatchDriver::COleDispatchDriver() : m_lpDispatch(nullptr), m_bAutoRelease(TRUE) {}

// Adds no reference: with bAutoRelease the driver takes over the caller's, without it the pointer
// is merely borrowed.
COleDispatchDriver::COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease)
    : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease)
{
}

// The copy adds a reference of its own, so it must release it even when the source only borrows
// the pointer.
COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& dispatchSrc)
    : m_lpDispatch(dispatchSrc.m_lpDispatch), m_bAutoRelease(TRUE)
{
    if (m_lpDispatch)
        m_lpDispatch->AddRef();
}

COleDispatchDriver::~COleDispatchDriver()
{
    ReleaseDispatch();
}

const COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& dispatchSrc)
{
    if (this != &dispatchSrc) {
        // The new reference is taken before the old one is released; if both drivers share one
        // object, the reverse order could destroy it.
        LPDISPATCH lpDispatch = dispatchSrc.m_lpDispatch;
        if (lpDispatch)
            lpDispatch->AddRef();
        ReleaseDispatch();
        m_lpDispatch = lpDispatch;
        m_bAutoRelease = TRUE;
    }
    return *this;
}

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* pError)
{
    // The old object goes first, so a failed creation leaves the driver empty.
    ReleaseDispatch();
    LPUNKNOWN lpUnknown = nullptr;
    // IUnknown is requested first so that OleRun can bring the object into its running state
    // before it is asked for IDispatch.
    HRESULT hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                                    IID_IUnknown, (void**)&lpUnknown);
    if (SUCCEEDED(hr)) {
        ::OleRun(lpUnknown);
        hr = lpUnknown->QueryInterface(IID_IDispatch, (void**)&m_lpDispatch);
        // Drops the creation reference; on success the one from QueryInterface keeps the object
        // alive.
        lpUnknown->Release();
    }
    // Covers both a failed creation and an object without IDispatch.
    if (FAILED(hr)) {
        LPOLESTR pszClsid = nullptr;
        ::StringFromCLSID(clsid, &pszClsid);
        CString strClsid(pszClsid);
        ::CoTaskMemFree(pszClsid);
        AfxLog("[COleDispatchDriver::CreateDispatch] %s: 0x%08X", (LPCSTR)strClsid, (unsigned)hr);
        m_lpDispatch = nullptr;
        if (pError)
            pError->m_sc = hr;
        return FALSE;
    }
    // An earlier AttachDispatch may have left this FALSE, which would leak the new reference.
    m_bAutoRelease = TRUE;
    return TRUE;
}

BOOL COleDispatchDriver::CreateDispatch(LPCSTR lpszProgID, COleException* pError)
{
    CLSID clsid;
    BSTR bstrProgID = AfxAllocBSTR(lpszProgID);
    // A null or unknown program id fails before the overload below is reached, so the driver keeps
    // the object it already had.
    HRESULT hr = bstrProgID ? ::CLSIDFromProgID(bstrProgID, &clsid) : E_INVALIDARG;
    ::SysFreeString(bstrProgID);
    if (FAILED(hr)) {
        AfxLog("[COleDispatchDriver::CreateDispatch] unknown program id %s", lpszProgID ? lpszProgID : "(null)");
        if (pError)
            pError->m_sc = hr;
        return FALSE;
    }
    return CreateDispatch(clsid, pError);
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease)
{
    ReleaseDispatch();
    m_lpDispatch = lpDispatch;
    m_bAutoRelease = bAutoRelease;
}

LPDISPATCH COleDispatchDriver::DetachDispatch()
{
    // No Release here: the reference passes to the caller, and the destructor then finds nothing
    // to release.
    LPDISPATCH lpDispatch = m_lpDispatch;
    m_lpDispatch = nullptr;
    return lpDispatch;
}

void COleDispatchDriver::ReleaseDispatch()
{
    // A borrowed pointer is just forgotten. Setting it to null afterwards makes a repeated call do
    // nothing.
    if (m_lpDispatch && m_bAutoRelease)
        m_lpDispatch->Release();
    m_lpDispatch = nullptr;
}

void COleDispatchDriver::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                                       va_list argList)
{
    AfxInvokeHelperV(m_lpDispatch, dwDispID, wFlags, vtRet, pvRet, pbParamInfo, argList);
}

void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...)
{
    va_list argList;
    va_start(argList, pbParamInfo);
    // AfxInvokeHelperV reports failure by throwing, and va_end has to run on that path as well.
    try {
        AfxInvokeHelperV(m_lpDispatch, dwDispID, wFlags, vtRet, pvRet, pbParamInfo, argList);
    } catch (...) {
        va_end(argList);
        throw;
    }
    va_end(argList);
}

void COleDispatchDriver::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...)
{
    BYTE abParamInfo[2] = {(BYTE)vtProp, 0};
    va_list argList;
    va_start(argList, vtProp);
    // An object property is set by reference, other types by value.
    WORD wFlags = (vtProp == VT_DISPATCH) ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    try {
        AfxInvokeHelperV(m_lpDispatch, dwDispID, wFlags, VT_EMPTY, nullptr, abParamInfo, argList);
    } catch (...) {
        va_end(argList);
        throw;
    }
    va_end(argList);
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const
{
    // The null type list means no arguments, so this reads plain properties, not indexed ones.
    // pvProp must suit vtProp as described for AfxInvokeHelperV.
    const_cast<COleDispatchDriver*>(this)->InvokeHelper(dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, nullptr);
}

// --- Connection points and OLE initialisation -----------------------------------------------------

BOOL AFXAPI AfxConnectionAdvise(LPUNKNOWN pUnkSrc, REFIID iid, LPUNKNOWN pUnkSink, BOOL bRefCount, DWORD* pdwCookie)
{
    if (!pUnkSrc || !pUnkSink || !pdwCookie)
        return FALSE;
    LPCONNECTIONPOINTCONTAINER pContainer = nullptr;
    if (FAILED(pUnkSrc->QueryInterface(IID_IConnectionPointContainer, (void**)&pContainer))) {
        AfxLog("[AfxConnectionAdvise] the object has no connection points");
        return FALSE;
    }
    LPCONNECTIONPOINT pPoint = nullptr;
    BOOL bOk = FALSE;
    if (SUCCEEDED(pContainer->FindConnectionPoint(iid, &pPoint))) {
        if (SUCCEEDED(pPoint->Advise(pUnkSink, pdwCookie))) {
            bOk = TRUE;
            // The source holds the sink; a sink that lives inside its source gives that back.
            if (!bRefCount)
                pUnkSink->Release();
        } else {
            AfxLog("[AfxConnectionAdvise] Advise failed");
        }
        // Only the local reference goes; the connection itself lasts until it is ended with the
        // cookie.
        pPoint->Release();
    } else {
        AfxLog("[AfxConnectionAdvise] no such connection point");
    }
    pContainer->Release();
    return bOk;
}

BOOL AFXAPI AfxConnectionUnadvise(LPUNKNOWN pUnkSrc, REFIID iid, LPUNKNOWN pUnkSink, BOOL bRefCount, DWORD dwCookie)
{
    if (!pUnkSrc || !pUnkSink)
        return FALSE;
    // bRefCount must match the value given to AfxConnectionAdvise. With FALSE, a sink count of 1
    // went to 2 in Advise and back to 1; here it goes to 2 and Unadvise returns it to 1.
    if (!bRefCount)
        pUnkSink->AddRef();  // Unadvise releases the reference Advise took
    BOOL bOk = FALSE;
    LPCONNECTIONPOINTCONTAINER pContainer = nullptr;
    if (SUCCEEDED(pUnkSrc->QueryInterface(IID_IConnectionPointContainer, (void**)&pContainer))) {
        LPCONNECTIONPOINT pPoint = nullptr;
        if (SUCCEEDED(pContainer->FindConnectionPoint(iid, &pPoint))) {
            bOk = SUCCEEDED(pPoint->Unadvise(dwCookie));
            pPoint->Release();
        }
        pContainer->Release();
    }
    // Nothing was disconnected, so the reference added above has to be taken back.
    if (!bOk) {
        AfxLog("[AfxConnectionUnadvise] failed");
        if (!bRefCount)
            pUnkSink->Release();
    }
    return bOk;
}

namespace {

// Per thread because OleInitialize applies to the calling thread only.
thread_local BOOL t_bOleInitialized = FALSE;

}  // namespace

BOOL AFXAPI AfxOleInit()
{
    if (t_bOleInitialized)
        return TRUE;
    HRESULT hr = ::OleInitialize(nullptr);
    // S_FALSE, meaning the thread was already initialised, counts as success. After a failure the
    // flag stays FALSE, so a later call tries again.
    if (FAILED(hr)) {
        AfxLog("[AfxOleInit] OleInitialize failed (0x%08X)", (unsigned)hr);
        return FALSE;
    }
    t_bOleInitialized = TRUE;
    return TRUE;
}

void AFXAPI AfxEnableControlContainer()
{
    // The result is dropped; a failure shows only in the log line AfxOleInit writes.
    AfxOleInit();
}
