// Automation and ActiveX control hosting: COleDispatchDriver, InvokeHelper, COleVariant, the OLE
// exceptions and connection-point helpers.
#pragma once

#include "afxwin.h"
#include "AfxDisp.h"
