/*
 * Ties C++ window objects to Win32 windows and turns the messages of those windows into calls of
 * the objects' handlers. CreateEx leaves the object in a thread-local variable until the new
 * window's first message or the CBT hook joins the two. After that AfxWndProc finds the object by
 * handle, CallWindowProcGuarded records the message and stops exceptions, and WindowProc tries the
 * message map before default processing. Messages about a control can be passed back to the
 * control's own object. WM_NCDESTROY undoes the tie, and PostNcDestroy comes last because an
 * override may delete the object. The pending object, current message and tooltip state are kept
 * per thread.
 */
#include "AfxWnd.h"

#include "AfxDC.h"
#include "AfxException.h"
#include "AfxHandleMap.h"
#include "AfxMenu.h"
#include "AfxThread.h"

#include <exception>
#include <stdio.h>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// Permanent entries are the objects joined to a window by Attach. FromHandle supplies NewTempWnd
// to make a wrapper for a handle that has none.
typedef CHandleMap<CWnd, HWND> CWndMap;

// The window CreateEx is creating on this thread, until it is tied to its HWND: a window of a
// class with the framework's procedure by that procedure's first message, any other by the CBT
// hook, which is installed only while such a creation is pending (an installed hook costs every
// activation, focus change and move of the thread's windows a call through the server).
thread_local CWnd* t_pWndInit = nullptr;
// Null while no hook is installed. A creation nested inside another finds it set and uses the same
// hook instead of installing a second one.
thread_local HHOOK t_hHookCbt = nullptr;
// The message being handled on this thread (for Default and ReflectLastMsg).
thread_local MSG t_msgCur = {};

// Makes the wrapper for a window that has no object of its own. It sets m_hWnd directly rather
// than through Attach, so the wrapper is not the permanent object and its destructor leaves the
// window alone.
CWnd* NewTempWnd(HWND hWnd)
{
    CWnd* pWnd = new CWnd;
    pWnd->m_hWnd = hWnd;
    return pWnd;
}

// The control a reflectable message concerns, or null.
HWND ChildOfMessage(HWND hWndParent, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DRAWITEM: {
        auto* p = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        // For a menu item hwndItem holds a menu handle, not a window, so no child is named here;
        // ReflectToChild deals with menus after this returns null.
        return p && p->CtlType != ODT_MENU ? p->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
        auto* p = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        // MEASUREITEMSTRUCT carries only the control's id and no window handle, so the control has
        // to be looked up among the parent's children.
        return p && p->CtlType != ODT_MENU ? ::GetDlgItem(hWndParent, (int)p->CtlID) : nullptr;
    }
    case WM_COMPAREITEM: {
        auto* p = reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam);
        return p ? p->hwndItem : nullptr;
    }
    case WM_DELETEITEM: {
        auto* p = reinterpret_cast<LPDELETEITEMSTRUCT>(lParam);
        return p ? p->hwndItem : nullptr;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
        // These messages carry the control's handle in lParam. It is null when the scrolling comes
        // from the window's own scroll bars, and then there is nobody to reflect to.
        return (HWND)lParam;
    case WM_PARENTNOTIFY:
        // Only the creation and destruction notices have a child handle in lParam. For the mouse
        // button notices lParam holds coordinates, which must not be taken for a handle.
        return (LOWORD(wParam) == WM_CREATE || LOWORD(wParam) == WM_DESTROY) ? (HWND)lParam : nullptr;
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
            return (HWND)lParam;
        return nullptr;
    }
}

// Must list the same messages as ChildOfMessage: OnWndMsg reflects nothing that this refuses.
// WM_COMMAND and WM_NOTIFY are absent because OnCommand and OnNotify do their own reflection.
BOOL IsReflectable(UINT message)
{
    switch (message) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
    case WM_PARENTNOTIFY:
        return TRUE;
    default:
        return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    }
}

}  // namespace

// Ties the pending window's object to hWnd, before the window's first message is handled.
CWnd* AfxTieWindowInit(HWND hWnd)
{
    // Needs a pending object, which both callers test for first. On failure the object is no
    // longer pending either, so later windows are not offered to it.
    CWnd* pWnd = t_pWndInit;
    t_pWndInit = nullptr;  // windows created from within this one's creation are not it
    if (!pWnd->Attach(hWnd))
        return nullptr;
    // Called from inside the system's window creation: nothing may escape.
    try {
        // Runs with m_hWnd already set but with the window's old procedure still in place, the
        // same order as in SubclassWindow.
        pWnd->PreSubclassWindow();
    } catch (CException* e) {
        AfxLog("[exception]PreSubclassWindow: %s", e->GetRuntimeClass()->m_lpszClassName);
        e->Delete();
    } catch (...) {
        AfxLog("[exception]PreSubclassWindow");
    }
    // A window of a framework class already has AfxWndProc, so m_pfnSuper stays null and default
    // processing goes to DefWindowProcA. A window of another class, such as BUTTON, gets its class
    // procedure saved there. Saving AfxWndProc itself would make DefWindowProc call back into the
    // object without end.
    WNDPROC pfnOld = (WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC);
    if (pfnOld != &CWnd::AfxWndProc) {
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)&CWnd::AfxWndProc);
        pWnd->m_pfnSuper = pfnOld;
    }
    return pWnd;
}

LRESULT CALLBACK AfxCbtFilterHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    // For HCBT_CREATEWND wParam is the handle of the new window, and the hook runs before that
    // window gets its first message. Once the object is tied t_pWndInit is null, so windows
    // created from inside this creation pass through untouched.
    if (nCode == HCBT_CREATEWND && t_pWndInit)
        AfxTieWindowInit((HWND)wParam);
    return ::CallNextHookEx(t_hHookCbt, nCode, wParam, lParam);
}

CWnd::CWnd() : m_hWnd(nullptr), m_pfnSuper(nullptr) {}

CWnd::~CWnd()
{
    // Done while m_hWnd is still set and the window still exists.
    DestroyControlSite();
    // A temporary wrapper fails this test, because the map does not hold it as the permanent
    // object, so deleting a wrapper does not destroy the window it refers to.
    if (m_hWnd && CWndMap::Instance().LookupPermanent(m_hWnd) == this) {
        // The object goes first: its window goes with it (handled by this class's own code now).
        AfxLog("[CWnd::~CWnd] window 0x%p destroyed with its object", (void*)m_hWnd);
        ::DestroyWindow(m_hWnd);
        // Normally OnNcDestroy has detached the object during DestroyWindow. If it has not, the
        // map entry must still go, or later messages would be sent to a deleted object.
        if (m_hWnd)
            Detach();
    }
}

CWnd* PASCAL CWnd::FromHandle(HWND hWnd)
{
    return CWndMap::Instance().FromHandle(hWnd, &NewTempWnd);
}

// Unlike FromHandle this makes no wrapper: null means that no object is attached, which is how the
// routing code decides whether a window has handlers of its own.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd)
{
    return CWndMap::Instance().LookupPermanent(hWnd);
}

// Keeps the rule that an object has at most one window and a window at most one permanent object.
// It does not touch the window procedure, so messages reach the object only after SubclassWindow
// or AfxTieWindowInit has installed AfxWndProc.
BOOL CWnd::Attach(HWND hWndNew)
{
    if (!hWndNew || m_hWnd) {
        AfxLog("[CWnd::Attach] %s", hWndNew ? "object already has a window" : "null window");
        return FALSE;
    }
    // Replacing the entry would silently take the messages away from the first object, so the
    // second one is refused and the first keeps its window.
    if (CWnd* pOther = FromHandlePermanent(hWndNew)) {
        AfxLog("[CWnd::Attach] window 0x%p already belongs to another object (%s)", (void*)hWndNew,
               pOther->GetRuntimeClass()->m_lpszClassName);
        return FALSE;
    }
    m_hWnd = hWndNew;
    CWndMap::Instance().SetPermanent(hWndNew, this);
    return TRUE;
}

