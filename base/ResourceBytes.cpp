/*
 * Finds a resource by name and type, optionally for one language, and passes the handle to Lock,
 * which turns it into a pointer and a size. A null at any step gives a null pointer and size 0.
 */
#include "ResourceBytes.h"

namespace {

const BYTE* Lock(HMODULE hModule, HRSRC hInfo, DWORD* pdwSize)
{
    HGLOBAL hData = hInfo != nullptr ? LoadResource(hModule, hInfo) : nullptr;
    const BYTE* pData = hData != nullptr ? (const BYTE*)LockResource(hData) : nullptr;
    if (pdwSize != nullptr)
        *pdwSize = pData != nullptr ? SizeofResource(hModule, hInfo) : 0;
    return pData;
}

} // namespace

const BYTE* FindResourceBytes(HMODULE hModule, LPCSTR pszName, LPCSTR pszType, DWORD* pdwSize)
{
    return Lock(hModule, pszName != nullptr ? FindResourceA(hModule, pszName, pszType) : nullptr, pdwSize);
}

const BYTE* FindResourceBytesEx(HMODULE hModule, LPCSTR pszName, LPCSTR pszType, WORD wLanguage, DWORD* pdwSize)
{
    // FindResourceExA takes the type before the name, the reverse of FindResourceA.
    return Lock(hModule, pszName != nullptr ? FindResourceExA(hModule, pszType, pszName, wLanguage) : nullptr, pdwSize);
}
