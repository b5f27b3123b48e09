#include "FuzzMutator.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Values at the edges of 8-, 16- and 32-bit counts, lengths and offsets.
const uint32_t kBoundaries[] = {0,          1,          2,          0x7F,       0x80,       0xFF,
                                0x100,      0x7FFF,     0x8000,     0xFFFF,     0x10000,    0x7FFFFFFF,
                                0x80000000, 0xFFFFFFFE, 0xFFFFFFFF, 0x40000000, 0x3FFFFFFF, 24, 32, 64};

// What a text value is replaced with: numbers at the edges of what a reader converts (counts, sizes,
// font heights, times), empty and long texts, and conversions a formatter must not run.
const char* const kTextValues[] = {"0", "-1", "1", "255", "256", "32767", "32768", "-32768", "65535", "65536",
                                   "2147483647", "-2147483648", "2147483648", "4294967295", "99999999999",
                                   "-99999999999", "", " ", "%s%n%d", "0x7FFFFFFF", "1e308", "--1"};

// Characters that end a value: separators of ini lines, value lists and command lines.
bool IsValueEnd(BYTE c)
{
    return c == '\r' || c == '\n' || c == ',' || c == ';' || c == '(' || c == ')' || c == ' ' || c == '\t' ||
           c == '"' || c == '|' || c == '=';
}

}  // namespace

uint64_t FuzzHash(const char* psz)
{
    uint64_t h = 1469598103934665603ull;
    for (; psz && *psz; ++psz)
        h = (h ^ (BYTE)*psz) * 1099511628211ull;
    return h;
}

CFuzzMutator::CFuzzMutator(uint64_t nStream) : m_nState(nStream * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull)
{
    for (int i = 0; i < 4; ++i)
        Next();
}

uint32_t CFuzzMutator::Next()
{
    // xorshift64*
    m_nState ^= m_nState >> 12;
    m_nState ^= m_nState << 25;
    m_nState ^= m_nState >> 27;
    return (uint32_t)((m_nState * 0x2545F4914F6CDD1Dull) >> 32);
}

uint32_t CFuzzMutator::Below(uint32_t n)
{
    return n == 0 ? 0 : Next() % n;
}

bool CFuzzMutator::ReplaceTextValue(FuzzBytes& b)
{
    // The values: runs of non-separators after the '=' of their line, or anywhere in a line without
    // one (a command line's fields); never a section line.
    std::vector<std::pair<size_t, size_t>> values;
    size_t nLine = 0;
    while (nLine < b.size()) {
        size_t nEnd = nLine;
        while (nEnd < b.size() && b[nEnd] != '\n')
            nEnd++;
        size_t nFrom = nLine;
        while (nFrom < nEnd && (b[nFrom] == ' ' || b[nFrom] == '\t'))
            nFrom++;
        if (nFrom < nEnd && b[nFrom] != '[') {
            const BYTE* pEqual = static_cast<const BYTE*>(memchr(&b[nFrom], '=', nEnd - nFrom));
            size_t nAt = pEqual != nullptr ? (size_t)(pEqual - b.data()) + 1 : nFrom;
            while (nAt < nEnd) {
                size_t nStart = nAt;
                while (nAt < nEnd && !IsValueEnd(b[nAt]))
                    nAt++;
                if (nAt > nStart || (nAt < nEnd && b[nAt] == ','))
                    values.push_back({nStart, nAt - nStart});
                nAt++;
            }
        }
        nLine = nEnd + 1;
    }
    if (values.empty())
        return false;
    auto [nAt, nLength] = values[Below((uint32_t)values.size())];
    std::string text;
    switch (Below(8)) {
    case 0:
        text.assign(1 + Below(300), 'A');
        break;
    case 1:
        text.assign(4000 + Below(6000), '9');
        break;
    default:
        text = kTextValues[Below(sizeof(kTextValues) / sizeof(kTextValues[0]))];
        break;
    }
    b.erase(b.begin() + (ptrdiff_t)nAt, b.begin() + (ptrdiff_t)(nAt + nLength));
    b.insert(b.begin() + (ptrdiff_t)nAt, text.begin(), text.end());
    return true;
}

FuzzBytes CFuzzMutator::Mutate(const std::vector<FuzzBytes>& seeds)
{
    FuzzBytes b = seeds.empty() ? FuzzBytes() : seeds[Below((uint32_t)seeds.size())];
    int nSteps = 1 + (int)Below(4);
    for (int i = 0; i < nSteps; ++i)
        MutateOnce(b, seeds);
    return b;
}

void CFuzzMutator::MutateOnce(FuzzBytes& b, const std::vector<FuzzBytes>& seeds)
{
    uint32_t n = (uint32_t)b.size();
    // A text (no NUL byte) has its values replaced whole as often as its bytes are changed.
    if (n > 0 && memchr(b.data(), 0, n) == nullptr && Below(2) == 0 && ReplaceTextValue(b))
        return;
    switch (Below(n == 0 ? 1 : 9)) {
    case 0:  // splice: this input's head, another seed's tail
    default: {
        if (seeds.empty())
            break;
        const FuzzBytes& other = seeds[Below((uint32_t)seeds.size())];
        uint32_t nHead = Below(n + 1), nFrom = Below((uint32_t)other.size() + 1);
        b.resize(nHead);
        b.insert(b.end(), other.begin() + nFrom, other.end());
        break;
    }
    case 1: {  // flip a bit
        uint32_t nBit = Below(n * 8);
        b[nBit / 8] ^= (BYTE)(1u << (nBit % 8));
        break;
    }
    case 2: {  // a boundary value as a 1-, 2- or 4-byte word, often 4-aligned
        uint32_t v = kBoundaries[Below(sizeof(kBoundaries) / sizeof(kBoundaries[0]))];
        if (Below(4) == 0)
            v = n + Below(3) - 1;  // the input's own length, give or take one
        uint32_t nWidth = 1u << Below(3);
        if (n < nWidth)
            break;
        uint32_t nAt = Below(n - nWidth + 1);
        if (nWidth == 4 && Below(2) == 0)
            nAt &= ~3u;
        memcpy(&b[nAt], &v, nWidth);
        break;
    }
    case 3: {  // add a small amount to a 32-bit word
        if (n < 4)
            break;
        uint32_t nAt = Below(n - 3) & ~3u, v;
        memcpy(&v, &b[nAt], 4);
        v += (uint32_t)((int)Below(33) - 16);
        memcpy(&b[nAt], &v, 4);
        break;
    }
    case 4:  // a random byte
        b[Below(n)] = (BYTE)Next();
        break;
    case 5:  // truncate
        b.resize(Below(n));
        break;
    case 6: {  // duplicate a chunk somewhere
        uint32_t nFrom = Below(n), nLength = 1 + Below(std::min<uint32_t>(n - nFrom, 256));
        FuzzBytes chunk(b.begin() + nFrom, b.begin() + nFrom + nLength);
        b.insert(b.begin() + Below(n + 1), chunk.begin(), chunk.end());
        break;
    }
    case 7: {  // delete a chunk
        uint32_t nFrom = Below(n), nLength = 1 + Below(std::min<uint32_t>(n - nFrom, 64));
        b.erase(b.begin() + nFrom, b.begin() + nFrom + nLength);
        break;
    }
    case 8: {  // a printable or separator byte (texts: ini, rows, command lines)
        static const char kChars[] = "[]=;|,()\r\n \x81\xFE\x40\x7F" "0123456789-";
        b[Below(n)] = (BYTE)kChars[Below(sizeof(kChars) - 1)];
        break;
    }
    }
}
