// CCmdTarget: the base of every class that receives messages or commands through a message map.
// A message map is a static table of entries (message, notification code, control id range,
// handler signature, handler) chained to the base class's table; lookups walk the chain.
#pragma once

#include "AfxObject.h"

class CCmdTarget;
typedef void (CCmdTarget::*AFX_PMSG)();

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;  // window message, or WM_COMMAND / WM_NOTIFY (with nCode)
    UINT nCode;     // control notification code or WM_NOTIFY code
    UINT nID;       // control id (or 0 for window messages)
    UINT nLastID;   // last id of a range
    UINT_PTR nSig;  // handler signature (AfxSig_*); for registered messages, a UINT* to the message
    AFX_PMSG pfn;
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Handler signatures. The names give the return type and the arguments, as in the framework.
enum AfxSig : UINT_PTR {
    AfxSig_end = 0,
    // Commands and notifications (OnCmdMsg).
    AfxSig_vv,        // void ()                                  ON_COMMAND, ON_CONTROL, ON_WM_PAINT, ...
    AfxSig_bv,        // BOOL ()                                  ON_CONTROL_REFLECT_EX
    AfxSig_vw,        // void (UINT)                              ON_COMMAND_RANGE, ON_CONTROL_RANGE
    AfxSig_bw,        // BOOL (UINT)                              ON_COMMAND_EX
    AfxSig_vNMHDRpl,  // void (NMHDR*, LRESULT*)                  ON_NOTIFY
    AfxSig_vwNMHDRpl, // void (UINT, NMHDR*, LRESULT*)            ON_NOTIFY_RANGE
    AfxSig_bNMHDRpl,  // BOOL (NMHDR*, LRESULT*)                  ON_NOTIFY_EX
    AfxSig_bwNMHDRpl, // BOOL (UINT, NMHDR*, LRESULT*)            ON_NOTIFY_EX_RANGE
    AfxSig_vwl,       // void (WPARAM, LPARAM)                    ON_THREAD_MESSAGE
    // Window messages (OnWndMsg).
    AfxSig_lwl,       // LRESULT (WPARAM, LPARAM)                 ON_MESSAGE, ON_REGISTERED_MESSAGE
    AfxSig_is,        // int (LPCREATESTRUCT)                     WM_CREATE
    AfxSig_bs,        // BOOL (LPCREATESTRUCT)                    WM_NCCREATE
    AfxSig_bD,        // BOOL (CDC*)                              WM_ERASEBKGND
    AfxSig_vwii,      // void (UINT, int, int)                    WM_SIZE
    AfxSig_vii,       // void (int, int)                          WM_MOVE
    AfxSig_vwp,       // void (UINT, CPoint)                      mouse messages, client and non-client
    AfxSig_bwsp,      // BOOL (UINT, short, CPoint)               WM_MOUSEWHEEL
    AfxSig_vw_p,      // void (UINT_PTR)                          WM_TIMER
    AfxSig_vwww,      // void (UINT, UINT, UINT)                  key and character messages
    AfxSig_vwWb,      // void (UINT, CWnd*, BOOL)                 WM_ACTIVATE
    AfxSig_vbw,       // void (BOOL, DWORD)                       WM_ACTIVATEAPP
    AfxSig_vW,        // void (CWnd*)                             WM_SETFOCUS, WM_KILLFOCUS, WM_CAPTURECHANGED
    AfxSig_iwWw,      // int (CWnd*, UINT, UINT)                  WM_MOUSEACTIVATE
    AfxSig_bWww,      // BOOL (CWnd*, UINT, UINT)                 WM_SETCURSOR
    AfxSig_hDWw,      // HBRUSH (CDC*, CWnd*, UINT)               WM_CTLCOLOR*
    AfxSig_vwSCROLL,  // void (UINT, UINT, CScrollBar*)           WM_HSCROLL, WM_VSCROLL
    AfxSig_vOWNER,    // void (int, LPDRAWITEMSTRUCT)             WM_DRAWITEM
    AfxSig_vMEASURE,  // void (int, LPMEASUREITEMSTRUCT)          WM_MEASUREITEM
    AfxSig_vbh,       // void (BOOL, UINT)                        WM_SHOWWINDOW
    AfxSig_vPOS,      // void (WINDOWPOS*)                        WM_WINDOWPOSCHANGING/CHANGED
    AfxSig_vMMI,      // void (MINMAXINFO*)                       WM_GETMINMAXINFO
    AfxSig_vCALC,     // void (BOOL, NCCALCSIZE_PARAMS*)          WM_NCCALCSIZE
    AfxSig_lp,        // LRESULT (CPoint)                         WM_NCHITTEST
    AfxSig_bb,        // BOOL (BOOL)                              WM_NCACTIVATE
    AfxSig_vwL,       // void (UINT, LPARAM)                      WM_SYSCOMMAND, WM_PARENTNOTIFY
    AfxSig_vwwh,      // void (UINT, UINT, HMENU)                 WM_MENUSELECT
    AfxSig_vmbb,      // void (CMenu*, UINT, BOOL)                WM_INITMENUPOPUP
    AfxSig_vWp,       // void (CWnd*, CPoint)                     WM_CONTEXTMENU
    AfxSig_uv,        // UINT ()                                  WM_GETDLGCODE
    AfxSig_hv,        // HCURSOR ()                               WM_QUERYDRAGICON
    AfxSig_vws,       // void (UINT, LPCSTR)                      WM_SETTINGCHANGE
    AfxSig_vb,        // void (BOOL)                              WM_ENABLE
    AfxSig_bWCDS,     // BOOL (CWnd*, COPYDATASTRUCT*)            WM_COPYDATA
    AfxSig_vHDROP,    // void (HDROP)                             WM_DROPFILES
    AfxSig_bHELPINFO, // BOOL (HELPINFO*)                         WM_HELP
    // Messages reflected to the control that caused them (OnChildNotify).
    AfxSig_hw,                  // HBRUSH (CDC*, UINT)            ON_WM_CTLCOLOR_REFLECT
    AfxSig_vREFLECT_DRAW,       // void (LPDRAWITEMSTRUCT)        ON_WM_DRAWITEM_REFLECT
    AfxSig_vREFLECT_MEASURE,    // void (LPMEASUREITEMSTRUCT)     ON_WM_MEASUREITEM_REFLECT
    AfxSig_iREFLECT_COMPARE,    // int (LPCOMPAREITEMSTRUCT)      ON_WM_COMPAREITEM_REFLECT
    AfxSig_vREFLECT_DELETE,     // void (LPDELETEITEMSTRUCT)      ON_WM_DELETEITEM_REFLECT
    AfxSig_vREFLECT_SCROLL,     // void (UINT, UINT)              ON_WM_HSCROLL_REFLECT, ON_WM_VSCROLL_REFLECT
    AfxSig_vREFLECT_PARENTNOTIFY, // void (UINT, LPARAM)          ON_WM_PARENTNOTIFY_REFLECT
    AfxSig_vREFLECT_NOTIFY,     // void (NMHDR*, LRESULT*)        ON_NOTIFY_REFLECT
    AfxSig_bREFLECT_NOTIFY,     // BOOL (NMHDR*, LRESULT*)        ON_NOTIFY_REFLECT_EX
};

