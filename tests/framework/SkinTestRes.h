// Resource ids of the skinned-window tests.
#pragma once

#define IDD_SKIN_FRAME 2000
#define IDD_SKIN_DIALOG 2001
#define IDC_SKIN_TEXT 2010
#define IDC_SKIN_BUTTON 2011
#define IDC_SKIN_GROUP 2012
#define IDC_SKIN_EDIT 2013
#define IDC_SKIN_AUTO 2014

#define IDB_SKIN_FRAME_FIRST 3000
