#include "HeapSetup.h"

#include <malloc.h>

#include "LogFile.h"

void SetUpProcessHeap()
{
    // glibc gives each new thread an arena of its own (a 64 MiB reservation); a trim gives back
    // the freed pages inside such an arena but never the free top of it, so what the table's threads
    // freed stayed resident at rest by chance of which thread had allocated it.
    if (mallopt(M_ARENA_MAX, 1) != 1)
        theLog.WriteLine("[SetUpProcessHeap] setting the arena count failed");
}
