// Class factories for tests that register a COM class of their own with CoRegisterClassObject.
#pragma once

#include <objbase.h>

namespace quontest {

// The IUnknown and LockServer of a factory that lives as long as the test that registered it.
class CTestClassFactoryBase : public IClassFactory
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *ppv = this;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

// Makes a new T (reference count 1 from its constructor) for each object asked for.
template <class T>
class CTestClassFactory : public CTestClassFactoryBase
{
public:
    STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override
    {
        if (pOuter)
            return CLASS_E_NOAGGREGATION;
        T* pObject = new T;
        HRESULT hr = pObject->QueryInterface(riid, ppv);
        pObject->Release();
        return hr;
    }
};

}  // namespace quontest
