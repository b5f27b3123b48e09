#include "X11WindowManager.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <stdlib.h>

namespace {

// The few Xlib calls, loaded from the X library when first asked (the program does not link it: a
// driver without X has none to load).
struct XCalls
{
    decltype(&XOpenDisplay) pOpenDisplay = nullptr;
    decltype(&XCloseDisplay) pCloseDisplay = nullptr;
    decltype(&XGetWindowAttributes) pGetWindowAttributes = nullptr;
    bool bLoaded = false;
};

bool LoadCalls(XCalls& calls)
{
    void* pLib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (pLib == nullptr)
        return false;
    calls.pOpenDisplay = (decltype(&XOpenDisplay))dlsym(pLib, "XOpenDisplay");
    calls.pCloseDisplay = (decltype(&XCloseDisplay))dlsym(pLib, "XCloseDisplay");
    calls.pGetWindowAttributes = (decltype(&XGetWindowAttributes))dlsym(pLib, "XGetWindowAttributes");
    calls.bLoaded = calls.pOpenDisplay && calls.pCloseDisplay && calls.pGetWindowAttributes;
    return calls.bLoaded;
}

}  // namespace

int X11DisplayIsManaged(unsigned long nXWindow)
{
    static XCalls calls;
    static bool bTried = false;
    if (!bTried) {
        bTried = true;
        LoadCalls(calls);
    }
    if (!calls.bLoaded)
        return 1;
    Display* pDisplay = calls.pOpenDisplay(nullptr);
    if (pDisplay == nullptr)
        return 1;
    // A window gone meanwhile is an error that the driver's error handler (one for the process) logs.
    int nManaged = 1;
    XWindowAttributes window = {};
    if (calls.pGetWindowAttributes(pDisplay, (Window)nXWindow, &window) != 0) {
        XWindowAttributes root = {};
        if (calls.pGetWindowAttributes(pDisplay, window.root, &root) != 0)
            nManaged = (root.all_event_masks & SubstructureRedirectMask) != 0 ? 1 : 0;
    }
    calls.pCloseDisplay(pDisplay);
    return nManaged;
}
