// SampleGame: plays one fixed deal through the rules library and saves it as a history file.
//
//   SampleGame.exe <history file>
//
// The rules library is loaded from the program's folder; the referee's settings are written into a
// folder of its own under the temporary folder.
#include "SampleTable.h"

#include "LogFile.h"

#include <stdio.h>

namespace {

std::string ProgramFolder()
{
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szPath, sizeof(szPath));
    std::string path = szPath;
    size_t nSlash = path.find_last_of('\\');
    return nSlash == std::string::npos ? std::string(".") : path.substr(0, nSlash);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: SampleGame.exe <history file>\n");
        return 2;
    }
    char szOut[MAX_PATH] = {};
    if (GetFullPathNameA(argv[1], sizeof(szOut), szOut, nullptr) == 0) {
        fprintf(stderr, "SampleGame: bad path %s\n", argv[1]);
        return 2;
    }
    char szTemp[MAX_PATH] = {};
    char szWork[MAX_PATH] = {};
    GetTempPathA(sizeof(szTemp), szTemp);
    snprintf(szWork, sizeof(szWork), "%sQuonSample%lu", szTemp, (unsigned long)GetCurrentProcessId());
    CreateDirectoryA(szWork, nullptr);

    CSampleTable table;
    BOOL bDone = table.Open(ProgramFolder().c_str(), szWork) && table.PlayGame() && table.Save(szOut);
    std::string strService = std::string(szWork) + "\\QVQuonService.ini";
    DeleteFileA(strService.c_str());
    SetCurrentDirectoryA(szTemp);
    RemoveDirectoryA(szWork);
    if (!bDone) {
        fprintf(stderr, "SampleGame: the sample game could not be made (see the log)\n");
        return 1;
    }
    printf("SampleGame: %s written\n", szOut);
    return 0;
}
