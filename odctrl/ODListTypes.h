// The records and codes of the owner-draw list's interface: the column and item records, the row
// record, the notification record with its codes, styles, options and flags. The list control, its
// editors, its column chooser and the combo boxes built on it share them.
#pragma once

#include <afxwin.h>
#include <commctrl.h>

#include <cstddef>

#include "ODRowString.h"

struct ODLVCOLUMN
{
    UINT flags = 0;
    int width = -1;
    int minWidth = 0;
    int maxWidth = 0;
    int image = -1;
    CString title;
};

// Mask bits of ODLVITEM.
enum
{
    ODLVIF_TEXT = 0x001,
    ODLVIF_COLOR = 0x002,
    ODLVIF_IMAGE = 0x004,
    ODLVIF_CHECK = 0x008,
    ODLVIF_BACKGROUND = 0x010,
    ODLVIF_EXTRAHEIGHT = 0x020,
    ODLVIF_STATE = 0x040,
    ODLVIF_DATA = 0x080,
    ODLVIF_INDENT = 0x100,
    ODLVIF_OVERLAY = 0x200
};

// Row state bits.
enum
{
    ODLVIS_FOCUSED = 0x01,
    ODLVIS_SELECTED = 0x02,
    ODLVIS_BOLD = 0x04,
    ODLVIS_PARENTDRAW = 0x10,
    ODLVIS_CHILDREN = 0x20,
    ODLVIS_EXPANDED = 0x40,
    ODLVIS_MARKFOCUS = 0x80,    // image drawing mode 0: the image drawn as focused
    ODLVIS_MARKSELECT = 0x100   // image drawing mode 0: the image drawn as selected
};

// Option codes of SetOption.
enum
{
    ODLVO_MARGIN = 1,           // horizontal cell margin in pixels
    ODLVO_CHECKSIZE = 2,        // check area: width in the low 16 bits, height in the high 16 bits
    ODLVO_EMPTYTEXT = 3,        // the empty-list text
    ODLVO_GRIDSTYLE = 4,        // grid lines: 0 dotted, 1 dashed, 2 solid
    ODLVO_HEADERTIP = 5,        // tip format of a sortable column's header item
    ODLVO_NOTIFYMASK = 6,       // bit k enables the notification -(2048 + k)
    ODLVO_ROWCACHE = 7,         // virtual lists keep the rows they receive
    ODLVO_SEPARATOR = 8,        // the library-wide cell separator
    ODLVO_ROWEXTRAHEIGHT = 9,   // each row adds its own extra height
    ODLVO_HSCROLL = 10,         // the horizontal scroll bar is allowed
    ODLVO_CHECKFRAME = 11,      // check-box frame: 0 flat, 1 mono, 2 three-dimensional
    ODLVO_IMAGEMODE = 12,       // how images mark selection and focus, 0 to 3
    ODLVO_COLOR = 13,           // a stored colour
    ODLVO_EXPORTSEPARATOR = 14, // library-wide column separator of the text export
    ODLVO_EXPORTINDENT = 15     // library-wide indent string of the text export
};

// Parts of a cell, as GetItemRect and HitTest name them.
enum
{
    ODLVP_CELL = 0,      // the whole cell
    ODLVP_IMAGE = 1,     // the image
    ODLVP_CHECK = 2,     // the check state
    ODLVP_TEXT = 3,      // the text
    ODLVP_TEXTTOEND = 4  // the text of the first shown column, to the end of the shown columns
};

// List styles (the low 16 bits of the window style).
enum
{
    ODLVS_SINGLESEL = 0x0001,
    ODLVS_SHOWSELALWAYS = 0x0002,
    ODLVS_KEEPCELLCOLOR = 0x0004,
    ODLVS_HGRID = 0x0010,
    ODLVS_VGRID = 0x0020,
    ODLVS_NOHEADER = 0x0040,
    ODLVS_NOSORTHEADER = 0x0080,
    ODLVS_HIDEDRAGGED = 0x0100,
    ODLVS_TOPROW = 0x0200,
    ODLVS_CUSTOMDRAW = 0x0400,
    ODLVS_VIRTUAL = 0x0800,
    ODLVS_CELLFOCUS = 0x1000,
    ODLVS_CELLTIPS = 0x2000,
    ODLVS_TREE = 0x4000,
    ODLVS_TREEONLY = 0x8000
};

// Column flags: the header format, then flags above it.
enum
{
    ODLVCF_HEADERIMAGE = 0x0800,
    ODLVCF_HEADERTEXT = 0x4000,
    ODLVCF_SORTABLE = 0x080000,
    ODLVCF_NOAUTOSIZE = 0x040000,
    ODLVCF_IMAGEROOM = 0x01000000,
    ODLVCF_CHECKROOM = 0x02000000,
    ODLVCF_NOFOCUS = 0x04000000
};

struct ODLVITEM
{
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    LPSTR pszText = nullptr;
    int cchTextMax = 0;
    int colour = -1;
    int image = -1;
    int check = -1;
    int background = -1;
    int extraHeight = 0;
    int indent = -1;
    UINT state = 0;
    DWORD_PTR data = 0;
    int overlay = -1;
};

