// Tree mode of the list: nodes, insertion, expansion and traversal, sorting of children, the clicks on
// a row's expansion button, and the dotted tree lines.
#include "ODListCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "LogFile.h"

// Keeps tree rows as linked nodes and turns them into the displayed order. A tree row in m_rows
// points to its node and the node holds the row's index, while m_treeRoot is a parent without a
// row above the top level. Inserting and expanding change links or state bits first and then call
// RebuildTreeDisplay, which writes m_display anew. UnlinkNode and SortChildren leave m_display as
// it was, so their effect shows after a later rebuild. Drawing and button hits go from a display
// position to a row, then read its indent and state bits.
void CODListCtrl::SetTreeLines(BOOL bOn)
{
    bOn = bOn != FALSE;
    if (bOn == m_bTreeLines)
        return;
    m_bTreeLines = bOn;
    if (GetSafeHwnd() && IsWindowVisible())
        Invalidate(TRUE);
}

CODListNode* CODListCtrl::GetItemNode(int nItem)
{
    CODListRow* pRow = IsVirtual() ? nullptr : StoredRow(nItem);
    return (pRow && nItem >= 0) ? pRow->node : nullptr;
}

// Restores the rule that m_rows[i]->node->nItem equals i after rows have shifted; GetItemNode
// checks depend on it. If row 3 was removed, a call with 3 gives the node of the former row 4 the
// index 3.
void CODListCtrl::RenumberNodes(int nFrom)
{
    for (int i = std::max(nFrom, 0); i < (int)m_rows.size(); ++i)
        if (m_rows[i]->node)
            m_rows[i]->node->nItem = i;
}

// Takes the node out of its sibling chain but keeps its own children attached and deletes nothing.
void CODListCtrl::UnlinkNode(CODListNode* pNode)
{
    // A node without a previous sibling is its parent's first child, so the parent's pointer must
    // move on instead.
    if (pNode->pPrev)
        pNode->pPrev->pNext = pNode->pNext;
    else if (pNode->pParent)
        pNode->pParent->pFirstChild = pNode->pNext;
    if (pNode->pNext)
        pNode->pNext->pPrev = pNode->pPrev;
    // Read before the links are cleared, because the button check below still needs the parent.
    CODListNode* pParent = pNode->pParent;
    pNode->pParent = pNode->pPrev = pNode->pNext = nullptr;
    // A parent left without children loses its button.
    if (pParent && pParent != &m_treeRoot && !pParent->pFirstChild) {
        if (CODListRow* pRow = StoredRow(pParent->nItem))
            pRow->state &= ~(ODLVIS_CHILDREN | ODLVIS_EXPANDED);
    }
}

// Only the ancestors count: a collapsed node is itself shown as long as everything above it is
// expanded.
BOOL CODListCtrl::IsNodeShown(const CODListNode* pNode) const
{
    for (const CODListNode* p = pNode->pParent; p && p != &m_treeRoot; p = p->pParent) {
        if (p->nItem < 0 || p->nItem >= (int)m_rows.size() || !(m_rows[p->nItem]->state & ODLVIS_EXPANDED))
            return FALSE;
    }
    return TRUE;
}

void CODListCtrl::RebuildTreeDisplay()
{
    // Focus and anchor are display positions, so they are turned into row indexes while the old
    // m_display is still in place.
    int nFocusData = DisplayToData(m_nFocusItem);
    int nAnchorData = DisplayToData(m_nAnchor);
    std::vector<int> display;
    display.reserve(m_rows.size());
    // Depth first through the expanded nodes.
    for (CODListNode* p = m_treeRoot.pFirstChild; p;) {
        display.push_back(p->nItem);
        if (p->pFirstChild && (m_rows[p->nItem]->state & ODLVIS_EXPANDED)) {
            p = p->pFirstChild;
            continue;
        }
        // After a leaf or a collapsed node, climbs until an ancestor has a next sibling. With A
        // expanded over B and C, and D after A, the walk gives A, B, C, then climbs from C to A
        // and goes on to D. Reaching the top level without a next sibling ends it.
        while (p && !p->pNext)
            p = p->pParent == &m_treeRoot ? nullptr : p->pParent;
        if (p)
            p = p->pNext;
    }
    // Rows added without a node (style 0x4000 allows it) follow in their former order.
    for (int nItem : m_display)
        if (nItem >= 0 && nItem < (int)m_rows.size() && !m_rows[nItem]->node)
            display.push_back(nItem);
    m_display.swap(display);
    // Set before follow runs, since follow asks DataToDisplay about the new order.
    m_bReverseStale = TRUE;
    // Focus and anchor stay on their rows; a row that went out of view hands them to its nearest
    // shown ancestor.
    auto follow = [&](int nData) {
        if (nData < 0)
            return -1;
        CODListNode* pNode = m_rows[nData]->node;
        while (pNode && pNode != &m_treeRoot && !IsNodeShown(pNode))
            pNode = pNode->pParent;
        if (pNode && pNode != &m_treeRoot)
            nData = pNode->nItem;
        return DataToDisplay(nData);
    };
    if (m_nFocusItem >= 0) {
        int nFocus = follow(nFocusData);
        // The focus went to an ancestor, so the hidden row must lose its bit or two rows would
        // carry it.
        if (nFocusData >= 0 && DataToDisplay(nFocusData) != nFocus)
            m_rows[nFocusData]->state &= ~ODLVIS_FOCUSED;
        m_nFocusItem = nFocus;
        if (nFocus >= 0)
            m_rows[DisplayToData(nFocus)]->state |= ODLVIS_FOCUSED;
    }
    if (m_nAnchor >= 0)
        m_nAnchor = follow(nAnchorData);
}

