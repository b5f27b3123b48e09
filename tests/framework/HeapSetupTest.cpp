// The C library's allocator as the program sets it up at its start: what another thread freed is
// given back by a trim. A program of its own: no thread of another test has an arena to hand on.
#include "QuonGTest.h"

#include <malloc.h>
#include <string.h>

#include <windows.h>

#include <vector>

#include "HeapSetup.h"
#include "ProcessMemory.h"

namespace {

// A worker's game: a large block (mapped of its own; freeing it raises the allocator's thresholds to
// its size), then 6 MiB in 64 KiB blocks, all freed.
DWORD WINAPI AllocateAndFree(LPVOID)
{
    void* pLarge = __libc_malloc(4 << 20);
    if (pLarge != nullptr)
        memset(pLarge, 1, 4 << 20);
    __libc_free(pLarge);
    std::vector<void*> blocks;
    for (int i = 0; i < 96; i++)
    {
        blocks.push_back(__libc_malloc(64 * 1024));
        if (blocks.back() != nullptr)
            memset(blocks.back(), i, 64 * 1024);
    }
    for (void* p : blocks)
        __libc_free(p);
    return 0;
}

}  // namespace

TEST(HeapSetupTest, WhatAnotherThreadFreedIsGivenBackByATrim)
{
    SetUpProcessHeap();
    malloc_trim(0);
    const long nBefore = quontest::ResidentKiB();
    ASSERT_GT(nBefore, 0);
    for (int nRound = 0; nRound < 3; nRound++)
    {
        HANDLE hThread = CreateThread(nullptr, 0, AllocateAndFree, nullptr, 0, nullptr);
        ASSERT_NE(hThread, nullptr);
        ASSERT_EQ(WaitForSingleObject(hThread, 60000), WAIT_OBJECT_0);
        CloseHandle(hThread);
        malloc_trim(0);
        EXPECT_LT(quontest::ResidentKiB(), nBefore + 2048) << "round " << nRound;
    }
}
