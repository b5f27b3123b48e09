/*
 * Keeps a settings file in memory as ordered sections of key and value strings, stored on disk as
 * plain or enciphered text. LoadFile reads the bytes, LoadFromMemory deciphers a private copy and
 * feeds it line by line to ParseLine, and the getters and setters then work on m_sections. Save
 * turns the sections back into text with BuildText and replaces the file through WriteReplacing,
 * but only when both m_bModified and m_bLoaded are set. The loading, saving and access methods
 * hold m_cs, which its owning thread may enter again, so they can call one another; the find,
 * parse and build helpers rely on their caller's lock.
 */
#include "IniFile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "GbkText.h"
#include "LogFile.h"
#include "Rc6Cipher.h"

namespace {

// Used when loading is given a null password. Files enciphered with it can be read back only while
// it stays the same.
const char kDefaultPassword[] = "MOBRASKE";

// Works in place on the caller's bytes. The key length is passed in bits, hence 8 times the
// password's size, and a new cipher object for each call means that no state carries over between
// files.
void Crypt(BYTE* pText, int nLength, const std::string& strPassword, bool bEncipher)
{
    CRc6Cipher cipher;
    cipher.SetKey((const BYTE*)strPassword.data(), 8 * (int)strPassword.size());
    if (bEncipher)
        cipher.Encipher(pText, nLength);
    else
        cipher.Decipher(pText, nLength);
}

// Returns a pointer into the same buffer and cuts the end by writing NULs, so the text must be
// writable. Only spaces are trimmed, not tabs. Stepping back bytewise cannot split a GBK
// character, as a space (0x20) lies below the trail byte range.
char* TrimBlanks(char* p)
{
    while (*p == ' ')
        ++p;
    size_t n = strlen(p);
    while (n > 0 && p[n - 1] == ' ')
        p[--n] = '\0';
    return p;
}

// TRUE when the text ends in a lead byte without its trail byte: a ']' written next would be read back
// as that trail byte.
bool EndsInLoneLead(const std::string& strText)
{
    size_t nLast = std::string::npos;
    // The walk has to start at the front, because a trail byte may look like a lead byte. For D6
    // D0 the last character starts at 0, so 0 + 1 is not the size 2 and the result is false; for
    // 41 D6 it starts at 1 and D6 stands alone.
    for (size_t i = 0; i < strText.size(); i += GbkCharLen(strText.c_str() + i))
        nLast = i;
    return nLast != std::string::npos && nLast + 1 == strText.size() && IsGbkLead((unsigned char)strText[nLast]);
}

// Names differing only in case are the same entry; the spelling stored first is the one that is
// kept and saved.
bool SameName(const std::string& a, LPCSTR b)
{
    return GbkCompareNoCase(a.c_str(), b) == 0;
}

// Writes the bytes to a fresh temporary file in the target's folder and moves it over the target only
// once it is complete, so a failed or interrupted save leaves the old settings file as it was.
bool WriteReplacing(LPCSTR pszTarget, const std::string& bytes)
{
    char szFull[MAX_PATH];
    LPSTR pszName = nullptr;
    DWORD dwFull = GetFullPathNameA(pszTarget, MAX_PATH, szFull, &pszName);
    // A length of MAX_PATH or more means that szFull was too small and was not filled. A path
    // ending in a backslash has no file name part and is refused too.
    if (dwFull == 0 || dwFull >= MAX_PATH || pszName == nullptr || pszName[0] == '\0') {
        theLog.WriteLine("[CIniFile::Save] bad path %s", pszTarget);
        return false;
    }
    // A read-only file stays as it is (a rename would replace it where writing into it is refused).
    DWORD dwAttributes = GetFileAttributesA(szFull);
    if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        theLog.WriteLine("[CIniFile::Save] %s is read-only", szFull);
        return false;
    }
    std::string strFolder(szFull, (size_t)(pszName - szFull));
    char szTemp[MAX_PATH];
    if (GetTempFileNameA(strFolder.c_str(), "ini", 0, szTemp) == 0) {
        theLog.WriteLine("[CIniFile::Save] cannot create a temporary file in %s (%lu)", strFolder.c_str(),
                         GetLastError());
        return false;
    }
    // GetTempFileNameA has already created the file, empty, to reserve its name; it is only
    // reopened here. That is why the failure paths below have to delete it.
    HANDLE h = CreateFileA(szTemp, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    bool bWritten = h != INVALID_HANDLE_VALUE;
    DWORD dwError = bWritten ? ERROR_SUCCESS : GetLastError();
    if (h != INVALID_HANDLE_VALUE) {
        DWORD dwWritten = 0;
        bWritten = bytes.empty() || (WriteFile(h, bytes.data(), (DWORD)bytes.size(), &dwWritten, nullptr) &&
                                     dwWritten == bytes.size());
        // The bytes reach the disk before the file takes the target's place.
        bWritten = bWritten && FlushFileBuffers(h);
        // The error code is taken before CloseHandle and the log call, either of which could
        // overwrite it.
        dwError = bWritten ? ERROR_SUCCESS : GetLastError();
        CloseHandle(h);
    }
    if (!bWritten) {
        theLog.WriteLine("[CIniFile::Save] cannot write %s (%lu); %s is kept", szTemp, dwError, szFull);
        DeleteFileA(szTemp);
        return false;
    }
    if (!MoveFileExA(szTemp, szFull, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        theLog.WriteLine("[CIniFile::Save] cannot replace %s (%lu); it is kept", szFull, GetLastError());
        DeleteFileA(szTemp);
        return false;
    }
    return true;
}

} // namespace

CIniFile::CIniFile()
    : m_bModified(FALSE), m_bEnciphered(FALSE), m_bLoaded(FALSE)
{
    InitializeCriticalSection(&m_cs);
    m_szPath[0] = '\0';
}

CIniFile::~CIniFile()
{
    // Pending changes are written here, before the critical section that Save needs is deleted.
    Close();
    DeleteCriticalSection(&m_cs);
}

int CIniFile::LoadFile(LPCSTR pszPath, BOOL bEnciphered, LPCSTR pszPassword, BOOL bCreate)
{
    if (pszPath == nullptr || strlen(pszPath) >= MAX_PATH)
        return 0;
    CLock lock(&m_cs);
    // Unsaved changes reach their file before any file is read (it may be the same one).
    Save(nullptr, nullptr, nullptr);
    HANDLE h = CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, bCreate ? OPEN_ALWAYS : OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        theLog.WriteLine("[CIniFile::LoadFile] cannot open %s (%lu)", pszPath, GetLastError());
        return 0;
    }
    DWORD dwSize = GetFileSize(h, nullptr);
    // The limit keeps both the + 4 in the allocation and the cast of the size to int from
    // overflowing.
    if (dwSize == INVALID_FILE_SIZE || dwSize > 0x7FFFFFF0) {
        CloseHandle(h);
        return 0;
    }
    BYTE* pData = (BYTE*)malloc(dwSize + 4);
    if (pData == nullptr) {
        theLog.WriteLine("[CIniFile::LoadFile] out of memory for %s", pszPath);
        CloseHandle(h);
        return 0;
    }
    DWORD dwRead = 0;
    BOOL bRead = dwSize == 0 || (ReadFile(h, pData, dwSize, &dwRead, nullptr) && dwRead == dwSize);
    CloseHandle(h);
    if (!bRead) {
        theLog.WriteLine("[CIniFile::LoadFile] cannot read %s", pszPath);
        free(pData);
        return 0;
    }
    int nResult = LoadFromMemory(pData, (int)dwSize, bEnciphered, pszPassword);
    free(pData);
    // The path can be stored only now, since LoadFromMemory calls Close, which clears it. Text
    // loaded straight from memory therefore has no path, and saving its changes needs an explicit
    // one.
    if (nResult)
        strcpy(m_szPath, pszPath);
    return nResult;
}

