// The framework's private window messages.
#pragma once

#include "afxwin.h"