// Breaks the tie without destroying the window and returns its handle, or null if there was none.
// The window procedure and m_pfnSuper stay as they are; UnsubclassWindow is the call that puts the
// old procedure back.
HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd)
        CWndMap::Instance().RemoveHandle(hWnd, this);
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!::IsWindow(hWnd)) {
        AfxLog("[CWnd::SubclassWindow] not a window");
        return FALSE;
    }
    if (!Attach(hWnd))
        return FALSE;
    // Comes after Attach so that an override can use m_hWnd, and before the procedure is replaced,
    // so messages sent from inside it still go to the old procedure. An exception here goes on to
    // the caller, unlike in AfxTieWindowInit.
    PreSubclassWindow();
    WNDPROC pfnOld = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)&AfxWndProc);
    // If AfxWndProc was already installed there is no older procedure to save, and keeping this
    // one as m_pfnSuper would make default processing recurse.
    if (pfnOld != &AfxWndProc)
        m_pfnSuper = pfnOld;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    // The control must already exist, so for a dialog this can be called only after its controls
    // have been created.
    HWND hWndControl = ::GetDlgItem(pParent->GetSafeHwnd(), (int)nID);
    if (!hWndControl) {
        AfxLog("[CWnd::SubclassDlgItem] no item %u", nID);
        return FALSE;
    }
    return SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow()
{
    if (!m_hWnd)
        return nullptr;
    // With no saved procedure the window keeps AfxWndProc. After Detach that finds no object for
    // the handle and passes the messages to DefWindowProcA.
    if (m_pfnSuper)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    // Cleared so that the object can be tied to another window without using the procedure of this
    // one.
    m_pfnSuper = nullptr;
    return Detach();
}

// --- Creation ------------------------------------------------------------------------------

void CWnd::HookWindowCreate(BOOL bByHook)
{
    // The hook is asked for only when the window's class does not start with AfxWndProc, since
    // then no first message would arrive there to tie the object.
    if (bByHook && !t_hHookCbt) {
        // Limited to the calling thread, so creations on other threads are not seen. The module is
        // null because the hook procedure is in this process.
        t_hHookCbt = ::SetWindowsHookExA(WH_CBT, AfxCbtFilterHook, nullptr, ::GetCurrentThreadId());
        if (!t_hHookCbt)
            AfxLog("[CWnd::HookWindowCreate] SetWindowsHookEx failed (%lu)", (unsigned long)GetLastError());
    }
    t_pWndInit = this;
}

// Ends the pending state after CreateWindowExA has returned. TRUE means that the object was taken
// up by a window, which also means that it may have been deleted since; FALSE means that no window
// ever reached it.
BOOL CWnd::UnhookWindowCreate()
{
    // The pending window was tied when its creation began: windows created from inside that
    // creation have come and gone, so the hook is needed no more.
    if (t_hHookCbt) {
        ::UnhookWindowsHookEx(t_hHookCbt);
        t_hHookCbt = nullptr;
    }
    if (t_pWndInit) {
        // Without this the next window created on the thread could be tied to an object whose own
        // creation is over.
        t_pWndInit = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL AFXAPI AfxIsCreateHookInstalled()
{
    return t_hHookCbt != nullptr;
}

// Decides between the two ways of tying. A class that is not found also gives FALSE; the hook is
// then installed, and CreateWindowExA itself reports the failure.
BOOL CWnd::IsFrameworkClass(HINSTANCE hInstance, LPCSTR lpszClassName)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    return ::GetClassInfoExA(hInstance, lpszClassName, &wc) && wc.lpfnWndProc == &AfxWndProc;
}

// Gathers the arguments, lets PreCreateWindow change them, marks the object as pending and creates
// the window. On FALSE from a failed creation PostNcDestroy has run, so the caller must not assume
// that an object that deletes itself there still exists.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd) {
        AfxLog("[CWnd::CreateEx] the object already has a window");
        return FALSE;
    }
    // PreCreateWindow may change any of these fields, so everything after it uses cs and not the
    // parameters.
    CREATESTRUCTA cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = (LONG)dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // No window means no WM_NCDESTROY, so the final call is made here for objects that delete
        // themselves in PostNcDestroy.
        PostNcDestroy();
        return FALSE;
    }
    // The test looks at cs.lpszClass after PreCreateWindow, which may have filled in or replaced
    // the class. A system class such as EDIT needs the hook, while a class registered with
    // AfxWndProc does not.
    HookWindowCreate(!IsFrameworkClass(cs.hInstance, cs.lpszClass));
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style, cs.x, cs.y, cs.cx,
                                  cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // Read at once, because removing the hook calls the system again and could replace the error
    // code.
    DWORD dwError = GetLastError();
    BOOL bTied = UnhookWindowCreate();
    if (!hWnd) {
        // Only locals from here: a window that was tied and then refused (WM_NCCREATE/WM_CREATE)
        // has gone through WM_NCDESTROY, which may have deleted the object.
        AfxLog("[CWnd::CreateEx] CreateWindowEx of class %s failed (%lu)",
               IS_INTRESOURCE(cs.lpszClass) ? "(atom)" : (cs.lpszClass ? cs.lpszClass : "(null)"), (unsigned long)dwError);
        if (!bTied)
            PostNcDestroy();  // failed before it had a window: clean up as WM_NCDESTROY would
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // CreateWindowExA takes a size and not corners: a rect of 10, 20, 110, 70 becomes position 10,
    // 20 with width 100 and height 50. For a child window the menu argument carries the control
    // id.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, lpParam);
}

// Adds WS_CHILD to the style, which the CreateEx overloads leave to the caller. The context
// travels as the creation parameter and shows up as lpCreateParams in WM_NCCREATE and WM_CREATE.
BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, (LPVOID)pContext);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // A caller that names no class gets the AFX_WND class. It is registered at the first need;
    // later calls find it registered and go on. As its procedure is AfxWndProc, such a window
    // needs no hook.
    if (!cs.lpszClass) {
        WNDCLASSA wc = {};
        // Without CS_DBLCLKS the system sends a second button-down message instead of a
        // double-click message.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &AfxWndProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
        wc.lpszClassName = AFX_WND;
        if (!AfxRegisterClass(&wc))
            return FALSE;
        cs.lpszClass = AFX_WND;
    }
    return TRUE;
}

// Called with the handle attached but before AfxWndProc replaces a foreign procedure, both for a
// window being created and for one being subclassed.
void CWnd::PreSubclassWindow() {}

// The last call made on an object whose window is gone, or whose creation failed before it had
// one. An override may delete the object here, so callers touch no member afterwards.
void CWnd::PostNcDestroy() {}

BOOL CWnd::DestroyWindow()
{
    if (m_pCtrlSite) {
        // The control closes its own window when it is closed; one it leaves behind goes now.
        HWND hWndCtrl = m_hWnd;
        // The handle was copied first because closing the control may clear m_hWnd or destroy the
        // window; IsWindow then tells whether anything is left to destroy.
        DestroyControlSite();
        if (hWndCtrl && ::IsWindow(hWndCtrl))
            return ::DestroyWindow(hWndCtrl);
        return TRUE;
    }
    if (!m_hWnd)
        return FALSE;
    HWND hWnd = m_hWnd;
    // Found out before the call, as a permanent object may no longer exist when DestroyWindow
    // returns. A temporary wrapper gets no WM_NCDESTROY of its own, so its handle is cleared here.
    BOOL bPermanent = FromHandlePermanent(hWnd) == this;
    BOOL bResult = ::DestroyWindow(hWnd);
    // A permanent object was detached by WM_NCDESTROY (and may be deleted by now).
    if (!bPermanent)
        m_hWnd = nullptr;
    return bResult;
}

// --- Message routing ------------------------------------------------------------------------

LRESULT CALLBACK CWnd::AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null before the window is tied and after it is detached. A window with a sizing frame gets
    // WM_GETMINMAXINFO even before WM_NCCREATE, which is why either of them can be the first
    // message that ties the object.
    CWnd* pWnd = FromHandlePermanent(hWnd);
    // A window of the framework's own class that CreateEx is making: its first message.
    if (!pWnd && t_pWndInit && (message == WM_GETMINMAXINFO || message == WM_NCCREATE))
        pWnd = AfxTieWindowInit(hWnd);
    if (!pWnd)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    return CallWindowProcGuarded(pWnd, hWnd, message, wParam, lParam);
}