int CIniFile::LoadFromMemory(const void* pBuffer, int nLength, BOOL bEnciphered, LPCSTR pszPassword)
{
    CLock lock(&m_cs);
    // Unsaved changes of the file loaded before are saved first (Close saves only a loaded object).
    Close();
    m_bLoaded = FALSE;
    m_bModified = FALSE;
    if (nLength < 0 || (nLength > 0 && pBuffer == nullptr))
        return 0;
    try {
        // The work is done on a copy because deciphering and ParseLine both write into the text.
        // The 4 spare bytes leave room for the NUL that ends a last line without a line break.
        std::vector<char> copy((size_t)nLength + 4, '\0');
        if (nLength > 0)
            memcpy(copy.data(), pBuffer, (size_t)nLength);
        char* pText = copy.data();
        int nText = nLength;
        // The magic is compared as bytes, lowest first, to match the order in which Save writes
        // it.
        BYTE magic[4] = { (BYTE)kMagic, (BYTE)(kMagic >> 8), (BYTE)(kMagic >> 16), (BYTE)(kMagic >> 24) };
        bool bHasMagic = nLength >= 4 && memcmp(pText, magic, 4) == 0;
        if (bHasMagic) {
            pText += 4;
            nText -= 4;
            // The file's form differs from the one asked for. Marking the object modified makes
            // the next save convert it, even if no value changes.
            if (!bEnciphered)
                m_bModified = TRUE;
        } else if (bEnciphered) {
            m_bModified = TRUE;   // the next save writes the requested form
        }
        // Kept for plain text as well, so that a later enciphered save without a password of its
        // own has one to use.
        m_strPassword = pszPassword ? pszPassword : kDefaultPassword;
        if (bHasMagic)
            Crypt((BYTE*)pText, nText, m_strPassword, false);
        m_bEnciphered = bEnciphered;
        // A NUL would end the C strings early in ParseLine and lose the rest of a line without
        // notice. As m_bLoaded is still FALSE, the refused file is not written over by a later
        // save.
        if (memchr(pText, 0, (size_t)nText) != nullptr) {
            theLog.WriteLine("[CIniFile::LoadFromMemory] the text holds a NUL byte");
            return 0;
        }

        m_bLoaded = TRUE;
        Section* pCurrent = nullptr;
        char* pEnd = pText + nText;
        char* pLine = pText;
        while (pLine < pEnd) {
            char* p = pLine;
            // Either character ends a line, so CR LF yields an extra empty line, which ParseLine
            // skips.
            while (p < pEnd && *p != '\r' && *p != '\n')
                ++p;
            *p = '\0';
            // One overlong line fails the whole load. Clearing m_bLoaded keeps the part already
            // parsed from being saved over the complete file.
            if (p - pLine >= kMaxLine - 1) {
                theLog.WriteLine("[CIniFile::LoadFromMemory] a line of %d bytes is too long", (int)(p - pLine));
                m_bLoaded = FALSE;
                return 0;
            }
            ParseLine(pLine, pCurrent);
            pLine = p + 1;
        }
        return 1;
    } catch (const std::bad_alloc&) {
        theLog.WriteLine("[CIniFile::LoadFromMemory] out of memory");
        m_bLoaded = FALSE;
        return 0;
    }
}

