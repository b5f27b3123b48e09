/*
 * Loads a theme through theThemeReader, hands its values to the control classes and tells marked
 * windows to reload. ODCtrlInitialize stores path and mode, creates the theme window and calls
 * ODCtrlLoadTheme, which opens the source and then runs the class readers; those readers come back
 * through the accessors here. The reader's mode decides where pictures, cursors and dialog
 * templates come from: a resource module, or package entries named in the "Resource" section. The
 * enumeration callbacks deliver an ODBroadcastBlock to windows found by their properties, and
 * DDX_ODControl swaps a dialog item for an owner-drawn control.
 */
#include "ODCtrl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BmpReader.h"
#include "IconUtil.h"
#include "LogFile.h"
#include "ODButton.h"
#include "ODComboBox.h"
#include "ODComboList.h"
#include "ODDialog.h"
#include "ODEdit.h"
#include "ODHeaderCtrl.h"
#include "ODListBox.h"
#include "ODListCtrl.h"
#include "ODImage.h"
#include "ODMenu.h"
#include "ODMsgDlg.h"
#include "ODNcMgrWnd.h"
#include "ODProgressCtrl.h"
#include "ODScrollBarCtrl.h"
#include "ODSplitString.h"
#include "ODStatic.h"
#include "ODTabCtrl.h"
#include "ODThemeReader.h"
#include "ODThemeWnd.h"
#include "ODTooltip.h"
#include "ODWaitDlg.h"
#include "SBContainerWnd.h"

const UINT ChangeThemeMsg = RegisterWindowMessageA("ChangeThemeMsg");
// Must stay below ChangeThemeMsg: both are set at run time in the order of their definition, so
// placed above it the block would take message number 0.
ODBroadcastBlock g_odBroadcast = {ChangeThemeMsg, 0, 0, FALSE};

namespace {

CString s_strThemePath;
int s_nThemeMode = 0;
// Set after a theme load succeeds, not when initialisation starts, so a failed ODCtrlInitialize
// can be called again.
int s_bInitialized = 0;
CODThemeWnd s_themeWnd;

// The class readers, in the order in which a theme load runs them.
void RunClassReaders()
{
    CODEdit::LoadThemeSettings();
    CODProgressCtrl::LoadThemeSettings();
    CODStatic::LoadThemeSettings();
    CODDialog::LoadThemeSettings();
    CODMsgDlg::LoadThemeSettings();
    CODWaitDlg::LoadThemeSettings();
    CODMenu::LoadThemeSettings();
    CODNcMgrWnd::LoadThemeSettings();
    CODButton::LoadThemeSettings();
    CODTooltip::LoadThemeSettings();
    CODTabCtrl::LoadThemeSettings();
    CODScrollBarCtrl::LoadThemeSettings();
    CSBContainerWnd::LoadThemeSettings();
    CODHeaderCtrl::LoadThemeSettings();
    CODListCtrl::LoadThemeSettings();
    CODListBox::LoadThemeSettings();
    CODComboBox::LoadThemeSettings();
    CODComboList::LoadThemeSettings();
}

// Both properties are compared with OD_CTRL_PROPERTY; that also works for "ODThemeWnd", because
// ODCLASS_THEMEWND is 4096 too. The result is TRUE even for a window that does not match, since
// FALSE from an enumeration callback would end the enumeration.
BOOL DeliverBroadcast(HWND hWnd, LPCSTR pszProperty, const ODBroadcastBlock* pBlock)
{
    if (pBlock && (INT_PTR)GetPropA(hWnd, pszProperty) == OD_CTRL_PROPERTY) {
        // A sent message is handled before the enumeration goes on; a posted one waits in the
        // queue of the window's thread.
        if (pBlock->bSend)
            SendMessageA(hWnd, pBlock->nMessage, pBlock->wParam, pBlock->lParam);
        else
            PostMessageA(hWnd, pBlock->nMessage, pBlock->wParam, pBlock->lParam);
    }
    return TRUE;
}

}  // namespace

void ODSetWindowProperties(HWND hWnd, LPCSTR pszClassProperty, int nClassValue)
{
    SetPropA(hWnd, ODPROP_CTRL, (HANDLE)(INT_PTR)OD_CTRL_PROPERTY);
    SetPropA(hWnd, pszClassProperty, (HANDLE)(INT_PTR)nClassValue);
}

