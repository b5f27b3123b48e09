// The in-process server of one stand-in: a class factory that makes the object for its class id,
// and the module's lock count for DllCanUnloadNow. Each stand-in's DllGetClassObject calls
// StandInGetClassObject with its class id and a function that makes one object.
#pragma once

#include <ole2.h>

typedef HRESULT (*PFN_CREATE_OBJECT)(REFIID riid, void** ppv);

HRESULT StandInGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv, REFCLSID clsidServed, PFN_CREATE_OBJECT pfnCreate);
HRESULT StandInCanUnloadNow();
// Objects and locks alive in this module.
void StandInLockModule();
void StandInUnlockModule();
// The module (DLL) this code is linked into.
HMODULE StandInModule();