struct NMODLISTCTRL
{
    NMHDR hdr;
    UINT keys;
    int x, y;
    UINT part;
    void* node;
    int item;
    int subItem;
    INT_PTR value1;
    INT_PTR value2;
};

// The list's notification codes (WM_NOTIFY to its parent). Bit (-code - 2048) of the notification
// mask (option 6) enables each.
enum
{
    ODLVN_LBUTTONDOWN = -2049,
    ODLVN_DBLCLK = -2050,
    ODLVN_SELCHANGING = -2051,
    ODLVN_SELCHANGED = -2052,
    ODLVN_COLUMNCLICK = -2053,
    ODLVN_COLUMNCHANGED = -2054,
    ODLVN_DELETEITEM = -2055,
    ODLVN_GETROWDATA = -2056,
    ODLVN_BEGINEDIT = -2057,
    ODLVN_ENDEDIT = -2058,
    ODLVN_KEYDOWN = -2059,
    ODLVN_DIVIDERDBLCLK = -2060,
    ODLVN_RBUTTONDOWN = -2061,
    ODLVN_EDITBROWSE = -2062,
    ODLVN_CUSTOMDRAW = -2063,
    ODLVN_ITEMEXPANDING = -2064,
    ODLVN_ITEMEXPANDED = -2065,
    ODLVN_HEADERRCLICK = -2066,
    ODLVN_KILLFOCUS = -2067
};

// The short record of -2053 and -2060: the header and the model column of the header item. The list
// sends it as the first fields of an NMODLISTCTRL (keys holds the column; item and subItem as well).
struct NMODLVCOLUMN
{
    NMHDR hdr;
    int column;
};
static_assert(offsetof(NMODLISTCTRL, keys) == offsetof(NMODLVCOLUMN, column), "short record shares the column field");

// The record of -2057, an in-place edit about to start: the cell (row, column in the notification;
// value1 the key that started it, 1 for none), its rectangle and text, and an editor field the parent
// may fill with a window of its own.
struct NMODLVBEGINEDIT
{
    NMODLISTCTRL nm;
    RECT rcCell;
    LPCSTR pszText;
    HWND hwndEditor;
};

// The end record of an in-place editor (-2058, and -2062 when the editor asks for a value): the
// edited row and column (item, subItem), the editor, the key that ended the edit and the text. For
// -2062 the text is a 256-byte buffer the list's parent may rewrite.
struct NMODLVENDEDIT
{
    NMODLISTCTRL nm;
    HWND hwndEditor;
    UINT nKey;
    LPSTR pszText;
    int cchTextMax;
};

// The record of -2063: the parent draws one cell (subItem its model column), or a row's extra-height
// area below its cells (subItem -1), into the device context.
struct NMODLVCUSTOMDRAW
{
    NMODLISTCTRL nm;
    HDC hdc;
    RECT rc;
    ODLVITEM item;
};

// The record of -2056: the notification followed by the item the parent fills.
struct NMODLVROWDATA
{
    NMODLISTCTRL nm;
    ODLVITEM item;
};

// FindItem's criteria and walk.
enum
{
    ODLVFI_TEXT = 0x01,      // the text equals
    ODLVFI_PARTIAL = 0x02,   // the text begins with the search text
    ODLVFI_IMAGE = 0x04,
    ODLVFI_CHECK = 0x08,
    ODLVFI_DATA = 0x10,
    ODLVFI_WRAP = 0x100,
    ODLVFI_BACKWARD = 0x200
};

struct ODLVFINDINFO
{
    UINT flags = 0;  // ODLVFI_ bits
    LPCSTR pszText = nullptr;
    int image = -1;
    int check = -1;
    DWORD_PTR data = 0;
};

// A row's place in the tree of a tree list: its data index and its neighbours. The list owns the
// nodes; callers hold them as handles.
struct CODListNode
{
    int nItem = -1;
    CODListNode* pParent = nullptr;
    CODListNode* pFirstChild = nullptr;
    CODListNode* pPrev = nullptr;
    CODListNode* pNext = nullptr;
};

// Where InsertTreeItem puts a row: the platform's tree insertion constants.
#define ODLV_TREEROOT ((CODListNode*)TVI_ROOT)
#define ODLV_TREEFIRST ((CODListNode*)TVI_FIRST)
#define ODLV_TREELAST ((CODListNode*)TVI_LAST)
#define ODLV_TREESORT ((CODListNode*)TVI_SORT)

// Codes of GetNextNode and of Expand.
enum
{
    ODLVGN_ROOT = 0,
    ODLVGN_NEXT = 1,
    ODLVGN_PREVIOUS = 2,
    ODLVGN_PARENT = 3,
    ODLVGN_CHILD = 4,
    ODLVGN_FOCUSED = 5
};
enum
{
    ODLVE_COLLAPSE = 0,
    ODLVE_EXPAND = 1,
    ODLVE_TOGGLE = 2
};

// One row: its cells and the row values.
struct CODListRow
{
    CODRowString cells;
    int background = -1;
    int extraHeight = 0;
    int indent = -1;
    UINT state = 0;
    DWORD_PTR data = 0;
    CODListNode* node = nullptr;
};

typedef int(CALLBACK* PFNODLVCOMPARE)(int nRowA, int nRowB, int nColumn, LPARAM lParamUser);
