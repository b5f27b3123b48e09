/*
 * Hosts the QVTool COM object in a child window, paints the window's background and acts on the
 * object's events. CreateToolObject starts the object, connects a CToolEventSink and attaches the
 * object to the window. Events then arrive at the sink's Invoke, which passes them to OnToolEvent;
 * tool use goes on to OnToolUse, which places items over the main window or ends them. Failed
 * calls wrapped in Check become exceptions, and Invoke catches those raised during an event. The
 * view offset is static and so shared by all windows of the class.
 */
#include <afxsock.h>

#include "ToolWnd.h"

#include <stdio.h>
#include <string.h>

#include "FIBitmap.h"
#include "GameApp.h"
#include "GameBoxes.h"
#include "IniFile.h"
#include "LogFile.h"
#include "QVGameChannel.h"
#include "QVGameWnd.h"
#include "ResPack.h"
#include "SceneElement.h"
#include "SkinText.h"

POINT CToolWnd::s_ptViewOffset = {0, 0};

namespace {

// The position of a key here is the index of its picture in m_pPictures, so this order must agree
// with the PICTURE_ constants.
const char* const kPictureKeys[CToolWnd::PICTURE_COUNT] = {"toolbkp_lt", "toolbkp_top", "toolbkp_rt",
                                                           "toolbkp_right", "toolbkp_rb", "toolbkp_bottom",
                                                           "toolbkp_lb", "toolbkp_left", "toolbkp_ct"};

// Argument i (in call order) of an event as a 32-bit integer; 0 when it does not convert.
int IntArg(const DISPPARAMS* p, UINT i)
{
    if (i >= p->cArgs)
        return 0;
    VARIANT v;
    VariantInit(&v);
    // COM stores event arguments last to first, so with three arguments, argument 0 is rgvarg[2].
    // The integer result owns no resources, so v needs no VariantClear.
    if (FAILED(VariantChangeType(&v, &p->rgvarg[p->cArgs - 1 - i], 0, VT_I4)))
        return 0;
    return v.lVal;
}

// Reads 64-bit and double values directly, since the VT_I4 conversion in IntArg would fail and
// give 0 for values beyond 32 bits. Other types go through IntArg.
LONGLONG Int64Arg(const DISPPARAMS* p, UINT i)
{
    if (i >= p->cArgs)
        return 0;
    const VARIANT& v = p->rgvarg[p->cArgs - 1 - i];
    switch (v.vt) {
    case VT_R8: return (LONGLONG)v.dblVal;
    case VT_I8: return v.llVal;
    case VT_UI8: return (LONGLONG)v.ullVal;
    default: return IntArg(p, i);
    }
}

// Argument i (in call order) as ANSI text of the process's code page; empty when it is no text.
CString TextArg(const DISPPARAMS* p, UINT i)
{
    if (p == nullptr || i >= p->cArgs)
        return CString();
    const VARIANT& v = p->rgvarg[p->cArgs - 1 - i];
    const OLECHAR* pwsz = nullptr;
    // Both a plain string and a reference to one are accepted; the text stays owned by the
    // caller's variant.
    if (v.vt == VT_BSTR)
        pwsz = v.bstrVal;
    else if (v.vt == (VT_BSTR | VT_BYREF) && v.pbstrVal != nullptr)
        pwsz = *v.pbstrVal;
    if (pwsz == nullptr || *pwsz == 0)
        return CString();
    // The length -1 makes the count include the terminator, so 1 means empty text and 0 a failed
    // conversion.
    int n = ::WideCharToMultiByte(CP_ACP, 0, pwsz, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return CString();
    CString str;
    LPSTR pszBuffer = str.GetBuffer(n);
    ::WideCharToMultiByte(CP_ACP, 0, pwsz, -1, pszBuffer, n, nullptr, nullptr);
    // ReleaseBuffer finds the length from the terminator that the conversion wrote.
    str.ReleaseBuffer();
    return str;
}

}  // namespace

// ---- event sink --------------------------------------------------------------------------------------

CToolEventSink::CToolEventSink(CToolWnd* pOwner) : m_nRef(1), m_pOwner(pOwner), m_pPoint(nullptr), m_dwCookie(0) {}

STDMETHODIMP CToolEventSink::QueryInterface(REFIID riid, void** ppv)
{
    // The event interface is a dispinterface, called through Invoke, so the IDispatch pointer
    // answers for it too.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, DIID_QVToolEvents)) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CToolEventSink::AddRef()
{
    return (ULONG)InterlockedIncrement(&m_nRef);
}

STDMETHODIMP_(ULONG) CToolEventSink::Release()
{
    // The count is kept in a local because m_nRef no longer exists after delete this.
    LONG n = InterlockedDecrement(&m_nRef);
    if (n == 0) {
        Disconnect();
        delete this;
    }
    return (ULONG)n;
}

// Registers the sink with the object's connection point and keeps the point and cookie for
// Disconnect. On failure m_pPoint ends up null, so a later Disconnect has nothing to undo and
// returns TRUE.
BOOL CToolEventSink::Connect(IUnknown* pObject)
{
    IUnknown* pSinkUnknown = nullptr;
    QueryInterface(IID_IUnknown, (void**)&pSinkUnknown);
    IConnectionPointContainer* pContainer = nullptr;
    BOOL bOk = FALSE;
    if (SUCCEEDED(pObject->QueryInterface(IID_IConnectionPointContainer, (void**)&pContainer)) && pContainer &&
        SUCCEEDED(pContainer->FindConnectionPoint(DIID_QVToolEvents, &m_pPoint)) && m_pPoint) {
        if (SUCCEEDED(m_pPoint->Advise(pSinkUnknown, &m_dwCookie))) {
            bOk = TRUE;
        } else {
            MsgBox("连接失败3", MB_OK);
            m_pPoint->Release();
            m_pPoint = nullptr;
        }
    } else {
        MsgBox("连接失败2", MB_OK);
    }
    if (pContainer)
        pContainer->Release();
    // This drops only the reference taken at the top of the method; the creator's reference from
    // the constructor remains.
    if (pSinkUnknown)
        pSinkUnknown->Release();
    return bOk;
}

BOOL CToolEventSink::Disconnect()
{
    if (m_pPoint == nullptr)
        return TRUE;
    // On failure m_pPoint and the cookie are kept, and the FALSE result makes the window's
    // destructor leave its sink reference unreleased.
    if (FAILED(m_pPoint->Unadvise(m_dwCookie))) {
        MsgBox("连接点释放失败", MB_OK);
        return FALSE;
    }
    m_dwCookie = 0;
    m_pPoint->Release();
    m_pPoint = nullptr;
    return TRUE;
}

STDMETHODIMP CToolEventSink::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* pParams, VARIANT*, EXCEPINFO*, UINT*)
{
    if (m_pOwner == nullptr)
        return S_OK;
    // C++ exceptions must not cross the COM boundary into the tool object, so they are logged and
    // become E_FAIL. Check throws MFC exceptions by pointer, which is why the first handler has to
    // call Delete.
    try {
        return m_pOwner->OnToolEvent(dispid, pParams);
    } catch (CException* e) {
        theLog.WriteLine("[exception]OnToolEvent");
        e->Delete();
    } catch (...) {
        theLog.WriteLine("[exception]OnToolEvent");
    }
    return E_FAIL;
}

// ---- tool window -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CToolWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CToolWnd::CToolWnd() : m_pTool(nullptr), m_crBack(0), m_nMode(BK_NONE), m_bCreated(FALSE), m_pSink(nullptr)
{
    memset(m_pPictures, 0, sizeof(m_pPictures));
}

CToolWnd::~CToolWnd()
{
    // Events are cut off first, then the tool is released, and the window it was attached to goes
    // last. With m_pTool already null, messages sent during DestroyWindow find no tool to call.
    if (m_pSink) {
        if (m_pSink->Disconnect())
            m_pSink->Release();
        m_pSink = nullptr;
    }
    if (m_pTool)
        m_pTool->Release();
    m_pTool = nullptr;
    if (GetSafeHwnd())
        DestroyWindow();
}

void CToolWnd::Check(HRESULT hr)
{
    if (FAILED(hr))
        AfxThrowOleException(hr);
}

// Throws instead of returning null, so the result can be used without a check.
IQVTool* CToolWnd::Tool() const
{
    if (m_pTool == nullptr)
        AfxThrowOleException(E_POINTER);
    return m_pTool;
}

// Returns TRUE at once when setup has already finished. A missing object gives FALSE, while a
// failing setup step throws, so callers must be ready for both.
BOOL CToolWnd::CreateToolObject()
{
    if (m_bCreated)
        return TRUE;
    // An object still held here comes from a setup that threw before its end; it is dropped and a
    // new one is made.
    if (m_pTool) {
        m_pTool->Release();
        m_pTool = nullptr;
    }
    IUnknown* pUnknown = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_QVTool, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                                   IID_IUnknown, (void**)&pUnknown)) && pUnknown) {
        // OleRun puts the object into the running state before its tool interface is requested.
        if (SUCCEEDED(OleRun(pUnknown)))
            pUnknown->QueryInterface(IID_IQVTool, (void**)&m_pTool);
        if (m_pTool && m_pSink == nullptr) {
            m_pSink = new CToolEventSink(this);
            m_pSink->Connect(pUnknown);     // without events on failure
        }
        // m_pTool holds its own reference from QueryInterface, so the creation reference can go.
        pUnknown->Release();
    }
    if (m_pTool == nullptr)
        return FALSE;
    DWORD dwProperty = 0;
    Check(Tool()->GetProperty(6, 0, &dwProperty, 4));
    CQVGameApp* pApp = dynamic_cast<CQVGameApp*>(AfxGetApp());
    if (dwProperty != 0 && pApp != nullptr && pApp->m_bToolFlag)
        Check(Tool()->FollowUp(3));
    // Attach passes m_hWnd, so the window must exist before this method is called.
    Check(Tool()->Attach(m_hWnd, 0, 0, 0, 0, 0));
    Check(Tool()->SetupValue(5));
    Check(Tool()->FinishSetup());
    Check(Tool()->FinishCreate());
    // Set only after every step has succeeded, so a throw above leaves the next call free to try
    // again.
    m_bCreated = TRUE;
    return TRUE;
}

