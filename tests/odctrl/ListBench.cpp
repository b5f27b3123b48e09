// The lists at 10,000 rows, each against a yardstick in the same run: filling and clearing the list
// control and the list box against the platform's LISTBOX with the same strings, the list box against
// the list control, a repaint of a tree with its dotted lines against the same repaint without them,
// and scrolling the last row into view against one repaint of the list. Each checks what it timed:
// the windows there and holding every row after a fill and none after a clear, the list drawn, the
// last row scrolled into view; a run without it ends with an error.
#include <afxwin.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DibCanvas.h"
#include "ODListBox.h"
#include "ODListCtrl.h"
#include "QuonBenchmark.h"

namespace {

const int kRows = 10000;

const std::vector<std::string>& Strings()
{
    static std::vector<std::string> strings = [] {
        std::vector<std::string> v;
        for (int i = 0; i < kRows; ++i)
            v.push_back("player " + std::to_string(i) + " \xCD\xE6\xBC\xD2");  // "玩家" in GBK
        return v;
    }();
    return strings;
}

// A visible 400x300 pop-up that holds the list under test.
struct CHost
{
    CWnd parent;
    CHost()
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
    }
    ~CHost() { parent.DestroyWindow(); }
    bool Exists() const { return ::IsWindow(parent.m_hWnd) != FALSE; }
};

struct CPlatformList
{
    CHost host;
    HWND hList;
    CPlatformList()
    {
        hList = ::CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 0, 0, 300, 200,
                                  host.parent.m_hWnd, (HMENU)12, AfxGetInstanceHandle(), nullptr);
    }
    void Fill()
    {
        for (const std::string& s : Strings())
            ::SendMessageA(hList, LB_ADDSTRING, 0, (LPARAM)s.c_str());
    }
    void Clear() { ::SendMessageA(hList, LB_RESETCONTENT, 0, 0); }
    bool Exists() const { return host.Exists() && ::IsWindow(hList); }
    int Count() const { return (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0); }
};

void CreateColumns(CODListCtrl& list, int nColumns)
{
    for (int i = 0; i < nColumns; ++i) {
        ODLVCOLUMN column;
        column.width = 120;
        list.InsertColumn(i, column);
        list.ShowColumn(i, i);
    }
}

struct COwnList
{
    CHost host;
    CODListCtrl list;
    COwnList()
    {
        list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host.parent, 12);
        CreateColumns(list, 2);
    }
    void Fill()
    {
        for (const std::string& s : Strings())
            list.InsertItem(s.c_str());
    }
    void Clear() { list.DeleteAllItems(); }
    bool Exists() const { return host.Exists() && ::IsWindow(list.m_hWnd); }
    int Count() const { return list.GetItemCount(); }
};

// The same list with the delete notification (-2055) switched off: what the announcements cost.
struct COwnListQuiet : COwnList
{
    COwnListQuiet() { list.SetOption(ODLVO_NOTIFYMASK, ~(1u << 7)); }
};

struct COwnListBox
{
    CHost host;
    CODListBox list;
    COwnListBox() { list.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host.parent, 12); }
    void Fill()
    {
        for (const std::string& s : Strings())
            list.AddString(s.c_str());
    }
    void Clear() { list.ResetContent(); }
    bool Exists() const { return host.Exists() && ::IsWindow(list.m_hWnd); }
    int Count() const { return list.GetCount(); }
};

// The program ends with an error unless the lists' windows are there and hold nRows rows.
template <class T>
void RequireRows(const T& lists, int nRows, const char* pszBenchmark)
{
    quontest::RequireDone(lists.Exists(), pszBenchmark, "the list's window is not there");
    const int nCount = lists.Count();
    quontest::RequireDone(nCount == nRows, pszBenchmark,
                          "the list holds " + std::to_string(nCount) + " rows, not " + std::to_string(nRows));
}