LRESULT CWnd::CallWindowProcGuarded(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handlers can cause further messages, so the record is kept like a stack. If a WM_SIZE
    // handler forces a WM_PAINT, the record is WM_PAINT inside and WM_SIZE again afterwards, and a
    // later Default in the first handler still passes on the right message.
    MSG msgSaved = t_msgCur;
    t_msgCur.hwnd = hWnd;
    t_msgCur.message = message;
    t_msgCur.wParam = wParam;
    t_msgCur.lParam = lParam;
    LRESULT lResult = 0;
    const char* pszWhat = nullptr;
    // Declared outside the try block because pszWhat points into it after the exception object has
    // been deleted.
    char szWhat[256];
    // The caller is the system's message dispatch, and a C++ exception must not unwind through it.
    try {
        lResult = pWnd->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        // An exception that has no text is logged by its class name. Either way the text is copied
        // before Delete.
        if (!e->GetErrorMessage(szWhat, sizeof(szWhat)))
            lstrcpynA(szWhat, e->GetRuntimeClass()->m_lpszClassName, sizeof(szWhat));
        e->Delete();
        pszWhat = szWhat;
    } catch (const std::exception& e) {
        lstrcpynA(szWhat, e.what(), sizeof(szWhat));
        pszWhat = szWhat;
    } catch (...) {
        pszWhat = "unknown exception";
    }
    if (pszWhat) {
        char szName[32];
        AfxLog("[exception]%s: %s", AfxGetMessageName(message, szName, sizeof(szName)), pszWhat);
        // The message gets what the window's default processing gives it.
        CWnd* pStill = FromHandlePermanent(hWnd);
        // The handler may have destroyed the window or deleted the object before it threw. The
        // fresh lookup is only compared with pWnd, and the object is used only if it is still tied
        // to this handle. A second exception, now from default processing, gives the result 0.
        try {
            lResult = pStill == pWnd ? pWnd->DefWindowProc(message, wParam, lParam)
                                     : ::DefWindowProcA(hWnd, message, wParam, lParam);
        } catch (...) {
            lResult = 0;
        }
    }
    // A window whose WM_NCDESTROY handler did not reach the framework's clean-up gets it here.
    if (message == WM_NCDESTROY && FromHandlePermanent(hWnd) == pWnd) {
        // Reached when a WM_NCDESTROY handler threw or did not call the base OnNcDestroy. After a
        // normal OnNcDestroy the lookup gives null, so PostNcDestroy is not called twice.
        pWnd->Detach();
        pWnd->PostNcDestroy();
    }
    // Done on every path, since both try blocks catch everything, so the outer message is current
    // again when this one ends.
    t_msgCur = msgSaved;
    return lResult;
}

const MSG* PASCAL CWnd::GetCurrentMessage()
{
    // Points to the thread's live record and not to a copy: the contents change while a nested
    // message is handled, and a caller that needs them for longer must copy them.
    return &t_msgCur;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // FALSE from the map means that nobody handled the message, so the default processing supplies
    // the result in place of whatever lResult held.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A saved procedure must be called through CallWindowProcA and not directly, since the system
    // may have returned a special handle that converts between ANSI and Unicode.
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Uses the parameters as the message brought them, so a handler that changes its own arguments
    // does not affect what is passed on. Changes made inside a structure that lParam points to do
    // get through.
    return DefWindowProc(t_msgCur.message, t_msgCur.wParam, t_msgCur.lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    // Looks for a handler in a fixed order: commands and notifications are routed by control id,
    // registered messages by the number in a variable, and other messages by the map and then by
    // reflection. FALSE means unhandled, and the caller then runs the default processing.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        if (!pNMHDR || !OnNotify(wParam, lParam, &lResult))
            return FALSE;
        *pResult = lResult;
        return TRUE;
    }

    const AFX_MSGMAP* pMap = GetMessageMap();
    const AFX_MSGMAP_ENTRY* pEntry = nullptr;
    // This is the range RegisterWindowMessage hands out. The numbers are known only at run time,
    // so a table built at compile time cannot hold them and the ordinary lookup cannot find them.
    if (message >= 0xC000 && message <= 0xFFFF) {
        // Registered messages: the entry holds the address of the variable with the number.
        for (const AFX_MSGMAP* pM = pMap; pM && !pEntry; pM = pM->pfnGetBaseMap ? pM->pfnGetBaseMap() : nullptr) {
            for (const AFX_MSGMAP_ENTRY* p = pM->lpEntries; p->nSig != AfxSig_end; p++) {
                // For these entries nSig is not a signature but an address. The test for 0xC000
                // must come first, or an ordinary signature number would be read as a pointer.
                if (p->nMessage == 0xC000 && *(const UINT*)p->nSig == message) {
                    pEntry = p;
                    break;
                }
            }
        }
        if (!pEntry) {
            // The drag-list notification concerns the list box that sends it.
            static const UINT s_nDragListMsg = ::RegisterWindowMessageA(DRAGLISTMSGSTRINGA);
            // lParam is tested because the sending list box is read from the structure it points
            // to.
            if (message == s_nDragListMsg && lParam)
                return SendChildNotify(reinterpret_cast<DRAGLISTINFO*>(lParam)->hWnd, message, wParam, lParam, pResult);
            return FALSE;
        }
        *pResult = (this->*reinterpret_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(pEntry->pfn))(wParam, lParam);
        return TRUE;
    }

    // The colour messages share one WM_CTLCOLOR entry, so they are looked up under that number.
    // DispatchEntry still gets the real message and derives the control type from it:
    // WM_CTLCOLORSTATIC, 0x0138, less WM_CTLCOLORMSGBOX, 0x0132, gives 6.
    UINT nLookup = (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ? WM_CTLCOLOR : message;
    pEntry = FindMessageEntry(pMap, nLookup, 0, 0);
    if (pEntry)
        return DispatchEntry(pEntry, message, wParam, lParam, pResult);

    // No handler of its own: a message about a control goes to the control first.
    if (IsReflectable(message))
        return ReflectToChild(message, wParam, lParam, pResult);
    return FALSE;
}

// Offers the message to the control's object first and then, for owner-drawn items, to a menu
// object. FALSE means that neither took it. OnDrawItem and OnMeasureItem also use this, so a
// parent handler that calls the base class still lets the control draw itself.
BOOL CWnd::ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    HWND hWndChild = ChildOfMessage(m_hWnd, message, wParam, lParam);
    if (hWndChild && SendChildNotify(hWndChild, message, wParam, lParam, pResult))
        return TRUE;
    // Owner-drawn menus: the menu object draws and measures its items.
    if (message == WM_DRAWITEM) {
        auto* pDIS = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        if (pDIS && pDIS->CtlType == ODT_MENU) {
            if (CMenu* pMenu = CMenu::FromHandlePermanent((HMENU)pDIS->hwndItem)) {
                pMenu->DrawItem(pDIS);
                *pResult = TRUE;
                return TRUE;
            }
        }
    } else if (message == WM_MEASUREITEM) {
        auto* pMIS = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        if (pMIS && pMIS->CtlType == ODT_MENU) {
            UINT nItemID = pMIS->itemID;
            // WM_MEASUREITEM does not say which menu the item is in, so the permanent menus are
            // searched for one that has the id; GetMenuState answers -1 where the item is absent.
            // If several menus use the id, the first one found measures it.
            CMenu* pMenu = CHandleMap<CMenu, HMENU>::Instance().FindPermanent(
                [nItemID](HMENU hMenu, CMenu*) { return ::GetMenuState(hMenu, nItemID, MF_BYCOMMAND) != (UINT)-1; });
            if (pMenu) {
                pMenu->MeasureItem(pMIS);
                *pResult = TRUE;
                return TRUE;
            }
        }
    }
    return FALSE;
}

