// The in-process server of the chat control.
#include "ChatControl.h"
#include "StandInServer.h"

namespace {

HRESULT CreateChatControl(REFIID riid, void** ppv)
{
    CChatControl* pControl = new CChatControl;
    HRESULT hr = pControl->QueryInterface(riid, ppv);
    pControl->Release();
    return hr;
}

}  // namespace

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return StandInGetClassObject(rclsid, riid, ppv, CLSID_ChatControl, CreateChatControl);
}

extern "C" HRESULT WINAPI DllCanUnloadNow()
{
    return StandInCanUnloadNow();
}
