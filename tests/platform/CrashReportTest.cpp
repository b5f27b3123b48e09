// A test binary that faults must be reported as failed, never as passed. ctest expects this binary
// to fail (WILL_FAIL); it passes only when the crash reaches ctest as a failure.
#include <windows.h>

#include "QuonGTest.h"

TEST(CrashReport, FaultEndsTheRunAsFailed)
{
    volatile int* p = nullptr;
    *p = 1;
}
