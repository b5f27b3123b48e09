// The in-process server of the avatar control.
#include "AvatarControl.h"
#include "StandInServer.h"

namespace {

HRESULT CreateAvatarControl(REFIID riid, void** ppv)
{
    CAvatarControl* pControl = new CAvatarControl;
    HRESULT hr = pControl->QueryInterface(riid, ppv);
    pControl->Release();
    return hr;
}

}  // namespace

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return StandInGetClassObject(rclsid, riid, ppv, CLSID_AvatarControl, CreateAvatarControl);
}

extern "C" HRESULT WINAPI DllCanUnloadNow()
{
    return StandInCanUnloadNow();
}
