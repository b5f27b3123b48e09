// The in-process server of one stand-in: a class factory that makes the object for its class id,
// and the module's lock count for DllCanUnloadNow. Each stand-in's DllGetClassObject calls
// StandInGetClassObject with its class id and a function that makes one object.
#pragma once

#include <ole2.h>

typedef HRESULT (*PFN_CREATE_OBJECT)(REFIID riid, void** ppv);

// PFN_CREATE_OBJECT for a class T made with new (reference count 1) and handed out by QueryInterface.
template <class T>
HRESULT StandInCreateObject(REFIID riid, void** ppv)
{
    T* pObject = new T;
    HRESULT hr = pObject->QueryInterface(riid, ppv);
    pObject->Release();
    return hr;
}

HRESULT StandInGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv, REFCLSID clsidServed, PFN_CREATE_OBJECT pfnCreate);
HRESULT StandInCanUnloadNow();
// Objects and locks alive in this module.
void StandInLockModule();
void StandInUnlockModule();
// The module (DLL) this code is linked into.
HMODULE StandInModule();
