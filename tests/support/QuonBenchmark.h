// Google Benchmark for winelib programs; see QuonGTest.h for why the Windows macros are hidden.
#pragma once

#include <windows.h>

#include <stdio.h>

#include <iostream>
#include <string>

#pragma push_macro("_WIN32")
#pragma push_macro("WIN32")
#pragma push_macro("_WIN64")
#undef _WIN32
#undef WIN32
#undef _WIN64
#include <benchmark/benchmark.h>
#pragma pop_macro("_WIN64")
#pragma pop_macro("WIN32")
#pragma pop_macro("_WIN32")

#include "TestPaths.h"

namespace quontest {

// A benchmark checks that the work it timed was done (the rows in the list, the picture drawn, the
// game ended, the bytes hashed). When it was not, the program says so on the error output
// ("[BM_Name] what failed") and ends at once with code 1: no figure of the run is reported, and
// its exit code shows the fault. (Not the library's SkipWithError: when one of several repetitions
// ends with it and the others do not, the library (1.7) computes the statistics through a pointer
// it never set for the failed one, and the program faults.)
inline void RequireDone(bool bDone, const char* pszBenchmark, const std::string& strWhat)
{
    if (bDone)
        return;
    std::cout.flush();
    fprintf(stderr, "[%s] %s\n", pszBenchmark, strWhat.c_str());
    fflush(nullptr);
    // Not ExitProcess: the benchmark's own threads (a table host, a socket's peer) may hold locks
    // that the libraries' process-detach code would wait for.
    TerminateProcess(GetCurrentProcess(), 1);
}

}  // namespace quontest
