/*
 * Has the allocator return its free pages, with no spare room kept at the heap's top.
 */
#include "AfxHeap.h"

#include <malloc.h>

void AfxGiveBackFreedHeap()
{
    malloc_trim(0);
}
