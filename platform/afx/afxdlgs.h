// Dialogs and message boxes.
#pragma once

#include "afxwin.h"