// Handles one NUL-terminated line and cuts it up in place. pCurrent is a reference to the caller's
// pointer, so a section header seen here stays in force for the lines that follow.
void CIniFile::ParseLine(char* pszLine, Section*& pCurrent)
{
    char* p = pszLine;
    while (*p == ' ' || *p == '\r' || *p == '\n')
        ++p;
    if (*p == '\0' || *p == ';')
        return;
    if (*p == '[') {
        // A header without its bracket or without a name is ignored and pCurrent stays as it was,
        // so the keys after it go to the previous section. GbkFindChar is used because the byte of
        // ']' can also be a GBK trail byte.
        char* pClose = GbkFindChar(p + 1, ']');
        if (pClose == nullptr)
            return;
        *pClose = '\0';
        char* pszName = TrimBlanks(p + 1);
        if (*pszName == '\0')
            return;
        // A repeated header continues the existing section. For a new one the pointer is taken
        // after push_back, which may move the sections in memory.
        pCurrent = FindSection(pszName);
        if (pCurrent == nullptr) {
            m_sections.push_back(Section{ true, pszName, {} });
            pCurrent = &m_sections.back();
        }
        return;
    }
    char* pEqual = GbkFindChar(p, '=');
    if (pEqual == nullptr)
        return;
    *pEqual = '\0';
    char* pszValue = pEqual + 1;
    // The comment is cut off before trimming: "Port = 80 ; x" gives the key "Port" and the value
    // "80".
    if (char* pComment = GbkFindChar(pszValue, ';'))
        *pComment = '\0';
    char* pszKey = TrimBlanks(p);
    pszValue = TrimBlanks(pszValue);
    // A pair with an empty side is dropped, so an earlier value of that key survives a later
    // "key=" line.
    if (*pszKey == '\0' || *pszValue == '\0')
        return;
    if (pCurrent == nullptr) {
        // Keys ahead of the first header belong to one section without a name, which is created
        // when the first such key turns up.
        pCurrent = FindSection(nullptr);
        if (pCurrent == nullptr) {
            m_sections.push_back(Section{ false, std::string(), {} });
            pCurrent = &m_sections.back();
        }
    }
    // For a repeated key the last value wins, but it keeps the place of the first.
    if (Key* pKey = FindKey(pCurrent, pszKey)) {
        pKey->strValue = pszValue;
        pKey->bHasValue = true;
    } else {
        pCurrent->keys.push_back(Key{ pszKey, pszValue, true });
    }
}

