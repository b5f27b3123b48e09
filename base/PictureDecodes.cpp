#include "PictureDecodes.h"

namespace {

// The tally, guarded by its critical section (pictures are decoded on the cartoon thread too).
struct DecodeTally
{
    CRITICAL_SECTION cs;
    std::map<std::string, int> counts;
    DecodeTally() { InitializeCriticalSection(&cs); }
    ~DecodeTally() { DeleteCriticalSection(&cs); }
};

DecodeTally& Tally()
{
    static DecodeTally s_tally;
    return s_tally;
}

}  // namespace

void NotePictureDecode(LPCSTR pszName)
{
    if (pszName == nullptr)
        return;
    std::string strName(pszName);
    // The system's lower case: it knows which bytes are the second halves of double-byte characters.
    if (!strName.empty())
        CharLowerBuffA(strName.data(), (DWORD)strName.size());
    DecodeTally& t = Tally();
    EnterCriticalSection(&t.cs);
    t.counts[strName]++;
    LeaveCriticalSection(&t.cs);
}

std::map<std::string, int> GetPictureDecodes()
{
    DecodeTally& t = Tally();
    EnterCriticalSection(&t.cs);
    std::map<std::string, int> copy = t.counts;
    LeaveCriticalSection(&t.cs);
    return copy;
}

void ResetPictureDecodes()
{
    DecodeTally& t = Tally();
    EnterCriticalSection(&t.cs);
    t.counts.clear();
    LeaveCriticalSection(&t.cs);
}
