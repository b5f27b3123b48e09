// CZipLibrary: the game channel's compression library, "QVZip.dll", bound on first use.
// Its exports `compress` and `uncompress` take (destination, in/out destination length, source,
// source length) and return 0 on success. A missing file or export unloads the library and is
// remembered: the binding is not tried again, and every call fails.
#pragma once

#include <windows.h>

class CZipLibrary
{
public:
    // The file is loaded by this name through the system's library search.
    explicit CZipLibrary(LPCSTR pszFileName);
    ~CZipLibrary();

    CZipLibrary(const CZipLibrary&) = delete;
    CZipLibrary& operator=(const CZipLibrary&) = delete;

    // The process's binding of "QVZip.dll".
    static CZipLibrary& Default();

    // 1 when both exports are at hand (loading the file on the first call), else 0.
    BOOL Bind();

    // The export's result: 0 success; ZIP_NOT_BOUND without the library.
    int Compress(BYTE* pDest, ULONG* pdwDestLength, const BYTE* pSource, ULONG dwSourceLength);
    int Uncompress(BYTE* pDest, ULONG* pdwDestLength, const BYTE* pSource, ULONG dwSourceLength);

    static constexpr int ZIP_NOT_BOUND = -1000;

private:
    typedef int(__cdecl* PFN_ZIP)(BYTE*, ULONG*, const BYTE*, ULONG);

    char m_szFileName[MAX_PATH];
    HMODULE m_hModule;
    BOOL m_bFailed;
    LONG m_nBound;
    PFN_ZIP m_pfnCompress;
    PFN_ZIP m_pfnUncompress;
    CRITICAL_SECTION m_cs;
};
