// The common controls: tooltips, header, tab, spin, progress and list view controls, image lists.
#pragma once

#include "afxwin.h"
#include "AfxCmnCtrls.h"
