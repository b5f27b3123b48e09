// CConnectionPoint: one outgoing dispatch interface of a COM object. Sinks advise and unadvise by
// cookie; Fire calls every sink's Invoke with the event's dispatch id and arguments. Its reference
// count is its owner's.
#pragma once

#include <ole2.h>
#include <olectl.h>

#include <vector>

class CConnectionPoint : public IConnectionPoint
{
public:
    CConnectionPoint(IUnknown* pOwner, IConnectionPointContainer* pContainer, REFIID iidEvents);
    virtual ~CConnectionPoint();

    CConnectionPoint(const CConnectionPoint&) = delete;
    CConnectionPoint& operator=(const CConnectionPoint&) = delete;

    // Arguments in call order (the first argument first); they are handed over last first, as
    // IDispatch::Invoke expects. Returns the number of sinks called.
    int Fire(DISPID dispid, const VARIANT* pArgs, UINT nArgs);
    size_t GetSinkCount() const { return m_sinks.size(); }
    // Lets go of every sink (the object is going).
    void UnadviseAll();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return m_pOwner->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return m_pOwner->Release(); }
    STDMETHODIMP GetConnectionInterface(IID* pIID) override;
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
    STDMETHODIMP Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
    STDMETHODIMP Unadvise(DWORD dwCookie) override;
    STDMETHODIMP EnumConnections(IEnumConnections** ppEnum) override;

private:
    struct Sink
    {
        DWORD dwCookie;
        IDispatch* pDispatch;
    };
    IUnknown* m_pOwner;
    IConnectionPointContainer* m_pContainer;
    IID m_iid;
    std::vector<Sink> m_sinks;
    DWORD m_dwNextCookie;
};