// A null name asks for the unnamed section, while an empty string does not match it. The pointer
// returned is good only until m_sections gains or loses an element.
CIniFile::Section* CIniFile::FindSection(LPCSTR pszSection)
{
    for (auto& section : m_sections) {
        if (pszSection == nullptr ? !section.bNamed : (section.bNamed && SameName(section.strName, pszSection)))
            return &section;
    }
    return nullptr;
}

// Accepts a null section, so the result of FindSection can be passed on untested.
CIniFile::Key* CIniFile::FindKey(Section* pSection, LPCSTR pszKey)
{
    if (pSection == nullptr || pszKey == nullptr)
        return nullptr;
    for (auto& key : pSection->keys) {
        if (SameName(key.strName, pszKey))
            return &key;
    }
    return nullptr;
}

// The save has to come first, as it needs the sections, password, path and m_bLoaded that are
// cleared after it. Its result is not passed on; a caller who needs it calls Save beforehand.
void CIniFile::Close()
{
    CLock lock(&m_cs);
    Save(nullptr, nullptr, nullptr);
    m_sections.clear();
    m_strPassword.clear();
    m_bLoaded = FALSE;
    m_szPath[0] = '\0';
}

// Writes sections and keys in stored order, a section "Net" with one key giving an empty line,
// "[Net]" and "Port=80". Comments and malformed lines were not stored by ParseLine, so a saved
// file no longer has them.
std::string CIniFile::BuildText() const
{
    std::string text;
    text.reserve(10240);
    for (const auto& section : m_sections) {
        // A blank after a name ending in a lone lead byte keeps ']' from being read as its trail byte;
        // reading trims it again.
        if (section.bNamed)
            text += "\r\n[" + section.strName + (EndsInLoneLead(section.strName) ? " ]\r\n" : "]\r\n");
        for (const auto& key : section.keys) {
            if (key.strName.empty() || !key.bHasValue)
                continue;
            text += key.strName + "=" + key.strValue + "\r\n";
        }
    }
    return text;
}

int CIniFile::Save(LPCSTR pszPath, const BOOL* pbEnciphered, LPCSTR pszPassword)
{
    CLock lock(&m_cs);
    // With nothing to write this counts as success and no file is touched, even when a path is
    // given. SaveAs sets m_bModified beforehand for that reason.
    if (!m_bModified || !m_bLoaded) {
        m_bModified = FALSE;
        return 1;
    }
    LPCSTR pszTarget = (pszPath && pszPath[0]) ? pszPath : m_szPath;
    if (pszTarget[0] == '\0')
        return 0;
    try {
        BOOL bEnciphered = pbEnciphered ? *pbEnciphered : m_bEnciphered;
        std::string text = BuildText();
        std::string file;
        if (bEnciphered) {
            // The four magic bytes stay in clear, and enciphering starts at offset 4, just where
            // LoadFromMemory starts deciphering.
            file.assign("\x01\xBE\x02\xED", 4);
            file += text;
            std::string strPassword = pszPassword ? pszPassword : m_strPassword;
            Crypt((BYTE*)file.data() + 4, (int)text.size(), strPassword, true);
        } else {
            // A plain text that begins with the enciphered form's magic would be read back as enciphered:
            // an empty first line keeps it plain.
            if (text.size() >= 4 && memcmp(text.data(), "\x01\xBE\x02\xED", 4) == 0)
                text.insert(0, "\r\n");
            file.swap(text);
        }
        if (!WriteReplacing(pszTarget, file))
            return 0;
        m_bModified = FALSE;
        return 1;
    } catch (const std::bad_alloc&) {
        theLog.WriteLine("[CIniFile::Save] out of memory");
        return 0;
    }
}

