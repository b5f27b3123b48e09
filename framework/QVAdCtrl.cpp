/*
 * Hosts the ActiveX advert control and turns binary advert messages into calls on it.
 * DispatchAdvertEvent picks the controls by place id, and ShowAdvert has BuildAdvertRecord check
 * and unpack the message into a heap record, then chooses a control method by place id and text
 * mode. The control's methods go through Call, which invokes them by dispatch id. Pages named by a
 * message are looked up in the advert's folder and replaced by a fallback when their file is
 * missing.
 */
#include "QVAdCtrl.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <new>

#include "CodePageConverter.h"
#include "ComponentInfo.h"
#include "FileUtil.h"
#include "GbkText.h"
#include "LogFile.h"
#include "RegistryValues.h"

// {11dc869e-8872-401d-be9c-8b139e766743}
const CLSID CLSID_QVAdCtrl = {0x11dc869e, 0x8872, 0x401d, {0xbe, 0x9c, 0x8b, 0x13, 0x9e, 0x76, 0x67, 0x43}};

namespace {

const char kMinimumVersion[] = "2.2.0.0";

DWORD ReadWord(const BYTE* p)
{
    // Copying the bytes avoids reading a DWORD through a pointer that may not be aligned.
    DWORD dw;
    memcpy(&dw, p, 4);
    return dw;
}

CString SharedFolder()
{
    CString strKey;
    strKey.Format("Software\\Quillavent\\Game\\%s", kShareGameName);
    return RegReadUserString(strKey, "Path", "");
}

// Step 4 of the record: a page of the advert's folder, or the fallback when its file is missing.
void ResolvePage(char* pszPage, const AdvertRecord& record, LPCSTR pszFolder, LPCSTR pszFallback)
{
    CString strLower(pszPage);
    strLower.MakeLower();
    if (strLower.Find("http://") >= 0)
        return;
    CString strLocal;
    strLocal.Format("%s\\Advert\\%d\\%s", pszFolder, (int)record.dwNumber, pszPage);
    CString strAddress;
    strAddress.Format("file://%s\\Advert\\%d\\%s", pszFolder, (int)record.dwNumber, pszPage);
    // The file on disk has no query part.
    const char* pQuery = strchr(pszPage, '?');
    if (pQuery != nullptr && pQuery != pszPage) {
        // For "a.htm?x=1" the query is 4 characters long, so the disk check looks for "a.htm",
        // while the address stored on success keeps "?x=1".
        int nCut = strLocal.GetLength() - (int)strlen(pQuery);
        strLocal = strLocal.Left(nCut);
    }
    strLocal.TrimRight();
    if (PathExists(strLocal)) {
        GbkCopy(pszPage, 256, strAddress);
        return;
    }
    // A fallback that is given is used as it stands; only a null one selects the local page of the
    // record's place id.
    if (pszFallback != nullptr) {
        GbkCopy(pszPage, 256, pszFallback);
    } else {
        CString strPage;
        GetLocalAdvertPage((int)record.dwPlaceId, strPage, pszFolder);
        GbkCopy(pszPage, 256, strPage);
    }
}

void ReplaceNames(char* pszText, LPCSTR pszS1, LPCSTR pszS2)
{
    CString str(pszText);
    str.Replace("%1", pszS1);
    str.Replace("%2", pszS2);
    GbkCopy(pszText, 256, str);
}

}  // namespace

// ---- the shell ---------------------------------------------------------------------------------------

CQVAdCtrl::CQVAdCtrl() : m_bUsable(FALSE), m_bUsableKnown(FALSE), m_bPageShown(FALSE)
{
}

BOOL CQVAdCtrl::IsControlUsable() const
{
    // The version check runs once per object and its answer is kept, so a control installed or
    // replaced later is not noticed by this object.
    if (!m_bUsableKnown) {
        CComponentInfo info;
        m_bUsable = info.LoadFromFolder("QVAdCtrl.ocx", nullptr) && info.IsAtLeast(kMinimumVersion);
        m_bUsableKnown = TRUE;
    }
    return m_bUsable;
}

CQVAdCtrl::~CQVAdCtrl()
{
}

