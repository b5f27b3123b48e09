/*
 * Drives an ActiveX chat control by dispatch id. The method wrappers describe their arguments with
 * an MFC type string and hand them to Call, which turns a missing window or a raised MFC exception
 * into FALSE; some wrappers first compare the installed version held in m_info. SetupChatControl
 * runs the start sequence and uses BuildChatColumnBlock twice, packing first the captions and then
 * the player's own values into the same binary layout. A process-wide pointer names the chat pane
 * that WriteAppChatText writes to, and the destructor of that object clears it.
 */
#include "QVChatEx.h"

#include <stdio.h>
#include <string.h>

#include "LaunchRecord.h"
#include "LogFile.h"

// {bd09250b-ae60-4414-9421-9222d9d5db9a}
const CLSID CLSID_QVChatEx = {0xbd09250b, 0xae60, 0x4414, {0x94, 0x21, 0x92, 0x22, 0xd9, 0xd5, 0xdb, 0x9a}};

IMPLEMENT_DYNCREATE(CQVChatEx, CWnd)

namespace {

// SetupChatControl reads this when it sends the own row, so a later change does not by itself
// reach a control that is already set up.
int g_nChatLanguage = 2;
// Not owned: the setter only stores the address, and whoever created the control still destroys
// it.
CQVChatEx* g_pAppChat = nullptr;

// Copies a text into a slot of nSlot bytes, ending it there; a longer text is cut before a
// character that would not fit whole.
void CopyToSlot(BYTE* pSlot, int nSlot, LPCSTR pszText, LPCSTR pszFunction)
{
    if (pszText == nullptr)
        pszText = "";
    int nLength = (int)strlen(pszText);
    // A text of exactly nSlot bytes is cut too, since one byte belongs to the terminator: a slot
    // of 20 holds at most 19 bytes of text.
    if (nLength >= nSlot) {
        theLog.WriteLine("[%s] text of %d bytes cut to its slot of %d", pszFunction, nLength, nSlot);
        int n = 0;
        while (n < nSlot - 1) {
            // A lead byte counts as two only when another byte follows, so the scan cannot step
            // over the terminator. With a slot of 16 and a double-byte character at offsets 14 and
            // 15, 14 + 2 exceeds 15 and the copy ends after 14 bytes.
            int nChar = IsDBCSLeadByte((BYTE)pszText[n]) && pszText[n + 1] != '\0' ? 2 : 1;
            if (n + nChar > nSlot - 1)
                break;
            n += nChar;
        }
        nLength = n;
    }
    memcpy(pSlot, pszText, (size_t)nLength);
    pSlot[nLength] = 0;
}

// The text of a launch-record field that may fill its whole width without a terminator.
CString FieldText(const char* pField, size_t nSize)
{
    return CString(pField, (int)strnlen(pField, nSize));
}

}  // namespace

int GetChatLanguage()
{
    return g_nChatLanguage;
}

void SetChatLanguage(int nLanguage)
{
    g_nChatLanguage = nLanguage;
}

CQVChatEx* GetAppChatControl()
{
    return g_pAppChat;
}

void SetAppChatControl(CQVChatEx* pChat)
{
    g_pAppChat = pChat;
}

// TRUE means that the line was handed to a pane with a window. An error the control raises is
// logged by Call and does not change this result.
BOOL WriteAppChatText(int nKind, LPCSTR pszText)
{
    if (g_pAppChat == nullptr || g_pAppChat->GetSafeHwnd() == nullptr)
        return FALSE;
    g_pAppChat->WriteChatText(nKind, pszText);
    return TRUE;
}

// ---- the shell ---------------------------------------------------------------------------------------

CQVChatEx::CQVChatEx()
{
    // Loaded at construction, before a window exists, because the version-gated methods test
    // m_info on their way to the control.
    m_info.LoadFromFolder("QVChatEx.dll", nullptr);
}

CQVChatEx::~CQVChatEx()
{
    // Only the registered object clears the pointer; destroying another chat control must leave
    // the current pane in place.
    if (g_pAppChat == this)
        g_pAppChat = nullptr;
    m_info.FreeVersionInfo();
}

