// Where tests find the program folder and a scratch folder, as Windows paths.
#pragma once

#include <string>

namespace quontest {

// "/a/b" -> "Z:\a\b": the form in which the program handles every path.
std::string WindowsPath(const std::string& unixPath);

// The program folder (holds Quon.exe, Quon_Board.dll and the support DLLs), no trailing backslash.
std::string ProgramFolder();

// A fresh, empty scratch folder for one test: <build>\testwork[\wN]\<binary>\<name> (wN: the test worker, see
// scripts/test-workers.sh), emptied and created on each call.
std::string ScratchFolder(const std::string& name);

// The source tree's folder, for fixtures checked in under tests/.
std::string SourceFolder();

}  // namespace quontest
