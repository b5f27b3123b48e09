// Tests and operations on files and folders by Windows path (8-bit GBK text, '\\' separators, at most
// 260 bytes). Results: FALSE, 0 or null on failure, with one log line naming the function.
#pragma once

#include <windows.h>

// TRUE when GetFileAttributes succeeds; FALSE for a null path.
BOOL PathExists(LPCSTR pszPath);
// TRUE when the path names a file (not a folder); FALSE for a null path.
BOOL FileExists(LPCSTR pszPath);
// A file is deleted; a folder is emptied recursively and removed; stops at the first failure. FALSE
// when the path does not exist.
BOOL DeleteTree(LPCSTR pszPath);
// Creates every folder along the path, then the path itself. FALSE for an empty or over-long path or
// when a creation fails (folders that exist already are fine).
BOOL CreatePath(LPCSTR pszPath);
// Cuts the path at its last '\\' or ':' (the separator removed); a path without either is left as it
// is. FALSE for a null path.
BOOL TrimToDirectory(LPSTR pszPath);
// The file's size, 0 when it cannot be opened.
DWORD GetFileLength(LPCSTR pszPath);
// Creates or truncates the file and writes the bytes. FALSE when it cannot be created or the write
// comes up short.
BOOL WriteWholeFile(LPCSTR pszPath, const void* pData, DWORD dwLength);
// Opens or creates the file and appends the bytes. FALSE when it cannot be opened or the write comes
// up short.
BOOL AppendToFile(LPCSTR pszPath, const void* pData, DWORD dwLength);
// Keeps nine old copies "<name>.1" to "<name>.9": .9 deleted, .8 -> .9, ..., .1 -> .2, then the file
// itself -> .1. The name is 1 to 257 characters. Returns the last rename's result.
BOOL RotateLogFiles(LPCSTR pszFileName);
// "CMD" on Windows NT platforms, "C:\\COMMAND.COM" otherwise.
LPCSTR GetCommandInterpreter();
