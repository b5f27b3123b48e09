// Resource ids of the framework's message boxes.
#pragma once

#define IDD_QV_MSGBOX 29733
#define IDD_QV_PLAIN_MSGBOX 29810
#define IDC_QV_MSGBOX_BUTTON1 29714
#define IDC_QV_MSGBOX_BUTTON2 29715
#define IDC_QV_MSGBOX_BUTTON3 29716
#define IDC_QV_MSGBOX_TEXT 29811
#define IDC_QV_MSGBOX_ICON 29812
#define IDC_QV_MSGBOX_COUNTDOWN 29813
#define IDC_QV_MSGBOX_EXTRA1 29852
#define IDC_QV_MSGBOX_EXTRA2 29853
// Captions OK, Abort, Retry, Ignore, Yes, No, Cancel.
#define IDS_QV_MSGBOX_OK 29700
