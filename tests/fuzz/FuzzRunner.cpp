/*
 * Feeds a target's seeds and then mutated inputs to its reader, one at a time on the calling
 * thread, and keeps the input on disk when something goes wrong. Before each feed call
 * RunFuzzTarget publishes the input and its iteration in globals; an unhandled-exception filter
 * and a watchdog thread read them to save the input, after which the process ends. A failed test
 * check ends only the run: the input is saved, the loops stop and the process goes on. The guards
 * start with the first target and serve the later ones too.
 */
#include "FuzzRunner.h"

#include "QuonGTest.h"

#include <cstdio>
#include <cstdlib>

#include "GuardedBytes.h"
#include "LibraryBinding.h"
#include "TestPaths.h"

namespace {

// What the guards report: the running target, its iteration and input.
const char* volatile g_pszTarget = nullptr;
// Seeds count down from -1 and mutated inputs use their own index, so seed 0 is -1 and seed 2 is
// -3. The watchdog takes a change of this number as progress.
volatile LONGLONG g_nIteration = 0;
const BYTE* volatile g_pInput = nullptr;
volatile size_t g_nInput = 0;
std::string g_strFolder;
HANDLE g_hRunThread = nullptr;  // the thread that feeds the inputs
DWORD g_dwHangMs = 30000;
bool g_bGuardsStarted = false;

// Works from the globals alone, since the exception filter and the watchdog call it as well as the
// feeding loop. A failed check at iteration 12 of "cursor" gives "failure-cursor-12.bin"; with no
// input published the file is created empty.
void SaveInput(const char* pszWhat)
{
    char szPath[MAX_PATH];
    snprintf(szPath, sizeof(szPath), "%s\\%s-%s-%lld.bin", g_strFolder.c_str(), pszWhat,
             g_pszTarget ? g_pszTarget : "none", (long long)g_nIteration);
    HANDLE h = CreateFileA(szPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        DWORD dw = 0;
        if (g_pInput != nullptr)
            WriteFile(h, g_pInput, (DWORD)g_nInput, &dw, nullptr);
        CloseHandle(h);
    }
    fprintf(stderr, "[fuzz] %s: %s at iteration %lld (%zu bytes), input saved as %s\n",
            g_pszTarget ? g_pszTarget : "none", pszWhat, (long long)g_nIteration, (size_t)g_nInput, szPath);
    fflush(stderr);
}

LONG WINAPI OnUnhandled(EXCEPTION_POINTERS* pInfo)
{
    char szWhat[64];
    snprintf(szWhat, sizeof(szWhat), "crash %08lX", (unsigned long)pInfo->ExceptionRecord->ExceptionCode);
    SaveInput(szWhat);
    return EXCEPTION_EXECUTE_HANDLER;
}

DWORD WINAPI Watchdog(LPVOID)
{
    LONGLONG nSeen = -2;
    ULONGLONG nSince = GetTickCount64();
    for (;;) {
        Sleep(250);
        LONGLONG nNow = g_nIteration;
        // A fault the system turns into the end of the feeding thread leaves the process running.
        if (g_pszTarget != nullptr && g_hRunThread != nullptr && WaitForSingleObject(g_hRunThread, 0) == WAIT_OBJECT_0) {
            SaveInput("crash (the thread ended)");
            // Exit code 4 stands for a feeding thread that is gone, 3 for a hang.
            TerminateProcess(GetCurrentProcess(), 4);
        }
        // With no target running the clock restarts on each round, so time between targets never
        // counts as a hang.
        if (nNow != nSeen || g_pszTarget == nullptr) {
            nSeen = nNow;
            nSince = GetTickCount64();
        } else if (GetTickCount64() - nSince > g_dwHangMs) {
            SaveInput("hang");
            TerminateProcess(GetCurrentProcess(), 3);
        }
    }
    return 0;
}

// An unset or empty variable gives the default, but text that is no number gives 0, because atoll
// does.
long long EnvNumber(const char* pszName, long long nDefault)
{
    const char* psz = getenv(pszName);
    return psz && *psz ? atoll(psz) : nDefault;
}

// The support libraries (the compression library among them) are bound from the program folder.
const bool s_bLibraryFolder = (SetLibraryFolder(quontest::ProgramFolder().c_str()), true);

}  // namespace

const std::string& FuzzFolder()
{
    return g_strFolder;
}

