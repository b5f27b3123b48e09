// GoogleTest for winelib tests. The Debian library is built for Linux: while its header is read,
// the Windows macros are hidden so it takes its POSIX paths, exactly as the library was compiled.
#pragma once

#pragma push_macro("_WIN32")
#pragma push_macro("WIN32")
#pragma push_macro("_WIN64")
#undef _WIN32
#undef WIN32
#undef _WIN64
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#pragma pop_macro("_WIN64")
#pragma pop_macro("WIN32")
#pragma pop_macro("_WIN32")

#include "TestPaths.h"
