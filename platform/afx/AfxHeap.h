// The C library's heap at rest. The system's libraries and the picture decoders allocate from it;
// what they free stays resident (the allocator keeps freed pages of its heap until asked), so a
// window that has let go of a dialog's or a game's pictures still holds their pages.
#pragma once

// Gives the freed pages of the C library's heap back to the system. For moments after which the
// program rests: a dialog closed, a game's result up. Costs a walk of the heap's free lists.
void AfxGiveBackFreedHeap();
