// The in-process server of the tool object.
#include "ToolObject.h"
#include "StandInServer.h"

namespace {

HRESULT CreateToolObject(REFIID riid, void** ppv)
{
    CToolObject* pControl = new CToolObject;
    HRESULT hr = pControl->QueryInterface(riid, ppv);
    pControl->Release();
    return hr;
}

}  // namespace

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return StandInGetClassObject(rclsid, riid, ppv, CLSID_ToolObject, CreateToolObject);
}

extern "C" HRESULT WINAPI DllCanUnloadNow()
{
    return StandInCanUnloadNow();
}
