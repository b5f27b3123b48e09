// The program entry of a framework application: runs the one CWinApp object. Kept in its own
// file so that a program (or test) with its own entry point does not pull it in.
#include "AfxApp.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