// The entry's signature tells what the handler's real type is, and the parameters are unpacked to
// suit it. The signature must match the handler exactly, because the compiler cannot check the
// call through the cast pointer. For void handlers the result stays 0 unless the case sets it.
BOOL CWnd::DispatchEntry(const AFX_MSGMAP_ENTRY* pEntry, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    AFX_PMSG pfn = pEntry->pfn;
    LRESULT lResult = 0;
// Casts the stored pointer back to the handler's own type and calls it on this object.
#define AFX_CALL(type, ...) (this->*reinterpret_cast<type>(pfn))(__VA_ARGS__)
    switch (pEntry->nSig) {
    case AfxSig_lwl: lResult = AFX_CALL(LRESULT (CWnd::*)(WPARAM, LPARAM), wParam, lParam); break;
    case AfxSig_vv: AFX_CALL(void (CWnd::*)()); break;
    case AfxSig_is: lResult = AFX_CALL(int (CWnd::*)(LPCREATESTRUCTA), (LPCREATESTRUCTA)lParam); break;
    case AfxSig_bs: lResult = AFX_CALL(BOOL (CWnd::*)(LPCREATESTRUCTA), (LPCREATESTRUCTA)lParam); break;
    case AfxSig_bD: lResult = AFX_CALL(BOOL (CWnd::*)(CDC*), CDC::FromHandle((HDC)wParam)); break;
    // The halves are signed: a low word of 0xFFF6 has to arrive as -10 and not as 65526, as
    // happens with positions left of or above the origin.
    case AfxSig_vwii: AFX_CALL(void (CWnd::*)(UINT, int, int), (UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam)); break;
    case AfxSig_vii: AFX_CALL(void (CWnd::*)(int, int), (short)LOWORD(lParam), (short)HIWORD(lParam)); break;
    case AfxSig_vwp: AFX_CALL(void (CWnd::*)(UINT, CPoint), (UINT)wParam, CPoint(lParam)); break;
    case AfxSig_bwsp:
        // The wheel distance is signed too: a high word of 0xFF88 is -120, one notch towards the
        // user.
        lResult = AFX_CALL(BOOL (CWnd::*)(UINT, short, CPoint), (UINT)LOWORD(wParam), (short)HIWORD(wParam), CPoint(lParam));
        break;
    case AfxSig_vw_p: AFX_CALL(void (CWnd::*)(UINT_PTR), (UINT_PTR)wParam); break;
    case AfxSig_vwww: AFX_CALL(void (CWnd::*)(UINT, UINT, UINT), (UINT)wParam, (UINT)LOWORD(lParam), (UINT)HIWORD(lParam)); break;
    case AfxSig_vwWb: AFX_CALL(void (CWnd::*)(UINT, CWnd*, BOOL), (UINT)LOWORD(wParam), FromHandle((HWND)lParam), (BOOL)HIWORD(wParam)); break;
    case AfxSig_vbw: AFX_CALL(void (CWnd::*)(BOOL, DWORD), (BOOL)wParam, (DWORD)lParam); break;
    // WM_CAPTURECHANGED names the other window in lParam, while the focus messages name it in
    // wParam.
    case AfxSig_vW: AFX_CALL(void (CWnd::*)(CWnd*), FromHandle(message == WM_CAPTURECHANGED ? (HWND)lParam : (HWND)wParam)); break;
    case AfxSig_iwWw:
        lResult = AFX_CALL(int (CWnd::*)(CWnd*, UINT, UINT), FromHandle((HWND)wParam), (UINT)LOWORD(lParam), (UINT)HIWORD(lParam));
        break;
    case AfxSig_bWww:
        lResult = AFX_CALL(BOOL (CWnd::*)(CWnd*, UINT, UINT), FromHandle((HWND)wParam), (UINT)LOWORD(lParam), (UINT)HIWORD(lParam));
        break;
    case AfxSig_hDWw:
        lResult = (LRESULT)AFX_CALL(HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), CDC::FromHandle((HDC)wParam),
                                    FromHandle((HWND)lParam), message - WM_CTLCOLORMSGBOX);
        break;
    case AfxSig_vwSCROLL:
        // The position is extended with its sign, so 0xFFFF becomes 0xFFFFFFFF. The message has
        // only 16 bits for it; a range beyond that has to be read with GetScrollInfo.
        AFX_CALL(void (CWnd::*)(UINT, UINT, CScrollBar*), (UINT)LOWORD(wParam), (UINT)(short)HIWORD(wParam),
                 (CScrollBar*)FromHandle((HWND)lParam));
        break;
    // The handler returns nothing, but the system expects TRUE for a handled owner-draw message,
    // so it is set here and in the next case.
    case AfxSig_vOWNER: AFX_CALL(void (CWnd::*)(int, LPDRAWITEMSTRUCT), (int)wParam, (LPDRAWITEMSTRUCT)lParam); lResult = TRUE; break;
    case AfxSig_vMEASURE: AFX_CALL(void (CWnd::*)(int, LPMEASUREITEMSTRUCT), (int)wParam, (LPMEASUREITEMSTRUCT)lParam); lResult = TRUE; break;
    case AfxSig_vbh: AFX_CALL(void (CWnd::*)(BOOL, UINT), (BOOL)wParam, (UINT)lParam); break;
    case AfxSig_vPOS: AFX_CALL(void (CWnd::*)(WINDOWPOS*), (WINDOWPOS*)lParam); break;
    case AfxSig_vMMI: AFX_CALL(void (CWnd::*)(MINMAXINFO*), (MINMAXINFO*)lParam); break;
    case AfxSig_vCALC: AFX_CALL(void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*), (BOOL)wParam, (NCCALCSIZE_PARAMS*)lParam); break;
    case AfxSig_lp: lResult = AFX_CALL(LRESULT (CWnd::*)(CPoint), CPoint(lParam)); break;
    case AfxSig_bb: lResult = AFX_CALL(BOOL (CWnd::*)(BOOL), (BOOL)wParam); break;
    case AfxSig_vwL: AFX_CALL(void (CWnd::*)(UINT, LPARAM), (UINT)wParam, lParam); break;
    case AfxSig_vwwh: AFX_CALL(void (CWnd::*)(UINT, UINT, HMENU), (UINT)LOWORD(wParam), (UINT)HIWORD(wParam), (HMENU)lParam); break;
    case AfxSig_vmbb:
        AFX_CALL(void (CWnd::*)(CMenu*, UINT, BOOL), CMenu::FromHandle((HMENU)wParam), (UINT)LOWORD(lParam), (BOOL)HIWORD(lParam));
        break;
    case AfxSig_vWp: AFX_CALL(void (CWnd::*)(CWnd*, CPoint), FromHandle((HWND)wParam), CPoint(lParam)); break;
    case AfxSig_uv: lResult = AFX_CALL(UINT (CWnd::*)()); break;
    case AfxSig_hv: lResult = (LRESULT)AFX_CALL(HCURSOR (CWnd::*)()); break;
    case AfxSig_vws: AFX_CALL(void (CWnd::*)(UINT, LPCSTR), (UINT)wParam, (LPCSTR)lParam); break;
    case AfxSig_vb: AFX_CALL(void (CWnd::*)(BOOL), (BOOL)wParam); break;
    case AfxSig_bWCDS: lResult = AFX_CALL(BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*), FromHandle((HWND)wParam), (COPYDATASTRUCT*)lParam); break;
    case AfxSig_vHDROP: AFX_CALL(void (CWnd::*)(HDROP), (HDROP)wParam); break;
    case AfxSig_bHELPINFO: lResult = AFX_CALL(BOOL (CWnd::*)(HELPINFO*), (HELPINFO*)lParam); break;
    default:
        // Without a known signature the handler cannot be called with the right arguments, so the
        // message is logged and left to default processing.
        AfxLog("[CWnd::OnWndMsg] entry for message 0x%04X has signature %u", message, (UINT)pEntry->nSig);
        return FALSE;
    }