void CToolWnd::OnToolCommand(int nValue)
{
    if (m_pTool)
        Check(m_pTool->ToolCommand(nValue));
}

void CToolWnd::EndToolItem(int nItem)
{
    if (m_pTool)
        Check(m_pTool->EndItem(nItem, 0));
}

void CToolWnd::SetBackground(LPCSTR pszBackground, CIniFile* pIni, LPCSTR pszSection, CResPack* pPack)
{
    // Only the first letter selects the mode. "S,(10,20,30)" gives BK_SOLID, and the colour is
    // then read after the comma; null or unknown text gives BK_NONE.
    switch (FirstLetter(pszBackground)) {
    case 'B': m_nMode = BK_BACK; break;
    case 'H': m_nMode = BK_CENTRE; break;
    case 'L': m_nMode = BK_STRETCH; break;
    case 'P': m_nMode = BK_TOPLEFT; break;
    case 'S': m_nMode = BK_SOLID; break;
    default: m_nMode = BK_NONE; break;
    }
    if (m_nMode == BK_SOLID)
        m_crBack = ColourAfterComma(pszBackground);
    // Cleared on every call so that a mode without pictures, or a missing key, does not keep
    // pointers from the previous background. The destructor does not delete these pictures.
    memset(m_pPictures, 0, sizeof(m_pPictures));
    // This test depends on the order of the BK_ values: modes above BK_SOLID are the ones that
    // load pictures.
    if (m_nMode > BK_SOLID && pIni && pPack) {
        for (int i = 0; i < PICTURE_COUNT; ++i) {
            char szName[260] = "";
            if (pIni->GetString(pszSection, kPictureKeys[i], "", szName, sizeof(szName)) > 0 && szName[0])
                m_pPictures[i] = pPack->GetPicture(szName);
        }
    }
}

