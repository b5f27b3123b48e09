// The four exported functions of Quon_Board. No exception leaves them.
#include <windows.h>
#include <string.h>

#include <new>

#include "QuonBoard.h"

// The caller gets a handle only after Init has succeeded. A failed allocation, a refusal by Init
// or an exception ends in null, with nothing left allocated.
extern "C" HQVBOARD WINAPI QVBoardCreate(int nMode, PFNQVBOARDCALLBACK pfnCallback, INT_PTR lpParam,
                                         INT_PTR nIgnored, const BoardEnvBlock* pEnv)
{
    // Declared outside the try so that the handler can delete it. It is still null if the
    // constructor threw, and deleting null does nothing.
    CQuonBoard* pBoard = nullptr;
    try {
        pBoard = new (std::nothrow) CQuonBoard;
        if (pBoard == nullptr)
            return nullptr;
        if (!pBoard->Init(nMode, pfnCallback, lpParam, pEnv)) {
            delete pBoard;
            return nullptr;
        }
    } catch (...) {
        delete pBoard;
        return nullptr;
    }
    return pBoard;
}

extern "C" void WINAPI QVBoardDestory(HQVBOARD hBoard)
{
    try {
        // HQVBOARD is a plain void*, so the cast is needed for the destructor to run.
        delete static_cast<CQuonBoard*>(hBoard);
    } catch (...) {
    }
}

extern "C" INT_PTR WINAPI QVBoardEvent(HQVBOARD hBoard, int nCode, INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    if (hBoard == nullptr)
        return kEventNotHandled;
    try {
        return static_cast<CQuonBoard*>(hBoard)->OnEvent(nCode, p1, p2, p3);
    } catch (...) {
        return kEventNotHandled;
    }
}

extern "C" int WINAPI QVBoardVersion(char* pszBuffer)
{
    if (pszBuffer == nullptr)
        return 0;
    memcpy(pszBuffer, QVBOARD_VERSION_TEXT, sizeof(QVBOARD_VERSION_TEXT));
    return 1;
}
