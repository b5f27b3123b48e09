// The lists at 10,000 rows, each against a yardstick in the same run: filling and clearing the list
// control and the list box against the platform's LISTBOX with the same strings, the list box against
// the list control, a repaint of a tree with its dotted lines against the same repaint without them,
// and scrolling the last row into view against one repaint of the list.
#include <afxwin.h>

#include <algorithm>
#include <memory>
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
};

// One fill and one clear per iteration, each timed on its own (counters fill_ms and clear_ms): a
// fill of the slowest control takes minutes under a loaded machine, and every run fills it once.
template <class T>
void BM_FillAndClear(benchmark::State& state)
{
    T lists;
    LARGE_INTEGER freq, t0, t1, t2;
    QueryPerformanceFrequency(&freq);
    double dFill = 0, dClear = 0;
    for (auto _ : state) {
        QueryPerformanceCounter(&t0);
        lists.Fill();
        QueryPerformanceCounter(&t1);
        lists.Clear();
        QueryPerformanceCounter(&t2);
        dFill += 1000.0 * (double)(t1.QuadPart - t0.QuadPart) / (double)freq.QuadPart;
        dClear += 1000.0 * (double)(t2.QuadPart - t1.QuadPart) / (double)freq.QuadPart;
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
    COwnList list;
    COwnListBox box;
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    auto timed = [&freq](auto&& fn) {
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        fn();
        QueryPerformanceCounter(&t1);
        return 1000.0 * (double)(t1.QuadPart - t0.QuadPart) / (double)freq.QuadPart;
    };
    double dListFill = 0, dListClear = 0, dBoxFill = 0, dBoxClear = 0;
    for (auto _ : state) {
        dListFill += timed([&] { list.Fill(); });
        dListClear += timed([&] { list.Clear(); });
        dBoxFill += timed([&] { box.Fill(); });
        dBoxClear += timed([&] { box.Clear(); });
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

CTree& Tree()
{
    static std::unique_ptr<CTree> pTree(new CTree);
    return *pTree;
}

void Repaint(CODListCtrl& list, CDibCanvas& canvas, benchmark::State& state)
{
    for (auto _ : state) {
        list.DrawList(&canvas.dc);
        GdiFlush();
    }
}

void BM_TreeRepaintWithoutLines(benchmark::State& state)
{
    Tree().list.SetTreeLines(FALSE);
    Repaint(Tree().list, Tree().canvas, state);
}

void BM_TreeRepaintWithLines(benchmark::State& state)
{
    Tree().list.SetTreeLines(TRUE);
    Repaint(Tree().list, Tree().canvas, state);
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
    static std::unique_ptr<CFlat> pFlat(new CFlat);
    return *pFlat;
}

void BM_ListRepaint(benchmark::State& state)
{
    Flat().lists.list.SetTopIndex(0);
    Repaint(Flat().lists.list, Flat().canvas, state);
}

void BM_EnsureVisibleLast(benchmark::State& state)
{
    CODListCtrl& list = Flat().lists.list;
    for (auto _ : state) {
        state.PauseTiming();
        list.SetTopIndex(0);
        state.ResumeTiming();
        list.EnsureVisible(kRows - 1);
    }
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
