// The C library's allocator set up once, at the process's start, before its threads are made.
#pragma once

// All threads allocate from the one main arena, which a trim gives back wholly (the free pages
// inside it and its free top). Call once, first thing in the program's entry.
void SetUpProcessHeap();
