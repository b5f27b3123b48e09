/*
 * Numbers a dialog and its controls, with the radio ids consecutive.
 */
#pragma once
#define IDD_AFX_TEST 1000
#define IDC_NAME 1001
#define IDC_NUMBER 1002
#define IDC_CHECK 1003
#define IDC_RADIO_A 1004
#define IDC_RADIO_B 1005
#define IDC_RADIO_C 1006
#define IDC_DRAWN 1007
#define IDC_APPLY 1008