BOOL CQVAdCtrl::Create(LPCSTR, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext*)
{
    // The class name and the create context are ignored: the CLSID alone decides which control is
    // made.
    return CreateControl(CLSID_QVAdCtrl, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

// The arguments after pbParams must match its type bytes in number, order and size, because the
// compiler cannot check them, and pvRet must point to a variable of the type vtRet names. FALSE
// means there is no control, no dispatch interface, or an invocation that threw.
BOOL CQVAdCtrl::Call(LPCSTR pszName, DISPID dispid, VARTYPE vtRet, void* pvRet, const BYTE* pbParams, ...)
{
    if (GetSafeHwnd() == nullptr || GetControlUnknown() == nullptr)
        return FALSE;
    va_list args;
    va_start(args, pbParams);
    BOOL bOk = TRUE;
    IDispatch* pDispatch = nullptr;
    if (FAILED(GetControlUnknown()->QueryInterface(IID_IDispatch, (void**)&pDispatch)) || pDispatch == nullptr) {
        theLog.WriteLine("[CQVAdCtrl::%s] the advert control has no dispatch interface", pszName);
        va_end(args);
        return FALSE;
    }
    try {
        // The helper reports a failed invocation by throwing. Catching it here turns it into FALSE
        // and lets the Release and va_end below run on both paths; an MFC exception that is caught
        // must be freed with Delete.
        AfxInvokeHelperV(pDispatch, dispid, DISPATCH_METHOD, vtRet, pvRet, pbParams, args);
    } catch (CException* e) {
        theLog.WriteLine("[CQVAdCtrl::%s] the advert control refused dispatch id %d", pszName, (int)dispid);
        e->Delete();
        bOk = FALSE;
    }
    pDispatch->Release();
    va_end(args);
    return bOk;
}

int CQVAdCtrl::GetPlaceId()
{
    int nPlace = -1;
    if (!Call("GetPlaceId", 2, VT_I4, &nPlace, (const BYTE*)VTS_NONE))
        return -1;
    return nPlace;
}

BOOL CQVAdCtrl::ShowAdvertPages(int nNumber, LPCSTR pszPage1, LPCSTR pszPage2, LPCSTR pszText, int nB, int nA)
{
    // The VTS macros are string literals that join into one list, one byte per argument. The last
    // two values go in the order nB, nA.
    static const BYTE params[] = VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_I4 VTS_I4;
    return Call("ShowAdvertPages", 9, VT_EMPTY, nullptr, params, nNumber, pszPage1, pszPage2, pszText, nB, nA);
}

BOOL CQVAdCtrl::ShowRunningText(int nNumber, LPCSTR pszText, int nDurationMs)
{
    static const BYTE params[] = VTS_I4 VTS_BSTR VTS_I4 VTS_I4 VTS_I4;
    // The constants 0 and 20 fill the third and fourth places of params; leaving one out would
    // shift the duration into the wrong argument.
    return Call("ShowRunningText", 10, VT_EMPTY, nullptr, params, nNumber, pszText, 0, 20, nDurationMs);
}

BOOL CQVAdCtrl::ShowModeText(int nNumber, LPCSTR pszText, HWND hWnd, int x, int y, int nDurationMs, BOOL bFlag)
{
    static const BYTE params[] = VTS_I4 VTS_BSTR VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4;
    // The handle travels as a 32-bit integer, which is enough because window handles have only 32
    // significant bits.
    return Call("ShowModeText", 11, VT_EMPTY, nullptr, params, nNumber, pszText, 4, (int)(INT_PTR)hWnd, x, y, nDurationMs,
                (int)bFlag);
}

BOOL CQVAdCtrl::ShowTextAt(int nNumber, LPCSTR pszText, int x, int y, int nDurationMs, BOOL bFlag)
{
    static const BYTE params[] = VTS_I4 VTS_BSTR VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4;
    return Call("ShowTextAt", 12, VT_EMPTY, nullptr, params, nNumber, pszText, x, y, 20, nDurationMs, (int)bFlag);
}

BOOL CQVAdCtrl::NavigateAdvert(LPCSTR pszPage)
{
    static const BYTE params[] = VTS_I4 VTS_I4 VTS_PUI1;
    // VTS_PUI1 hands over the pointer itself and not a BSTR made from the text, so the page must
    // stay valid during the call.
    return Call("NavigateAdvert", 13, VT_EMPTY, nullptr, params, 1, 0, (const BYTE*)pszPage);
}

BOOL CQVAdCtrl::ShowPage(LPCSTR pszPage, BOOL bWithFallback)
{
    if (pszPage == nullptr || *pszPage == '\0')
        return FALSE;
    // Set before the control is checked, so it is also TRUE after a call that returns FALSE. The
    // result tells whether the control is usable, not whether the navigation worked.
    m_bPageShown = TRUE;
    if (IsControlUsable()) {
        NavigateAdvert(pszPage);
        if (bWithFallback)
            ShowAdvertPages(0, nullptr, nullptr, nullptr, 0, 0);
        return TRUE;
    }
    if (bWithFallback)
        ShowLocalFallbackPage(pszPage);
    return FALSE;
}

void CQVAdCtrl::ShowPlainPage(LPCSTR pszPage)
{
    ShowAdvertPages(0, pszPage, nullptr, nullptr, 0, 0);
}

void CQVAdCtrl::ShowLocalFallbackPage(LPCSTR pszPage)
{
    char szPage[MAX_PATH];
    GbkCopy(szPage, sizeof(szPage), pszPage);
    // The last extension gives way to ".htm": "ad.gif" becomes "ad.htm". A name without a dot
    // shows nothing.
    char* pDot = strrchr(szPage, '.');
    if (pDot == nullptr)
        return;
    *pDot = '\0';
    CString strFile(szPage);
    strFile += ".htm";
    // The file is opened only to prove that it exists and can be read.
    HANDLE hFile = ::CreateFileA(strFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    ::CloseHandle(hFile);
    ShowAdvertPages(0, strFile, nullptr, nullptr, 0, 0);
}

// ---- adverts -----------------------------------------------------------------------------------------

void GetLocalAdvertPage(int nPlaceId, CString& strOut, LPCSTR pszFolder)
{
    LPCSTR pszPage;
    switch (nPlaceId) {
    case 1003:
    case 1009: pszPage = "default_hzh.htm"; break;
    case 1004: pszPage = "warning60.htm"; break;
    case 1006: pszPage = "exitad.htm"; break;
    case 1007: pszPage = "exdlgad.htm"; break;
    default: pszPage = "gg.htm"; break;
    }
    strOut.Format("file://%s\\%s", pszFolder != nullptr ? pszFolder : "", pszPage);
}

// Returns a new record that the caller must delete, or null when the message is null or malformed
// or memory runs out. The size comes from the message itself, so the caller must hold at least
// that many bytes.
AdvertRecord* BuildAdvertRecord(const BYTE* pMessage, LPCSTR pszS1, LPCSTR pszS2, LPCSTR pszFallback)
{
    if (pMessage == nullptr)
        return nullptr;
    DWORD dwBody = ReadWord(pMessage + 4);
    // The length at offset 4 leaves out the 8 bytes before the body. The sum can wrap (0xFFFFFFFF
    // gives 7), so the body is also tested against its own maximum.
    DWORD dwTotal = 8 + dwBody;
    if (dwBody > ADVERT_MESSAGE_MAX_BODY || dwTotal < ADVERT_MESSAGE_FIXED) {
        theLog.WriteLine("[BuildAdvertRecord] message of %u bytes is too short or too long", (unsigned)dwBody);
        return nullptr;
    }
    const BYTE* pLengths = pMessage + 32;
    // Each length is a single byte, so a text has at most 255 bytes and fits a 256-byte field with
    // its zero.
    DWORD dwTexts = (DWORD)pLengths[0] + pLengths[1] + pLengths[2] + pLengths[3];
    // This keeps the copy loop below inside the message.
    if (ADVERT_MESSAGE_FIXED + dwTexts > dwTotal) {
        theLog.WriteLine("[BuildAdvertRecord] texts of %u bytes beyond the message", (unsigned)dwTexts);
        return nullptr;
    }
    AdvertRecord* pRecord = new (std::nothrow) AdvertRecord;
    if (pRecord == nullptr)
        return nullptr;
    memset(pRecord, 0, sizeof(*pRecord));
    CString strFolder = SharedFolder();
    pRecord->dwPlaceId = ReadWord(pMessage + 8);
    pRecord->dwNumber = ReadWord(pMessage + 12);
    DWORD dw = ReadWord(pMessage + 16);
    // Two values share one DWORD: 0x00020005 gives wValueA 2 and wValueB 5. The mode with the
    // seconds and x with y are split the same way.
    pRecord->wValueA = HIWORD(dw);
    pRecord->wValueB = LOWORD(dw);
    dw = ReadWord(pMessage + 20);
    pRecord->wTextMode = HIWORD(dw);
    pRecord->wSeconds = LOWORD(dw);
    dw = ReadWord(pMessage + 28);
    pRecord->wX = HIWORD(dw);
    pRecord->wY = LOWORD(dw);
    char* texts[4] = {pRecord->szPage1, pRecord->szPage2, pRecord->szPage3, pRecord->szText4};
    const BYTE* pText = pMessage + ADVERT_MESSAGE_FIXED;
    for (int i = 0; i < 4; ++i) {
        // A text ends at its length or at an embedded zero.
        size_t nLength = strnlen((const char*)pText, pLengths[i]);
        memcpy(texts[i], pText, nLength);
        texts[i][nLength] = '\0';
        // The step is the stated length, not the copied one: a text of length 10 with a zero after
        // "abc" copies 3 bytes, yet the next text starts 10 bytes on.
        pText += pLengths[i];
    }
    if (pRecord->szPage1[0] == '\0') {
        // Only places 0 to 2 get a page when the message names none; for other places the field
        // stays empty.
        if (pRecord->dwPlaceId <= 2) {
            CString strPage;
            if (pszFallback != nullptr)
                strPage = pszFallback;
            else
                GetLocalAdvertPage((int)pRecord->dwPlaceId, strPage, strFolder);
            GbkCopy(pRecord->szPage1, 256, strPage);
        }
    } else {
        ResolvePage(pRecord->szPage1, *pRecord, strFolder, pszFallback);
    }
    for (char* pszPage : {pRecord->szPage2, pRecord->szPage3})
        if (pszPage[0] != '\0')
            ResolvePage(pszPage, *pRecord, strFolder, pszFallback);
    // The names go in after the pages are resolved, so the file check sees "%1" and "%2"
    // unreplaced. Both names must be given, or no text is changed.
    if (pszS1 != nullptr && pszS2 != nullptr)
        for (char* pszText : texts)
            ReplaceNames(pszText, pszS1, pszS2);
    return pRecord;
}

void ShowAdvert(const BYTE* pMessage, LPCSTR pszS1, LPCSTR pszS2, CQVAdCtrl* pControl)
{
    if (pControl == nullptr || !pControl->IsAdvertUsable())
        return;
    // A control that is not ready gets a null fallback, which makes the record use the local
    // pages.
    AdvertRecord* pRecord = BuildAdvertRecord(pMessage, pszS1, pszS2, pControl->IsAdvertReady() ? "" : nullptr);
    if (pRecord == nullptr)
        return;
    int nNumber = (int)pRecord->dwNumber;
    // The largest value, 65535 seconds, gives 65535000 ms and still fits an int.
    int nMs = (int)pRecord->wSeconds * 1000;
    // Places below 0x100000 show pages with an optional text; those from there on show only a
    // text, by its mode.
    if (pRecord->dwPlaceId < 0x100000) {
        char szText[256];
        GbkCopy(szText, sizeof(szText), pRecord->szText4);
        // Only a process on code page 950 with the conversion function present converts the text;
        // otherwise the plain copy made above is shown.
        if (szText[0] != '\0' && GetProcessCodePage() == 950 && GetCodePageConverter().pfnTranStrCodePage != nullptr)
            TranStr(szText, sizeof(szText), pRecord->szText4, 950, 936, 0x5F5F);
        // Empty fields are passed as null, not as empty strings.
        auto Given = [](LPCSTR psz) { return psz[0] != '\0' ? psz : nullptr; };
        pControl->ShowAdvertPages(nNumber, Given(pRecord->szPage1), Given(pRecord->szPage2), Given(szText),
                                  pRecord->wValueB, pRecord->wValueA);
    } else if (pRecord->szPage3[0] != '\0') {
        int nMode = pRecord->wTextMode;
        int x = pRecord->wX, y = pRecord->wY;
        // Modes 1 and 2 differ only in the flag passed on, as do 3 and 4 when a position is given.
        // At (0, 0) modes 3 and 4 both become running text, which takes no flag. Other modes show
        // nothing.
        if (nMode == 1 || nMode == 2) {
            HWND hWnd = nullptr;
            // The main window goes along only with a position; at (0, 0) the control gets a null
            // handle.
            if (x != 0 || y != 0) {
                CWnd* pMain = AfxGetMainWnd();
                hWnd = pMain != nullptr ? pMain->GetSafeHwnd() : nullptr;
            }
            pControl->ShowModeText(nNumber, pRecord->szPage3, hWnd, x, y, nMs, nMode == 2);
        } else if (nMode == 3 || nMode == 4) {
            if (x == 0 && y == 0)
                pControl->ShowRunningText(nNumber, pRecord->szPage3, nMs);
            else
                pControl->ShowTextAt(nNumber, pRecord->szPage3, x, y, nMs, nMode == 4);
        }
    }
    delete pRecord;
}

// Exactly nCount arguments of type CQVAdCtrl* must follow; a null one is skipped, but it has to be
// passed as a pointer of that type.
void DispatchAdvertEvent(const BYTE* pMessage, LPCSTR pszS1, LPCSTR pszS2, int nCount, ...)
{
    if (pMessage == nullptr || nCount < 1)
        return;
    // The place id is read here, before BuildAdvertRecord makes its full check, so the fixed part
    // must be known to be present first.
    if (ReadWord(pMessage + 4) < ADVERT_MESSAGE_FIXED - 8) {
        theLog.WriteLine("[DispatchAdvertEvent] message too short");
        return;
    }
    DWORD dwPlace = ReadWord(pMessage + 8);
    va_list args;
    va_start(args, nCount);
    for (int i = 0; i < nCount; ++i) {
        CQVAdCtrl* pControl = va_arg(args, CQVAdCtrl*);
        // The loop does not stop at a match: if two controls report the same place, both show the
        // advert, each from a record of its own.
        if (pControl != nullptr && (DWORD)pControl->GetPlaceId() == dwPlace)
            ShowAdvert(pMessage, pszS1, pszS2, pControl);
    }
    va_end(args);
}
