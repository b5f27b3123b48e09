// Message-map entries for window messages, control notifications and reflected messages, each
// with the handler signature the framework defines (checked at compile time).
#pragma once

#include "AfxWnd.h"

// Expands to one six-field row of the message map: message, notification code, first id, last id,
// signature, handler. The row ends in its own comma, so uses take no semicolon. The signature
// value tells the dispatcher how to unpack wParam and lParam before calling through the stored
// pointer, so it must change together with the cast type. ThisClass has to name the class that
// owns the map.
#define ON_MESSAGE(message, memberFxn) \
    {(UINT)(message), 0, 0, 0, AfxSig_lwl, AFX_MSG_CAST(LRESULT (CWnd::*)(WPARAM, LPARAM), &ThisClass::memberFxn)},
// nMessageVariable: a UINT holding the number from RegisterWindowMessage.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    {0xC000, 0, 0, 0, (UINT_PTR)(const UINT*)(&nMessageVariable), AFX_MSG_CAST(LRESULT (CWnd::*)(WPARAM, LPARAM), &ThisClass::memberFxn)},

// Control notifications (WM_COMMAND with a code) and WM_NOTIFY.
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    {WM_COMMAND, (UINT)(WORD)(wNotifyCode), (UINT)(id), (UINT)(id), AfxSig_vv, AFX_MSG_CAST(void (CCmdTarget::*)(), &ThisClass::memberFxn)},
// The id bounds are inclusive: with 100 and 104, one row covers five controls. The handler
// receives the id as its UINT, since it can't otherwise tell which control fired. The single-id
// form gets the same effect by storing id in both bounds.
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {WM_COMMAND, (UINT)(WORD)(wNotifyCode), (UINT)(id), (UINT)(idLast), AfxSig_vw, AFX_MSG_CAST(void (CCmdTarget::*)(UINT), &ThisClass::memberFxn)},
// The WORD cast matters because common-control codes are negative: NM_CLICK is -2, which becomes
// 0xFFFE and is stored as 65534. Without it the row would hold 0xFFFFFFFE and miss the 16-bit code
// used in command routing. The handler puts its reply in the LRESULT, as it returns nothing
// itself.
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    {WM_NOTIFY, (UINT)(WORD)(wNotifyCode), (UINT)(id), (UINT)(id), AfxSig_vNMHDRpl, AFX_MSG_CAST(void (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn)},
// The id comes before the NMHDR pointer here, so a handler written for the single-id form can't be
// reused unchanged.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {WM_NOTIFY, (UINT)(WORD)(wNotifyCode), (UINT)(id), (UINT)(idLast), AfxSig_vwNMHDRpl, AFX_MSG_CAST(void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), &ThisClass::memberFxn)},
// A BOOL return lets several handlers share a notification: FALSE lets routing go on to the next
// candidate, TRUE ends it.
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {WM_NOTIFY, (UINT)(WORD)(wNotifyCode), (UINT)(id), (UINT)(idLast), AfxSig_bwNMHDRpl, AFX_MSG_CAST(BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), &ThisClass::memberFxn)},
// This handler gets no id argument, unlike the range form above; NMHDR's idFrom field still
// carries it.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
    {WM_NOTIFY, (UINT)(WORD)(wNotifyCode), (UINT)(id), (UINT)(id), AfxSig_bNMHDRpl, AFX_MSG_CAST(BOOL (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn)},

// BN_CLICKED is 0, the same code a menu or accelerator command carries, so this row also matches a
// menu command with the same id.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
// Buttons send focus notifications, and plain push buttons send double clicks, if they have the
// BS_NOTIFY style. Without it these rows stay silent.
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
// EN_CHANGE comes after the edit control has redrawn and EN_UPDATE before it. A handler that sets
// the text of the same control can trigger itself again, so it needs a guard.
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
// List boxes send selection and double-click codes under LBS_NOTIFY. Selecting an item from code
// with LB_SETCURSEL sends nothing, so the caller must do the follow-up work itself.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
// When this arrives the edit part may still show the old text. Read the new choice through the
// current selection index, not the window text.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
// Sent for typing in the edit part, so a drop-down list combo, which has none, doesn't produce it.
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
// Static controls report clicks if they have SS_NOTIFY; otherwise neither of the two STN rows
// fires.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// Reflected to the control itself.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, (UINT)(WORD)(wNotifyCode), 0, 0, AfxSig_vv, AFX_MSG_CAST(void (CCmdTarget::*)(), &ThisClass::memberFxn)},
// The handler returns TRUE to stop the parent from seeing the notification too.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, (UINT)(WORD)(wNotifyCode), 0, 0, AfxSig_bv, AFX_MSG_CAST(BOOL (CCmdTarget::*)(), &ThisClass::memberFxn)},
// Adding WM_REFLECT_BASE gives the reflected message its own number, so a class can handle
// notifications from its children and its own reflected ones in one map. The id fields are 0
// because the receiver is the control that sent the notification.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(WORD)(wNotifyCode), 0, 0, AfxSig_vREFLECT_NOTIFY, AFX_MSG_CAST(void (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn)},
// TRUE keeps the notification in the control; FALSE lets the parent's ON_NOTIFY row see it as
// well.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
    {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(WORD)(wNotifyCode), 0, 0, AfxSig_bREFLECT_NOTIFY, AFX_MSG_CAST(BOOL (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn)},
#define ON_BN_CLICKED_REFLECT(memberFxn) ON_CONTROL_REFLECT(BN_CLICKED, memberFxn)
#define ON_WM_CTLCOLOR_REFLECT() \
    {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, AfxSig_hw, AFX_MSG_CAST(HBRUSH (CWnd::*)(CDC*, UINT), &ThisClass::CtlColor)},
// The owner-draw reflections bind to names without the On prefix and drop the control id that the
// parent's version receives, as the control already knows itself.
#define ON_WM_DRAWITEM_REFLECT() \
    {WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0, AfxSig_vREFLECT_DRAW, AFX_MSG_CAST(void (CWnd::*)(LPDRAWITEMSTRUCT), &ThisClass::DrawItem)},
#define ON_WM_MEASUREITEM_REFLECT() \
    {WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0, AfxSig_vREFLECT_MEASURE, AFX_MSG_CAST(void (CWnd::*)(LPMEASUREITEMSTRUCT), &ThisClass::MeasureItem)},
// The int is the sort order the owner-drawn control asks for: negative, zero or positive for the
// first item before, equal to or after the second.
#define ON_WM_COMPAREITEM_REFLECT() \
    {WM_REFLECT_BASE + WM_COMPAREITEM, 0, 0, 0, AfxSig_iREFLECT_COMPARE, AFX_MSG_CAST(int (CWnd::*)(LPCOMPAREITEMSTRUCT), &ThisClass::CompareItem)},
#define ON_WM_DELETEITEM_REFLECT() \
    {WM_REFLECT_BASE + WM_DELETEITEM, 0, 0, 0, AfxSig_vREFLECT_DELETE, AFX_MSG_CAST(void (CWnd::*)(LPDELETEITEMSTRUCT), &ThisClass::DeleteItem)},
// There is no CScrollBar argument as in the parent's version, because the receiver is the scroll
// bar itself.
#define ON_WM_HSCROLL_REFLECT() \
    {WM_REFLECT_BASE + WM_HSCROLL, 0, 0, 0, AfxSig_vREFLECT_SCROLL, AFX_MSG_CAST(void (CWnd::*)(UINT, UINT), &ThisClass::HScroll)},
#define ON_WM_VSCROLL_REFLECT() \
    {WM_REFLECT_BASE + WM_VSCROLL, 0, 0, 0, AfxSig_vREFLECT_SCROLL, AFX_MSG_CAST(void (CWnd::*)(UINT, UINT), &ThisClass::VScroll)},
#define ON_WM_PARENTNOTIFY_REFLECT() \
    {WM_REFLECT_BASE + WM_PARENTNOTIFY, 0, 0, 0, AfxSig_vREFLECT_PARENTNOTIFY, AFX_MSG_CAST(void (CWnd::*)(UINT, LPARAM), &ThisClass::ParentNotify)},

// Window messages.
#define ON_WM_CREATE() \
    {WM_CREATE, 0, 0, 0, AfxSig_is, AFX_MSG_CAST(int (CWnd::*)(LPCREATESTRUCTA), &ThisClass::OnCreate)},
// Returning FALSE here, or -1 from OnCreate, makes window creation fail. Both rows name the ANSI
// structure, so a handler declared with the wide one doesn't fit the cast.
#define ON_WM_NCCREATE() \
    {WM_NCCREATE, 0, 0, 0, AfxSig_bs, AFX_MSG_CAST(BOOL (CWnd::*)(LPCREATESTRUCTA), &ThisClass::OnNcCreate)},
#define ON_WM_DESTROY() \
    {WM_DESTROY, 0, 0, 0, AfxSig_vv, AFX_MSG_CAST(void (CWnd::*)(), &ThisClass::OnDestroy)},
// This is the last message a window normally gets, after its children are gone; work that needs
// child windows belongs in OnDestroy. An override must call the base version, which detaches the
// handle and calls PostNcDestroy.
#define ON_WM_NCDESTROY() \
    {WM_NCDESTROY, 0, 0, 0, AfxSig_vv, AFX_MSG_CAST(void (CWnd::*)(), &ThisClass::OnNcDestroy)},
#define ON_WM_CLOSE() \
    {WM_CLOSE, 0, 0, 0, AfxSig_vv, AFX_MSG_CAST(void (CWnd::*)(), &ThisClass::OnClose)},
// The handler must validate the update region, normally by constructing a CPaintDC, or WM_PAINT
// keeps coming back.
#define ON_WM_PAINT() \
    {WM_PAINT, 0, 0, 0, AfxSig_vv, AFX_MSG_CAST(void (CWnd::*)(), &ThisClass::OnPaint)},
#define ON_WM_NCPAINT() \
    {WM_NCPAINT, 0, 0, 0, AfxSig_vv, AFX_MSG_CAST(void (CWnd::*)(), &ThisClass::OnNcPaint)},
#define ON_WM_ERASEBKGND() \
    {WM_ERASEBKGND, 0, 0, 0, AfxSig_bD, AFX_MSG_CAST(BOOL (CWnd::*)(CDC*), &ThisClass::OnEraseBkgnd)},
#define ON_WM_SIZE() \
    {WM_SIZE, 0, 0, 0, AfxSig_vwii, AFX_MSG_CAST(void (CWnd::*)(UINT, int, int), &ThisClass::OnSize)},
#define ON_WM_MOVE() \
    {WM_MOVE, 0, 0, 0, AfxSig_vii, AFX_MSG_CAST(void (CWnd::*)(int, int), &ThisClass::OnMove)},
// The timer id is pointer-sized. A handler taking UINT matches in a 32-bit build but not in a
// 64-bit one, where UINT_PTR is wider.
#define ON_WM_TIMER() \
    {WM_TIMER, 0, 0, 0, AfxSig_vw_p, AFX_MSG_CAST(void (CWnd::*)(UINT_PTR), &ThisClass::OnTimer)},
#define ON_WM_LBUTTONDOWN() \
    {WM_LBUTTONDOWN, 0, 0, 0, AfxSig_vwp, AFX_MSG_CAST(void (CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonDown)},
#define ON_WM_LBUTTONUP() \
    {WM_LBUTTONUP, 0, 0, 0, AfxSig_vwp, AFX_MSG_CAST(void (CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonUp)},
// A double click arrives as down, up, double click, up, so OnLButtonDown has already run once. The
// window class needs CS_DBLCLKS, or a second down comes instead.
#define ON_WM_LBUTTONDBLCLK() \
    {WM_LBUTTONDBLCLK, 0, 0, 0, AfxSig_vwp, AFX_MSG_CAST(void (CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonDblClk)},
#define ON_WM_RBUTTONDOWN() \
    {WM_RBUTTONDOWN, 0, 0, 0, AfxSig_vwp, AFX_MSG_CAST(void (CWnd::*)(UINT, CPoint), &ThisClass::OnRButtonDown)},
#define ON_WM_RBUTTONUP() \
    {WM_RBUTTONUP, 0, 0, 0, AfxSig_vwp, AFX_MSG_CAST(void (CWnd::*)(UINT, CPoint), &ThisClass::OnRButtonUp)},
#define ON_WM_RBUTTONDBLCLK() \
    {WM_RBUTTONDBLCLK, 0, 0, 0, AfxSig_vwp, AFX_MSG_CAST(void (CWnd::*)(UINT, CPoint), &ThisClass::OnRButtonDblClk)},
#define ON_WM_MBUTTONDOWN() \
    {WM_MBUTTONDOWN, 0, 0, 0, AfxSig_vwp, AFX_MSG_CAST(void (CWnd::*)(UINT, CPoint), &ThisClass::OnMButtonDown)},
#define ON_WM_MBUTTONUP() \
    {WM_MBUTTONUP, 0, 0, 0, AfxSig_vwp, AFX_MSG_CAST(void (CWnd::*)(UINT, CPoint), &ThisClass::OnMButtonUp)},
#define ON_WM_MOUSEMOVE() \
    {WM_MOUSEMOVE, 0, 0, 0, AfxSig_vwp, AFX_MSG_CAST(void (CWnd::*)(UINT, CPoint), &ThisClass::OnMouseMove)},
// The short keeps the wheel direction: a high word of 0xFF88 is 65416 unsigned but -120 signed,
// one notch back. The point is in screen coordinates, unlike the button and move rows above.
#define ON_WM_MOUSEWHEEL() \
    {WM_MOUSEWHEEL, 0, 0, 0, AfxSig_bwsp, AFX_MSG_CAST(BOOL (CWnd::*)(UINT, short, CPoint), &ThisClass::OnMouseWheel)},
// Comes after a TrackMouseEvent request, and each request is used up when it fires, so tracking
// must be requested again on the next move.
#define ON_WM_MOUSELEAVE() \
    {WM_MOUSELEAVE, 0, 0, 0, AfxSig_vv, AFX_MSG_CAST(void (CWnd::*)(), &ThisClass::OnMouseLeave)},
#define ON_WM_MOUSEHOVER() \
    {WM_MOUSEHOVER, 0, 0, 0, AfxSig_vwp, AFX_MSG_CAST(void (CWnd::*)(UINT, CPoint), &ThisClass::OnMouseHover)},
// In the non-client mouse rows the UINT is a hit-test code, not key flags, and the point is in
// screen coordinates.
#define ON_WM_NCMOUSEMOVE() \
    {WM_NCMOUSEMOVE, 0, 0, 0, AfxSig_vwp, AFX_MSG_CAST(void (CWnd::*)(UINT, CPoint), &ThisClass::OnNcMouseMove)},
#define ON_WM_NCMOUSELEAVE() \
    {WM_NCMOUSELEAVE, 0, 0, 0, AfxSig_vv, AFX_MSG_CAST(void (CWnd::*)(), &ThisClass::OnNcMouseLeave)},
#define ON_WM_NCLBUTTONDOWN() \
    {WM_NCLBUTTONDOWN, 0, 0, 0, AfxSig_vwp, AFX_MSG_CAST(void (CWnd::*)(UINT, CPoint), &ThisClass::OnNcLButtonDown)},
#define ON_WM_NCLBUTTONUP() \
    {WM_NCLBUTTONUP, 0, 0, 0, AfxSig_vwp, AFX_MSG_CAST(void (CWnd::*)(UINT, CPoint), &ThisClass::OnNcLButtonUp)},
#define ON_WM_NCLBUTTONDBLCLK() \
    {WM_NCLBUTTONDBLCLK, 0, 0, 0, AfxSig_vwp, AFX_MSG_CAST(void (CWnd::*)(UINT, CPoint), &ThisClass::OnNcLButtonDblClk)},
#define ON_WM_NCRBUTTONDOWN() \
    {WM_NCRBUTTONDOWN, 0, 0, 0, AfxSig_vwp, AFX_MSG_CAST(void (CWnd::*)(UINT, CPoint), &ThisClass::OnNcRButtonDown)},
#define ON_WM_NCRBUTTONUP() \
    {WM_NCRBUTTONUP, 0, 0, 0, AfxSig_vwp, AFX_MSG_CAST(void (CWnd::*)(UINT, CPoint), &ThisClass::OnNcRButtonUp)},
// The three values are key code, repeat count and flags, the last two being the halves of lParam:
// 0x001E0001 gives a count of 1 and flags of 0x1E.
#define ON_WM_KEYDOWN() \
    {WM_KEYDOWN, 0, 0, 0, AfxSig_vwww, AFX_MSG_CAST(void (CWnd::*)(UINT, UINT, UINT), &ThisClass::OnKeyDown)},
#define ON_WM_KEYUP() \
    {WM_KEYUP, 0, 0, 0, AfxSig_vwww, AFX_MSG_CAST(void (CWnd::*)(UINT, UINT, UINT), &ThisClass::OnKeyUp)},
#define ON_WM_CHAR() \
    {WM_CHAR, 0, 0, 0, AfxSig_vwww, AFX_MSG_CAST(void (CWnd::*)(UINT, UINT, UINT), &ThisClass::OnChar)},
#define ON_WM_SYSKEYDOWN() \
    {WM_SYSKEYDOWN, 0, 0, 0, AfxSig_vwww, AFX_MSG_CAST(void (CWnd::*)(UINT, UINT, UINT), &ThisClass::OnSysKeyDown)},
#define ON_WM_SYSKEYUP() \
    {WM_SYSKEYUP, 0, 0, 0, AfxSig_vwww, AFX_MSG_CAST(void (CWnd::*)(UINT, UINT, UINT), &ThisClass::OnSysKeyUp)},
#define ON_WM_SYSCHAR() \
    {WM_SYSCHAR, 0, 0, 0, AfxSig_vwww, AFX_MSG_CAST(void (CWnd::*)(UINT, UINT, UINT), &ThisClass::OnSysChar)},
#define ON_WM_ACTIVATE() \
    {WM_ACTIVATE, 0, 0, 0, AfxSig_vwWb, AFX_MSG_CAST(void (CWnd::*)(UINT, CWnd*, BOOL), &ThisClass::OnActivate)},
#define ON_WM_ACTIVATEAPP() \
    {WM_ACTIVATEAPP, 0, 0, 0, AfxSig_vbw, AFX_MSG_CAST(void (CWnd::*)(BOOL, DWORD), &ThisClass::OnActivateApp)},
// The pointer names the window losing focus and can be NULL, for instance when focus comes from
// another program.
#define ON_WM_SETFOCUS() \
    {WM_SETFOCUS, 0, 0, 0, AfxSig_vW, AFX_MSG_CAST(void (CWnd::*)(CWnd*), &ThisClass::OnSetFocus)},
#define ON_WM_KILLFOCUS() \
    {WM_KILLFOCUS, 0, 0, 0, AfxSig_vW, AFX_MSG_CAST(void (CWnd::*)(CWnd*), &ThisClass::OnKillFocus)},
#define ON_WM_CAPTURECHANGED() \
    {WM_CAPTURECHANGED, 0, 0, 0, AfxSig_vW, AFX_MSG_CAST(void (CWnd::*)(CWnd*), &ThisClass::OnCaptureChanged)},
#define ON_WM_MOUSEACTIVATE() \
    {WM_MOUSEACTIVATE, 0, 0, 0, AfxSig_iwWw, AFX_MSG_CAST(int (CWnd::*)(CWnd*, UINT, UINT), &ThisClass::OnMouseActivate)},
#define ON_WM_SETCURSOR() \
    {WM_SETCURSOR, 0, 0, 0, AfxSig_bWww, AFX_MSG_CAST(BOOL (CWnd::*)(CWnd*, UINT, UINT), &ThisClass::OnSetCursor)},
// The framework turns the separate Win32 colour messages for buttons, edits, lists and so on into
// this one number, so one row serves them all and the last argument tells the kind. The returned
// brush must outlive the call, so keep it in a member.
#define ON_WM_CTLCOLOR() \
    {WM_CTLCOLOR, 0, 0, 0, AfxSig_hDWw, AFX_MSG_CAST(HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), &ThisClass::OnCtlColor)},
// The scroll bar pointer is NULL for the window's own bar. The position is 16 bits wide: 70000
// arrives as 4464, so long ranges must be read through GetScrollInfo.
#define ON_WM_HSCROLL() \
    {WM_HSCROLL, 0, 0, 0, AfxSig_vwSCROLL, AFX_MSG_CAST(void (CWnd::*)(UINT, UINT, CScrollBar*), &ThisClass::OnHScroll)},
#define ON_WM_VSCROLL() \
    {WM_VSCROLL, 0, 0, 0, AfxSig_vwSCROLL, AFX_MSG_CAST(void (CWnd::*)(UINT, UINT, CScrollBar*), &ThisClass::OnVScroll)},
#define ON_WM_DRAWITEM() \
    {WM_DRAWITEM, 0, 0, 0, AfxSig_vOWNER, AFX_MSG_CAST(void (CWnd::*)(int, LPDRAWITEMSTRUCT), &ThisClass::OnDrawItem)},
#define ON_WM_MEASUREITEM() \
    {WM_MEASUREITEM, 0, 0, 0, AfxSig_vMEASURE, AFX_MSG_CAST(void (CWnd::*)(int, LPMEASUREITEMSTRUCT), &ThisClass::OnMeasureItem)},
#define ON_WM_SHOWWINDOW() \
    {WM_SHOWWINDOW, 0, 0, 0, AfxSig_vbh, AFX_MSG_CAST(void (CWnd::*)(BOOL, UINT), &ThisClass::OnShowWindow)},
#define ON_WM_WINDOWPOSCHANGING() \
    {WM_WINDOWPOSCHANGING, 0, 0, 0, AfxSig_vPOS, AFX_MSG_CAST(void (CWnd::*)(WINDOWPOS*), &ThisClass::OnWindowPosChanging)},
// Default handling of this message is what generates WM_SIZE and WM_MOVE. A handler that skips the
// base call stops OnSize and OnMove from running.
#define ON_WM_WINDOWPOSCHANGED() \
    {WM_WINDOWPOSCHANGED, 0, 0, 0, AfxSig_vPOS, AFX_MSG_CAST(void (CWnd::*)(WINDOWPOS*), &ThisClass::OnWindowPosChanged)},
#define ON_WM_GETMINMAXINFO() \
    {WM_GETMINMAXINFO, 0, 0, 0, AfxSig_vMMI, AFX_MSG_CAST(void (CWnd::*)(MINMAXINFO*), &ThisClass::OnGetMinMaxInfo)},
// When the BOOL is FALSE the pointer really refers to a single RECT, so nothing past rgrc[0] may
// be touched.
#define ON_WM_NCCALCSIZE() \
    {WM_NCCALCSIZE, 0, 0, 0, AfxSig_vCALC, AFX_MSG_CAST(void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*), &ThisClass::OnNcCalcSize)},
// The returned code decides whether the mouse messages that follow are client or non-client ones,
// and so which rows above they reach.
#define ON_WM_NCHITTEST() \
    {WM_NCHITTEST, 0, 0, 0, AfxSig_lp, AFX_MSG_CAST(LRESULT (CWnd::*)(CPoint), &ThisClass::OnNcHitTest)},
#define ON_WM_NCACTIVATE() \
    {WM_NCACTIVATE, 0, 0, 0, AfxSig_bb, AFX_MSG_CAST(BOOL (CWnd::*)(BOOL), &ThisClass::OnNcActivate)},
// The system uses the low four bits of the command, so mask before comparing: 0xF012 & 0xFFF0
// gives 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND() \
    {WM_SYSCOMMAND, 0, 0, 0, AfxSig_vwL, AFX_MSG_CAST(void (CWnd::*)(UINT, LPARAM), &ThisClass::OnSysCommand)},
#define ON_WM_PARENTNOTIFY() \
    {WM_PARENTNOTIFY, 0, 0, 0, AfxSig_vwL, AFX_MSG_CAST(void (CWnd::*)(UINT, LPARAM), &ThisClass::OnParentNotify)},
#define ON_WM_MENUSELECT() \
    {WM_MENUSELECT, 0, 0, 0, AfxSig_vwwh, AFX_MSG_CAST(void (CWnd::*)(UINT, UINT, HMENU), &ThisClass::OnMenuSelect)},
#define ON_WM_INITMENUPOPUP() \
    {WM_INITMENUPOPUP, 0, 0, 0, AfxSig_vmbb, AFX_MSG_CAST(void (CWnd::*)(CMenu*, UINT, BOOL), &ThisClass::OnInitMenuPopup)},
// The point is in screen coordinates and is (-1, -1) when the menu is opened from the keyboard, so
// the handler must then choose a position.
#define ON_WM_CONTEXTMENU() \
    {WM_CONTEXTMENU, 0, 0, 0, AfxSig_vWp, AFX_MSG_CAST(void (CWnd::*)(CWnd*, CPoint), &ThisClass::OnContextMenu)},
#define ON_WM_GETDLGCODE() \
    {WM_GETDLGCODE, 0, 0, 0, AfxSig_uv, AFX_MSG_CAST(UINT (CWnd::*)(), &ThisClass::OnGetDlgCode)},
#define ON_WM_QUERYDRAGICON() \
    {WM_QUERYDRAGICON, 0, 0, 0, AfxSig_hv, AFX_MSG_CAST(HCURSOR (CWnd::*)(), &ThisClass::OnQueryDragIcon)},
// The string can be NULL, so test it before comparing section names.
#define ON_WM_SETTINGCHANGE() \
    {WM_SETTINGCHANGE, 0, 0, 0, AfxSig_vws, AFX_MSG_CAST(void (CWnd::*)(UINT, LPCSTR), &ThisClass::OnSettingChange)},
#define ON_WM_SYSCOLORCHANGE() \
    {WM_SYSCOLORCHANGE, 0, 0, 0, AfxSig_vv, AFX_MSG_CAST(void (CWnd::*)(), &ThisClass::OnSysColorChange)},
#define ON_WM_ENABLE() \
    {WM_ENABLE, 0, 0, 0, AfxSig_vb, AFX_MSG_CAST(void (CWnd::*)(BOOL), &ThisClass::OnEnable)},
// The data belongs to the sender and is valid until the handler returns; copy whatever must be
// kept.
#define ON_WM_COPYDATA() \
    {WM_COPYDATA, 0, 0, 0, AfxSig_bWCDS, AFX_MSG_CAST(BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*), &ThisClass::OnCopyData)},
// The handler takes over the drop handle and must release it with DragFinish.
#define ON_WM_DROPFILES() \
    {WM_DROPFILES, 0, 0, 0, AfxSig_vHDROP, AFX_MSG_CAST(void (CWnd::*)(HDROP), &ThisClass::OnDropFiles)},
// The message constant is WM_HELP, although the macro and handler are named after the HELPINFO
// structure.
#define ON_WM_HELPINFO() \
    {WM_HELP, 0, 0, 0, AfxSig_bHELPINFO, AFX_MSG_CAST(BOOL (CWnd::*)(HELPINFO*), &ThisClass::OnHelpInfo)},
// Sent when a modal state such as a dialog begins; a handler that tracks the mouse should end its
// drag and release capture here.
#define ON_WM_CANCELMODE() \
    {WM_CANCELMODE, 0, 0, 0, AfxSig_vv, AFX_MSG_CAST(void (CWnd::*)(), &ThisClass::OnCancelMode)},