int CIniFile::SaveAs(LPCSTR pszPath, BOOL bEnciphered, LPCSTR pszPassword)
{
    CLock lock(&m_cs);
    // Writing a copy does not bring the object's own file up to date, so the flag is put back to
    // what it was, whether or not the save worked.
    BOOL bWasModified = m_bModified;
    m_bModified = TRUE;
    int nResult = Save(pszPath, &bEnciphered, pszPassword);
    m_bModified = bWasModified;
    return nResult;
}

// Without the key and without a default the result is 0 and the buffer is left untouched, so the
// caller must not read it in that case.
int CIniFile::GetString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault, LPSTR pszBuffer, int nSize)
{
    if (pszBuffer == nullptr || nSize <= 0 || pszKey == nullptr)
        return 0;
    CLock lock(&m_cs);
    Key* pKey = FindKey(FindSection(pszSection), pszKey);
    if (pKey != nullptr) {
        if (!pKey->bHasValue) {
            pszBuffer[0] = '\0';
            return 1;
        }
        return (int)GbkCopy(pszBuffer, (size_t)nSize, pKey->strValue.c_str());
    }
    if (pszDefault == nullptr)
        return 0;
    return (int)GbkCopy(pszBuffer, (size_t)nSize, pszDefault);
}

int CIniFile::GetInt(LPCSTR pszSection, LPCSTR pszKey, int nDefault)
{
    if (pszKey == nullptr)
        return nDefault;
    CLock lock(&m_cs);
    Key* pKey = FindKey(FindSection(pszSection), pszKey);
    if (pKey == nullptr || !pKey->bHasValue)
        return nDefault;
    // atoi stops at the first character that is not part of a number: "12ab" gives 12, and "abc"
    // gives 0 rather than nDefault.
    return atoi(pKey->strValue.c_str());
}

BOOL CIniFile::SetString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue)
{
    if (pszKey == nullptr || pszValue == nullptr || pszKey[0] == '\0')
        return FALSE;
    // The + 1 below is the '=' and the + 2 the brackets. The limit mirrors the one in
    // LoadFromMemory, where a single longer line would make the whole file unloadable.
    size_t nKey = strlen(pszKey), nValue = strlen(pszValue);
    size_t nSection = pszSection ? strlen(pszSection) : 0;
    // The written lines "key=value" and "[section]" must stay loadable.
    if (nKey + 1 + nValue >= (size_t)kMaxLine - 1 || nSection + 2 >= (size_t)kMaxLine - 1) {
        theLog.WriteLine("[CIniFile::SetString] the line for %.32s would be too long", pszKey);
        return FALSE;
    }
    // A line break inside a name or value would be read back as two lines, possibly as a new key
    // or section.
    if (strpbrk(pszKey, "\r\n") || strpbrk(pszValue, "\r\n") || (pszSection && strpbrk(pszSection, "\r\n"))) {
        theLog.WriteLine("[CIniFile::SetString] line breaks refused in %.32s", pszKey);
        return FALSE;
    }
    CLock lock(&m_cs);
    try {
        Section* pSection = FindSection(pszSection);
        if (pSection == nullptr) {
            if (pszSection == nullptr) {
                // The unnamed section must come first: it is written without a header, so behind a
                // named one its keys would be read back as part of that section.
                m_sections.insert(m_sections.begin(), Section{ false, std::string(), {} });
                pSection = &m_sections.front();
            } else {
                m_sections.push_back(Section{ true, pszSection, {} });
                pSection = &m_sections.back();
            }
        }
        if (Key* pKey = FindKey(pSection, pszKey)) {
            pKey->strValue = pszValue;
            pKey->bHasValue = true;
        } else {
            pSection->keys.push_back(Key{ pszKey, pszValue, true });
        }
        m_bModified = TRUE;
        return TRUE;
    } catch (const std::bad_alloc&) {
        theLog.WriteLine("[CIniFile::SetString] out of memory");
        return FALSE;
    }
}

