// The display-object map file of the client board: a Windows private-profile file. Section
// "ObjList" names the objects, one key each ("name=first,id[,id offset]") or a range of them
// ("name[a-b]=..." for name a .. name b); section "Prop" holds each key's property line. These
// helpers read and take apart the file's texts; CBoardClient reports the objects to the host.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A key of "ObjList": a plain name, or a name with a range [a-b] (blanks allowed around the numbers).
struct MapKey
{
    std::string strName;
    bool bRange = false;
    int nFirst = 0;
    int nLast = 0;
};

// Takes a key apart. False for a range that is not "[a-b]" with a <= b.
bool ParseMapKey(const char* pszKey, MapKey& key);

// Splits a map line at commas into at most three fields (blanks trimmed, decimal numbers) and
// returns how many there were (at most 3).
int SplitMapLine(const char* pszLine, int anFields[3]);

// Every "%d" of the text replaced by the number.
std::string ReplaceNumber(const std::string& strText, int nNumber);

// Every occurrence of the macro, in any case, replaced by the value.
std::string ReplaceMacro(const std::string& strText, const char* pszMacro, const char* pszValue);

// The key names of a section of the file, read into a buffer of cbBuffer bytes (none when the file
// or the section is missing).
std::vector<std::string> ReadMapKeys(const char* pszFile, const char* pszSection, DWORD cbBuffer);

// The value of a key, read into a buffer of cbBuffer bytes. False when the key is missing or empty.
bool ReadMapValue(const char* pszFile, const char* pszSection, const char* pszKey, DWORD cbBuffer,
                  std::string& strValue);
