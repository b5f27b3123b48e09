// The collection templates: CArray, CList, CMap and the typed-pointer wrappers.
#pragma once

#include "afx.h"