BOOL CQVChatEx::Create(LPCSTR, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext*)
{
    // CreateControl hosts the control inside this window, so the application must have enabled
    // MFC's control containment beforehand.
    return CreateControl(CLSID_QVChatEx, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

// pbParams holds one type code per variable argument, in order, and the compiler cannot check the
// two against each other: a wrong code makes the helper misread the argument list. On failure
// pvRet is left as the caller set it, which is why the wrappers preset their results.
BOOL CQVChatEx::Call(LPCSTR pszName, DISPID dispid, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParams, ...)
{
    if (GetSafeHwnd() == nullptr || GetControlUnknown() == nullptr)
        return FALSE;
    va_list args;
    va_start(args, pbParams);
    BOOL bOk = TRUE;
    try {
        IDispatch* pDispatch = nullptr;
        if (FAILED(GetControlUnknown()->QueryInterface(IID_IDispatch, (void**)&pDispatch)) || pDispatch == nullptr)
            AfxThrowOleException(E_NOINTERFACE);
        try {
            AfxInvokeHelperV(pDispatch, dispid, wFlags, vtRet, pvRet, pbParams, args);
        } catch (...) {
            // The interface is released on the failing path as well, then the exception goes on to
            // the outer handler, which logs it and ends the argument list.
            pDispatch->Release();
            throw;
        }
        pDispatch->Release();
    } catch (CException* e) {
        theLog.WriteLine("[CQVChatEx::%s] the chat control refused dispatch id %d", pszName, (int)dispid);
        // MFC exceptions caught by pointer must be freed with Delete, not with the delete
        // operator.
        e->Delete();
        bOk = FALSE;
    }
    va_end(args);
    return bOk;
}

void CQVChatEx::SetSetupFlag(BOOL bFlag)
{
    static const BYTE params[] = VTS_BOOL;
    Call("SetSetupFlag", 57, DISPATCH_METHOD, VT_EMPTY, nullptr, params, bFlag);
}

void CQVChatEx::SetIdentityText(LPCSTR pszText)
{
    static const BYTE params[] = VTS_BSTR;
    Call("SetIdentityText", 18, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params, pszText);
}

void CQVChatEx::SetIdentityNumber(short nValue)
{
    // The short is promoted to int in the variable argument list; the type code tells the helper
    // to pass it on as a 16-bit value.
    static const BYTE params[] = VTS_I2;
    Call("SetIdentityNumber", 19, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params, nValue);
}

BOOL CQVChatEx::Connect()
{
    // Stays FALSE when Call gives up early, so a skipped call and a refusal by the control look
    // the same to the caller.
    BOOL bResult = FALSE;
    Call("Connect", 35, DISPATCH_METHOD, VT_BOOL, &bResult, (const BYTE*)VTS_NONE);
    return bResult;
}

BOOL CQVChatEx::SetColumns(const BYTE* pBlock, int nSize)
{
    // The block travels as a bare byte pointer, which carries no length, so its size follows as a
    // separate argument.
    static const BYTE params[] = VTS_PUI1 VTS_I4;
    BOOL bResult = FALSE;
    Call("SetColumns", 49, DISPATCH_METHOD, VT_BOOL, &bResult, params, pBlock, nSize);
    return bResult;
}

BOOL CQVChatEx::SetOwnRow(const BYTE* pBlock, int nSize, LPCSTR pszText, LPCSTR pszText2, LPCSTR pszText3, int nLanguage,
                          int nReserved)
{
    static const BYTE params[] = VTS_PUI1 VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_I4 VTS_I4;
    BOOL bResult = FALSE;
    Call("SetOwnRow", 47, DISPATCH_METHOD, VT_BOOL, &bResult, params, pBlock, nSize, pszText, pszText2, pszText3,
         nLanguage, nReserved);
    return bResult;
}

void CQVChatEx::WriteChatText(int nKind, LPCSTR pszText)
{
    static const BYTE params[] = VTS_I4 VTS_BSTR;
    Call("WriteChatText", 52, DISPATCH_METHOD, VT_EMPTY, nullptr, params, nKind, pszText != nullptr ? pszText : "");
}

// ---- version-gated methods ---------------------------------------------------------------------------

void CQVChatEx::SetMaxLines(int nLines)
{
    static const BYTE params[] = VTS_I4;
    // The version is tested before the call, so an older control is never asked for a dispatch id
    // it may not know and no error is logged.
    if (IsVersionAtLeast("2.5.1.29"))
        Call("SetMaxLines", 81, DISPATCH_METHOD, VT_EMPTY, nullptr, params, nLines);
}

void CQVChatEx::SetEmotionFile(LPCSTR pszFile)
{
    static const BYTE params[] = VTS_BSTR;
    if (IsVersionAtLeast("2.5.1.29"))
        Call("SetEmotionFile", 82, DISPATCH_METHOD, VT_EMPTY, nullptr, params, pszFile != nullptr ? pszFile : "");
}

void CQVChatEx::SetInputLimit(int nChars)
{
    static const BYTE params[] = VTS_I4;
    if (IsVersionAtLeast("2.5.1.29"))
        Call("SetInputLimit", 83, DISPATCH_METHOD, VT_EMPTY, nullptr, params, nChars);
}

void CQVChatEx::ClearLines()
{
    if (IsVersionAtLeast("2.5.1.30"))
        Call("ClearLines", 84, DISPATCH_METHOD, VT_EMPTY, nullptr, (const BYTE*)VTS_NONE);
}

void CQVChatEx::SetVerticalLayout(BOOL bVertical)
{
    static const BYTE params[] = VTS_BOOL;
    if (IsVersionAtLeast("2.5.1.30"))
        Call("SetVerticalLayout", 85, DISPATCH_METHOD, VT_EMPTY, nullptr, params, bVertical);
}

void CQVChatEx::ShowNameButton(BOOL bShow)
{
    static const BYTE params[] = VTS_BOOL;
    if (IsVersionAtLeast("2.5.1.30"))
        Call("ShowNameButton", 86, DISPATCH_METHOD, VT_EMPTY, nullptr, params, bShow);
}

void CQVChatEx::SetSecureDisplay(BOOL bOn)
{
    static const BYTE params[] = VTS_BOOL;
    if (IsVersionAtLeast("2.7.0.13"))
        Call("SetSecureDisplay", 87, DISPATCH_METHOD, VT_EMPTY, nullptr, params, bOn);
}

BOOL CQVChatEx::SetNotifyMessages(UINT msgSelf, UINT msgOther)
{
    static const BYTE params[] = VTS_I4 VTS_I4;
    BOOL bResult = FALSE;
    if (IsVersionAtLeast("2.7.0.13"))
        Call("SetNotifyMessages", 88, DISPATCH_METHOD, VT_BOOL, &bResult, params, (int)msgSelf, (int)msgOther);
    return bResult;
}

void CQVChatEx::SetFontName(LPCSTR pszFace)
{
    static const BYTE params[] = VTS_BSTR;
    if (IsVersionAtLeast("2.8.4.1"))
        Call("SetFontName", 89, DISPATCH_METHOD, VT_EMPTY, nullptr, params, pszFace != nullptr ? pszFace : "");
}

// ---- the game client's calls -------------------------------------------------------------------------

void CQVChatEx::RequestMembers()
{
    Call("RequestMembers", 41, DISPATCH_METHOD, VT_EMPTY, nullptr, (const BYTE*)VTS_NONE);
}

BOOL CQVChatEx::SetMemberListWidth(short nWidth)
{
    static const BYTE params[] = VTS_I2;
    BOOL bResult = FALSE;
    Call("SetMemberListWidth", 50, DISPATCH_METHOD, VT_BOOL, &bResult, params, nWidth);
    return bResult;
}

short CQVChatEx::GetMemberListWidth()
{
    short nWidth = 0;
    Call("GetMemberListWidth", 51, DISPATCH_METHOD, VT_I2, &nWidth, (const BYTE*)VTS_NONE);
    return nWidth;
}

void CQVChatEx::SetMember(LPCSTR pszName, int nValue, LPCSTR pszNickname)
{
    // The same dispatch id is called with two or three arguments. An empty nickname is treated
    // like a null one and leaves the third argument out instead of sending an empty text.
    if (pszNickname == nullptr || *pszNickname == '\0') {
        static const BYTE params[] = VTS_BSTR VTS_I4;
        Call("SetMember", 53, DISPATCH_METHOD, VT_EMPTY, nullptr, params, pszName != nullptr ? pszName : "", nValue);
        return;
    }
    static const BYTE params[] = VTS_BSTR VTS_I4 VTS_BSTR;
    Call("SetMember", 53, DISPATCH_METHOD, VT_EMPTY, nullptr, params, pszName != nullptr ? pszName : "", nValue,
         pszNickname);
}

void CQVChatEx::Reset()
{
    Call("Reset", 54, DISPATCH_METHOD, VT_EMPTY, nullptr, (const BYTE*)VTS_NONE);
}

BOOL CQVChatEx::CanClose()
{
    BOOL bResult = FALSE;
    Call("CanClose", 56, DISPATCH_PROPERTYGET, VT_BOOL, &bResult, nullptr);
    return bResult;
}

BOOL CQVChatEx::AttachWindow(HWND hWnd, UINT msgSelf, UINT msgOther)
{
    static const BYTE params[] = VTS_I4 VTS_I4 VTS_I4;
    BOOL bResult = FALSE;
    // Window handles have only 32 significant bits, so the handle survives the cast to int in a
    // 64-bit process too.
    Call("AttachWindow", 58, DISPATCH_METHOD, VT_BOOL, &bResult, params, (int)(INT_PTR)hWnd, (int)msgSelf, (int)msgOther);
    return bResult;
}

void CQVChatEx::ShowToolbar(BOOL bShow)
{
    static const BYTE params[] = VTS_BOOL;
    Call("ShowToolbar", 70, DISPATCH_METHOD, VT_EMPTY, nullptr, params, bShow);
}

// ---- set-up ------------------------------------------------------------------------------------------

int BuildChatColumnBlock(BYTE* pBlock, UINT nCaptionA, UINT nCaptionB, LPCSTR pszTextC, BOOL bOwnRow)
{
    struct Column
    {
        int nSlot;
        CString strText;
    };
    // Two columns are fixed and three are optional, so five entries are enough; a further column
    // needs a larger array.
    Column columns[5];
    int n = 0;
    auto Caption = [](UINT nId) {
        CString str;
        if (!str.LoadString(nId))
            theLog.WriteLine("[BuildChatColumnBlock] string %u missing", nId);
        return str;
    };
    const LaunchRecord& launch = theLaunchRecord;
    // The conditions that choose the columns do not depend on bOwnRow, so captions and own row get
    // the same columns when the other arguments match.
    columns[n++] = {20, bOwnRow ? FieldText(launch.szAccount, sizeof(launch.szAccount)) : Caption(29923)};
    columns[n++] = {20, bOwnRow ? FieldText(launch.szNickname, sizeof(launch.szNickname)) : Caption(29924)};
    if (nCaptionA != 0)
        columns[n++] = {16, bOwnRow ? FieldText(launch.szChatColumn, sizeof(launch.szChatColumn)) : Caption(nCaptionA)};
    if (nCaptionB != 0) {
        CString strNumber;
        strNumber.Format("%d", (int)launch.nChatNumber);
        columns[n++] = {16, bOwnRow ? strNumber : Caption(nCaptionB)};
    }
    if (pszTextC != nullptr)
        columns[n++] = {20, bOwnRow ? CString(pszTextC) : Caption(29927)};

    memset(pBlock, 0, CQVChatEx::BLOCK_SIZE);
    // Size, count, one width per column, then the slots. With all five columns the header takes 8
    // + 20 = 28 bytes and the slots 20 + 20 + 16 + 16 + 20 = 92, so 120 bytes are used.
    int nSize = 8 + 4 * n;
    for (int i = 0; i < n; ++i)
        nSize += columns[i].nSlot;
    DWORD dw = (DWORD)nSize;
    memcpy(pBlock, &dw, 4);
    dw = (DWORD)n;
    memcpy(pBlock + 4, &dw, 4);
    // The first slot begins after the width table: at byte 16 with two columns, at byte 28 with
    // five.
    int nOffset = 8 + 4 * n;
    for (int i = 0; i < n; ++i) {
        dw = (DWORD)columns[i].nSlot;
        memcpy(pBlock + 8 + 4 * i, &dw, 4);
        CopyToSlot(pBlock + nOffset, columns[i].nSlot, columns[i].strText, "BuildChatColumnBlock");
        nOffset += columns[i].nSlot;
    }
    return nSize;
}

void SetupChatControl(CQVChatEx* pChat, UINT nCaptionA, UINT nCaptionB, LPCSTR pszTextC, int, int)
{
    if (pChat == nullptr || pChat->GetSafeHwnd() == nullptr) {
        theLog.WriteLine("[SetupChatControl] no chat control");
        return;
    }
    const LaunchRecord& launch = theLaunchRecord;
    pChat->SetSetupFlag(TRUE);
    // The identity is in place before Connect is called; the columns and the own row follow it.
    pChat->SetIdentityText(FieldText(launch.szChatText, sizeof(launch.szChatText)));
    pChat->SetIdentityNumber((short)launch.wChatValue);
    pChat->Connect();
    BYTE block[CQVChatEx::BLOCK_SIZE];
    int nSize = BuildChatColumnBlock(block, nCaptionA, nCaptionB, pszTextC, FALSE);
    pChat->SetColumns(block, nSize);
    // The buffer is reused for the own row. The caption arguments must be the same as in the call
    // above, or the values would no longer line up with the columns.
    nSize = BuildChatColumnBlock(block, nCaptionA, nCaptionB, pszTextC, TRUE);
    pChat->SetOwnRow(block, nSize, FieldText(launch.szRoomText, sizeof(launch.szRoomText)), nullptr, nullptr,
                     GetChatLanguage(), 0);
}
