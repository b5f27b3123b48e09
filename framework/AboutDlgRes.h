// Resource ids of the framework's About dialog.
#pragma once

#define IDD_QV_ABOUT 29891
#define IDC_QV_ABOUT_UPPER 29891
#define IDC_QV_ABOUT_LOWER 29892
#define IDC_QV_ABOUT_ICON 29893
// The title pattern (takes the product name).
#define IDS_QV_ABOUT_TITLE 29933