BOOL CToolWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Commands are posted to the parent as WM_SYSCOMMAND, so they are handled after this call has
    // returned.
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_SYSCOMMAND, wParam, lParam);
    return FALSE;
}

int CToolWnd::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    return CWnd::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

void CToolWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // Sizes under 81 by 21, including the 0 by 0 of a minimised window, are not passed on; the
    // tool then keeps its previous view size.
    if (cx >= 81 && cy >= 21 && m_pTool)
        Check(m_pTool->SetViewSize(0, 0, cx, cy));
}

BOOL CToolWnd::OnEraseBkgnd(CDC*)
{
    // Reporting the background as erased stops Windows from filling it before OnPaint, which would
    // show as flicker.
    return TRUE;
}

void CToolWnd::OnPaint()
{
    CPaintDC dc(this);
    PaintBackground(&dc);
}

void CToolWnd::PaintBackground(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    CFIBitmap* pCentre = m_pPictures[PICTURE_CENTRE];
    HDC hdc = pDC->GetSafeHdc();
    switch (m_nMode) {
    case BK_SOLID:
        pDC->FillSolidRect(&rc, m_crBack);
        break;
    case BK_STRETCH:
        if (pCentre)
            pCentre->StretchDraw(hdc, &rc, nullptr);
        break;
    case BK_TOPLEFT:
        // A picture smaller than the client area in either direction is not drawn at all in this
        // mode, whereas BK_CENTRE stretches it.
        if (pCentre && pCentre->GetWidth() >= rc.Width() && pCentre->GetHeight() >= rc.Height()) {
            RECT rcSource = {0, 0, rc.Width(), rc.Height()};
            pCentre->Draw(hdc, &rcSource, 0, 0);
        }
        break;
    case BK_CENTRE:
        if (pCentre && pCentre->GetWidth() >= rc.Width() && pCentre->GetHeight() >= rc.Height()) {
            // An 800 by 600 picture in a 600 by 400 client area gives sx = 100 and sy = 100, so
            // the source runs from (100,100) to (700,500).
            int sx = (pCentre->GetWidth() - rc.Width()) / 2, sy = (pCentre->GetHeight() - rc.Height()) / 2;
            RECT rcSource = {sx, sy, sx + rc.Width(), sy + rc.Height()};
            pCentre->Draw(hdc, &rcSource, 0, 0);
        } else if (pCentre) {
            pCentre->StretchDraw(hdc, &rc, nullptr);
        }
        break;
    default: {
        // The piece of the main window's back image behind this pane: the pane looks transparent.
        CQVGameWnd* pMain = dynamic_cast<CQVGameWnd*>(GetParent());
        if (pMain && pMain->GetBackImage().IsValid()) {
            CRect rcHere;
            // The pane's screen rectangle, converted to the main window's client coordinates,
            // selects the part of the image to copy.
            GetWindowRect(&rcHere);
            pMain->ScreenToClient(&rcHere);
            pMain->GetBackImage().Draw(hdc, &rcHere, 0, 0);
        }
        break;
    }
    }
}

