// A deterministic mutator: every input is a function of the target's name, the iteration number and
// the seeds, so any input a run reports can be made again alone.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

using FuzzBytes = std::vector<BYTE>;

class CFuzzMutator
{
public:
    // nStream: a value of the target's own (its name hashed) and the iteration.
    explicit CFuzzMutator(uint64_t nStream);

    // One to four mutations of a seed picked at random: bit flips, boundary words, small sums, byte
    // changes, truncation, chunk duplication and deletion, splicing with another seed; in a text
    // (no NUL byte) also a value replaced whole, its key kept (ReplaceTextValue).
    FuzzBytes Mutate(const std::vector<FuzzBytes>& seeds);

    uint32_t Next();
    // A value below n (0 for n 0).
    uint32_t Below(uint32_t n);

    // In an ini, scene, effect or game-window text ("key=value,value..." lines) or a launch record
    // (fields between blanks), one value or field is replaced by a boundary number, an empty text
    // or a long one; section names and keys are kept. False when the text has no value.
    bool ReplaceTextValue(FuzzBytes& b);

private:
    void MutateOnce(FuzzBytes& b, const std::vector<FuzzBytes>& seeds);

    uint64_t m_nState;
};

// The bytes of n objects.
template <typename T>
FuzzBytes FuzzBytesOf(const T* p, size_t n)
{
    const BYTE* pb = reinterpret_cast<const BYTE*>(p);
    return FuzzBytes(pb, pb + n * sizeof(T));
}

// FNV-1a of a text: the target's stream value.
uint64_t FuzzHash(const char* psz);