// Appends the row at the end of m_rows, so the indexes of existing nodes stay valid; its place in
// the tree comes from the links alone.
CODListNode* CODListCtrl::InsertTreeItem(ODLVITEM* pItem, CODListNode* pParent, CODListNode* pAfter)
{
    if (!IsTree() || IsVirtual() || !pItem) {
        theLog.WriteLine("[CODListCtrl::InsertTreeItem] not a tree list");
        return nullptr;
    }
    if (!pParent || pParent == ODLV_TREEROOT)
        pParent = &m_treeRoot;
    else if (pParent->nItem < 0 || pParent->nItem >= (int)m_rows.size() || m_rows[pParent->nItem]->node != pParent) {
        theLog.WriteLine("[CODListCtrl::InsertTreeItem] the parent is not a node of this list");
        return nullptr;
    }
    // A sibling given under another parent, or null, is treated as "last" rather than refused.
    if (pAfter != ODLV_TREEFIRST && pAfter != ODLV_TREELAST && pAfter != ODLV_TREESORT &&
        (!pAfter || pAfter->pParent != pParent))
        pAfter = ODLV_TREELAST;
    int nItem = (int)m_rows.size();
    CODListRow* pRow = new CODListRow;
    pRow->cells.Init((int)m_columns.size());
    // Top-level rows get indent 1, their children 2, and so on; the button takes the last of these
    // steps.
    int nDepth = 1;
    for (CODListNode* p = pParent; p != &m_treeRoot; p = p->pParent)
        ++nDepth;
    pRow->indent = nDepth;
    CODListNode* pNode = new CODListNode;
    pNode->nItem = nItem;
    pNode->pParent = pParent;
    pRow->node = pNode;
    m_rows.push_back(pRow);
    // Works on a copy so the caller's item is not changed. The indent bit is dropped because the
    // depth just computed must win.
    ODLVITEM item = *pItem;
    item.iItem = nItem;
    item.mask &= ~ODLVIF_INDENT;
    // A column outside the range skips the text, and the row still goes in. A refusal is undone
    // here easily, as no sibling or parent points to the node yet.
    if (item.iSubItem >= 0 && item.iSubItem < (int)m_columns.size() && !SetItem(&item)) {
        theLog.WriteLine("[CODListCtrl::InsertTreeItem] the row's text was refused");
        m_rows.pop_back();
        delete pNode;
        delete pRow;
        return nullptr;
    }
    // Where among the siblings.
    CODListNode* pPrev = nullptr;
    if (pAfter == ODLV_TREELAST) {
        for (CODListNode* p = pParent->pFirstChild; p; p = p->pNext)
            pPrev = p;
    } else if (pAfter == ODLV_TREESORT) {
        // Stops at the first sibling that compares greater in column 0, so it relies on siblings
        // already being in ascending order. An equal sibling is passed, which puts the new row
        // after its equals.
        for (CODListNode* p = pParent->pFirstChild; p && CompareItems(p->nItem, 0, nItem) <= 0; p = p->pNext)
            pPrev = p;
    } else if (pAfter != ODLV_TREEFIRST) {
        pPrev = pAfter;
    }
    pNode->pPrev = pPrev;
    // The following node is read before pPrev->pNext is overwritten below; otherwise the rest of
    // the chain would be lost.
    pNode->pNext = pPrev ? pPrev->pNext : pParent->pFirstChild;
    if (pNode->pNext)
        pNode->pNext->pPrev = pNode;
    if (pPrev)
        pPrev->pNext = pNode;
    else
        pParent->pFirstChild = pNode;
    // The root has no row to mark. The parent is not expanded here, so a child of a collapsed
    // parent stays out of the display.
    if (pParent != &m_treeRoot)
        m_rows[pParent->nItem]->state |= ODLVIS_CHILDREN;
    m_display.push_back(nItem);  // placed by the rebuild
    RebuildTreeDisplay();
    RowsChanged(-1);
    return pNode;
}

