// Includes the image library's header with the Windows macros hidden: the Debian library is built for
// Linux, so its header must take its portable paths (plain calling convention, its own integer types).
// Never include this together with windows.h in one translation unit.
#pragma once

#pragma push_macro("_WIN32")
#pragma push_macro("WIN32")
#pragma push_macro("_WIN64")
#pragma push_macro("__WIN32__")
#undef _WIN32
#undef WIN32
#undef _WIN64
#undef __WIN32__
#include <FreeImage.h>
#pragma pop_macro("__WIN32__")
#pragma pop_macro("_WIN64")
#pragma pop_macro("WIN32")
#pragma pop_macro("_WIN32")