#undef AFX_CALL
    *pResult = lResult;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the id. A control puts its notification code in the high word and its handle
    // in lParam; a menu has 0 there and an accelerator 1, both with a null lParam.
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);
    if (hWndCtrl) {
        // The control handles its own notification first (ON_CONTROL_REFLECT).
        if (hWndCtrl != m_hWnd && SendChildNotify(hWndCtrl, WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
    } else if (nCode == 1) {
        nCode = CN_COMMAND;  // an accelerator is a command like a menu's
    }
    // No handle and no handler data are needed here: commands are matched by id and code along the
    // command route.
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    // lParam must not be null here; OnWndMsg has tested it before calling.
    HWND hWndCtrl = pNMHDR->hwndFrom;
    // The control's own object gets the first chance, and TRUE from it keeps the parent's handlers
    // from seeing the notification.
    if (hWndCtrl && hWndCtrl != m_hWnd && SendChildNotify(hWndCtrl, WM_NOTIFY, wParam, lParam, pResult))
        return TRUE;
    // The entries name the sender by its control id (a tooltip, a popup, has 0).
    UINT nID = hWndCtrl ? (UINT)(WORD)::GetDlgCtrlID(hWndCtrl) : (UINT)pNMHDR->idFrom;
    // OnCmdMsg has one pointer for extra data, so the structure and the place for the result are
    // sent together. They live on this stack frame and are valid only during the call.
    AFX_NOTIFY notify = {pResult, pNMHDR};
    return OnCmdMsg(nID, AFX_NOTIFY_CODE(pNMHDR->code), &notify, nullptr);
}

BOOL PASCAL CWnd::SendChildNotify(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Only a permanent object can have handlers, so a control without one is reported as not
    // having taken the message.
    CWnd* pChild = FromHandlePermanent(hWndChild);
    if (!pChild)
        return FALSE;
    // OnCommand passes no place for a result, but the reflected handlers write through the pointer
    // without testing it.
    LRESULT lDummy = 0;
    return pChild->OnChildNotify(message, wParam, lParam, pResult ? pResult : &lDummy);
}

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    // Sends on the message this thread is handling now, so it is meaningful only from within a
    // handler.
    return SendChildNotify(hWndChild, t_msgCur.message, t_msgCur.wParam, t_msgCur.lParam, pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    LRESULT lDummy = 0;
    return OnChildNotify(t_msgCur.message, t_msgCur.wParam, t_msgCur.lParam, pResult ? pResult : &lDummy);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Reflected entries are stored under WM_REFLECT_BASE plus the message number, which keeps a
    // control's handler for its own WM_HSCROLL, for example, apart from the one for its parent's.
    // TRUE means that the parent need not look further.
    const AFX_MSGMAP* pMap = GetMessageMap();
    const AFX_MSGMAP_ENTRY* pEntry = nullptr;
    AFX_PMSG pfn = nullptr;
#define AFX_CALL(type, ...) (this->*reinterpret_cast<type>(pfn))(__VA_ARGS__)
    if (message == WM_COMMAND) {
        pEntry = FindMessageEntry(pMap, WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
        if (!pEntry)
            return FALSE;
        pfn = pEntry->pfn;
        // A handler of the BOOL kind may return FALSE to let the parent handle the notification as
        // well; the void kind counts as handled.
        if (pEntry->nSig == AfxSig_bv)
            return AFX_CALL(BOOL (CWnd::*)());
        AFX_CALL(void (CWnd::*)());
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        // Notification codes are small negative numbers held as unsigned, and the entries are
        // matched by the low 16 bits: NM_CLICK, 0xFFFFFFFE, is looked up as 0xFFFE.
        pEntry = FindMessageEntry(pMap, WM_REFLECT_BASE + WM_NOTIFY, LOWORD(pNMHDR->code), 0);
        if (!pEntry)
            return FALSE;
        pfn = pEntry->pfn;
        if (pEntry->nSig == AfxSig_bREFLECT_NOTIFY)
            return AFX_CALL(BOOL (CWnd::*)(NMHDR*, LRESULT*), pNMHDR, pResult);
        AFX_CALL(void (CWnd::*)(NMHDR*, LRESULT*), pNMHDR, pResult);
        return TRUE;
    }
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        pEntry = FindMessageEntry(pMap, WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
        if (!pEntry)
            return FALSE;
        pfn = pEntry->pfn;
        // The type is counted from WM_CTLCOLORMSGBOX as for the parent's handler, but no window is
        // passed, since the control is this object.
        HBRUSH hBrush = AFX_CALL(HBRUSH (CWnd::*)(CDC*, UINT), CDC::FromHandle((HDC)wParam), message - WM_CTLCOLORMSGBOX);
        if (!hBrush)
            return FALSE;  // the parent decides
        *pResult = (LRESULT)hBrush;
        return TRUE;
    }
    pEntry = FindMessageEntry(pMap, WM_REFLECT_BASE + message, 0, 0);
    if (!pEntry)
        return FALSE;
    pfn = pEntry->pfn;
    switch (pEntry->nSig) {
    case AfxSig_vREFLECT_DRAW: AFX_CALL(void (CWnd::*)(LPDRAWITEMSTRUCT), (LPDRAWITEMSTRUCT)lParam); *pResult = TRUE; return TRUE;
    case AfxSig_vREFLECT_MEASURE: AFX_CALL(void (CWnd::*)(LPMEASUREITEMSTRUCT), (LPMEASUREITEMSTRUCT)lParam); *pResult = TRUE; return TRUE;
    case AfxSig_iREFLECT_COMPARE: *pResult = AFX_CALL(int (CWnd::*)(LPCOMPAREITEMSTRUCT), (LPCOMPAREITEMSTRUCT)lParam); return TRUE;
    case AfxSig_vREFLECT_DELETE: AFX_CALL(void (CWnd::*)(LPDELETEITEMSTRUCT), (LPDELETEITEMSTRUCT)lParam); *pResult = TRUE; return TRUE;
    case AfxSig_vREFLECT_SCROLL: AFX_CALL(void (CWnd::*)(UINT, UINT), (UINT)LOWORD(wParam), (UINT)(short)HIWORD(wParam)); *pResult = 0; return TRUE;
    case AfxSig_vREFLECT_PARENTNOTIFY: AFX_CALL(void (CWnd::*)(UINT, LPARAM), (UINT)wParam, lParam); *pResult = 0; return TRUE;
    default: return FALSE;
    }
#undef AFX_CALL
}

// Returns FALSE even with tooltips on: the tooltip code only watches the message, which must still
// be translated and dispatched.
BOOL CWnd::PreTranslateMessage(MSG* pMsg)
{
    if (m_bToolTipsEnabled)
        FilterToolTipMessage(pMsg);
    return FALSE;
}

// --- Tooltips ------------------------------------------------------------------------------------

namespace {

// The thread's tooltip for EnableToolTips and the tool it shows now.
struct CToolTipState
{
    // Can outlast the window it names, because the tooltip is destroyed together with its owner.
    // Read it through GetThreadToolTip, which checks it.
    HWND hWndTip = nullptr;
    // The hit code of the registered tool, or -1 when the control has none.
    INT_PTR nLastHit = -1;
    // Kept because the tool is removed by naming the same window and id with which it was added.
    // It has meaning only while nLastHit is not -1.
    TTTOOLINFOA lastInfo = {};
};

// One tooltip serves all the windows of a thread, so moving from one window to another removes the
// first one's tool.
thread_local CToolTipState t_toolTip;

}  // namespace

HWND PASCAL CWnd::GetThreadToolTip()
{
    // After the owner has taken the tooltip with it this gives null, and the next mouse message
    // makes a new one.
    return ::IsWindow(t_toolTip.hWndTip) ? t_toolTip.hWndTip : nullptr;
}

BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    BOOL bOld = m_bToolTipsEnabled;
    m_bToolTipsEnabled = bEnable;
    // Only a change from on to off cancels. As the tooltip is shared, this takes down the tip
    // shown at that moment, whichever window it belongs to.
    if (!bEnable && bOld)
        CancelToolTips();
    return bOld;
}

// Finds the child under a client point and describes it as a tool. Returns its control id, or -1
// for no tool; pTI may be null when only the id is wanted.
INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    HWND hWndChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    // The call gives the window itself when the point is on none of its children, and null when
    // the point is outside it.
    if (!hWndChild || hWndChild == m_hWnd)
        return -1;
    int nID = ::GetDlgCtrlID(hWndChild);
    // The ids 0 and -1 do not identify a control, so such children, often plain labels, get no
    // tip.
    if (nID == 0 || nID == -1)
        return -1;
    if (pTI) {
        pTI->hwnd = m_hWnd;
        pTI->uId = (UINT_PTR)hWndChild;
        // With this flag uId is read as a window handle, which lets the tooltip take its area from
        // the control. The text is asked for by a notification when the tip is about to show.
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return nID;
}

void PASCAL CWnd::CancelToolTips(BOOL)
{
    HWND hWndTip = GetThreadToolTip();
    if (!hWndTip)
        return;
    ::SendMessageA(hWndTip, TTM_POP, 0, 0);
    // A tool is removed only if one was registered. Setting the hit back to -1 makes the next
    // mouse move register the tool again, even if the pointer is still on the same control.
    if (t_toolTip.nLastHit != -1)
        ::SendMessageA(hWndTip, TTM_DELTOOLA, 0, (LPARAM)&t_toolTip.lastInfo);
    t_toolTip.nLastHit = -1;
}

void CWnd::FilterToolTipMessage(MSG* pMsg)
{
    UINT message = pMsg->message;
    // Typing hides the tip, which comes back only with a later mouse message.
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        CancelToolTips(TRUE);
        return;
    }
    // The range covers the nine down, up and double-click messages of the left, right and middle
    // buttons, which have consecutive numbers.
    BOOL bMouse = message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE ||
                  (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK);
    if (!bMouse || !m_hWnd)
        return;

    HWND hWndTip = GetThreadToolTip();
    if (!hWndTip) {
        HWND hWndOwner = m_hWnd;
        // A popup must be owned by a top-level window, so the search climbs from child to parent
        // until it meets a window without WS_CHILD.
        while ((::GetWindowLongA(hWndOwner, GWL_STYLE) & WS_CHILD) && ::GetParent(hWndOwner))
            hWndOwner = ::GetParent(hWndOwner);
        // Makes sure that the tooltip window class is registered before a window of it is created.
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&icc);
        hWndTip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hWndOwner, nullptr,
                                    AfxGetInstanceHandle(), nullptr);
        if (!hWndTip) {
            AfxLog("[CWnd::FilterToolTipMessage] cannot create the tooltip window");
            return;
        }
        t_toolTip.hWndTip = hWndTip;
        // The previous tooltip took its tools with it, so there is nothing to remove from the new
        // one.
        t_toolTip.nLastHit = -1;
    }

    // The message's point is in screen coordinates, so it serves client and non-client messages
    // alike, including those sent to a child of this window.
    POINT pt = pMsg->pt;
    ::ScreenToClient(m_hWnd, &pt);
    TTTOOLINFOA ti = {};
    INT_PTR nHit = OnToolHitTest(CPoint(pt.x, pt.y), &ti);
    // Whatever size the hit test wrote, the control is given this system's structure size.
    ti.cbSize = sizeof(TTTOOLINFOA);
    // A hit test may report a tool and leave its window unset; it then belongs to this one.
    if (nHit != -1 && !ti.hwnd)
        ti.hwnd = m_hWnd;
    // The id alone is not enough: two controls may share one, and then the handle in uId tells
    // them apart.
    BOOL bSame = nHit == t_toolTip.nLastHit && ti.hwnd == t_toolTip.lastInfo.hwnd && ti.uId == t_toolTip.lastInfo.uId;
    if (!bSame) {
        // The old tool goes before the new one is added, so the control holds at most one.
        if (t_toolTip.nLastHit != -1) {
            ::SendMessageA(hWndTip, TTM_POP, 0, 0);
            ::SendMessageA(hWndTip, TTM_DELTOOLA, 0, (LPARAM)&t_toolTip.lastInfo);
        }
        t_toolTip.nLastHit = -1;
        // If the tool cannot be added the hit stays -1, and the next mouse message tries again.
        if (nHit != -1 && ::SendMessageA(hWndTip, TTM_ADDTOOLA, 0, (LPARAM)&ti)) {
            ::SendMessageA(hWndTip, TTM_ACTIVATE, TRUE, 0);
            t_toolTip.nLastHit = nHit;
            t_toolTip.lastInfo = ti;
            t_toolTip.lastInfo.lpszText = nullptr;  // the control keeps its own copy
        }
    }
    if (t_toolTip.nLastHit != -1) {
        // The control reads the point in the tool's own window.
        MSG msg = *pMsg;
        // The relayed message must appear to come from the tool: the control itself when uId is a
        // handle, otherwise the window that contains the tool's rectangle.
        msg.hwnd = (ti.uFlags & TTF_IDISHWND) ? (HWND)ti.uId : ti.hwnd;
        POINT ptTool = pMsg->pt;
        ::ScreenToClient(msg.hwnd, &ptTool);
        msg.lParam = MAKELPARAM(ptTool.x, ptTool.y);
        ::SendMessageA(hWndTip, TTM_RELAYEVENT, 0, (LPARAM)&msg);
    }
}

BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // Goes from the message's window up through its parents, so the innermost object sees the
    // message first; the first TRUE ends the walk. hWndStop itself still gets its turn. A thread
    // message has no window and gives FALSE at once.
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

LRESULT CWnd::ReflectOrDefault(HWND hWndChild)
{
    LRESULT lResult = 0;
    // Lets a parent handler that calls the base class still give the control its say; default
    // processing runs only if the control's object did not handle the message.
    if (hWndChild && ReflectLastMsg(hWndChild, &lResult))
        return lResult;
    return Default();
}

// --- Attributes and helpers --------------------------------------------------------------------

namespace {

// Changes the style word nIndex (GWL_STYLE or GWL_EXSTYLE); nFlags: SetWindowPos flags that make
// the change show. FALSE when nothing changed.
BOOL ModifyStyleWord(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = (DWORD)::GetWindowLongA(hWnd, nIndex);
    // Removal comes first, so a bit named in both masks ends up set: 5 with 4 removed and 2 added
    // gives 3.
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongA(hWnd, nIndex, (LONG)dwNewStyle);
    // Windows keeps some frame data cached, so a border or caption change shows only after a call
    // with SWP_FRAMECHANGED. Position, size, order and activation stay as they are.
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

}  // namespace

BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleWord(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleWord(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

void CWnd::GetWindowText(CString& rString) const
{
    // The length can be larger than the text turns out to be, so ReleaseBuffer sets the final
    // length from the terminator. The extra one in the count is for that terminator.
    int nLen = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, rString.GetBuffer(nLen), nLen + 1);
    rString.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing item leaves an empty string and not the caller's old text.
    rString.Empty();
    HWND hItem = ::GetDlgItem(m_hWnd, nID);
    if (!hItem)
        return 0;
    int nLen = ::GetWindowTextLengthA(hItem);
    ::GetWindowTextA(hItem, rString.GetBuffer(nLen), nLen + 1);
    rString.ReleaseBuffer();
    return rString.GetLength();
}

// The window only uses the font and does not own it, so the font must exist for as long as the
// window draws with it.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    ::SendMessageA(m_hWnd, WM_SETFONT, (WPARAM)pFont->GetSafeHandle(), bRedraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle((HFONT)::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    // Each child gets the message before its own children do, in the order of the windows from top
    // to bottom.
    for (HWND hChild = ::GetTopWindow(m_hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        ::SendMessageA(hChild, message, wParam, lParam);
        if (bDeep && ::GetTopWindow(hChild)) {
            // FromHandle is used because a child without an object can still have children that
            // must be reached.
            CWnd* pChild = FromHandle(hChild);
            pChild->SendMessageToDescendants(message, wParam, lParam, TRUE);
        }
    }
}

// A RECT is laid out as two points, left with top and right with bottom, so each corner is
// converted as a POINT.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, (LPPOINT)lpRect);
    ::ClientToScreen(m_hWnd, ((LPPOINT)lpRect) + 1);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, (LPPOINT)lpRect);
    ::ScreenToClient(m_hWnd, ((LPPOINT)lpRect) + 1);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // The special positions (&CWnd::wndTop and the like) are passed as their HWND values.
    return ::SetWindowPos(m_hWnd, (HWND)pWndInsertAfter->GetSafeHwnd(), x, y, cx, cy, nFlags);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    RECT rcArea;
    HWND hWndCenter = pAlternateOwner->GetSafeHwnd();
    if (!hWndCenter) {
        // With no other window given, a child is centred on its parent and a top-level window on
        // its owner.
        hWndCenter = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    }
    RECT rcWork;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    // A hidden or minimized window has no useful place on the screen, so the work area is used
    // instead.
    if (hWndCenter && ::IsWindowVisible(hWndCenter) && !::IsIconic(hWndCenter)) {
        ::GetWindowRect(hWndCenter, &rcArea);
    } else {
        rcArea = rcWork;
        hWndCenter = nullptr;
    }
    RECT rcDlg;
    ::GetWindowRect(m_hWnd, &rcDlg);
    int cx = rcDlg.right - rcDlg.left;
    int cy = rcDlg.bottom - rcDlg.top;
    // The middle of the area less half the size: an area from 0 to 1000 and a width of 300 give
    // 500 - 150 = 350.
    int x = (rcArea.left + rcArea.right) / 2 - cx / 2;
    int y = (rcArea.top + rcArea.bottom) / 2 - cy / 2;
    // Keep a top-level window on the work area.
    if (!(GetStyle() & WS_CHILD)) {
        if (x + cx > rcWork.right)
            x = rcWork.right - cx;
        // The left edge is tested after the right, and below the top after the bottom, so a window
        // too large for the area keeps its upper left corner visible. With a work area from 0 to
        // 800 and a width of 1000, x becomes -200 and then 0.
        if (x < rcWork.left)
            x = rcWork.left;
        if (y + cy > rcWork.bottom)
            y = rcWork.bottom - cy;
        if (y < rcWork.top)
            y = rcWork.top;
    } else {
        // The position so far is in screen coordinates, but SetWindowPos places a child relative
        // to its parent's client area.
        POINT pt = {x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &pt);
        x = pt.x;
        y = pt.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A device context from here, GetWindowDC or GetDCEx must be given back with ReleaseDC. One from
// BeginPaint is ended by EndPaint instead.
CDC* CWnd::GetDC()
{
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC()
{
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

CDC* CWnd::GetDCEx(CRgn* prgnClip, DWORD flags)
{
    return CDC::FromHandle(::GetDCEx(m_hWnd, (HRGN)prgnClip->GetSafeHandle(), flags));
}

int CWnd::ReleaseDC(CDC* pDC)
{
    return ::ReleaseDC(m_hWnd, pDC->GetSafeHdc());
}

CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint)
{
    return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint));
}

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    ::InvalidateRgn(m_hWnd, (HRGN)pRgn->GetSafeHandle(), bErase);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, (HRGN)prgnUpdate->GetSafeHandle(), flags);
}

