// CLibraryBinding: a helper library bound lazily by file name, once. The first call loads
// "<folder>\<name>" (the program's folder, or the bare name when that is unknown) and looks up every
// export by name; a failed load or a missing required export frees the library and is remembered, so
// the binding is never tried again in this process.
#pragma once

#include <windows.h>

class CLibraryBinding
{
public:
    // ppszExports: nExports names; the first nRequired must be found, the rest may be missing.
    CLibraryBinding(LPCSTR pszFileName, const char* const* ppszExports, int nExports, int nRequired);
    ~CLibraryBinding();

    CLibraryBinding(const CLibraryBinding&) = delete;
    CLibraryBinding& operator=(const CLibraryBinding&) = delete;

    // TRUE when bound (now or before); FALSE when binding failed now or before.
    BOOL Bind();
    // The export's address once bound; null when it is missing or the library is not bound.
    FARPROC GetExport(int nIndex) const;
    BOOL IsBound() const { return m_hModule != nullptr; }

private:
    LPCSTR m_pszFileName;
    const char* const* m_ppszExports;
    int m_nExports;
    int m_nRequired;
    HMODULE volatile m_hModule;
    BOOL m_bFailed;
    // Initialised with the object (the bindings are static objects, constructed before any thread
    // runs), so two first calls from two threads cannot race to set it up.
    CRITICAL_SECTION m_cs;
    FARPROC* m_pProcs;
};

// The folder the helper libraries are loaded from; by default the program's folder. Tests point it
// at the build's program folder. Null or empty restores the default.
void SetLibraryFolder(LPCSTR pszFolder);
// Fills the folder used for bindings (no trailing backslash); FALSE when none is known.
BOOL GetLibraryFolder(LPSTR pszBuffer, int nSize);