// Returns TRUE when the node already is in the wanted state, and FALSE for a null or foreign node
// or one without children.
BOOL CODListCtrl::Expand(CODListNode* pNode, int nHow)
{
    CODListNode* pCheck = GetItemNode(pNode ? pNode->nItem : -2);
    if (!pNode || pCheck != pNode || !pNode->pFirstChild)
        return FALSE;
    CODListRow* pRow = m_rows[pNode->nItem];
    // Any code other than toggle and expand collapses.
    BOOL bExpand = nHow == ODLVE_TOGGLE ? !(pRow->state & ODLVIS_EXPANDED) : nHow == ODLVE_EXPAND;
    if (bExpand == ((pRow->state & ODLVIS_EXPANDED) != 0))
        return TRUE;
    if (bExpand) {
        pRow->state |= ODLVIS_EXPANDED;
    } else {
        pRow->state &= ~ODLVIS_EXPANDED;
        // Descendants leave the selection.
        std::vector<CODListNode*> stack(1, pNode->pFirstChild);
        // Walks the subtree without recursion: each stack entry is the first node of a sibling
        // chain. The expanded bits below are kept, so opening the node again brings back the same
        // inner view.
        while (!stack.empty()) {
            CODListNode* p = stack.back();
            stack.pop_back();
            for (; p; p = p->pNext) {
                if (m_rows[p->nItem]->state & ODLVIS_SELECTED) {
                    m_rows[p->nItem]->state &= ~ODLVIS_SELECTED;
                    TrackSelection(p->nItem, 0, ODLVIS_SELECTED);
                }
                if (p->pFirstChild)
                    stack.push_back(p->pFirstChild);
            }
        }
    }
    RebuildTreeDisplay();
    RecalcLayout();
    return TRUE;
}

// nDepth counts levels including the starting one: 2 from the root handles the top-level nodes and
// their children. Zero or less does nothing.
void CODListCtrl::ExpandAll(CODListNode* pNode, int nHow, int nDepth)
{
    if (nDepth <= 0)
        return;
    CODListNode* pFirst = (!pNode || pNode == ODLV_TREEROOT) ? m_treeRoot.pFirstChild : pNode;
    // Started from the root, the loop runs over all top-level siblings; started from a given node,
    // it ends after that one.
    for (CODListNode* p = pFirst; p; p = (pFirst == pNode) ? nullptr : p->pNext) {
        if (GetItemNode(p->nItem) != p)
            return;
        Expand(p, nHow);
        for (CODListNode* c = p->pFirstChild; c; c = c->pNext)
            ExpandAll(c, nHow, nDepth - 1);
    }
}

// Steps through the links, so hidden nodes are found too. Without a node only the child code gives
// a result, the first top-level node.
CODListNode* CODListCtrl::GetNextNode(CODListNode* pNode, int nCode)
{
    if (nCode == ODLVGN_FOCUSED)
        return GetItemNode(DisplayToData(m_nFocusItem));
    if (!pNode || pNode == ODLV_TREEROOT)
        return nCode == ODLVGN_CHILD ? m_treeRoot.pFirstChild : nullptr;
    if (GetItemNode(pNode->nItem) != pNode)
        return nullptr;
    switch (nCode) {
    case ODLVGN_ROOT:
        while (pNode->pParent && pNode->pParent != &m_treeRoot)
            pNode = pNode->pParent;
        return pNode;
    case ODLVGN_NEXT: return pNode->pNext;
    case ODLVGN_PREVIOUS: return pNode->pPrev;
    // The internal root is never handed out; a top-level node reports no parent.
    case ODLVGN_PARENT: return pNode->pParent == &m_treeRoot ? nullptr : pNode->pParent;
    case ODLVGN_CHILD: return pNode->pFirstChild;
    default: return nullptr;
    }
}

// With children B and C, and D below B, the result is 2, or 3 when recursive.
int CODListCtrl::GetChildCount(CODListNode* pNode, BOOL bRecursive)
{
    if (!pNode || pNode == ODLV_TREEROOT)
        pNode = &m_treeRoot;
    else if (GetItemNode(pNode->nItem) != pNode)
        return 0;
    int nCount = 0;
    for (CODListNode* p = pNode->pFirstChild; p; p = p->pNext)
        nCount += 1 + (bRecursive ? GetChildCount(p, TRUE) : 0);
    return nCount;
}

