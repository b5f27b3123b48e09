// The process's resident memory and the C library's heap, for tests of what the program gives back.
#pragma once

#include <stdio.h>
#include <string.h>

#include <vector>

// The C library's own allocator (the heap that the system's libraries, the picture decoders among
// them, allocate from).
extern "C" void* __libc_malloc(size_t nSize);
extern "C" void __libc_free(void* p);

namespace quontest {

// The resident KiB of this process, from the kernel's account of it.
inline long ResidentKiB()
{
    FILE* pFile = fopen("/proc/self/status", "r");
    if (pFile == nullptr)
        return -1;
    char szLine[256];
    long nKiB = -1;
    while (fgets(szLine, sizeof(szLine), pFile) != nullptr)
        if (sscanf(szLine, "VmRSS: %ld kB", &nKiB) == 1)
            break;
    fclose(pFile);
    return nKiB;
}

// Frees 16 MiB of touched heap blocks that lie below one still held, which it returns (the heap
// cannot shrink past it: only a trim gives those pages back). The caller frees it with __libc_free.
inline char* FreeBelowAHeldBlock()
{
    std::vector<char*> blocks;
    for (int i = 0; i < 256; i++) {
        blocks.push_back(static_cast<char*>(__libc_malloc(64 * 1024)));
        memset(blocks.back(), i, 64 * 1024);
    }
    char* pKept = static_cast<char*>(__libc_malloc(64 * 1024));
    for (char* p : blocks)
        __libc_free(p);
    return pKept;
}

}  // namespace quontest
