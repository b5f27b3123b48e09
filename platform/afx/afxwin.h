// Windows, message maps, GDI, the application and its threads.
#pragma once

#include "afx.h"
#include "AfxCmdTarget.h"
#include "AfxThread.h"
#include "AfxHandleMap.h"
#include "AfxGdi.h"
#include "AfxDC.h"
#include "AfxMenu.h"
#include "AfxImageList.h"
#include "AfxWnd.h"
#include "AfxWndMacros.h"
#include "AfxBoxClicks.h"
#include "AfxFrameWnd.h"
#include "AfxApp.h"
#include "AfxDialog.h"
#include "AfxControls.h"
