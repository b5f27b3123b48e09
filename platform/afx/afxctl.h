// Connection-point helpers (AfxConnectionAdvise, AfxConnectionUnadvise).
#pragma once

#include "afxdisp.h"