// Milliseconds that fn takes.
template <class F>
double Timed(F&& fn)
{
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    fn();
    QueryPerformanceCounter(&t1);
    return 1000.0 * (double)(t1.QuadPart - t0.QuadPart) / (double)freq.QuadPart;
}

// One fill and one clear per iteration, each timed on its own (counters fill_ms and clear_ms): a
// fill of the slowest control takes minutes under a loaded machine, and every run fills it once.
template <class T>
void BM_FillAndClear(benchmark::State& state)
{
    T lists;
    RequireRows(lists, 0, "BM_FillAndClear");
    double dFill = 0, dClear = 0;
    for (auto _ : state) {
        dFill += Timed([&] { lists.Fill(); });
        RequireRows(lists, kRows, "BM_FillAndClear");
        dClear += Timed([&] { lists.Clear(); });
        RequireRows(lists, 0, "BM_FillAndClear");
    }
    state.counters["fill_ms"] = benchmark::Counter(dFill, benchmark::Counter::kAvgIterations);
    state.counters["clear_ms"] = benchmark::Counter(dClear, benchmark::Counter::kAvgIterations);
}

// The list box against the list control in one run: each iteration fills both with the same 10,000
// strings and clears them, one after the other. Counters: the box's fill and clear time over the
// list control's (fill_ratio, clear_ratio). The box is to stay within three times the list control;
// a run beyond that says so in its label. It is not an error: a busy machine can make any one run
// slow, and when the first of several repetitions ends with an error and later ones do not, the
// benchmark library (1.7) computes its statistics through a pointer it never set for that first
// run, and the program faults.
void BM_ListBoxAgainstListCtrl(benchmark::State& state)
{
    const char* kName = "BM_ListBoxAgainstListCtrl";
    COwnList list;
    COwnListBox box;
    RequireRows(list, 0, kName);
    RequireRows(box, 0, kName);
    double dListFill = 0, dListClear = 0, dBoxFill = 0, dBoxClear = 0;
    for (auto _ : state) {
        dListFill += Timed([&] { list.Fill(); });
        RequireRows(list, kRows, kName);
        dListClear += Timed([&] { list.Clear(); });
        RequireRows(list, 0, kName);
        dBoxFill += Timed([&] { box.Fill(); });
        RequireRows(box, kRows, kName);
        dBoxClear += Timed([&] { box.Clear(); });
        RequireRows(box, 0, kName);
    }
    const double dFillRatio = dBoxFill / std::max(dListFill, 1e-6);
    const double dClearRatio = dBoxClear / std::max(dListClear, 1e-6);
    state.counters["list_fill_ms"] = benchmark::Counter(dListFill, benchmark::Counter::kAvgIterations);
    state.counters["box_fill_ms"] = benchmark::Counter(dBoxFill, benchmark::Counter::kAvgIterations);
    state.counters["list_clear_ms"] = benchmark::Counter(dListClear, benchmark::Counter::kAvgIterations);
    state.counters["box_clear_ms"] = benchmark::Counter(dBoxClear, benchmark::Counter::kAvgIterations);
    state.counters["fill_ratio"] = dFillRatio;
    state.counters["clear_ratio"] = dClearRatio;
    if (dFillRatio > 3 || dClearRatio > 3)
        state.SetLabel("beyond three times the list control");
}

// A tree of 100 expanded top-level rows with 99 children each, scrolled to its middle.
struct CTree
{
    CHost host;
    CODListCtrl list;
    CDibCanvas canvas{300, 200};
    CTree()
    {
        list.Create(WS_CHILD | WS_VISIBLE | ODLVS_TREEONLY, CRect(0, 0, 300, 200), &host.parent, 12);
        CreateColumns(list, 2);
        const std::vector<std::string>& strings = Strings();
        for (int nTop = 0; nTop < kRows / 100; ++nTop) {
            ODLVITEM item;
            item.mask = ODLVIF_TEXT;
            item.pszText = const_cast<LPSTR>(strings[nTop * 100].c_str());
            CODListNode* pNode = list.InsertTreeItem(&item, ODLV_TREEROOT, ODLV_TREELAST);
            for (int i = 1; i < 100; ++i) {
                item.pszText = const_cast<LPSTR>(strings[nTop * 100 + i].c_str());
                list.InsertTreeItem(&item, pNode, ODLV_TREELAST);
            }
            list.Expand(pNode, ODLVE_EXPAND);
        }
        list.SetTopIndex(kRows / 2);
    }
};

