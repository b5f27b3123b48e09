// Seeds of the fuzz targets, made by the project's own writers (the ini writer, the DIB and icon
// writers, the compression library, the package store, the rules library and the client's recorder,
// the list row codec) or, for GIF, by the image library the program is built on.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "FuzzMutator.h"

namespace fuzzseeds {

std::vector<FuzzBytes> IniFiles(BOOL bEnciphered);
std::vector<FuzzBytes> BmpFiles();
// .bmp files the reader must refuse: a picture of a few bytes that claims a gigabyte of pixels.
std::vector<FuzzBytes> BmpBombs();
std::vector<FuzzBytes> GifFiles();
// wType 1: icons, 2: cursors (hot spot in the planes and bit-count words).
std::vector<FuzzBytes> IconFiles(WORD wType);
std::vector<FuzzBytes> CompressedBlocks();
// Packages holding an ini, a picture and a text (the entries "info.ini", "pic.bmp", "notes.txt").
std::vector<FuzzBytes> Packages();
// Blocks of a packed folder tree (a file, a sub-folder with a file, an empty folder) as the folder
// packer writes them: plain and compressed.
std::vector<FuzzBytes> PackedFolderBlocks();

// One whole game of the rules library as the own seat receives it: the server messages in order,
// one seed each; nCount of them from nFrom as one stream; three such streams of 40 messages.
std::vector<FuzzBytes> GameMessages();
FuzzBytes GameStream(size_t nFrom = 0, size_t nCount = (size_t)-1);
std::vector<FuzzBytes> GameStreams();
// The same game saved as a history file by the client's recorder.
std::vector<FuzzBytes> HistoryFiles();
// Launch records: command lines as the lobby writes them.
std::vector<FuzzBytes> LaunchCommandLines();

// Texts of ini files of the game window, scenes and effects, written by the ini writer.
std::vector<FuzzBytes> GameWndInis();
// Scene files: the shipped form, and one whose name font is 65536 pixels high.
std::vector<FuzzBytes> SceneFiles();
std::vector<FuzzBytes> EffectFiles();
// Theme packages: the theme ini, a cursor, a picture and a dialog template.
std::vector<FuzzBytes> ThemePackages();
// List rows written by the row codec.
std::vector<FuzzBytes> RowStrings();

// A fresh scratch folder of that name for this process (with QUON_FUZZ_WORKER's suffix).
std::string WorkerFolder(const char* pszName);
// The file's bytes through Win32 (empty when it cannot be read).
FuzzBytes ReadFileBytes(const std::string& path);
// The picture every seed folder holds as "pic.bmp" (24-bit, 8 x 6), written by the DIB writer.
FuzzBytes SmallBmp();

}  // namespace fuzzseeds
