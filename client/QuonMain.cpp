// Entry of Quon.exe: the framework runs the one application object, theApp.
#include "HeapSetup.h"
#include "QuonApp.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    SetUpProcessHeap();
    // theApp is constructed before this runs; the framework drives its InitInstance, message loop
    // and ExitInstance.
    if (AfxGetApp() != &theApp)
        return -1;
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