// Sorts the whole subtree by rewriting links; the rows keep their indexes in m_rows.
void CODListCtrl::SortChildren(CODListNode* pNode, int nCol, BOOL bAscending)
{
    if (!pNode)
        pNode = &m_treeRoot;
    std::vector<CODListNode*> children;
    for (CODListNode* p = pNode->pFirstChild; p; p = p->pNext)
        children.push_back(p);
    // Descending order flips the test instead of reversing the result, so equal rows keep their
    // former order both ways.
    std::stable_sort(children.begin(), children.end(), [&](CODListNode* a, CODListNode* b) {
        int n = CompareItems(a->nItem, nCol, b->nItem);
        return bAscending ? n < 0 : n > 0;
    });
    CODListNode* pPrev = nullptr;
    for (CODListNode* p : children) {
        p->pPrev = pPrev;
        // Cleared first and set when the next child comes, which leaves the last child with a null
        // end.
        p->pNext = nullptr;
        if (pPrev)
            pPrev->pNext = p;
        else
            pNode->pFirstChild = p;
        pPrev = p;
    }
    for (CODListNode* p : children)
        if (p->pFirstChild)
            SortChildren(p, nCol, bAscending);
}

BOOL CODListCtrl::HitTreeButton(int nPos, CPoint point)
{
    int nItem = DisplayToData(nPos);
    if (!IsTree() || nItem < 0 || GetShownColumnCount() == 0)
        return FALSE;
    ODLVITEM row;
    row.iItem = nItem;
    row.iSubItem = DisplayToModel(0);
    CRect rc;
    if (!GetItem(&row) || row.indent < 1 || !(row.state & (ODLVIS_CHILDREN | ODLVIS_EXPANDED)) ||
        !GetItemRect(nItem, DisplayToModel(0), ODLVP_CELL, &rc))
        return FALSE;
    // The button's cell: one row height, the last of the indent.
    int nRight = rc.left + row.indent * m_nRowHeight;
    // With a left edge of 0, height 16 and indent 2, the button spans x 16 to 31; PtInRect leaves
    // out the right and bottom edges.
    CRect rcButton(nRight - m_nRowHeight, rc.top, nRight, rc.bottom);
    return rcButton.PtInRect(point);
}

// Asks, toggles, then reports. A nonzero answer to the first notification stops the toggle, and
// bAskFirst FALSE skips that question.
BOOL CODListCtrl::ToggleByMouse(int nPos, BOOL bAskFirst)
{
    CODListNode* pNode = GetItemNode(DisplayToData(nPos));
    if (!pNode || !pNode->pFirstChild)
        return FALSE;
    NMODLISTCTRL nm = {};
    nm.node = pNode;
    nm.item = pNode->nItem;
    nm.subItem = -1;
    if (bAskFirst && SendNotify(&nm, ODLVN_ITEMEXPANDING))
        return FALSE;
    Expand(pNode, ODLVE_TOGGLE);
    // Read back from the row after the toggle, so the notification carries the new state as 1 or
    // 0.
    nm.value1 = (GetItemStateByData(pNode->nItem) & ODLVIS_EXPANDED) != 0;
    SendNotify(&nm, ODLVN_ITEMEXPANDED);
    return TRUE;
}

// The dotted tree lines: every second point of each line, one alternation through the whole pass.

namespace {
// Travels to the dot callback through LineDDA's parameter; one object serves all lines, which
// carries the alternation from line to line.
struct TreeLineState
{
    HDC hdc;
    COLORREF color;
    int nCounter;
    int nTop;     // the band of the client area that can show points
    int nBottom;
};

// Walks a horizontal or vertical line as LineDDA does (every point but the end point, one counter
// flip each), handing over only the points inside the band: the points outside still flip the
// counter, so the dots look as if the whole line had been walked.
void WalkLine(TreeLineState& state, int x0, int y0, int x1, int y1, LINEDDAPROC pfnDot)
{
    int nStart = state.nCounter;
    int nTotal = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    if (y0 == y1) {
        if (y0 >= state.nTop && y0 < state.nBottom)
            LineDDA(x0, y0, x1, y1, pfnDot, (LPARAM)&state);
    } else {
        int nStep = y1 > y0 ? 1 : -1;
        // The end point is not drawn, so a downward line is cut at nBottom and an upward one at
        // nTop - 1. An empty range means the line misses the band.
        int nFrom = nStep > 0 ? std::max(y0, state.nTop) : std::min(y0, state.nBottom - 1);
        int nTo = nStep > 0 ? std::min(y1, state.nBottom) : std::max(y1, state.nTop - 1);
        if ((nTo - nFrom) * nStep > 0) {
            // Only the parity of the skipped points matters. From y -100 with the band starting at
            // 0, 100 points are skipped and the counter is unchanged; from -101 it flips.
            state.nCounter = nStart ^ (std::abs(nFrom - y0) & 1);
            LineDDA(x0, nFrom, x0, nTo, pfnDot, (LPARAM)&state);
        }
    }
    // Replaces what the callback left with the value a full walk would give.
    state.nCounter = nStart ^ (nTotal & 1);
}
}  // namespace

