/*
 * Hands out a class factory for the one class id its caller serves, and counts what must keep the
 * module loaded. StandInGetClassObject compares the class ids and wraps the caller's creation
 * function in a factory, whose CreateInstance passes requests on to that function. A living
 * factory and a LockServer(TRUE) each hold one count in g_nLocks, and StandInCanUnloadNow answers
 * S_OK only at zero.
 */
#include "StandInServer.h"

namespace {

LONG g_nLocks = 0;

class CClassFactory : public IClassFactory
{
public:
    explicit CClassFactory(PFN_CREATE_OBJECT pfnCreate) : m_nRef(1), m_pfnCreate(pfnCreate) { StandInLockModule(); }
    virtual ~CClassFactory() { StandInUnlockModule(); }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *ppv = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)InterlockedIncrement(&m_nRef); }
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG n = InterlockedDecrement(&m_nRef);
        if (n == 0)
            delete this;
        return (ULONG)n;
    }
    STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        *ppv = nullptr;
        if (pOuter != nullptr)
            return CLASS_E_NOAGGREGATION;
        return m_pfnCreate(riid, ppv);
    }
    // Each call with TRUE needs one with FALSE later, or the count never returns to zero.
    STDMETHODIMP LockServer(BOOL bLock) override
    {
        if (bLock)
            StandInLockModule();
        else
            StandInUnlockModule();
        return S_OK;
    }

private:
    LONG m_nRef;
    PFN_CREATE_OBJECT m_pfnCreate;
};

}  // namespace

void StandInLockModule()
{
    InterlockedIncrement(&g_nLocks);
}

void StandInUnlockModule()
{
    InterlockedDecrement(&g_nLocks);
}

HRESULT StandInCanUnloadNow()
{
    return g_nLocks == 0 ? S_OK : S_FALSE;
}

HRESULT StandInGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv, REFCLSID clsidServed, PFN_CREATE_OBJECT pfnCreate)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualCLSID(rclsid, clsidServed))
        return CLASS_E_CLASSNOTAVAILABLE;
    // The factory starts with one reference, held here. A successful QueryInterface makes it 2 and
    // Release leaves the caller's 1; a refused one leaves 1, so Release deletes the factory.
    CClassFactory* pFactory = new CClassFactory(pfnCreate);
    HRESULT hr = pFactory->QueryInterface(riid, ppv);
    pFactory->Release();
    return hr;
}

HMODULE StandInModule()
{
    HMODULE hModule = nullptr;
    // Looks the module up by the address of this function, so no file name is needed. The
    // reference count stays unchanged, so nobody owes a FreeLibrary.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            (LPCSTR)&StandInModule, &hModule))
        return GetModuleHandleA(nullptr);
    return hModule;
}