BOOL CIniFile::SetInt(LPCSTR pszSection, LPCSTR pszKey, int nValue)
{
    char sz[16];
    // The longest result, "-2147483648", takes 12 bytes with its NUL.
    snprintf(sz, sizeof(sz), "%0d", nValue);
    return SetString(pszSection, pszKey, sz);
}

int CIniFile::DeleteSection(LPCSTR pszSection)
{
    CLock lock(&m_cs);
    if (Section* pSection = FindSection(pszSection)) {
        // The pointer difference gives the index, which erase needs as an iterator. A missing
        // section is no error, and the result is 1 either way.
        m_sections.erase(m_sections.begin() + (pSection - m_sections.data()));
        m_bModified = TRUE;
    }
    return 1;
}

int CIniFile::DeleteKey(LPCSTR pszSection, LPCSTR pszKey)
{
    if (pszKey == nullptr)
        return 0;
    CLock lock(&m_cs);
    // pSection may be null here; FindKey then finds nothing and the erase is skipped.
    Section* pSection = FindSection(pszSection);
    if (Key* pKey = FindKey(pSection, pszKey))
        pSection->keys.erase(pSection->keys.begin() + (pKey - pSection->keys.data()));
    m_bModified = TRUE;
    return 1;
}

// Writes the names one after another, each ended by a NUL, with one more NUL closing the list.
// "ab" and "c" in a large buffer give 5 bytes, and that closing NUL is not counted. The caller
// holds the lock, since the names are pointers into m_sections.
int CIniFile::ListNames(const std::vector<const std::string*>& names, LPSTR pszBuffer, int nSize)
{
    if (pszBuffer == nullptr || nSize < 2 || names.empty())
        return 0;
    int nTotal = 0, nRemaining = nSize;
    for (const std::string* pName : names) {
        // Fewer than 3 bytes cannot take a one-letter name and both NULs, so the rest is zeroed
        // and the result equals nSize, which tells the caller that the list was cut.
        if (nRemaining < 3) {
            for (int i = 0; i < nRemaining; ++i)
                pszBuffer[nTotal + i] = '\0';
            return nTotal + nRemaining;
        }
        int nLength = (int)pName->size();
        // A name is stored whole or not at all. With nSize 10, "abc" takes 4 bytes; "defgh" needs
        // 7 of the 6 left, so two NULs are written and the result is 6.
        if (nLength + 2 > nRemaining) {
            pszBuffer[nTotal] = pszBuffer[nTotal + 1] = '\0';
            return nTotal + 2;
        }
        memcpy(pszBuffer + nTotal, pName->c_str(), (size_t)nLength + 1);
        nTotal += nLength + 1;
        nRemaining -= nLength + 1;
    }
    // Still inside the buffer, because the test above left at least one byte behind each name
    // copied.
    pszBuffer[nTotal] = '\0';
    return nTotal;
}

int CIniFile::GetSectionNames(LPSTR pszBuffer, int nSize)
{
    CLock lock(&m_cs);
    std::vector<const std::string*> names;
    for (const auto& section : m_sections) {
        if (section.bNamed)
            names.push_back(&section.strName);
    }
    return ListNames(names, pszBuffer, nSize);
}

int CIniFile::GetSectionKeys(LPCSTR pszSection, LPSTR pszBuffer, int nSize)
{
    CLock lock(&m_cs);
    std::vector<const std::string*> names;
    if (Section* pSection = FindSection(pszSection)) {
        for (const auto& key : pSection->keys)
            names.push_back(&key.strName);
    }
    return ListNames(names, pszBuffer, nSize);
}

// Counts the unnamed section too, so the result can be one more than the names listed by
// GetSectionNames.
int CIniFile::GetSectionCount()
{
    CLock lock(&m_cs);
    return static_cast<int>(m_sections.size());
}

// 0 stands both for a missing section and for one without keys.
int CIniFile::GetKeyCount(LPCSTR pszSection)
{
    CLock lock(&m_cs);
    Section* pSection = FindSection(pszSection);
    return pSection ? static_cast<int>(pSection->keys.size()) : 0;
}
