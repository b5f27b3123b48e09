// Entry of Quon.exe: the framework runs the one application object, theApp.
#include "QuonApp.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    // theApp is constructed before this runs; the framework drives its InitInstance, message loop
    // and ExitInstance.
    if (AfxGetApp() != &theApp)
        return -1;
    int nCode = AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
    // Everything is closed and written by now (ExitInstance). The process ends here with its code:
    // returning would run the static destructors of the program's modules after Wine has already
    // ended the process, and the first of them that calls into Wine then ends it with code 0, so
    // the shell that started the program would never see 1 (a failed start) or 2 (a lost
    // connection).
    TerminateProcess(GetCurrentProcess(), (UINT)nCode);
    return nCode;
}
