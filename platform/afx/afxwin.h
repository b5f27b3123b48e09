// Windows, message maps, the application and its threads.
#pragma once

#include "afx.h"
#include "AfxCmdTarget.h"
#include "AfxThread.h"
