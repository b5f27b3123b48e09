/*
 * Hosts an ActiveX avatar control in three nested windows: the panel paints the border, a child
 * frame inside it clips, and the control sits in the frame, shifted so that the wanted part shows.
 * The calls to the control test its window handle first, so they do nothing until Create has
 * succeeded. MoveAvatar resizes the panel, and the size message brings control to OnSize, which
 * places both children and records the offset and area that UpdateStatusMark and SyncAvatarView
 * read. DrawAvatar overwrites the same offset and area with those of the size it draws.
 */
#include "AvatarPanel.h"

#include <string.h>

#include "LogFile.h"

const CLSID CLSID_QVAvatar = {0x26174e2f, 0x0b86, 0x4d78, {0x81, 0x2b, 0xa8, 0x06, 0x3c, 0xbf, 0x43, 0x33}};

// One border width for all panels: the constructor puts it back to 2 and Create sets it from its
// argument, so sizing and painting of the existing panels follow the latest value.
int CAvatarPanel::s_nBorder = 2;

// ---- the control's wrapper ----------------------------------------------------------------------------

BOOL CQVAvatar::CreateAvatar(const RECT& rc, CWnd* pParent, UINT nId)
{
    // CreateControl looks the class up in the registry, so this fails where the control is not
    // registered. The application must also have enabled MFC's control containment.
    return CreateControl(CLSID_QVAvatar, nullptr, WS_VISIBLE, rc, pParent, nId);
}

int CQVAvatar::LoadLast(short* pValue)
{
    // InvokeHelper takes its arguments as a variable list and reads them by this type string, so
    // the string must match the arguments in number, order and type.
    static BYTE parms[] = VTS_PI2;
    int n = 0;
    InvokeHelper(1, DISPATCH_METHOD, VT_I4, &n, parms, pValue);
    return n;
}

int CQVAvatar::SetRecord(BYTE* pRecord, int nLength)
{
    // The record travels as a pointer to its first byte, so the length has to go with it.
    static BYTE parms[] = VTS_PUI1 VTS_I4;
    int n = 0;
    InvokeHelper(8, DISPATCH_METHOD, VT_I4, &n, parms, pRecord, nLength);
    return n;
}

int CQVAvatar::SetStatusMark(short x, short y, short cx, short cy, BITMAP* pBitmap)
{
    static BYTE parms[] = VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_PUI1;
    int n = 0;
    // The BITMAP structure itself is passed as a byte pointer; its bmBits must stay valid until
    // the call returns.
    InvokeHelper(10, DISPATCH_METHOD, VT_I4, &n, parms, x, y, cx, cy, (BYTE*)pBitmap);
    return n;
}

// Generates the wrappers whose dispatch method takes one int and returns an int; only the name and
// the dispatch id differ.
#define QV_INT_METHOD(name, id)                                           \
    int CQVAvatar::name(int nValue)                                       \
    {                                                                     \
        static BYTE parms[] = VTS_I4;                                     \
        int n = 0;                                                        \
        InvokeHelper(id, DISPATCH_METHOD, VT_I4, &n, parms, nValue);      \
        return n;                                                         \
    }
QV_INT_METHOD(SetFlag12, 12)
QV_INT_METHOD(SetParam, 14)
QV_INT_METHOD(SetFlag20, 20)
#undef QV_INT_METHOD

int CQVAvatar::SetView(int x, int y, int cx, int cy)
{
    static BYTE parms[] = VTS_I4 VTS_I4 VTS_I4 VTS_I4;
    int n = 0;
    InvokeHelper(18, DISPATCH_METHOD, VT_I4, &n, parms, x, y, cx, cy);
    return n;
}

int CQVAvatar::Start()
{
    int n = 0;
    InvokeHelper(19, DISPATCH_METHOD, VT_I4, &n, (const BYTE*)VTS_NONE);
    return n;
}

int CQVAvatar::DrawTo(int nDC, int x, int y, int sx, int sy, int cx, int cy, int a, int b)
{
    static BYTE parms[] = VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4;
    int n = 0;
    InvokeHelper(23, DISPATCH_METHOD, VT_I4, &n, parms, nDC, x, y, sx, sy, cx, cy, a, b);
    return n;
}

int CQVAvatar::DrawToRaw(int nDC, int x, int y, int sx, int sy, int cx, int cy, int a, int b)
{
    static BYTE parms[] = VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4;
    int n = 0;
    InvokeHelper(24, DISPATCH_METHOD, VT_I4, &n, parms, nDC, x, y, sx, sy, cx, cy, a, b);
    return n;
}

int CQVAvatar::GetValue()
{
    int n = 0;
    InvokeHelper(38, DISPATCH_METHOD, VT_I4, &n, (const BYTE*)VTS_NONE);
    return n;
}

