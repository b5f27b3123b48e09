// Core definitions of the framework layer: the Windows headers, the diagnostic macros (TRACE,
// ASSERT, VERIFY), the framework's own log line, POSITION and the module handles.
#pragma once

#include <windows.h>
#include <stdarg.h>
#include <stddef.h>
#include <new>

// The program is ANSI: TCHAR is char, _T("") is a narrow literal, _tcs* are the str* functions.
#include <tchar.h>
#include <string.h>

#define AFXAPI
#define AFX_CDECL
#define AFX_INLINE inline
#define AFX_DATA
#define AFX_STATIC static
#define AFX_NOVTABLE

// Opaque iteration handle of the lists and maps.
struct __POSITION {};
typedef __POSITION* POSITION;
#define BEFORE_START_POSITION ((POSITION)-1L)

// One diagnostic line of the framework ("[Function] what failed"). It goes to the hook the
// program installs (its process log); without a hook, to the debugger output.
typedef void (*AFX_LOG_HOOK)(LPCSTR pszLine);
void AFXAPI AfxSetLogHook(AFX_LOG_HOOK pfnHook);
void AFX_CDECL AfxLog(LPCSTR pszFormat, ...) __attribute__((format(printf, 1, 2)));
void AFXAPI AfxLogV(LPCSTR pszFormat, va_list args);

void AFX_CDECL AfxTrace(LPCSTR pszFormat, ...) __attribute__((format(printf, 1, 2)));
void AFXAPI AfxAssertFailedLine(LPCSTR pszFile, int nLine);

#ifdef _DEBUG
#define TRACE ::AfxTrace
#define TRACE0(sz) ::AfxTrace("%s", sz)
#define TRACE1(sz, p1) ::AfxTrace(sz, p1)
#define TRACE2(sz, p1, p2) ::AfxTrace(sz, p1, p2)
#define TRACE3(sz, p1, p2, p3) ::AfxTrace(sz, p1, p2, p3)
#define ASSERT(f) ((f) ? (void)0 : ::AfxAssertFailedLine(__FILE__, __LINE__))
#define VERIFY(f) ASSERT(f)
#define ASSERT_VALID(p) ASSERT((p) != NULL)
#define DEBUG_ONLY(f) (f)
#else
#define TRACE(...) ((void)0)
#define TRACE0(sz) ((void)0)
#define TRACE1(sz, p1) ((void)0)
#define TRACE2(sz, p1, p2) ((void)0)
#define TRACE3(sz, p1, p2, p3) ((void)0)
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(p) ((void)0)
#define DEBUG_ONLY(f) ((void)0)
#endif
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))
#define UNUSED(x) (void)(x)
#define UNUSED_ALWAYS(x) (void)(x)
#define DEBUG_NEW new

// Hides a pointer's origin from the optimiser, so that a member function may test its own
// "this" for null (CWnd::GetSafeHwnd and friends are called through null pointers).
inline const void* AfxLaunder(const void* p)
{
    asm("" : "+r"(p));
    return p;
}

// Module handles. The instance handle is the program's module unless the entry point sets
// another; the resource handle (where LoadString and the templates look) defaults to it.
HINSTANCE AFXAPI AfxGetInstanceHandle();
void AFXAPI AfxSetInstanceHandle(HINSTANCE hInstance);
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE hResource);
HINSTANCE AFXAPI AfxFindResourceHandle(LPCSTR pszName, LPCSTR pszType);

// Bounds check shared by the collections: logs and returns FALSE when nIndex is outside [0, nSize).
BOOL AFXAPI AfxCheckIndex(LPCSTR pszFunction, INT_PTR nIndex, INT_PTR nSize);
