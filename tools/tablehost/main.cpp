// TableHost: one table of the game on 127.0.0.1, for trying the client against the rules library.
//
//   TableHost.exe [ini]     the ini defaults to TableHost.ini beside the program
//
// The rules library is loaded from the program's folder. Ctrl+C ends the table.
#include "TableHost.h"

#include "LogFile.h"

#include <stdio.h>

namespace {

CTableHost* g_pHost = nullptr;

BOOL WINAPI OnConsoleBreak(DWORD)
{
    if (g_pHost != nullptr)
        g_pHost->Stop();
    return TRUE;
}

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
    std::string strFolder = ProgramFolder();
    std::string strIni = argc > 1 ? argv[1] : strFolder + "\\TableHost.ini";
    char szFull[MAX_PATH] = {};
    if (GetFullPathNameA(strIni.c_str(), sizeof(szFull), szFull, nullptr) == 0) {
        fprintf(stderr, "TableHost: bad ini path %s\n", strIni.c_str());
        return 2;
    }
    CTableSettings settings;
    if (!settings.Read(szFull)) {
        fprintf(stderr, "TableHost: cannot read %s\n", szFull);
        return 2;
    }
    CTableHost host;
    if (!host.Open(settings, strFolder.c_str())) {
        fprintf(stderr, "TableHost: cannot open the table (see the log)\n");
        return 1;
    }
    g_pHost = &host;
    SetConsoleCtrlHandler(OnConsoleBreak, TRUE);
    printf("TableHost: listening on 127.0.0.1:%u\n", host.GetPort());
    fflush(stdout);
    host.Run();
    printf("TableHost: %ld games played\n", (long)host.GetGamesOver());
    g_pHost = nullptr;
    return 0;
}
