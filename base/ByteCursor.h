// Writing and reading plain values through a byte cursor; each returns the advanced cursor.
#pragma once

#include <windows.h>

BYTE* PutDword(BYTE* p, DWORD dwValue);             // 4 bytes, little-endian
const BYTE* GetDword(const BYTE* p, DWORD* pdwValue);
BYTE* PutString(BYTE* p, const char* pszText);      // the text and its NUL
BYTE* PutBytes(BYTE* p, const void* pData, int nLength);

// Working set and page-file use of this process, in bytes.
BOOL GetProcessMemory(SIZE_T* pnWorkingSet, SIZE_T* pnPagefile);
