// Leads one module's imports of a function through a replacement while the patch lives: every slot
// of the module's import table that holds the function is pointed at the replacement, and pointed
// back when the patch goes. One patch of a function at a time.
#pragma once

#include <windows.h>

#include <vector>

namespace quontest {

class CImportPatch
{
public:
    CImportPatch() = default;
    ~CImportPatch()
    {
        for (const Slot& slot : m_slots)
            Write(slot.ppSlot, slot.pOriginal);
    }
    CImportPatch(const CImportPatch&) = delete;
    CImportPatch& operator=(const CImportPatch&) = delete;

    // pTarget is the function as the module imports it; FALSE when the module does not import it.
    BOOL Hook(HMODULE hModule, void* pTarget, void* pReplacement)
    {
        if (hModule == nullptr || pTarget == nullptr)
            return FALSE;
        BYTE* pBase = (BYTE*)hModule;
        const IMAGE_NT_HEADERS* pNt = (const IMAGE_NT_HEADERS*)(pBase + ((const IMAGE_DOS_HEADER*)pBase)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (dir.VirtualAddress == 0)
            return FALSE;
        size_t nBefore = m_slots.size();
        for (const IMAGE_IMPORT_DESCRIPTOR* pDesc = (const IMAGE_IMPORT_DESCRIPTOR*)(pBase + dir.VirtualAddress);
             pDesc->Name != 0; ++pDesc) {
            for (void** ppSlot = (void**)(pBase + pDesc->FirstThunk); *ppSlot != nullptr; ++ppSlot) {
                if (*ppSlot != pTarget)
                    continue;
                m_slots.push_back({ppSlot, pTarget});
                Write(ppSlot, pReplacement);
            }
        }
        return m_slots.size() > nBefore;
    }
    BOOL IsHooked() const { return !m_slots.empty(); }

private:
    struct Slot
    {
        void** ppSlot;
        void* pOriginal;
    };
    std::vector<Slot> m_slots;

    static void Write(void** ppSlot, void* pValue)
    {
        DWORD dwOld = 0;
        if (VirtualProtect(ppSlot, sizeof(void*), PAGE_READWRITE, &dwOld)) {
            *ppSlot = pValue;
            VirtualProtect(ppSlot, sizeof(void*), dwOld, &dwOld);
        }
    }
};

}  // namespace quontest