#define DECLARE_MESSAGE_MAP()                              \
protected:                                                 \
    static const AFX_MSGMAP* GetThisMessageMap();   \
    const AFX_MSGMAP* GetMessageMap() const override;      \
public:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }        \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                  \
    {                                                                                       \
        typedef theClass ThisClass;                                                         \
        typedef baseClass TheBaseClass;                                                     \
        (void)sizeof(ThisClass*);                                                           \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                    \
            {0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}};                                         \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap;                                                                 \
    }

// Handler casts: the inner static_cast checks the handler's signature against the entry's.
#define AFX_MSG_CAST(ptmType, pfn) reinterpret_cast<AFX_PMSG>(static_cast<ptmType>(pfn))

// The command entries (the window-message entries are in afxwin.h).
#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, 0, (UINT)(id), (UINT)(id), AfxSig_vv, AFX_MSG_CAST(void (CCmdTarget::*)(), &ThisClass::memberFxn)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, 0, (UINT)(id), (UINT)(idLast), AfxSig_vw, AFX_MSG_CAST(void (CCmdTarget::*)(UINT), &ThisClass::memberFxn)},
#define ON_COMMAND_EX(id, memberFxn) \
    {WM_COMMAND, 0, (UINT)(id), (UINT)(id), AfxSig_bw, AFX_MSG_CAST(BOOL (CCmdTarget::*)(UINT), &ThisClass::memberFxn)},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, 0, (UINT)(id), (UINT)(idLast), AfxSig_bw, AFX_MSG_CAST(BOOL (CCmdTarget::*)(UINT), &ThisClass::memberFxn)},
#define ON_THREAD_MESSAGE(message, memberFxn) \
    {message, 0, 0, 0, AfxSig_vwl, AFX_MSG_CAST(void (CCmdTarget::*)(WPARAM, LPARAM), &ThisClass::memberFxn)},
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn) \
    {0xC000, 0, 0, 0, (UINT_PTR)(UINT*)(&nMessageVariable), AFX_MSG_CAST(void (CCmdTarget::*)(WPARAM, LPARAM), &ThisClass::memberFxn)},

// Extra information of OnCmdMsg for WM_NOTIFY.
struct AFX_NOTIFY
{
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// The codes OnCmdMsg gets besides control notifications.
#define CN_COMMAND 0
// nCode of OnCmdMsg for a WM_NOTIFY: the notification code in the low word, WM_NOTIFY above.
#define AFX_NOTIFY_CODE(code) ((int)MAKELONG((WORD)(code), WM_NOTIFY))
#define WM_REFLECT_BASE 0xBC00

class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Looks for a handler of command nID with notification nCode (CN_COMMAND for menu and
    // button commands, a WM_NOTIFY code with pExtra an AFX_NOTIFY) and calls it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    // The entry of the map chain that handles nMessage/nCode/nID, or null.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
