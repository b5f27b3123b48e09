// Maps from Win32 handles to the framework objects that wrap them. A permanent entry belongs
// to an object that owns or subclasses its handle (Attach, Create, SubclassWindow) and lasts until
// it lets go; FromHandle of a handle without one makes a temporary wrapper, kept per thread until
// the thread's next idle time (AfxDeleteTempMaps) deletes it.
#pragma once

#include "AfxCore.h"

#include <unordered_map>
#include <vector>

// The temporary wrappers of one thread, of every kind, deleted together.
class CTempObjectSet
{
public:
    // pfnDeleteAll deletes the calling thread's temporary wrappers of one kind; registered once per
    // kind and thread.
    static void Register(void (*pfnDeleteAll)());
    static void DeleteAll();
};

template <class TObject, class THandle>
class CHandleMap
{
public:
    static CHandleMap& Instance()
    {
        static CHandleMap s_map;
        return s_map;
    }

    TObject* LookupPermanent(THandle h)
    {
        if (!h)
            return nullptr;
        EnterCriticalSection(&m_cs);
        auto it = m_permanent.find(h);
        TObject* p = it == m_permanent.end() ? nullptr : it->second;
        LeaveCriticalSection(&m_cs);
        return p;
    }

    TObject* LookupTemporary(THandle h)
    {
        auto it = Temporary().find(h);
        return it == Temporary().end() ? nullptr : it->second;
    }

    void SetPermanent(THandle h, TObject* pObject)
    {
        EnterCriticalSection(&m_cs);
        m_permanent[h] = pObject;
        LeaveCriticalSection(&m_cs);
    }

    void RemoveHandle(THandle h, TObject* pObject)
    {
        EnterCriticalSection(&m_cs);
        auto it = m_permanent.find(h);
        if (it != m_permanent.end() && it->second == pObject)
            m_permanent.erase(it);
        LeaveCriticalSection(&m_cs);
        auto itTemp = Temporary().find(h);
        if (itTemp != Temporary().end() && itTemp->second == pObject)
            Temporary().erase(itTemp);
    }

    // Ties pObject (its handle member rMember, empty so far) to h as a permanent entry.
    BOOL Attach(TObject* pObject, THandle& rMember, THandle h, LPCSTR pszFunction)
    {
        if (!h)
            return FALSE;
        if (rMember) {
            AfxLog("[%s] the object already holds a handle", pszFunction);
            return FALSE;
        }
        rMember = h;
        SetPermanent(h, pObject);
        return TRUE;
    }

    // Unties pObject from its handle; the handle, or null.
    THandle Detach(TObject* pObject, THandle& rMember)
    {
        THandle h = rMember;
        if (h)
            RemoveHandle(h, pObject);
        rMember = nullptr;
        return h;
    }

    // Calls f(handle, object) for each permanent entry until it returns true; that object, or null.
    template <class F>
    TObject* FindPermanent(F f)
    {
        TObject* pFound = nullptr;
        EnterCriticalSection(&m_cs);
        for (auto& entry : m_permanent) {
            if (f(entry.first, entry.second)) {
                pFound = entry.second;
                break;
            }
        }
        LeaveCriticalSection(&m_cs);
        return pFound;
    }

    // The permanent object, else a temporary one made by pfnNew.
    TObject* FromHandle(THandle h, TObject* (*pfnNew)(THandle))
    {
        if (!h)
            return nullptr;
        if (TObject* p = LookupPermanent(h))
            return p;
        if (TObject* p = LookupTemporary(h))
            return p;
        static thread_local bool s_bRegistered = false;
        if (!s_bRegistered) {
            CTempObjectSet::Register(&DeleteAllTemporary);
            s_bRegistered = true;
        }
        TObject* p = pfnNew(h);
        Temporary()[h] = p;
        return p;
    }

private:
    CHandleMap() { InitializeCriticalSection(&m_cs); }

    // Made at the thread's first use and never destroyed: the C library destroys a thread's own
    // objects before the process's static ones, whose destructors (a DC or a bitmap kept in a global
    // object) still look their handle up here.
    static std::unordered_map<THandle, TObject*>& Temporary()
    {
        static thread_local std::unordered_map<THandle, TObject*>* s_pTemporary = nullptr;
        if (s_pTemporary == nullptr)
            s_pTemporary = new std::unordered_map<THandle, TObject*>;
        return *s_pTemporary;
    }
    static void DeleteAllTemporary()
    {
        auto temp = std::move(Temporary());
        Temporary().clear();
        for (auto& entry : temp) {
            entry.second->DetachTemporary();
            delete entry.second;
        }
    }

    CRITICAL_SECTION m_cs;
    std::unordered_map<THandle, TObject*> m_permanent;
};

// Deletes the temporary wrappers of the calling thread (done at idle time by the message loop).
void AFXAPI AfxDeleteTempMaps();
