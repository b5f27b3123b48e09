/*
 * Shows a round 32 by 32 pop-up centred on the anchor point and holds the mouse capture until a
 * key, click or wheel message ends the mode. PreTranslateMessage only sets m_bQuit; the 50 ms
 * timer then sees the flag, releases the capture, destroys the window and deletes the object. The
 * object must therefore be on the heap, and an owner pointer passed to Create must point to it.
 */
#include "RoundAnchorWnd.h"

BEGIN_MESSAGE_MAP(CRoundAnchorWnd, CWnd)
    ON_WM_TIMER()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CRoundAnchorWnd::CRoundAnchorWnd(POINT ptAnchor)
    : m_ptAnchor(ptAnchor), m_bQuit(FALSE), m_nCursorId(0), m_hCursor(nullptr), m_ppOwnerPointer(nullptr)
{
}

CRoundAnchorWnd::~CRoundAnchorWnd()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CRoundAnchorWnd::SetAnchorCursor(UINT nCursorId)
{
    HINSTANCE hModule = AfxFindResourceHandle(MAKEINTRESOURCEA(nCursorId), (LPCSTR)RT_GROUP_CURSOR);
    m_nCursorId = nCursorId;
    m_hCursor = ::LoadCursorA(hModule, MAKEINTRESOURCEA(nCursorId));
    return m_hCursor != nullptr;
}

BOOL CRoundAnchorWnd::Create(CWnd* pOwner, CRoundAnchorWnd** ppOwnerPointer)
{
    if (pOwner == nullptr || pOwner->GetSafeHwnd() == nullptr)
        return FALSE;
    m_ppOwnerPointer = ppOwnerPointer;
    // Converts the member in place from the owner's client to screen coordinates, so a second
    // Create would shift it again.
    pOwner->ClientToScreen(&m_ptAnchor);
    const int cxDrag = ::GetSystemMetrics(SM_CXDRAG), cyDrag = ::GetSystemMetrics(SM_CYDRAG);
    // With a drag width of 4 and an anchor at x = 100, releases from 96 to 103 count as unmoved,
    // since PtInRect leaves out the right edge.
    m_rcDrag.SetRect(m_ptAnchor.x - cxDrag, m_ptAnchor.y - cyDrag, m_ptAnchor.x + cxDrag, m_ptAnchor.y + cyDrag);
    LPCSTR pszClass = AfxRegisterWndClass(CS_SAVEBITS);
    // A pop-up has no parent: the window given at creation becomes its owner.
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, pszClass, "", WS_POPUP, m_ptAnchor.x - 16, m_ptAnchor.y - 16, 32,
                  32, pOwner->GetSafeHwnd(), nullptr))
        return FALSE;
    ::SetWindowRgn(m_hWnd, ::CreateEllipticRgn(0, 0, 32, 32), TRUE);
    ShowWindow(SW_SHOWNOACTIVATE);
    SetCapture();
    SetTimer(TIMER_ANCHOR, 50, nullptr);
    return TRUE;
}

BOOL CRoundAnchorWnd::PreTranslateMessage(MSG* pMsg)
{
    switch (pMsg->message)
    {
    case WM_MBUTTONUP:
        if (m_rcDrag.PtInRect(pMsg->pt))
            return TRUE;  // a short middle click starts the mode and leaves it running
        m_bQuit = TRUE;
        return TRUE;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:
        // TRUE swallows the message, so the key or click that ends the mode does nothing else.
        m_bQuit = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}

void CRoundAnchorWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_ANCHOR)
    {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    if (!m_bQuit)
    {
        ::SetCursor(m_hCursor);
        return;
    }
    KillTimer(TIMER_ANCHOR);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    ::SetCursor(nullptr);
    // Copied to a local because the member is gone after the delete, while the owner's pointer
    // must still be cleared.
    CRoundAnchorWnd** ppOwnerPointer = m_ppOwnerPointer;
    DestroyWindow();
    // Nothing of this object is touched after the delete.
    if (ppOwnerPointer != nullptr)
    {
        delete *ppOwnerPointer;
        *ppOwnerPointer = nullptr;
    }
    else
    {
        delete this;
    }
}

void CRoundAnchorWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(1, 1);
    dc.Ellipse(&rc);
    if (m_hCursor != nullptr)
        ::DrawIconEx(dc.GetSafeHdc(), 0, 0, m_hCursor, 0, 0, 0, nullptr, DI_NORMAL);
}
