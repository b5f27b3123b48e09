// TableHost: one table of the game on 127.0.0.1, for trying the client against the rules library.
//
//   TableHost.exe [ini] [--port N] [--clients N]
//
// The ini defaults to TableHost.ini beside the program; --port (0: any free port) and --clients
// (0-4) take the place of the ini's [Table] values. The port listened on is printed as
// "TableHost: listening on 127.0.0.1:<port>". The rules library is loaded from the program's
// folder. Ctrl+C ends the table.
#include "TableHost.h"

#include "LogFile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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

// A whole decimal number within [nMin, nMax]; FALSE for anything else.
BOOL ParseNumber(const char* pszText, int nMin, int nMax, int& nValue)
{
    if (pszText == nullptr || *pszText == '\0')
        return FALSE;
    char* pEnd = nullptr;
    long nRead = strtol(pszText, &pEnd, 10);
    if (*pEnd != '\0' || nRead < nMin || nRead > nMax)
        return FALSE;
    nValue = (int)nRead;
    return TRUE;
}

struct LaunchOptions
{
    std::string strIni;
    int nPort = -1;      // -1: the ini's
    int nClients = -1;   // -1: the ini's
};

BOOL ParseOptions(int argc, char** argv, LaunchOptions& options)
{
    for (int i = 1; i < argc; i++) {
        const char* pszArg = argv[i];
        if (strcmp(pszArg, "--port") == 0 || strcmp(pszArg, "--clients") == 0) {
            BOOL bPort = pszArg[2] == 'p';
            int& nValue = bPort ? options.nPort : options.nClients;
            if (i + 1 >= argc || !ParseNumber(argv[i + 1], 0, bPort ? 65535 : kSeatCount, nValue)) {
                fprintf(stderr, "TableHost: %s needs a number from 0 to %d\n", pszArg, bPort ? 65535 : kSeatCount);
                return FALSE;
            }
            i++;
        } else if (pszArg[0] == '-' || !options.strIni.empty()) {
            fprintf(stderr, "TableHost: unknown argument %s\n", pszArg);
            return FALSE;
        } else {
            options.strIni = pszArg;
        }
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    LaunchOptions options;
    if (!ParseOptions(argc, argv, options)) {
        fprintf(stderr, "usage: TableHost.exe [ini] [--port N] [--clients N]\n");
        return 2;
    }
    std::string strFolder = ProgramFolder();
    std::string strIni = !options.strIni.empty() ? options.strIni : strFolder + "\\TableHost.ini";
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
    if (options.nPort >= 0)
        settings.m_nPort = (UINT)options.nPort;
    if (options.nClients >= 0)
        settings.m_nClients = options.nClients;
    CTableHost host;
    if (!host.Open(settings, strFolder.c_str())) {
        fprintf(stderr, "TableHost: cannot open the table on 127.0.0.1:%u (port in use? see the log)\n",
                settings.m_nPort);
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
