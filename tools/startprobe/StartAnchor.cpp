// One top-level window of the table's size, filled with one colour when painted, and a message loop:
// what any window program of this toolchain needs to show itself. With the argument "timer" it also
// keeps what a table at rest needs at the least: a 500 ms timer that repaints a small area (a
// lantern's frame), the yardstick of the idle load. With the argument "tree" it makes, before it shows
// itself, the table's window tree as the program has it when first painted (a view, the row of
// owner-drawn buttons with their tool tips, the chat pane's edit line and member list, four avatar
// windows) with COM and WinSock started, each child placed once: what the system asks of that tree
// at the least, apart from anything the program itself does.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <string.h>

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerMs = 500;
const RECT kSwingArea = {100, 10, 140, 70};
int s_nFrame = 0;

LRESULT CALLBACK AnchorProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hDC = BeginPaint(hWnd, &ps);
        HBRUSH hBrush = CreateSolidBrush(RGB(0, 96, 48));
        FillRect(hDC, &ps.rcPaint, hBrush);
        DeleteObject(hBrush);
        RECT rcFrame = kSwingArea;
        rcFrame.top += 10 * (s_nFrame % 4);
        rcFrame.bottom = rcFrame.top + 20;
        FillRect(hDC, &rcFrame, (HBRUSH)GetStockObject(WHITE_BRUSH));
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_TIMER:
        s_nFrame++;
        InvalidateRect(hWnd, &kSwingArea, FALSE);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }
}

LRESULT CALLBACK ChildProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hDC = BeginPaint(hWnd, &ps);
        FillRect(hDC, &ps.rcPaint, (HBRUSH)GetStockObject(GRAY_BRUSH));
        EndPaint(hWnd, &ps);
        return 0;
    }
    if (uMsg == WM_DRAWITEM) {
        const DRAWITEMSTRUCT* pItem = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        FillRect(pItem->hDC, &pItem->rcItem, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
        return TRUE;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

HWND Child(LPCSTR pszClass, DWORD dwStyle, DWORD dwExStyle, HWND hParent, int nId, const RECT& rc)
{
    HWND hWnd = CreateWindowExA(dwExStyle, pszClass, "", dwStyle, 0, 0, 0, 0, hParent, (HMENU)(INT_PTR)nId,
                                GetModuleHandleA(nullptr), nullptr);
    if (hWnd != nullptr)
        SetWindowPos(hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    return hWnd;
}

// The table's windows under the frame.
void MakeTableTree(HWND hFrame)
{
    CoInitialize(nullptr);
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ChildProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = "StartAnchorChild";
    RegisterClassA(&wc);
    CreateWindowExA(0, "StartAnchorChild", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);

    const DWORD dwChild = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    HWND hView = Child("StartAnchorChild", dwChild, 0, hFrame, 1, {0, 0, 800, 740});
    CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, hFrame, nullptr, wc.hInstance, nullptr);
    CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, hView, nullptr, wc.hInstance, nullptr);
    for (int i = 0; i < 19; i++)
        Child("BUTTON", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, hView, 100 + i,
              {20 + 40 * i, 600, 56 + 40 * i, 630});
    for (int i = 0; i < 4; i++) {
        HWND hOuter = Child("StartAnchorChild", dwChild, 0, hView, 200 + i, {100 + 150 * i, 100, 250 + 150 * i, 250});
        HWND hInner = Child("StartAnchorChild", dwChild, 0, hOuter, 300 + i, {1, 1, 149, 149});
        Child("StartAnchorChild", dwChild, 0, hInner, 400 + i, {0, 0, 148, 148});
    }
    HWND hPane = Child("StartAnchorChild", dwChild, 0, hFrame, 2, {802, 228, 1055, 795});
    Child("EDIT", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, hPane, 3, {0, 543, 253, 567});
    HWND hList = Child(WC_LISTVIEWA, WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER,
                       WS_EX_CLIENTEDGE, hPane, 4, {0, 251, 253, 467});
    for (int i = 0; i < 5; i++) {
        char szCaption[] = "column";
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = szCaption;
        column.cx = 50;
        column.iSubItem = i;
        SendMessageA(hList, LVM_INSERTCOLUMNA, i, (LPARAM)&column);
    }
    for (int nRow = 0; nRow < 4; nRow++) {
        char szText[] = "player";
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = nRow;
        item.pszText = szText;
        SendMessageA(hList, LVM_INSERTITEMA, 0, (LPARAM)&item);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR pszCommandLine, int nShow)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = AnchorProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = "StartAnchor";
    if (!RegisterClassA(&wc))
        return 1;
    HWND hWnd = CreateWindowExA(0, "StartAnchor", "StartAnchor", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 100, 20, 1063,
                                761, nullptr, nullptr, hInstance, nullptr);
    if (hWnd == nullptr)
        return 1;
    if (pszCommandLine != nullptr && strstr(pszCommandLine, "timer") != nullptr)
        SetTimer(hWnd, kTimerId, kTimerMs, nullptr);
    if (pszCommandLine != nullptr && strstr(pszCommandLine, "tree") != nullptr)
        MakeTableTree(hWnd);
    ShowWindow(hWnd, nShow);
    UpdateWindow(hWnd);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
