// The main of every GoogleTest binary. Under Wine, a static destructor that calls into the system
// while the process ends (the process log closes its file) turns the exit code into 0, so a failed
// run would pass in ctest. The process therefore ends here, with the tests' result, before any
// static destructor runs.
#include <windows.h>
#include <stdio.h>

#include "QuonGTest.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    int nResult = RUN_ALL_TESTS();
    fflush(stdout);
    fflush(stderr);
    TerminateProcess(GetCurrentProcess(), (UINT)nResult);
    return nResult;
}