// Runs inside the sink's try block, so a failing Check here ends as E_FAIL for the tool object.
// Unknown ids return 0, which is success.
HRESULT CToolWnd::OnToolEvent(DISPID dispid, DISPPARAMS* pParams)
{
    switch (dispid) {
    case 1:
        return OnToolUse(pParams);
    case 2: {
        // The first argument is the address of a complete game message.
        if (pParams == nullptr || pParams->cArgs < 1)
            return 0;
        const BYTE* pMessage = (const BYTE*)(INT_PTR)Int64Arg(pParams, 0);
        if (pMessage == nullptr)
            return 0;
        DWORD dwLength = 0;
        // The length is the 32-bit value at byte 4 of the message; memcpy reads it without
        // requiring alignment. Exactly 65536 still passes, and larger values are logged and
        // dropped.
        memcpy(&dwLength, pMessage + 4, 4);
        if (dwLength > 65536) {
            theLog.WriteLine("[OnToolEvent] message of %u bytes refused", (unsigned)dwLength);
            return 0;
        }
        theGameChannel.SendMsg(pMessage);
        return 0;
    }
    case 5: {
        int dx = IntArg(pParams, 0), dy = IntArg(pParams, 1);
        // A negative step that would take the offset below zero is dropped whole, not shortened:
        // at 10, a step of -15 leaves 10, while -10 gives 0. Each axis is judged separately.
        if (!(dx < 0 && s_ptViewOffset.x + dx < 0))
            s_ptViewOffset.x += dx;
        if (!(dy < 0 && s_ptViewOffset.y + dy < 0))
            s_ptViewOffset.y += dy;
        if (m_pTool)
            Check(m_pTool->SetViewOffset(0, s_ptViewOffset.x, s_ptViewOffset.y, 0));
        return 0;
    }
    case 4: {
        // A line for the chat pane of the main window.
        CQVGameWnd* pMain = dynamic_cast<CQVGameWnd*>(AfxGetMainWnd());
        if (pMain == nullptr)
            pMain = dynamic_cast<CQVGameWnd*>(GetParent());
        if (pMain != nullptr && pMain->GetChatWnd().GetSafeHwnd() != nullptr)
            pMain->GetChatWnd().WriteChatText(CQVChatEx::KIND_TOOL, TextArg(pParams, 0));
        return 0;
    }
    default:
        // 3 and 6 ask nothing of the window.
        return 0;
    }
}

