// The main of every GoogleTest binary.
// - Under Wine, a static destructor that calls into the system while the process ends turns the
//   exit code into 0, so a failed run would pass in ctest. The process therefore ends here, with
//   the tests' result, before any static destructor runs.
// - An unhandled fault would start Wine's debugger, which ends the process with code 0: a crash
//   would pass. The filter below reports the fault and ends the process with a failure code.
#include <windows.h>
#include <stdio.h>

#include "QuonGTest.h"

static LONG WINAPI ReportFaultAndFail(EXCEPTION_POINTERS* pInfo)
{
    const EXCEPTION_RECORD* pRecord = pInfo ? pInfo->ExceptionRecord : nullptr;
    const char* pszTest = "";
    if (const testing::TestInfo* pTest = testing::UnitTest::GetInstance()->current_test_info())
        pszTest = pTest->name();
    fprintf(stderr, "\n*** unhandled exception 0x%08lX at %p in test %s: the run fails\n",
            pRecord ? (unsigned long)pRecord->ExceptionCode : 0ul, pRecord ? pRecord->ExceptionAddress : nullptr,
            pszTest);
    fflush(stdout);
    fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

int main(int argc, char** argv)
{
    SetUnhandledExceptionFilter(ReportFaultAndFail);
    testing::InitGoogleTest(&argc, argv);
    int nResult = RUN_ALL_TESTS();
    fflush(stdout);
    fflush(stderr);
    TerminateProcess(GetCurrentProcess(), (UINT)nResult);
    return nResult;
}
