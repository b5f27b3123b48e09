// The C library's own allocator (the heap that the system's libraries, the picture decoders among
// them, allocate from) and this process's resident memory, for the tests of what stays resident.
#pragma once

#include <stdio.h>
#include <stdlib.h>

extern "C" void* __libc_malloc(size_t nSize);
extern "C" void __libc_free(void* p);

namespace quontest {

// The resident KiB of this process, from the kernel's account of it; -1 when unread.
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

}  // namespace quontest
