// A file's version resource read into memory, and what the framework reads of it: the fixed file
// information, the first translation and string values.
#pragma once

#include <windows.h>

// The file's version resource (malloc'ed, freed with free), or null when it has none or memory is
// short (*pbNoMemory, when given, tells which).
BYTE* LoadVersionBlock(LPCSTR pszFile, BOOL* pbNoMemory = nullptr);

// The fixed file information of a block, or null.
const VS_FIXEDFILEINFO* GetFixedFileInfo(const BYTE* pBlock);

// The first entry of "\VarFileInfo\Translation"; FALSE when there is none.
BOOL GetVersionTranslation(const BYTE* pBlock, WORD* pwLanguage, WORD* pwCodePage);

// The string value "\StringFileInfo\<language><code page>\<name>", or null.
LPCSTR GetVersionString(const BYTE* pBlock, LPCSTR pszName, WORD wLanguage, WORD wCodePage);

// "%d.%02d.%d.%d" of a file version's most and least significant words.
void FormatFileVersion(char* pszOut, int nSize, DWORD dwMS, DWORD dwLS);
