// File-system helpers over Win32: the program's folder, full and dated paths, ranged reads, folder
// walks, a file checksum, and the packed folder stream. Path buffers that a function changes in place
// hold MAX_PATH (260) bytes; a result that would not fit is refused with the path unchanged.
//
// Packed folder stream: per folder a list of items, each opened by a marker byte: 1 = file (name, NUL,
// u32 little-endian length, bytes), 0 = sub-folder (name, NUL, then its own list), 2 = end of the list.
// A packed block starts with 0xFE when the stream follows plain; any other first byte means a
// compressed block (CompressBlock) of the stream follows.
#pragma once

#include <windows.h>

#include "FileUtil.h"

const BYTE kPackFile = 1;
const BYTE kPackFolder = 0;
const BYTE kPackEnd = 2;
const BYTE kPackPlainBlock = 0xFE;

// The program file's folder, no trailing backslash (buffer of MAX_PATH). FALSE when unknown.
BOOL GetProgramFolder(LPSTR pszBuffer);
// A relative path (not starting with '\\', no ':' as second character) gets the program folder and
// '\\' in front. 0 when the result would not fit.
int MakeFullPath(LPSTR pszPath);
// Makes the path (null: the program folder) the current drive and folder; 1 on success.
int ChangeToFolder(LPCSTR pszPath);
// Insert the local date "%02d%02d" (year % 100, month), or "%02d%02d%02d" with the day, before the first
// '.' of the file name, or at its end.
int InsertYearMonth(LPSTR pszFileName);
int InsertYearMonthDay(LPSTR pszFileName);
// 1 when the file opens for reading.
int CanOpenFile(LPCSTR pszPath);
inline DWORD GetFileSizeByName(LPCSTR pszPath)
{
    return GetFileLength(pszPath);
}
// A new heap block (free()): nRoomFront bytes, then the bytes read from dwOffset (dwCount 0 or more than
// is left: to the end), then a NUL. *pdwRead gets the bytes read. Null when the file cannot be
// opened, the offset lies past the end, nothing is left or memory runs out.
BYTE* ReadFileRange(LPCSTR pszPath, DWORD* pdwRead, int nRoomFront, int nRoomBehind, DWORD dwOffset,
                    DWORD dwCount);
// Moves the file to the path with the suffix appended (bAppend) or put in place of the extension
// (everything from the first '.' of the file name), deleting that target first.
BOOL MoveReplacing(LPCSTR pszPath, LPCSTR pszSuffix, BOOL bAppend);
// Opens the file for reading and writing, else creates it (creating its folders when missing).
// INVALID_HANDLE_VALUE on failure.
HANDLE OpenOrCreateFile(LPCSTR pszPath);
// Cuts at the last '\\' (removed); 0 when there is none or the path is empty.
int CutLastPathPart(LPSTR pszPath);
// The text after the last '\\', or the whole path.
LPCSTR GetFileNamePart(LPCSTR pszPath);
int IsFolder(LPCSTR pszPath);
inline int MakeFolderPath(LPCSTR pszPath)
{
    return CreatePath(pszPath) ? 1 : 0;
}
inline int DeleteFolderOrFile(LPCSTR pszPath)
{
    return DeleteTree(pszPath) ? 1 : 0;
}
// Appends '\\' unless the path is empty or ends with one; 0 when it would not fit.
int AddTrailingBackslash(LPSTR pszPath);
// Removes one trailing '\\'.
void StripTrailingBackslash(LPSTR pszPath);

// Called for each file that matches; return 0 to stop the whole walk (which then reports success).
typedef int (*WalkFolderCallback)(LPCSTR pszFolder, const WIN32_FIND_DATAA* pFind, void* pContext);
// Sub-folders (names not starting with '.') first when bRecurse, then the files of the folder that match
// the pattern. 0 when the folder does not exist or is not a folder, or a sub-walk fails.
int WalkFolder(LPCSTR pszFolder, WalkFolderCallback pfnCallback, LPCSTR pszPattern, void* pContext, BOOL bRecurse);

// The keyed block hash (HashBlock) of the file's bytes, big-endian groups of four. 0 when unreadable.
int GetFileChecksum(LPCSTR pszPath, DWORD* pdwChecksum);

// Appends the packed folder stream of the tree to a heap buffer (*ppBuffer, *pnUsed, *pnCapacity; grows
// by need + 1024). With bCountOnly only *pnUsed grows by the bytes the stream would take. 1 on success.
int PackFolder(LPCSTR pszFolder, BYTE** ppBuffer, int* pnUsed, int* pnCapacity, BOOL bCountOnly);
// Writes the tree of a packed block into the target folder. Names with "..", separators, drive letters
// or nothing at all, lengths beyond the block and unknown markers are refused. 1 on success.
int UnpackFolder(LPCSTR pszTarget, const BYTE* pBlock, int nLength);
