// The named collection classes (CPtrArray, CStringList, CMapStringToPtr, ...).
#pragma once

#include "afx.h"