// Handles use of a tool item: decodes the arguments, checks the channel, then acts by mode and
// target. Modes 2 and 3 return 0, even when the item could not be placed.
HRESULT CToolWnd::OnToolUse(DISPPARAMS* pParams)
{
    if (pParams == nullptr || pParams->cArgs == 0 || m_pTool == nullptr)
        return 0;
    int nItem = IntArg(pParams, 0);
    LONGLONG llOffset = Int64Arg(pParams, 1);
    // One 64-bit argument carries both offsets, dx in the low half and dy in the high half:
    // 0x0000000500000003 means dx 3 and dy 5. The casts through DWORD let each half be negative.
    int dx = (int)(DWORD)(llOffset & 0xFFFFFFFF), dy = (int)(DWORD)((ULONGLONG)llOffset >> 32);
    int nMode = IntArg(pParams, 2), nTarget = IntArg(pParams, 3), nLast = IntArg(pParams, 5);
    CQVGameWnd* pMain = dynamic_cast<CQVGameWnd*>(GetParent());
    if (pMain == nullptr)
        return 0;
    // An item the main window does not accept for this mode is ended at once, so it does not stay
    // open in the tool.
    if (!pMain->IsChatChannel(nItem, nMode)) {
        EndToolItem(nItem);
        return 0;
    }
    CRect rcMain;
    pMain->GetWindowRect(&rcMain);
    CSceneElement* pScene = pMain->GetScene();
    // Shared by modes 2 and 3 for targets without a case of their own. It moves the scene's
    // rectangle to screen position, places and ends the item there, then sends the chat message.
    // Without a scene the rectangle has no size.
    auto PlaceOverGameArea = [&](int nKind) {
        CRect rc = pScene ? pScene->GetRect() : CRect(0, 0, 0, 0);
        rc.OffsetRect(rcMain.left + dx, rcMain.top + dy);
        Check(m_pTool->PlaceItem(nItem, pMain->GetSafeHwnd(), rc.left, rc.top, rc.Width(), rc.Height()));
        Check(m_pTool->EndItem(nItem, 1));
        pMain->SendChatMessage(nKind, 0, nItem, nLast, 0);
    };
    if (nMode == 3) {
        if (nTarget == 1) {
            pMain->SetCaptionInfo(3, nItem, nLast, dx, dy);
        } else if (nTarget == 2 || nTarget == 3) {
            CQVGameApp* pApp = dynamic_cast<CQVGameApp*>(AfxGetApp());
            // Target 3 uses the first anchor alone, without asking for a player; target 2 tries
            // every seat and skips the empty ones.
            int nSeats = nTarget == 3 ? 1 : (pApp ? pApp->GetPlayerCount() : 0);
            BOOL bPlaced = FALSE;
            for (int i = 0; i < nSeats && pScene; ++i) {
                if (nTarget == 2 && (pApp == nullptr || pApp->GetPlayer(i) == nullptr))
                    continue;
                POINT pt;
                // Seat i belongs to anchor 16 + i; a seat whose anchor has no position is skipped.
                if (!pScene->GetAnchorPos(16 + i, &pt))
                    continue;
                int w = pScene->m_nAvatarWidth, h = pScene->m_nAvatarHeight;
                // Centres the avatar-sized area on the anchor. With the window at 300, the scene
                // at 10, the anchor at 200 and a width of 100, x is 300 + 10 + 200 - 50 = 460
                // before dx.
                int x = rcMain.left + pScene->GetRect().left + pt.x - w / 2 + dx;
                int y = rcMain.top + pScene->GetRect().top + pt.y - h / 2 + dy;
                Check(m_pTool->PlaceItem(nItem, pMain->GetSafeHwnd(), x, y, w, h));
                Check(m_pTool->EndItem(nItem, 1));
                pMain->SendChatMessage(3, 0, nItem, nLast, 0);
                bPlaced = TRUE;
            }
            // With no scene, no player or no anchor position, nothing was placed, so the item is
            // ended here instead of in the loop.
            if (!bPlaced) {
                EndToolItem(nItem);
                return 0;
            }
        } else {
            PlaceOverGameArea(3);
        }
        return 0;
    }
    if (nMode == 2) {
        if (nTarget == 1)
            pMain->SetCaptionInfo(2, nItem, nLast, dx, dy);
        else if (nTarget == 2 || nTarget == 3)
            pMain->OnReserved5(nTarget, nItem, nLast, dx, dy);
        else
            PlaceOverGameArea(2);
        return 0;
    }
    // Other modes return S_FALSE, which is still a success code to the caller.
    return 1;
}