void CQVAvatar::SendInts(int a, int b, int c)
{
    static BYTE parms[] = VTS_I4 VTS_I4 VTS_I4;
    InvokeHelper(39, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, a, b, c);
}

void CQVAvatar::SendStrings(LPCSTR a, LPCSTR b, LPCSTR c)
{
    // In a non-Unicode build MFC takes char strings for this type and makes the BSTRs for the call
    // itself.
    static BYTE parms[] = VTS_BSTR VTS_BSTR VTS_BSTR;
    InvokeHelper(40, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, a, b, c);
}

// ---- the panel ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAvatarPanel, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CAvatarPanel::CAvatarPanel()
    : m_nSizeIndex(0), m_nWidth(150), m_nHeight(150), m_bStarted(0), m_crBorder(0xFFFFFF), m_nOffsetX(0), m_nOffsetY(0),
      m_dwStatus(0), m_nAreaW(14), m_nAreaH(0)
{
    s_nBorder = 2;
}

CAvatarPanel::~CAvatarPanel()
{
    // Innermost window first, and here rather than in the base destructor, while the object is
    // still a CAvatarPanel and its message handlers still apply.
    if (m_avatar.GetSafeHwnd())
        m_avatar.DestroyWindow();
    if (m_wndFrame.GetSafeHwnd())
        m_wndFrame.DestroyWindow();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CAvatarPanel::Create(LPCSTR pszName, int nParam, CWnd* pParent, UINT nId, int nBorder, COLORREF crBorder)
{
    if (pParent == nullptr || pParent->GetSafeHwnd() == nullptr)
        return FALSE;
    // Set before the other overload runs, because that one shows the window and the first paint
    // already needs the colour.
    m_crBorder = crBorder;
    return Create(pszName, nParam, pParent, nId, nBorder);
}

BOOL CAvatarPanel::Create(LPCSTR pszName, int nParam, CWnd* pParent, UINT nId, int nBorder)
{
    if (pParent == nullptr || pParent->GetSafeHwnd() == nullptr)
        return FALSE;
    // Size index 3 is the 60 x 84 preset; with a border of 2 the recorded size is 64 x 88. The
    // windows are still made 150 x 150, and MoveAvatar with index -1 applies the recorded size.
    m_nSizeIndex = 3;
    s_nBorder = nBorder;
    int b = s_nBorder;
    m_nWidth = 60 + 2 * b;
    m_nHeight = 84 + 2 * b;
    LPCSTR pszClass = AfxRegisterWndClass(0);
    if (!CWnd::Create(pszClass, "", WS_CHILD, CRect(0, 0, 150, 150), pParent, nId + 27000))
        return FALSE;
    if (!m_wndFrame.Create(pszClass, "", WS_CHILD, CRect(b, b, 150 - b, 150 - b), this, nId + 27010))
        return FALSE;
    // The same size as the inside of the frame window: with a border of 2 both are 146 x 146.
    if (!m_avatar.CreateAvatar(CRect(0, 0, 2 * (75 - b), 2 * (75 - b)), &m_wndFrame, nId + 27020))
        return FALSE;
    // The panel and the frame are made hidden and shown only after the record is set, so the
    // control does not appear before it has its data.
    SetAvatar(pszName, nParam);
    ShowWindow(SW_SHOW);
    m_wndFrame.ShowWindow(SW_SHOW);
    m_avatar.ShowWindow(SW_SHOW);
    return TRUE;
}

int CAvatarPanel::SetAvatar(LPCSTR pszName, int nParam)
{
    if (m_avatar.GetSafeHwnd() == nullptr)
        return 1;
    // Zero-filled, so a null name sends an empty record and a short name is already terminated.
    BYTE record[RECORD_SIZE] = {};
    if (pszName) {
        // At most 115 characters and the terminator.
        size_t n = strlen(pszName);
        memcpy(record, pszName, n < RECORD_SIZE - 1 ? n : RECORD_SIZE - 1);
    }
    m_avatar.SetRecord(record, RECORD_SIZE);
    m_avatar.SetFlag20(1);
    m_avatar.SetFlag12(1);
    m_avatar.LoadLast(nullptr);
    m_avatar.SetParam(nParam);
    return 1;
}

void CAvatarPanel::MoveAvatar(int x, int y, int nIndex, int cx, int cy)
{
    int b = s_nBorder;
    // Index -1 only moves the panel and keeps its size; 0 takes cx and cy as the outer size; 3 to
    // 12 are inner sizes to which the border is added, so index 5 with a border of 2 gives 84 x
    // 116.
    if (nIndex != -1) {
        m_nSizeIndex = nIndex;
        static const SIZE kPresets[13] = {{0, 0},     {0, 0},     {0, 0},     {60, 84},   {70, 98},   {80, 112}, {90, 126},
                                          {100, 140}, {110, 154}, {120, 168}, {130, 182}, {140, 190}, {150, 190}};
        if (nIndex == 0) {
            m_nWidth = cx;
            m_nHeight = cy;
        } else if (nIndex == 1) {
            // The border cancels out: indexes 1 and 2 name outer sizes, 54 x 72 and 71 x 96,
            // whatever the border is.
            m_nWidth = 54 - 2 * b + 2 * b;
            m_nHeight = 72 - 2 * b + 2 * b;
        } else if (nIndex == 2) {
            m_nWidth = 71 - 2 * b + 2 * b;
            m_nHeight = 96 - 2 * b + 2 * b;
        } else if (nIndex >= 3 && nIndex <= 12) {
            m_nWidth = kPresets[nIndex].cx + 2 * b;
            m_nHeight = kPresets[nIndex].cy + 2 * b;
        } else {
            m_nWidth += 2 * b;
            m_nHeight += 2 * b;
        }
    }
    if (GetSafeHwnd())
        MoveWindow(x, y, m_nWidth, m_nHeight, TRUE);
}

int CAvatarPanel::ControlTopFor(int h)
{
    // The result is the control's top inside the frame, negative when the upper part of the
    // picture is hidden. A height of 40 gives -34, 84 gives -27, and from 190 up the picture is
    // centred, so 200 gives 5.
    if (h <= 54)
        return h / 2 - 54;
    if (h <= 89)
        return -27;
    if (h <= 144)
        return -(11 + (78 - h) * 5 / 61);
    if (h <= 189)
        return (h - 144) / 2 - 8;
    return (h - 190) / 2;
}

void CAvatarPanel::OnSize(UINT nType, int cx, int cy)
{
    Default();
    int b = s_nBorder;
    int w = cx, h = cy;
    // A size message can arrive while Create is still making the windows, so each child is tested
    // before it is moved.
    if (m_wndFrame.GetSafeHwnd()) {
        // With a free size the recorded size follows the window; a preset keeps the size
        // MoveAvatar computed.
        if (m_nSizeIndex == 0) {
            m_nWidth = cx;
            m_nHeight = cy;
        }
        m_wndFrame.MoveWindow(b, b, cx - 2 * b, cy - 2 * b, TRUE);
        m_nAreaW = w = cx - 2 * b;
        m_nAreaH = h = cy - 2 * b;
    }
    if (m_avatar.GetSafeHwnd()) {
        // The control keeps its full 150 x 190 and the frame cuts off the rest: an inner width of
        // 60 puts it at x = -45, with 45 columns hidden on each side.
        int x = (w - 150) / 2, y = ControlTopFor(h);
        m_avatar.MoveWindow(x, y, 150, 190, TRUE);
        m_nOffsetX = x;
        m_nOffsetY = y;
        UpdateStatusMark(m_dwStatus);
    }
}

void CAvatarPanel::ComputeAvatarOffset(int w, int h)
{
    // Zero means the default area, the same 71 x 96 as size index 2.
    if (w == 0)
        w = 71;
    if (h == 0)
        h = 96;
    m_nAreaW = w;
    m_nAreaH = h;
    m_nOffsetX = (w - 150) / 2;
    // These height bands are separate from those in ControlTopFor, so a change to one does not
    // reach the other. For h = 100 the division truncates -110 / 61 to -1 and the offset is -26.
    if (h <= 54)
        m_nOffsetY = h / 2 - 54;
    else if (h <= 78)
        m_nOffsetY = -27;
    else if (h <= 144)
        m_nOffsetY = -(27 + (78 - h) * 5 / 61);
    else if (h <= 190)
        m_nOffsetY = (h - 144) / 2 - 22;
    else
        m_nOffsetY = (h - 190) / 2;
}

void CAvatarPanel::UpdateStatusMark(DWORD dwFlags)
{
    UINT nBitmap = 0;
    // The first match wins, so 0x42 shows 29713 and not 29708. Either bit of 0x30 selects 29712.
    if (dwFlags & 0x40)
        nBitmap = 29713;
    else if (dwFlags & 0x04)
        nBitmap = 29709;
    else if (dwFlags & 0x30)
        nBitmap = 29712;
    else if (dwFlags & 0x02)
        nBitmap = 29708;
    if (m_avatar.GetSafeHwnd() == nullptr)
        return;
    if (nBitmap == 0) {
        m_avatar.SetStatusMark(0, 0, 14, 14, nullptr);
        return;
    }
    HINSTANCE hModule = AfxFindResourceHandle(MAKEINTRESOURCEA(nBitmap), (LPCSTR)RT_BITMAP);
    // A section, so that the record carries the pixels: the control copies the mark from the record
    // alone (a device bitmap's record has none).
    HBITMAP hBitmap =
        (HBITMAP)::LoadImageA(hModule, MAKEINTRESOURCEA(nBitmap), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (hBitmap == nullptr) {
        theLog.WriteLine("[UpdateStatusMark] bitmap %u not found", nBitmap);
        return;
    }
    BITMAP bm = {};
    ::GetObjectA(hBitmap, sizeof(bm), &bm);
    // The mark goes to the lower right corner of the visible area, in the control's coordinates,
    // so the hidden left and top parts are added. An area of 60 x 84 at offset (-45, -27) puts a
    // 14 x 14 mark at (91, 97).
    int x = m_nAreaW - bm.bmWidth, y = m_nAreaH - bm.bmHeight;
    if (m_nOffsetX < 0)
        x -= m_nOffsetX;
    if (m_nOffsetY < 0)
        y -= m_nOffsetY;
    // The bitmap may be deleted only after this call, since bm.bmBits points into its memory.
    m_avatar.SetStatusMark((short)x, (short)y, (short)bm.bmWidth, (short)bm.bmHeight, &bm);
    ::DeleteObject(hBitmap);
}

int CAvatarPanel::SyncAvatarView()
{
    if (m_avatar.GetSafeHwnd() == nullptr)
        return 0;
    // For an area smaller than the picture the offsets are negative, and abs turns them into the
    // first visible column and row.
    return m_avatar.SetView(abs(m_nOffsetX), abs(m_nOffsetY), m_nWidth, m_nHeight);
}

int CAvatarPanel::StartAvatar()
{
    if (m_avatar.GetSafeHwnd() == nullptr)
        return 0;
    // Starts the control once per panel; the flag is set before the call and not cleared again, so
    // later calls just return 1.
    if (m_bStarted)
        return 1;
    m_bStarted = 1;
    return m_avatar.Start();
}

int CAvatarPanel::DrawAvatar(CDC* pDC, int x, int y, int w, int h)
{
    ComputeAvatarOffset(w, h);
    // Handles have 32 significant bits even in a 64-bit process, so the cast to int keeps the DC.
    if (m_avatar.GetSafeHwnd() && pDC)
        m_avatar.DrawTo((int)(INT_PTR)pDC->GetSafeHdc(), x, y, abs(m_nOffsetX), abs(m_nOffsetY), w, h, 0, 0);
    return 1;
}

int CAvatarPanel::DrawAvatar(INT_PTR nRawDC, int x, int y, int w, int h)
{
    ComputeAvatarOffset(w, h);
    if (m_avatar.GetSafeHwnd())
        m_avatar.DrawToRaw((int)nRawDC, x, y, abs(m_nOffsetX), abs(m_nOffsetY), w, h, 0, 0);
    return 1;
}

void CAvatarPanel::SendAvatarInts(int a, int b, int c)
{
    if (m_avatar.GetSafeHwnd())
        m_avatar.SendInts(a, b, c);
}

void CAvatarPanel::SendAvatarStrings(LPCSTR a, LPCSTR b, LPCSTR c)
{
    if (m_avatar.GetSafeHwnd())
        m_avatar.SendStrings(a, b, c);
}

void CAvatarPanel::PaintFrame(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    // Without a border the rectangle is pushed outside the client area, so that the lines are
    // clipped away.
    if (s_nBorder < 1)
        rc.InflateRect(3, 3);
    // White stands for the raised 3D edge, so a flat white border cannot be chosen.
    if (m_crBorder == 0xFFFFFF) {
        pDC->DrawEdge(&rc, BDR_RAISEDOUTER | BDR_SUNKENINNER, BF_RECT);
        return;
    }
    int r = GetRValue(m_crBorder), bl = GetBValue(m_crBorder);
    // The inner outline is lighter; its green takes the lightened blue.
    COLORREF crLight = RGB((r + 255) / 2, (bl + 255) / 2, (bl + 255) / 2);
    CPen pen(PS_SOLID, 0, m_crBorder), penLight(PS_SOLID, 0, crLight);
    CPen* pOld = pDC->SelectObject(&pen);
    pDC->Rectangle(&rc);
    rc.DeflateRect(1, 1);
    pDC->SelectObject(&penLight);
    pDC->Rectangle(&rc);
    // Puts back the DC's first pen before the two local pens are destroyed; a pen still selected
    // could not be deleted.
    pDC->SelectObject(pOld);
}

void CAvatarPanel::OnPaint()
{
    // Constructed before the visibility test, because BeginPaint validates the window; returning
    // without it would bring WM_PAINT again and again.
    CPaintDC dc(this);
    if (!IsWindowVisible())
        return;
    PaintFrame(&dc);
}