// Draws on counter 1 only, so a walk that starts at 0 shows its second point first.
void CALLBACK CODListCtrl::TreeLineDotProc(int x, int y, LPARAM lParam)
{
    TreeLineState* pState = reinterpret_cast<TreeLineState*>(lParam);
    if (pState->nCounter == 1)
        SetPixel(pState->hdc, x, y, pState->color);
    pState->nCounter ^= 1;
}

void CODListCtrl::DrawTreeLines(CDC* pDC)
{
    if (!pDC || !(m_dwStyle & ODLVS_TREEONLY) || !m_bTreeLines || m_columns.empty())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    TreeLineState state = {pDC->GetSafeHdc(), m_crRoles[ODLC_TREELINES], 0, rcClient.top, rcClient.bottom};
    const int r = m_nRowHeight;
    const int half = r / 2;
    const int nCount = (int)m_display.size();
    // The top of every displayed row counted from the first one, in one pass: a line finds the row of
    // its node's next sibling at once.
    std::vector<int> tops(nCount + 1, 0);
    for (int nPos = 0; nPos < nCount; ++nPos) {
        CODListRow* pRow = StoredRow(m_display[nPos]);
        // Running sums: with r 20 and extra heights 0, 10, 0 the tops are 0, 20, 50, 70. The last
        // entry is the total height.
        tops[nPos + 1] = tops[nPos] + r + (m_bRowExtraHeight && pRow ? pRow->extraHeight : 0);
    }
    // Turns those sums into client coordinates: the top row's sum lands on m_rcRows.top.
    const int nTopOffset = m_rcRows.top - tops[std::clamp(m_nTopIndex, 0, nCount)];
    int y = m_rcRows.top - m_nTopIndex * r;
    // Rows below the client area add nothing that shows.
    for (int nPos = 0; nPos < nCount && y < rcClient.bottom; ++nPos) {
        CODListRow* pRow = StoredRow(m_display[nPos]);
        if (!pRow)
            break;
        int h = r + (m_bRowExtraHeight ? pRow->extraHeight : 0);
        int x = m_rcRows.left - m_nScrollX + (pRow->indent >= 0 ? pRow->indent * r : 0);
        // Drawn from right to left: with r 20 and x 40 it runs from 48 down to 31.
        WalkLine(state, x + half - 2, y + half, x - half, y + half, TreeLineDotProc);
        CODListNode* pNode = pRow->node;
        if (pNode && pNode->pNext) {
            // The middle of the last indent step when there is no extra height: r and h 20 with x
            // 40 give 30.
            int cx = (2 * (x - r) + h) / 2;
            // Fallback end, used when the next sibling has no display position.
            int e = rcClient.bottom;
            int nSibling = DataToDisplay(pNode->pNext->nItem);
            if (nSibling >= 0 && m_rcRows.Width() > 0)
                e = tops[nSibling] + nTopOffset + 10;
            WalkLine(state, cx, y, cx, e, TreeLineDotProc);
        }
        y += h;
    }
    // The expansion buttons stay readable: drawn again over the lines that cross them.
    y = m_rcRows.top;
    for (int nPos = m_nTopIndex; nPos < (int)m_display.size() && y < rcClient.bottom; ++nPos) {
        ODLVITEM row;
        row.iItem = m_display[nPos];
        row.iSubItem = 0;
        if (!GetItem(&row))
            break;
        if (row.indent >= 1 && (row.state & (ODLVIS_CHILDREN | ODLVIS_EXPANDED))) {
            int nRight = m_rcRows.left - m_nScrollX + row.indent * r;
            DrawTreeButton(pDC, CRect(nRight - r, y, nRight, y + r), (row.state & ODLVIS_EXPANDED) != 0);
        }
        y += r + (m_bRowExtraHeight ? row.extraHeight : 0);
    }
}
