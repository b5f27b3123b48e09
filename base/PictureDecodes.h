// How often each picture was decoded in this process: every reader that turns a picture file, a
// package entry or a library's sheet into pixels notes it here by name, so that what a start or a
// scene costs in decoding can be told picture by picture.
#pragma once

#include <windows.h>

#include <map>
#include <string>

// Notes one decode of the named picture (a path, a package's entry, a library's sheet).
void NotePictureDecode(LPCSTR pszName);
// The decodes noted since the process began or the last ResetPictureDecodes, by name (letter case
// folded to lower case, as Windows paths compare).
std::map<std::string, int> GetPictureDecodes();
void ResetPictureDecodes();
