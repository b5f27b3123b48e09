// CIniFile: a whole settings file of sections ("[name]") and key=value lines held in memory, parsed once
// from a file or a buffer, looked up without touching the disk, and written back when changed. A file
// is stored plain or enciphered (the magic 0xED02BE01 and then the RC6-enciphered text). Section and
// key names compare without regard to letter case. Every operation of one object is serialised by
// its (re-entrant) critical section.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CIniFile
{
public:
    static const DWORD kMagic = 0xED02BE01;
    // A line of the file, its NUL included, must be shorter than this.
    static const int kMaxLine = 8192;

    CIniFile();
    virtual ~CIniFile();

    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;

    // Reads the whole file (created empty when bCreate) and parses it. 1 or 0.
    int LoadFile(LPCSTR pszPath, BOOL bEnciphered, LPCSTR pszPassword, BOOL bCreate);
    // Parses a copy of the buffer; a buffer that starts with the magic is deciphered first. bEnciphered is
    // the form in which the object will be written back. 1 or 0 (a NUL byte, or a line too long).
    int LoadFromMemory(const void* pBuffer, int nLength, BOOL bEnciphered, LPCSTR pszPassword);
    // Saves pending changes to the object's own file, then empties the object.
    void Close();
    // Writes the object when it is modified and loaded (else 1 without writing). Path null: the object's
    // own path; pbEnciphered null: the object's own form; password null: the object's password. The bytes
    // go to a temporary file in the same folder that replaces the file once complete; on any failure
    // (a read-only file included) the file is left as it was, 0 is returned and the object stays modified.
    int Save(LPCSTR pszPath, const BOOL* pbEnciphered, LPCSTR pszPassword);
    // Writes the object to the path in the given form whatever its state; the modified flag is kept.
    int SaveAs(LPCSTR pszPath, BOOL bEnciphered, LPCSTR pszPassword);

    // The value copied (cut to nSize - 1 bytes on a character boundary); the copied length. A key without
    // value gives an empty text and 1; a missing key the default (0 and the buffer untouched without one).
    int GetString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault, LPSTR pszBuffer, int nSize);
    int GetInt(LPCSTR pszSection, LPCSTR pszKey, int nDefault);
    // Creates the section and key when missing and replaces the value. Refused (FALSE, nothing changes)
    // without a key or value, for texts holding CR or LF, and when the written line would make the file
    // unloadable (8191 bytes or more).
    BOOL SetString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue);
    BOOL SetInt(LPCSTR pszSection, LPCSTR pszKey, int nValue);
    int DeleteSection(LPCSTR pszSection);
    int DeleteKey(LPCSTR pszSection, LPCSTR pszKey);
    // NUL-terminated names ended by an extra NUL; the length written without that last NUL.
    int GetSectionNames(LPSTR pszBuffer, int nSize);
    int GetSectionKeys(LPCSTR pszSection, LPSTR pszBuffer, int nSize);
    // How many sections the object holds, and how many keys one section holds (0 when missing): the most
    // entries a count read from the file can name.
    int GetSectionCount();
    int GetKeyCount(LPCSTR pszSection);

    BOOL IsModified() const { return m_bModified; }
    BOOL IsLoaded() const { return m_bLoaded; }
    LPCSTR GetPath() const { return m_szPath; }

private:
    struct Key
    {
        std::string strName;
        std::string strValue;
        bool bHasValue;
    };
    struct Section
    {
        bool bNamed;
        std::string strName;
        std::vector<Key> keys;
    };

    class CLock
    {
    public:
        explicit CLock(CRITICAL_SECTION* pcs) : m_pcs(pcs) { EnterCriticalSection(m_pcs); }
        ~CLock() { LeaveCriticalSection(m_pcs); }
        CLock(const CLock&) = delete;
        CLock& operator=(const CLock&) = delete;

    private:
        CRITICAL_SECTION* m_pcs;
    };

    Section* FindSection(LPCSTR pszSection);
    Key* FindKey(Section* pSection, LPCSTR pszKey);
    void ParseLine(char* pszLine, Section*& pCurrent);
    int ListNames(const std::vector<const std::string*>& names, LPSTR pszBuffer, int nSize);
    std::string BuildText() const;

    BOOL m_bModified;
    CRITICAL_SECTION m_cs;
    std::vector<Section> m_sections;
    char m_szPath[MAX_PATH];
    BOOL m_bEnciphered;
    std::string m_strPassword;
    BOOL m_bLoaded;
};
