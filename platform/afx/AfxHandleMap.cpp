/*
 * Keeps a per-thread list of delete functions, one for each wrapper kind, and runs the calling
 * thread's list on AfxDeleteTempMaps.
 */
#include "AfxHandleMap.h"

namespace {

thread_local std::vector<void (*)()>* t_pDeleters = nullptr;

}  // namespace

void CTempObjectSet::Register(void (*pfnDeleteAll)())
{
    if (!t_pDeleters)
        t_pDeleters = new std::vector<void (*)()>;
    t_pDeleters->push_back(pfnDeleteAll);
}

void CTempObjectSet::DeleteAll()
{
    if (!t_pDeleters)
        return;
    // The list itself stays, because a kind registers once per thread and must be found again next
    // time.
    for (auto pfn : *t_pDeleters)
        pfn();
}

void AFXAPI AfxDeleteTempMaps()
{
    CTempObjectSet::DeleteAll();
}
