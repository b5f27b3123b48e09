// The in-process server of the advert control.
#include "AdvertControl.h"
#include "StandInServer.h"

namespace {

HRESULT CreateAdvertControl(REFIID riid, void** ppv)
{
    CAdvertControl* pControl = new CAdvertControl;
    HRESULT hr = pControl->QueryInterface(riid, ppv);
    pControl->Release();
    return hr;
}

}  // namespace

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return StandInGetClassObject(rclsid, riid, ppv, CLSID_AdvertControl, CreateAdvertControl);
}

extern "C" HRESULT WINAPI DllCanUnloadNow()
{
    return StandInCanUnloadNow();
}
