// The in-process server of the advert control.
#include "AdvertControl.h"
#include "StandInServer.h"

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return StandInGetClassObject(rclsid, riid, ppv, CLSID_AdvertControl, StandInCreateObject<CAdvertControl>);
}

extern "C" HRESULT WINAPI DllCanUnloadNow()
{
    return StandInCanUnloadNow();
}