// Never destroyed: the system takes the list back at the process's end. Destroyed by a static's
// destructor, 10,000 rows would be freed after wine has begun to end the process, and wine kills a
// process whose end takes over a second (code 137).
CTree& Tree()
{
    static CTree* pTree = new CTree;
    return *pTree;
}

// Repaints of the list on the canvas, filled with one colour before: the program ends with an error
// unless the list is there with every row and has painted most of the canvas.
void Repaint(CODListCtrl& list, CDibCanvas& canvas, benchmark::State& state, const char* pszBenchmark)
{
    quontest::RequireDone(::IsWindow(list.m_hWnd) && list.GetItemCount() == kRows, pszBenchmark,
                          "the list is not there with its rows");
    const COLORREF crUnpainted = RGB(255, 0, 255);
    canvas.dc.FillSolidRect(0, 0, canvas.nWidth, canvas.nHeight, crUnpainted);
    for (auto _ : state) {
        list.DrawList(&canvas.dc);
        GdiFlush();
    }
    int nPainted = 0, nAll = 0;
    for (int y = 2; y < canvas.nHeight; y += 8)
        for (int x = 2; x < canvas.nWidth; x += 8, ++nAll)
            nPainted += canvas.At(x, y) != crUnpainted;
    quontest::RequireDone(nPainted * 2 > nAll, pszBenchmark, "the list painted nothing");
}

void BM_TreeRepaintWithoutLines(benchmark::State& state)
{
    Tree().list.SetTreeLines(FALSE);
    Repaint(Tree().list, Tree().canvas, state, "BM_TreeRepaintWithoutLines");
}

void BM_TreeRepaintWithLines(benchmark::State& state)
{
    Tree().list.SetTreeLines(TRUE);
    Repaint(Tree().list, Tree().canvas, state, "BM_TreeRepaintWithLines");
}

// A flat list of 10,000 rows.
struct CFlat
{
    COwnList lists;
    CDibCanvas canvas{300, 200};
    CFlat() { lists.Fill(); }
};

CFlat& Flat()
{
    static CFlat* pFlat = new CFlat;  // never destroyed, see Tree()
    return *pFlat;
}

void BM_ListRepaint(benchmark::State& state)
{
    Flat().lists.list.SetTopIndex(0);
    Repaint(Flat().lists.list, Flat().canvas, state, "BM_ListRepaint");
}

void BM_EnsureVisibleLast(benchmark::State& state)
{
    CODListCtrl& list = Flat().lists.list;
    RequireRows(Flat().lists, kRows, "BM_EnsureVisibleLast");
    bool bScrolled = true;
    for (auto _ : state) {
        state.PauseTiming();
        list.SetTopIndex(0);
        state.ResumeTiming();
        list.EnsureVisible(kRows - 1);
        // Read before the next iteration puts the list back at the top; no timed work.
        state.PauseTiming();
        bScrolled = bScrolled && list.GetTopIndex() > kRows / 2;
        state.ResumeTiming();
    }
    quontest::RequireDone(bScrolled, "BM_EnsureVisibleLast", "the last row was not scrolled into view");
}

}  // namespace

BENCHMARK_TEMPLATE(BM_FillAndClear, CPlatformList)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FillAndClear, COwnList)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FillAndClear, COwnListQuiet)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FillAndClear, COwnListBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBoxAgainstListCtrl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeRepaintWithoutLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeRepaintWithLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnsureVisibleLast)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
