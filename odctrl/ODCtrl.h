// The owner-draw control library's entry and theme source: one-time initialisation, the accessors
// through which every control class reads its theme keys, the registered message that makes every
// owner-draw window reload its theme, and the window properties by which the library's windows are
// found.
#pragma once

#include <afxwin.h>

class CODImage;

// Every window of the library carries the property "ODCtrl" with this value, and a second property
// named after its theme section with its class value.
const int OD_CTRL_PROPERTY = 4096;
#define ODPROP_CTRL "ODCtrl"
#define ODPROP_THEMEWND "ODThemeWnd"

enum ODClassProperty
{
    ODCLASS_THEMEWND = 4096,
    ODCLASS_EDIT = 4097,
    ODCLASS_PROGRESSCTRL = 4098,
    ODCLASS_STATIC = 4099,
    ODCLASS_DIALOG = 4100,
    ODCLASS_BUTTON = 4101,
    ODCLASS_LISTBOX = 4102,
    ODCLASS_NCMGRWND = 4103,
    ODCLASS_TOOLTIP = 4104,
    ODCLASS_LISTCTRL = 4105,
    ODCLASS_COMBOBOX = 4106,
    ODCLASS_TABCTRL = 4107,
    ODCLASS_HEADERCTRL = 4108,
    ODCLASS_SBCONTAINER = 4109,
    ODCLASS_SCROLLBAREX = 4110,
};

// Marks a window as the library's: "ODCtrl" = 4096 and pszClassProperty = nClassValue.
void ODSetWindowProperties(HWND hWnd, LPCSTR pszClassProperty, int nClassValue);

// RegisterWindowMessage("ChangeThemeMsg"), taken before any window exists.
extern const UINT ChangeThemeMsg;

// What a control does with ChangeThemeMsg in its DefWindowProc: its class values read again (load),
// applied to this control (apply), the control repainted with erasing. FALSE for any other message.
template <class TLoad, class TApply>
BOOL ODOnThemeChange(CWnd* pWnd, UINT message, TLoad load, TApply apply)
{
    if (message != ChangeThemeMsg)
        return FALSE;
    load();
    apply();
    if (pWnd->GetSafeHwnd())
        ::InvalidateRect(pWnd->m_hWnd, nullptr, TRUE);
    return TRUE;
}

// What the enumeration callbacks send or post to the windows they find.
struct ODBroadcastBlock
{
    UINT nMessage;
    WPARAM wParam;
    LPARAM lParam;
    BOOL bSend;
};
// Filled with ChangeThemeMsg, 0, 0 and "post" before the program starts.
extern ODBroadcastBlock g_odBroadcast;

// Library entry. nFlag 1: an ini file plus a resource library; 0: a resource package.
int ODCtrlInitialize(LPCSTR pszPath, int nFlag);
int ODCtrlUninitialize();
int ODCtrlLoadTheme();

// Accessors. Colours and integers read "#R#G#B" (R | G << 8 | B << 16) or a decimal number; an empty
// or missing value gives the default.
COLORREF ODCtrlGetThemeColor(LPCSTR pszSection, LPCSTR pszKey, COLORREF crDefault);
int ODCtrlGetThemeInt(LPCSTR pszSection, LPCSTR pszKey, int nDefault);
int ODCtrlGetThemeString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault, LPSTR pszBuffer, int nSize);
// "(x,y)": 1 when the key has a value (unmatched fields read 0); else 0 and the point is left alone.
int ODCtrlGetThemePoint(LPCSTR pszSection, LPCSTR pszKey, POINT* pPoint);
HINSTANCE ODCtrlGetThemeResourceHandle();
// A bitmap the caller owns, or none. Mode 1: the custom resource of that type, else the bitmap
// resource; mode 0: the package entry named by [Resource] "QVImage<id>".
HBITMAP ODCtrlLoadThemeImage(int nId, LPCSTR pszType);
// Mode 0: the picture of a package entry; none in mode 1.
HBITMAP ODCtrlLoadPackageImage(LPCSTR pszEntry);
// "kind,..." with kind 1: an image file path; kind 0: theme image id, key (-1), columns (1), states (1),
// frames (1), interval (0). Loads the image; anything else leaves it as it was.
void ODCtrlLoadThemeImageSpec(LPCSTR pszSpec, CODImage* pImage);
HCURSOR ODCtrlLoadThemeCursor(int nId);
// A copy of a dialog template in a block from malloc (the caller frees it), or none.
void* ODCtrlLoadDialogTemplate(int nId);

// The value parser of the accessors, for texts read elsewhere.
COLORREF ODParseThemeColor(LPCSTR pszText, COLORREF crDefault);

// Enumeration callbacks (lParam: an ODBroadcastBlock*): send or post the block's message to every
// window that carries "ODCtrl" (or "ODThemeWnd"), the Tree forms to the window and its children.
BOOL CALLBACK ODCtrlEnumControlsProc(HWND hWnd, LPARAM lParam);
BOOL CALLBACK ODCtrlEnumControlTreeProc(HWND hWnd, LPARAM lParam);
BOOL CALLBACK ODCtrlEnumThemeWndProc(HWND hWnd, LPARAM lParam);
BOOL CALLBACK ODCtrlEnumThemeWndTreeProc(HWND hWnd, LPARAM lParam);

// Implemented by the owner-drawn controls that take the place of a dialog item (the edit control and
// the combo boxes): replaces the item's window by the control; 0 on failure.
class CODDlgItemReplacer
{
public:
    virtual BOOL ReplaceDlgItem(HWND hWndItem) = 0;

protected:
    ~CODDlgItemReplacer() = default;
};

// Puts an owner-drawn control of the classes "CODEdit", "CODComboBox" or "CODComboList" in place of
// the dialog item nIDC; a failed replacement throws the not-supported exception. A null control, one
// with a window already, or another class is left alone.
void AFXAPI DDX_ODControl(CDataExchange* pDX, int nIDC, CWnd* pControl);