// Once a theme is loaded, further calls return 1 and ignore their arguments, so another path needs
// ODCtrlUninitialize first. A theme window that cannot be created is logged and the load still
// goes on; the result is that of the load.
int ODCtrlInitialize(LPCSTR pszPath, int nFlag)
{
    if (s_bInitialized)
        return 1;
    s_strThemePath = pszPath ? pszPath : "";
    s_nThemeMode = nFlag;
    if (!s_themeWnd.GetSafeHwnd() && !s_themeWnd.Create())
        theLog.WriteLine("[ODCtrlInitialize] the theme window was not created");
    return ODCtrlLoadTheme();
}

int ODCtrlUninitialize()
{
    if (!s_bInitialized)
        return 0;
    s_bInitialized = 0;
    if (s_themeWnd.GetSafeHwnd())
        s_themeWnd.DestroyWindow();
    theThemeReader.Close();
    return 1;
}

// An empty path goes to the reader as null. When the load fails the class readers do not run, so
// the classes keep the values they had and s_bInitialized stays as it was.
int ODCtrlLoadTheme()
{
    if (!theThemeReader.Load(s_strThemePath.IsEmpty() ? nullptr : (LPCSTR)s_strThemePath, s_nThemeMode))
        return 0;
    RunClassReaders();
    s_bInitialized = 1;
    return 1;
}

COLORREF ODParseThemeColor(LPCSTR pszText, COLORREF crDefault)
{
    if (!pszText || !*pszText)
        return crDefault;
    if (pszText[0] == '#') {
        // The parts are decimal, not hexadecimal: "#255#128#0" gives 255 | 128 << 8 | 0 = 33023.
        // Parts that do not match stay 0, so "#255" is pure red.
        int r = 0, g = 0, b = 0;
        sscanf(pszText, "#%d#%d#%d", &r, &g, &b);
        return (DWORD)r | ((DWORD)g << 8) | ((DWORD)b << 16);
    }
    // A COLORREF written as a number; -1 and 4294967295 both mean "none".
    return (COLORREF)strtoll(pszText, nullptr, 10);
}

COLORREF ODCtrlGetThemeColor(LPCSTR pszSection, LPCSTR pszKey, COLORREF crDefault)
{
    char szValue[256] = "";
    theThemeReader.GetString(pszSection, pszKey, "", szValue, sizeof(szValue));
    return ODParseThemeColor(szValue, crDefault);
}

// The round trip through COLORREF keeps negative numbers: "-1" becomes 4294967295 there and -1
// again after the cast. An integer key may therefore also be written in the colour form.
int ODCtrlGetThemeInt(LPCSTR pszSection, LPCSTR pszKey, int nDefault)
{
    return (int)ODCtrlGetThemeColor(pszSection, pszKey, (COLORREF)nDefault);
}

int ODCtrlGetThemeString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault, LPSTR pszBuffer, int nSize)
{
    return theThemeReader.GetString(pszSection, pszKey, pszDefault, pszBuffer, nSize);
}

int ODCtrlGetThemePoint(LPCSTR pszSection, LPCSTR pszKey, POINT* pPoint)
{
    char szValue[256] = "";
    theThemeReader.GetString(pszSection, pszKey, "", szValue, sizeof(szValue));
    if (!szValue[0] || !pPoint)
        return 0;
    int x = 0, y = 0;
    // "(10,20)" gives 10 and 20, while "(10" gives 10 and 0. Reading into locals means the
    // caller's point is written once, with both values.
    sscanf(szValue, "(%d,%d)", &x, &y);
    pPoint->x = x;
    pPoint->y = y;
    return 1;
}

HINSTANCE ODCtrlGetThemeResourceHandle()
{
    return theThemeReader.GetMode() ? theThemeReader.GetResourceModule() : nullptr;
}

// In mode 0 the id becomes a key, so 12 looks up "QVImage12". In mode 1 a null pszType skips the
// custom resource and goes straight to the bitmap resource.
HBITMAP ODCtrlLoadThemeImage(int nId, LPCSTR pszType)
{
    if (theThemeReader.GetMode() == 0) {
        CString strKey;
        strKey.Format("QVImage%d", nId);
        return theThemeReader.LoadImageByKey("Resource", strKey, pszType);
    }
    HINSTANCE hModule = theThemeReader.GetResourceModule();
    if (!hModule)
        return nullptr;
    HBITMAP hBitmap = nullptr;
    if (pszType)
        hBitmap = LoadBitmapFromResOrFile(hModule, MAKEINTRESOURCEA(nId & 0xFFFF), pszType, 0);
    if (!hBitmap)
        hBitmap = LoadBitmapA(hModule, MAKEINTRESOURCEA(nId & 0xFFFF));
    return hBitmap;
}

