// Runs one fuzz target: its seeds as they are, then mutated inputs, each placed so that it ends where
// an inaccessible page begins. A crash or an input that runs too long leaves the input in the target's
// scratch folder and one line naming target and iteration; the same iteration can then be run alone.
//
// Environment: QUON_FUZZ_ITERATIONS (inputs per target; the target's CI count when unset),
// QUON_FUZZ_START (first iteration), QUON_FUZZ_HANG_SECONDS (one input's limit, 30 when unset),
// QUON_FUZZ_WORKER (a name that keeps the files of processes sharing a target apart).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "FuzzMutator.h"

struct FuzzResult
{
    int nSeedsAccepted;
    long long nInputs;
    long long nAccepted;
    double dSeconds;
};

// feed returns true when the reader took the input as good.
using FuzzFeed = std::function<bool(const BYTE* pBytes, size_t nSize)>;

// nHangSeconds: this target's limit for one input where QUON_FUZZ_HANG_SECONDS is unset (30 when 0).
FuzzResult RunFuzzTarget(const char* pszName, const std::vector<FuzzBytes>& seeds, long long nCiIterations,
                         const FuzzFeed& feed, int nHangSeconds = 0);

// A folder of the running target's own for the files its reader needs (emptied when the target starts).
const std::string& FuzzFolder();

// Writes bytes to a file through Win32; false on failure.
bool FuzzWriteFile(const std::string& path, const void* pData, size_t nSize);
