// The exported entry points of Quon_Board.
#include <windows.h>
#include <string.h>

static const char kBoardVersion[] = "1.0.0.1";

extern "C" int WINAPI QVBoardVersion(char* pszBuffer)
{
    if (pszBuffer == nullptr)
        return 0;
    memcpy(pszBuffer, kBoardVersion, sizeof(kBoardVersion));
    return 1;
}