HBITMAP ODCtrlLoadPackageImage(LPCSTR pszEntry)
{
    return theThemeReader.GetMode() == 0 ? theThemeReader.LoadPackageImage(pszEntry) : nullptr;
}

void ODCtrlLoadThemeImageSpec(LPCSTR pszSpec, CODImage* pImage)
{
    if (!pszSpec || !*pszSpec || !pImage)
        return;
    const int nFieldSize = 1024;
    char aszFields[7][nFieldSize] = {};
    // Two fields are the least that make sense: the kind and its path or id. With fewer the image
    // is left untouched.
    int nFields = ODSplitString(',', pszSpec, 7, nFieldSize, aszFields[0], aszFields[1], aszFields[2], aszFields[3],
                                aszFields[4], aszFields[5], aszFields[6]);
    if (nFields < 2)
        return;
    int nKind = atoi(aszFields[0]);
    if (nKind == 1) {
        pImage->LoadFromFile(aszFields[1]);
        return;
    }
    if (nKind != 0)
        return;
    // id, key, columns, states, frames, interval; missing fields take their defaults.
    const int anDefaults[6] = {0, -1, 1, 1, 1, 0};
    int anValues[6];
    // Field 0 is the kind, so value i comes from field i + 1. "0,120,-1,2" has four fields: id
    // 120, key -1 and columns 2 are read, then states 1, frames 1 and interval 0 come from the
    // defaults.
    for (int i = 0; i < 6; ++i)
        anValues[i] = (i + 1 < nFields) ? atoi(aszFields[i + 1]) : anDefaults[i];
    HBITMAP hBitmap = ODCtrlLoadThemeImage(anValues[0], "QVImage");
    if (!hBitmap)
        return;
    CBitmap bitmap;
    // The CBitmap now owns the handle and deletes it on leaving the function, so no DeleteObject
    // is needed here.
    bitmap.Attach(hBitmap);
    pImage->LoadFromBitmap(&bitmap, anValues[1], anValues[2], anValues[3], anValues[4], anValues[5], FALSE);
}

HCURSOR ODCtrlLoadThemeCursor(int nId)
{
    if (theThemeReader.GetMode()) {
        HINSTANCE hModule = theThemeReader.GetResourceModule();
        return hModule ? LoadCursorA(hModule, MAKEINTRESOURCEA(nId & 0xFFFF)) : nullptr;
    }
    CString strKey;
    strKey.Format("Cursor%d", nId);
    char szEntry[MAX_PATH] = "";
    theThemeReader.GetString("Resource", strKey, "", szEntry, sizeof(szEntry));
    BYTE* pData = nullptr;
    int nSize = 0;
    // After success the block belongs to this function, and both ways out below free it.
    if (!theThemeReader.ReadPackageEntry(szEntry, &pData, &nSize))
        return nullptr;
    // The system's loader trusts the bytes: a damaged cursor form is refused here. Animated cursors
    // (RIFF) go to the loader as they are.
    if (nSize < 4 || (memcmp(pData, "RIFF", 4) != 0 && !CheckIconBytes(pData, (DWORD)nSize, 2) &&
                      !CheckIconBytes(pData, (DWORD)nSize, 1))) {
        theLog.WriteLine("[ODCtrlLoadThemeCursor] cursor %d (%s) is damaged", nId, szEntry);
        free(pData);
        return nullptr;
    }

    // The system loads cursors from files only: the entry goes through a temporary file.
    char szFolder[MAX_PATH];
    char szFile[MAX_PATH];
    HCURSOR hCursor = nullptr;
    DWORD dwFolder = GetTempPathA(sizeof(szFolder), szFolder);
    // GetTempPathA gives 0 on failure and the needed length when the buffer is too small, so both
    // ends are checked. GetTempFileNameA with 0 picks a unique name and creates the empty file,
    // which CREATE_ALWAYS then overwrites.
    if (dwFolder && dwFolder < sizeof(szFolder) && GetTempFileNameA(szFolder, "odc", 0, szFile)) {
        HANDLE hFile = CreateFileA(szFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile != INVALID_HANDLE_VALUE) {
            DWORD dwWritten = 0;
            // A short write counts as a failure, so the loader does not get half a cursor.
            BOOL bWritten = WriteFile(hFile, pData, (DWORD)nSize, &dwWritten, nullptr) && dwWritten == (DWORD)nSize;
            // The file was opened without sharing, so it must be closed before LoadCursorFromFileA
            // can open it.
            CloseHandle(hFile);
            if (bWritten)
                hCursor = LoadCursorFromFileA(szFile);
        }
        // Runs whether or not the write or the load worked, because the file exists since
        // GetTempFileNameA.
        DeleteFileA(szFile);
    }
    if (!hCursor)
        theLog.WriteLine("[ODCtrlLoadThemeCursor] cursor %d (%s) did not load", nId, szEntry);
    free(pData);
    return hCursor;
}

