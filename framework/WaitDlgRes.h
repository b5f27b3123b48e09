// Resource ids of the framework's wait dialogs.
#pragma once

#define IDD_QV_WAIT 29734
#define IDD_QV_PLAIN_WAIT 29800
#define IDC_QV_WAIT_ICON 29802
#define IDC_QV_WAIT_TEXT 29803
#define IDC_QV_WAIT_CANCEL 29804