bool FuzzWriteFile(const std::string& path, const void* pData, size_t nSize)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD dw = 0;
    // An empty input needs no write: creating the file is enough. A short write counts as failure.
    BOOL bOk = nSize == 0 || (WriteFile(h, pData, (DWORD)nSize, &dw, nullptr) && dw == nSize);
    CloseHandle(h);
    return bOk;
}

FuzzResult RunFuzzTarget(const char* pszName, const std::vector<FuzzBytes>& seeds, long long nCiIterations,
                         const FuzzFeed& feed, int nHangSeconds)
{
    // Workers that share a target (QUON_FUZZ_WORKER) keep their files apart.
    const char* pszWorker = getenv("QUON_FUZZ_WORKER");
    g_strFolder = quontest::ScratchFolder(std::string("fuzz_") + pszName + (pszWorker ? std::string("_") + pszWorker : ""));
    g_dwHangMs = (DWORD)EnvNumber("QUON_FUZZ_HANG_SECONDS", nHangSeconds > 0 ? nHangSeconds : 30) * 1000;
    // The thread watched is the one that runs the first target, so later targets must run on that
    // thread too.
    if (!g_bGuardsStarted) {
        g_bGuardsStarted = true;
        SetUnhandledExceptionFilter(OnUnhandled);
        // GetCurrentThread returns a pseudo handle that would mean the watchdog itself when used
        // there. The duplicate is a real handle, with just the right to wait on it.
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &g_hRunThread, SYNCHRONIZE, FALSE, 0);
        HANDLE h = CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
        if (h)
            CloseHandle(h);
    }
    FuzzResult r = {0, 0, 0, 0.0};
    long long nIterations = EnvNumber("QUON_FUZZ_ITERATIONS", nCiIterations);
    long long nStart = EnvNumber("QUON_FUZZ_START", 0);
    ULONGLONG nBegin = GetTickCount64();
    g_pszTarget = pszName;
    quontest::CGuardedBytes input;
    // The seeds as they are: the reader must take them (else the target tests nothing).
    for (size_t i = 0; i < seeds.size(); ++i) {
        input.Assign(seeds[i].data(), seeds[i].size());
        g_pInput = input.Data();
        g_nInput = input.Size();
        g_nIteration = -1 - (LONGLONG)i;
        if (feed(input.Data(), input.Size()))
            r.nSeedsAccepted++;
        // A seed that fails a check of the target is kept like a mutated input, and ends the run.
        if (::testing::Test::HasFailure()) {
            SaveInput("failure");
            // Zero iterations skip the mutation loop, while the closing steps below still run.
            nIterations = 0;
            break;
        }
    }
    uint64_t nStream = FuzzHash(pszName);
    for (long long i = nStart; i < nStart + nIterations; ++i) {
        // The mutator's start value depends only on the target's name and i, not on earlier
        // inputs. With the same seeds, QUON_FUZZ_START=5000 and QUON_FUZZ_ITERATIONS=1 therefore
        // rebuild input 5000.
        CFuzzMutator mutator(nStream ^ (uint64_t)i * 0xD1B54A32D192ED03ull);
        FuzzBytes bytes = mutator.Mutate(seeds);
        input.Assign(bytes.data(), bytes.size());
        g_pInput = input.Data();
        g_nInput = input.Size();
        g_nIteration = i;
        if (feed(input.Data(), input.Size()))
            r.nAccepted++;
        r.nInputs++;
        // A check of the target failed: keep the input and stop.
        if (::testing::Test::HasFailure()) {
            SaveInput("failure");
            break;
        }
        if (nIterations >= 100000 && (i - nStart + 1) % 100000 == 0) {
            printf("[fuzz] %s: %lld inputs so far\n", pszName, i - nStart + 1);
            fflush(stdout);
        }
    }
    // Withdraws the input before its buffer is destroyed on return; the null target then puts the
    // watchdog at rest.
    g_pInput = nullptr;
    g_pszTarget = nullptr;
    r.dSeconds = (GetTickCount64() - nBegin) / 1000.0;
    printf("[fuzz] %s: %lld inputs from %zu seeds (%lld taken as good) in %.1f s, no crash, no hang\n", pszName,
           r.nInputs, seeds.size(), r.nAccepted, r.dSeconds);
    fflush(stdout);
    return r;
}
