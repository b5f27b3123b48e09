// The in-process server of the avatar control.
#include "AvatarControl.h"
#include "StandInServer.h"

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return StandInGetClassObject(rclsid, riid, ppv, CLSID_AvatarControl, StandInCreateObject<CAvatarControl>);
}

extern "C" HRESULT WINAPI DllCanUnloadNow()
{
    return StandInCanUnloadNow();
}
