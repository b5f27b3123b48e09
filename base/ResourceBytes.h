// The bytes of a resource of a module, as the module holds them (valid while it stays loaded).
#pragma once

#include <windows.h>

// Null when the resource is missing; *pdwSize gets its size.
const BYTE* FindResourceBytes(HMODULE hModule, LPCSTR pszName, LPCSTR pszType, DWORD* pdwSize);
// The same for one language (FindResourceEx).
const BYTE* FindResourceBytesEx(HMODULE hModule, LPCSTR pszName, LPCSTR pszType, WORD wLanguage, DWORD* pdwSize);
