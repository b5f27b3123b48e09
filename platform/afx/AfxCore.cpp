/*
 * Holds the process-wide log hook and module handles of the framework layer, with the diagnostics
 * built on them. A log line is cut to 1023 characters and goes to the hook, or to the debugger
 * output when none is set. Failed assertions and index checks are logged on the same path and
 * execution continues; trace output bypasses the hook.
 */
#include "AfxCore.h"

#include <stdio.h>

namespace {

AFX_LOG_HOOK g_pfnLogHook = nullptr;
HINSTANCE g_hInstance = nullptr;
HINSTANCE g_hResource = nullptr;

}  // namespace

void AFXAPI AfxSetLogHook(AFX_LOG_HOOK pfnHook)
{
    g_pfnLogHook = pfnHook;
}

void AFXAPI AfxLogV(LPCSTR pszFormat, va_list args)
{
    char szLine[1024];
    vsnprintf(szLine, sizeof(szLine), pszFormat ? pszFormat : "", args);
    if (g_pfnLogHook) {
        g_pfnLogHook(szLine);
    } else {
        OutputDebugStringA(szLine);
        OutputDebugStringA("\n");
    }
}

void AFX_CDECL AfxLog(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AfxLogV(pszFormat, args);
    va_end(args);
}

void AFX_CDECL AfxTrace(LPCSTR pszFormat, ...)
{
    char szLine[1024];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(szLine, sizeof(szLine), pszFormat ? pszFormat : "", args);
    va_end(args);
    OutputDebugStringA(szLine);
}

void AFXAPI AfxAssertFailedLine(LPCSTR pszFile, int nLine)
{
    AfxLog("[ASSERT] failed at %s(%d)", pszFile, nLine);
}

HINSTANCE AFXAPI AfxGetInstanceHandle()
{
    // Caches the module of the running executable on first use, so setting a null instance handle
    // makes the next call look it up again.
    if (!g_hInstance)
        g_hInstance = GetModuleHandleA(nullptr);
    return g_hInstance;
}

void AFXAPI AfxSetInstanceHandle(HINSTANCE hInstance)
{
    g_hInstance = hInstance;
}

HINSTANCE AFXAPI AfxGetResourceHandle()
{
    return g_hResource ? g_hResource : AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE hResource)
{
    g_hResource = hResource;
}

HINSTANCE AFXAPI AfxFindResourceHandle(LPCSTR pszName, LPCSTR pszType)
{
    // The resource module first, then the program's own module.
    HINSTANCE hResource = AfxGetResourceHandle();
    if (FindResourceA(hResource, pszName, pszType))
        return hResource;
    // The program's module is returned untested, so the caller must still handle a resource that
    // is not there.
    return AfxGetInstanceHandle();
}

BOOL AFXAPI AfxCheckIndex(LPCSTR pszFunction, INT_PTR nIndex, INT_PTR nSize)
{
    if (nIndex >= 0 && nIndex < nSize)
        return TRUE;
    AfxLog("[%s] index %ld out of range (size %ld)", pszFunction, (long)nIndex, (long)nSize);
    ASSERT(FALSE);
    return FALSE;
}