int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate, LPRECT lpRectUpdate, UINT flags)
{
    return ::ScrollWindowEx(m_hWnd, dx, dy, lpRectScroll, lpRectClip, (HRGN)prgnUpdate->GetSafeHandle(), lpRectUpdate, flags);
}

CWnd* CWnd::GetOwner() const
{
    return FromHandle(::GetWindow(m_hWnd, GW_OWNER));
}

// Despite the constant's name, for a top-level window this value sets the owner and not the
// parent.
void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    ::SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT, (LONG_PTR)pOwnerWnd->GetSafeHwnd());
}

CWnd* CWnd::GetTopLevelParent() const
{
    if (!AfxLaunder(this) || !m_hWnd)
        return nullptr;
    HWND hWnd = m_hWnd;
    HWND hParent;
    // Climbs only while the window is a child. For a popup GetParent would give its owner, which
    // is not part of this chain.
    while ((::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) && (hParent = ::GetParent(hWnd)) != nullptr)
        hWnd = hParent;
    return FromHandle(hWnd);
}

CWnd* CWnd::GetTopLevelOwner() const
{
    if (!AfxLaunder(this) || !m_hWnd)
        return nullptr;
    HWND hWnd = m_hWnd;
    HWND hOwner;
    // Follows owners only. A child window has none, so starting from one gives back that same
    // window.
    while ((hOwner = ::GetWindow(hWnd, GW_OWNER)) != nullptr)
        hWnd = hOwner;
    return FromHandle(hWnd);
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    return ::SetMenu(m_hWnd, pMenu->GetSafeHmenu());
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable)
{
    // Each direction may or may not have a separate control, so the two are handled one at a time.
    if (nBar == SB_BOTH) {
        EnableScrollBarCtrl(SB_HORZ, bEnable);
        EnableScrollBarCtrl(SB_VERT, bEnable);
        return;
    }
    // A separate scroll bar control is enabled or disabled, while the window's own bar is shown or
    // hidden.
    if (CScrollBar* pBar = GetScrollBarCtrl(nBar))
        ::EnableWindow(((CWnd*)pBar)->m_hWnd, bEnable);
    else
        ::ShowScrollBar(m_hWnd, nBar, bEnable);
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    HWND hWnd = m_hWnd;
    if (CScrollBar* pBar = GetScrollBarCtrl(nBar)) {
        hWnd = ((CWnd*)pBar)->m_hWnd;
        // A scroll bar control is addressed by its own handle with SB_CTL, whichever direction was
        // asked for.
        nBar = SB_CTL;
    }
    ::SetScrollInfo(hWnd, nBar, lpScrollInfo, bRedraw);
    // The system call returns the scroll position, which may well be 0, so its result is no sign
    // of success and is not passed on.
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    HWND hWnd = m_hWnd;
    if (CScrollBar* pBar = GetScrollBarCtrl(nBar)) {
        hWnd = ((CWnd*)pBar)->m_hWnd;
        nBar = SB_CTL;
    }
    return ::GetScrollInfo(hWnd, nBar, lpScrollInfo);
}

int CWnd::GetScrollLimit(int nBar)
{
    SCROLLINFO info;
    if (!GetScrollInfo(nBar, &info, SIF_RANGE | SIF_PAGE))
        return 0;
    // The last position that still shows a full page: a range of 0 to 99 with a page of 10 gives
    // 90. Without a page it is the maximum itself.
    int nLimit = info.nMax - (info.nPage ? (int)info.nPage - 1 : 0);
    // A page larger than the range would give a value below the minimum: 0 to 5 with a page of 10
    // gives -4, so 0 is returned.
    return nLimit < info.nMin ? info.nMin : nLimit;
}

// A plain window has no separate scroll bar controls, and the null makes the scroll functions
// above work on its own bars.
CScrollBar* CWnd::GetScrollBarCtrl(int) const
{
    return nullptr;
}