void* ODCtrlLoadDialogTemplate(int nId)
{
    if (theThemeReader.GetMode()) {
        HINSTANCE hModule = theThemeReader.GetResourceModule();
        DWORD dwSize = 0;
        return hModule ? LoadResourceData(&dwSize, hModule, MAKEINTRESOURCEA(nId & 0xFFFF)) : nullptr;
    }
    CString strKey;
    strKey.Format("Dialog%d", nId);
    char szEntry[MAX_PATH] = "";
    theThemeReader.GetString("Resource", strKey, "", szEntry, sizeof(szEntry));
    BYTE* pData = nullptr;
    int nSize = 0;
    if (!theThemeReader.ReadPackageEntry(szEntry, &pData, &nSize))
        return nullptr;
    return pData;
}

BOOL CALLBACK ODCtrlEnumControlsProc(HWND hWnd, LPARAM lParam)
{
    return DeliverBroadcast(hWnd, ODPROP_CTRL, (const ODBroadcastBlock*)lParam);
}

// Meant for top-level windows: EnumChildWindows descends through all levels by itself, so its
// callback is the plain form and not this one.
BOOL CALLBACK ODCtrlEnumControlTreeProc(HWND hWnd, LPARAM lParam)
{
    DeliverBroadcast(hWnd, ODPROP_CTRL, (const ODBroadcastBlock*)lParam);
    EnumChildWindows(hWnd, ODCtrlEnumControlsProc, lParam);
    return TRUE;
}

BOOL CALLBACK ODCtrlEnumThemeWndProc(HWND hWnd, LPARAM lParam)
{
    return DeliverBroadcast(hWnd, ODPROP_THEMEWND, (const ODBroadcastBlock*)lParam);
}

BOOL CALLBACK ODCtrlEnumThemeWndTreeProc(HWND hWnd, LPARAM lParam)
{
    DeliverBroadcast(hWnd, ODPROP_THEMEWND, (const ODBroadcastBlock*)lParam);
    EnumChildWindows(hWnd, ODCtrlEnumThemeWndProc, lParam);
    return TRUE;
}

// A data exchange runs this again on every UpdateData. The first pass gives the control its
// window, and later passes leave at the check for an existing handle.
void AFXAPI DDX_ODControl(CDataExchange* pDX, int nIDC, CWnd* pControl)
{
    if (!pControl || pControl->GetSafeHwnd())
        return;
    HWND hWndItem = pDX->PrepareCtrl(nIDC);
    // The name is compared exactly, so a class derived from one of the three that has its own
    // runtime class is not replaced.
    LPCSTR pszClass = pControl->GetRuntimeClass()->m_lpszClassName;
    static const char* const s_apszReplacers[] = {"CODEdit", "CODComboBox", "CODComboList"};
    for (const char* pszReplacer : s_apszReplacers) {
        if (strcmp(pszClass, pszReplacer) != 0)
            continue;
        // CWnd and CODDlgItemReplacer are unrelated bases, so a static_cast cannot get from one to
        // the other; dynamic_cast crosses over inside the object.
        CODDlgItemReplacer* pReplacer = dynamic_cast<CODDlgItemReplacer*>(pControl);
        if (!pReplacer || !pReplacer->ReplaceDlgItem(hWndItem))
            AfxThrowNotSupportedException();
        return;
    }
}
