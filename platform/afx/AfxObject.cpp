/*
 * Keeps the class records in one linked list and answers kind-of, name and creation queries from
 * them. Static objects push each record onto the front of the list; a lookup by name walks that
 * list, while a kind-of test follows only the base-class pointers. An object reaches its record
 * through the virtual GetRuntimeClass, so the tests see its actual class and not the type of the
 * pointer used.
 */
#include "AfxObject.h"

#include <string.h>

namespace {

// Head of the list of every run-time class record. Records link themselves in during static
// construction, which runs on one thread.
CRuntimeClass* g_pFirstClass = nullptr;

}  // namespace

// The root record: its null base pointer ends the walk in IsDerivedFrom, and its schema 0xFFFF is
// the value IsSerializable takes as "not serializable".
CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};
static const AFX_CLASSINIT _init_CObject(&CObject::classCObject);

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass)
{
    pNewClass->m_pNextClass = g_pFirstClass;
    g_pFirstClass = pNewClass;
}

CObject* CRuntimeClass::CreateObject()
{
    if (!m_pfnCreateObject) {
        AfxLog("[CRuntimeClass::CreateObject] class %s is not dynamically creatable", m_lpszClassName);
        return nullptr;
    }
    return m_pfnCreateObject();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* pClass = this; pClass; pClass = pClass->m_pBaseClass) {
        if (pClass == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (!lpszClassName)
        return nullptr;
    // The newest record comes first, so of two classes with one name the one linked last is found.
    for (CRuntimeClass* pClass = g_pFirstClass; pClass; pClass = pClass->m_pNextClass) {
        if (strcmp(pClass->m_lpszClassName, lpszClassName) == 0)
            return pClass;
    }
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* pClass = FromName(lpszClassName);
    if (!pClass) {
        AfxLog("[CRuntimeClass::CreateObject] no class named %s", lpszClassName ? lpszClassName : "(null)");
        return nullptr;
    }
    return pClass->CreateObject();
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &CObject::classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

void CObject::Serialize(CArchive&) {}