// --- Default message handlers -------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCTA) { return (int)Default(); }
// The handlers in this group ignore their arguments, because Default takes the message from the
// thread's record. They must therefore be called only while that message is being handled; from
// elsewhere they would repeat whichever message is current.
BOOL CWnd::OnNcCreate(LPCREATESTRUCTA) { return (BOOL)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseLeave() { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
// A parent whose handler calls this still lets the control choose its own brush, and gets the
// system's brush if the control gives none.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) { return (HBRUSH)ReflectOrDefault(pWnd->GetSafeHwnd()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) { ReflectOrDefault(((CWnd*)pScrollBar)->GetSafeHwnd()); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) { ReflectOrDefault(((CWnd*)pScrollBar)->GetSafeHwnd()); }
void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS)
{
    LRESULT lResult = 0;
    // ReflectToChild is used here and not ReflectOrDefault because it also serves owner-drawn
    // menus. Its result is dropped, as the dispatcher returns TRUE for this kind of handler
    // anyway.
    if (!ReflectToChild(WM_DRAWITEM, (WPARAM)nIDCtl, (LPARAM)lpDIS, &lResult))
        Default();
}
void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMIS)
{
    LRESULT lResult = 0;
    if (!ReflectToChild(WM_MEASUREITEM, (WPARAM)nIDCtl, (LPARAM)lpMIS, &lResult))
        Default();
}
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnParentNotify(UINT message, LPARAM lParam)
{
    if (message == WM_CREATE || message == WM_DESTROY)
        ReflectOrDefault((HWND)lParam);
    else
        Default();
}
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return (HCURSOR)Default(); }
void CWnd::OnSettingChange(UINT, LPCSTR) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return (BOOL)Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return (BOOL)Default(); }
void CWnd::OnCancelMode() { Default(); }

void CWnd::OnNcDestroy()
{
    // The main window of a thread ends the thread's message loop.
    CWinThread* pThread = AfxGetThread();
    // Both thread pointers are cleared when they name this window, so they do not outlive an
    // object that PostNcDestroy deletes.
    if (pThread && pThread->m_pMainWnd == this) {
        pThread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    if (pThread && pThread->m_pActiveWnd == this)
        pThread->m_pActiveWnd = nullptr;
    // Must run before the clean-up below, since it needs both m_hWnd and m_pfnSuper.
    Default();
    // The old procedure is put back only if AfxWndProc is still the installed one. If someone
    // subclassed the window later, their procedure stays in place.
    HWND hWnd = m_hWnd;
    // What reaches the window after this goes to its own class's procedure.
    if (m_pfnSuper && (WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == &AfxWndProc)
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    Detach();
    DestroyControlSite();
    // Must stay last, because the object may no longer exist when it returns.
    PostNcDestroy();
}

// --- Message map ---------------------------------------------------------------------------------

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    // Derived maps lead back to this one, so WM_NCDESTROY reaches OnNcDestroy unless a derived
    // class handles it itself. AfxSig_end marks the end for the searches.
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
        {WM_NCDESTROY, 0, 0, 0, AfxSig_vv, AFX_MSG_CAST(void (CWnd::*)(), &CWnd::OnNcDestroy)},
        {0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}};
    static const AFX_MSGMAP messageMap = {&CCmdTarget::GetThisMessageMap, &_messageEntries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

// --- Window classes ------------------------------------------------------------------------------

BOOL AFXAPI AfxRegisterClass(WNDCLASSA* lpWndClass)
{
    WNDCLASSA wcExisting;
    // A class that already has this name counts as success, even if its other attributes differ,
    // so different settings need different names.
    if (::GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &wcExisting))
        return TRUE;
    if (!::RegisterClassA(lpWndClass)) {
        AfxLog("[AfxRegisterClass] RegisterClass %s failed (%lu)", lpWndClass->lpszClassName, (unsigned long)GetLastError());
        return FALSE;
    }
    return TRUE;
}

LPCSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // Names are kept for the process: the caller holds the pointer.
    static CRITICAL_SECTION s_cs;
    // The language runs this initialization once, even with several threads arriving together, so
    // the lock is ready before anyone enters it.
    static bool s_bInit = [] { InitializeCriticalSection(&s_cs); return true; }();
    // Neither the list nor its strings are freed, which keeps every returned name valid until the
    // process ends.
    static std::vector<char*>* s_pNames = new std::vector<char*>;
    (void)s_bInit;

    char szName[128];
    HINSTANCE hInst = AfxGetInstanceHandle();
    // The name is made from all the attributes, so equal requests give equal names and share one
    // class, while any difference gives a new one.
    snprintf(szName, sizeof(szName), "Afx:%p:%x:%p:%p:%p", (void*)hInst, nClassStyle, (void*)hCursor, (void*)hbrBackground, (void*)hIcon);
    EnterCriticalSection(&s_cs);
    // Search and registration happen under one lock, so two threads with the same request do not
    // both add the name.
    for (char* pszName : *s_pNames) {
        if (strcmp(pszName, szName) == 0) {
            LeaveCriticalSection(&s_cs);
            return pszName;
        }
    }
    WNDCLASSA wc = {};
    wc.style = nClassStyle;
    wc.lpfnWndProc = &CWnd::AfxWndProc;
    wc.hInstance = hInst;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    // The local buffer is enough here, because the system keeps its own copy of a class name.
    wc.lpszClassName = szName;
    LPCSTR pszResult = nullptr;
    if (AfxRegisterClass(&wc)) {
        char* pszName = new char[strlen(szName) + 1];
        strcpy(pszName, szName);
        s_pNames->push_back(pszName);
        pszResult = pszName;
    }
    LeaveCriticalSection(&s_cs);
    // Thrown only after the lock has been left; otherwise it would stay held and block the next
    // caller.
    if (!pszResult)
        AfxThrowResourceException();
    return pszResult;
}

// Returns either a constant string or the caller's buffer, so the result may be used only as long
// as that buffer exists. A message missing from the table, such as 0x0401, gives the text message
// 0x0401.
LPCSTR AFXAPI AfxGetMessageName(UINT message, char* pszBuffer, int nBufferSize)
{
    static const struct { UINT nMsg; const char* pszName; } s_aNames[] = {
        {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"}, {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"}, {WM_SETTEXT, "WM_SETTEXT"}, {WM_PAINT, "WM_PAINT"}, {WM_CLOSE, "WM_CLOSE"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"}, {WM_SETCURSOR, "WM_SETCURSOR"},
        {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"}, {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
        {WM_DRAWITEM, "WM_DRAWITEM"}, {WM_MEASUREITEM, "WM_MEASUREITEM"}, {WM_SETFONT, "WM_SETFONT"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"}, {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_NOTIFY, "WM_NOTIFY"}, {WM_CONTEXTMENU, "WM_CONTEXTMENU"}, {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"}, {WM_NCCALCSIZE, "WM_NCCALCSIZE"}, {WM_NCHITTEST, "WM_NCHITTEST"},
        {WM_NCPAINT, "WM_NCPAINT"}, {WM_NCACTIVATE, "WM_NCACTIVATE"}, {WM_GETDLGCODE, "WM_GETDLGCODE"},
        {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"}, {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"}, {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"}, {WM_CHAR, "WM_CHAR"}, {WM_INITDIALOG, "WM_INITDIALOG"}, {WM_COMMAND, "WM_COMMAND"},
        {WM_SYSCOMMAND, "WM_SYSCOMMAND"}, {WM_TIMER, "WM_TIMER"}, {WM_HSCROLL, "WM_HSCROLL"},
        {WM_VSCROLL, "WM_VSCROLL"}, {WM_INITMENUPOPUP, "WM_INITMENUPOPUP"}, {WM_MENUSELECT, "WM_MENUSELECT"},
        {WM_CTLCOLORBTN, "WM_CTLCOLORBTN"}, {WM_CTLCOLORDLG, "WM_CTLCOLORDLG"}, {WM_CTLCOLORSTATIC, "WM_CTLCOLORSTATIC"},
        {WM_CTLCOLOREDIT, "WM_CTLCOLOREDIT"}, {WM_CTLCOLORLISTBOX, "WM_CTLCOLORLISTBOX"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"}, {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"}, {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"}, {WM_RBUTTONUP, "WM_RBUTTONUP"},
        {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"}, {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"}, {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
        {WM_MOUSELEAVE, "WM_MOUSELEAVE"}, {WM_MOUSEHOVER, "WM_MOUSEHOVER"}, {WM_COPYDATA, "WM_COPYDATA"},
    };
    for (const auto& entry : s_aNames) {
        if (entry.nMsg == message)
            return entry.pszName;
    }
    snprintf(pszBuffer, (size_t)nBufferSize, "message 0x%04X", message);
    return pszBuffer;
}
