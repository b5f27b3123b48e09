// CBoardClient: the display-object map. See BoardClient.h; the map file's texts are read by
// DisplayMap.cpp.
#include "BoardClient.h"

#include <climits>

#include "DisplayMap.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

namespace {

// Buffers of the map file's texts.
const DWORD kKeysBuffer = 4096;
const DWORD kLineBuffer = 256;
const DWORD kPropBuffer = 1024;

const char kObjListSection[] = "ObjList";
const char kPropSection[] = "Prop";

// The environment block's path n as a NUL-terminated text.
std::string EnvPath(const BoardEnvBlock& env, int n)
{
    // A path that fills its whole array has no terminator, so the length search stops at the array
    // size.
    return std::string(env.aszPath[n], strnlen(env.aszPath[n], kEnvPathSize));
}

}  // namespace

CBoardClient::CBoardClient() = default;

CBoardClient::~CBoardClient() = default;

int CBoardClient::Init(int nMode, PFNQVBOARDCALLBACK pfnCallback, INT_PTR lpParam, const BoardEnvBlock* pEnv)
{
    if (!CBoard::Init(nMode, pfnCallback, lpParam, pEnv))
        return 0;
    return OnInitialUpdate();
}

int CBoardClient::OnInitialUpdate()
{
    // Only the entries and the three counters are reset. The index, variable and function tables
    // are read below their counters alone, so what they still hold is out of reach.
    memset(m_aScriptMap, 0, sizeof(m_aScriptMap));
    m_nScriptMap = 0;
    m_nFuncMap = 0;
    m_nVarMap = 0;
    return AddAreaTableMap() ? 1 : 0;
}

BOOL CBoardClient::AddAreaTableMap()
{
    if (!AddMap("areaTable", &m_nAreaTableId, nullptr))
        return FALSE;
    // AddMap appends, so the entry just made is the last one.
    ScriptMapEntry& entry = m_aScriptMap[m_nScriptMap - 1];
    entry.nFirst = 9;
    entry.nId = 0;
    m_nAreaTableId = 0;
    // AddMap sorted this entry under id -1. Its id is now 0, so the id index must be rebuilt
    // before the next search by id.
    SortMapById();
    return TRUE;
}

BOOL CBoardClient::AddMap(const char* pszName, int32_t* pVariable, PFNMAPFUNC pfnFunction)
{
    if (pszName == nullptr || m_nScriptMap >= kMaxScriptMap) {
        Log("CBoardClient::AddMap Failed ");
        return FALSE;
    }
    ScriptMapEntry& entry = m_aScriptMap[m_nScriptMap];
    memset(&entry, 0, sizeof(entry));
    // The entry was zeroed and at most kPlayerNameSize - 1 bytes are copied, so the name stays
    // terminated; a longer one is cut.
    memcpy(entry.szName, pszName, strnlen(pszName, kPlayerNameSize - 1));
    entry.nId = -1;
    entry.nVar = -1;
    entry.nFunc = -1;
    // An entry takes at most one slot in the variable table and one in the function table. Both
    // are as long as the entry table, so the check on m_nScriptMap above covers them too.
    if (pVariable != nullptr) {
        m_apVarName[m_nVarMap] = pVariable;
        entry.nVar = m_nVarMap++;
    }
    if (pfnFunction != nullptr) {
        m_apfFuncMap[m_nFuncMap] = pfnFunction;
        entry.nFunc = m_nFuncMap++;
    }
    // The by-name index stays sorted: the new entry goes in at its place.
    int nAt = m_nScriptMap;
    // Entries themselves never move; only their indexes shift. With "b" as entry 0 and "d" as
    // entry 1, adding "c" as entry 2 turns the index 0,1 into 0,2,1. An equal name goes after the
    // existing one, so a search finds the one added first.
    while (nAt > 0 && lstrcmpiA(m_aScriptMap[m_anByName[nAt - 1]].szName, entry.szName) > 0) {
        m_anByName[nAt] = m_anByName[nAt - 1];
        nAt--;
    }
    m_anByName[nAt] = m_nScriptMap;
    m_anById[m_nScriptMap] = m_nScriptMap;
    m_nScriptMap++;
    SortMapById();
    return TRUE;
}

void CBoardClient::SortMapById()
{
    // Starting from the order of adding and sorting stably keeps entries with equal ids in that
    // order, so FindMapEntryById returns the earliest of them.
    for (int i = 0; i < m_nScriptMap; i++)
        m_anById[i] = i;
    std::stable_sort(m_anById, m_anById + m_nScriptMap,
                     [this](int a, int b) { return m_aScriptMap[a].nId < m_aScriptMap[b].nId; });
}

const ScriptMapEntry* CBoardClient::FindMapEntry(const char* pszName) const
{
    if (pszName == nullptr)
        return nullptr;
    const int* pEnd = m_anByName + m_nScriptMap;
    // The search must compare exactly as the insertion in AddMap does, or the halving would miss
    // names that are present.
    const int* p = std::lower_bound(m_anByName, pEnd, pszName, [this](int n, const char* psz) {
        return lstrcmpiA(m_aScriptMap[n].szName, psz) < 0;
    });
    if (p == pEnd || lstrcmpiA(m_aScriptMap[*p].szName, pszName) != 0)
        return nullptr;
    return &m_aScriptMap[*p];
}

const ScriptMapEntry* CBoardClient::FindMapEntryById(int nId) const
{
    const int* pEnd = m_anById + m_nScriptMap;
    const int* p = std::lower_bound(m_anById, pEnd, nId, [this](int n, int nWanted) {
        return m_aScriptMap[n].nId < nWanted;
    });
    if (p == pEnd || m_aScriptMap[*p].nId != nId)
        return nullptr;
    return &m_aScriptMap[*p];
}

// ---- Loading the map ----------------------------------------------------------------------------

BOOL CBoardClient::LoadMap()
{
    std::string strFile = EnvPath(m_env, 0);
    if (strFile.empty())
        return TRUE;
    for (const std::string& strKey : ReadMapKeys(strFile.c_str(), kObjListSection, kKeysBuffer)) {
        std::string strLine;
        std::string strProp;
        if (!ReadMapValue(strFile.c_str(), kObjListSection, strKey.c_str(), kLineBuffer, strLine)) {
            Log("Read MapLine Failed : %s", strKey.c_str());
            continue;
        }
        if (!ReadMapValue(strFile.c_str(), kPropSection, strKey.c_str(), kPropBuffer, strProp)) {
            Log("Read PropLine Failed : %s", strKey.c_str());
            continue;
        }
        strProp = ReplaceMacro(strProp, "%ClientExePath%", EnvPath(m_env, 1).c_str());
        strProp = ReplaceMacro(strProp, "%ClientDllPath%", EnvPath(m_env, 2).c_str());
        strProp = ReplaceMacro(strProp, "%GameDllPath%", EnvPath(m_env, 3).c_str());

        MapKey key;
        if (!ParseMapKey(strKey.c_str(), key)) {
            Log("MapKey %s Error range !!!", strKey.c_str());
            continue;
        }
        if (!key.bRange) {
            if (!ReportMapObject(key.strName, strLine.c_str(), strProp))
                return FALSE;
            continue;
        }
        // A key with name "card", first 1 and last 3 reports card1, card2 and card3, each with its
        // own number put into the line and the property text.
        for (int n = key.nFirst; n <= key.nLast; n++) {
            std::string strName = key.strName + std::to_string(n);
            if (!ReportMapObject(strName, ReplaceNumber(strLine, n).c_str(), ReplaceNumber(strProp, n)))
                return FALSE;
        }
    }
    // ReportMapObject changes ids without sorting when it succeeds. Names alone are looked up
    // during the load, so one sort at the end is enough.
    SortMapById();
    return TRUE;
}

BOOL CBoardClient::ReportMapObject(const std::string& strName, const char* pszLine, const std::string& strProp)
{
    int anFields[3] = {0, 0, 0};
    int nFields = SplitMapLine(pszLine, anFields);
    if (nFields < 2) {
        Log("MapLine %s Error n < 2 !!!", strName.c_str());
        return TRUE;   // this object is skipped, the load goes on
    }
    int nFirst = anFields[0];
    // The sum is formed in 64 bits so that an overflow can be tested before narrowing. Fields 9,
    // 1000 and 5 give first number 9 and id 1005; without the third field the id is 1000.
    long long nSum = static_cast<long long>(anFields[1]) + (nFields > 2 ? anFields[2] : 0);
    if (nSum < INT_MIN || nSum > INT_MAX) {
        Log("MapLine %s id %d+%d out of range", strName.c_str(), anFields[1], anFields[2]);
        return TRUE;   // this object is skipped, the load goes on
    }
    int nId = static_cast<int>(nSum);

    const ScriptMapEntry* pFound = FindMapEntry(strName.c_str());
    if (pFound != nullptr) {
        // The lookup returns a read-only pointer; its distance from the table start gives the
        // index of the writable entry.
        ScriptMapEntry& entry = m_aScriptMap[pFound - m_aScriptMap];
        entry.nFirst = nFirst;
        entry.nId = nId;
        if (entry.nVar >= 0 && entry.nVar < m_nVarMap && m_apVarName[entry.nVar] != nullptr)
            *m_apVarName[entry.nVar] = nId;
    } else {
        Log("Warning ! ,Not find varName : %s ", strName.c_str());
    }

    // The host gets the object even when no entry bears its name. The text is local, so its
    // pointer holds only during the call.
    std::string strText = "id=" + std::to_string(nId) + ";" + strProp;
    // CallHost also gives 0 in server mode or without a callback or host parameter, so those cases
    // end the load just as a refusal does.
    if (CallHost(kBoardModeClient, QVBCB_GAMEEVT_LOADDISOBJ, const_cast<char*>(strText.c_str()), nFirst, 0) == 0) {
        Log("QVBCB_GAMEEVT_LOADDISOBJ failed !!!%s ", strText.c_str());
        // LoadMap returns at once on this failure and skips its own sort, while entries up to here
        // may already have new ids.
        SortMapById();
        return FALSE;
    }
    return TRUE;
}

// ---- Events -------------------------------------------------------------------------------------

int CBoardClient::OnDisplayObjectHook(int nHook, ScriptMapEntry& entry, INT_PTR nValue)
{
    return 0;
}

INT_PTR CBoardClient::OnEvent(int nCode, INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    // The frame goes first, and its answer is final unless it is the not-handled one.
    INT_PTR nResult = CBoard::OnEvent(nCode, p1, p2, p3);
    if (nResult != kEventNotHandled)
        return nResult;

    if (nCode == QVBE_LOADMAP) {
        if (!IsClient())
            return kEventNotHandled;
        return LoadMap() ? kEventHandled : kEventFailed;
    }
    bool bHook = nCode >= 2 && nCode <= 8;
    if (!bHook && nCode != 10)
        return kEventNotHandled;
    const ScriptMapEntry* pFound = FindMapEntryById(static_cast<int>(p1));
    if (pFound == nullptr)
        return kEventNotHandled;   // an unknown object: nothing happens
    ScriptMapEntry& entry = m_aScriptMap[pFound - m_aScriptMap];
    // A hook that returns 0 leaves the event unhandled, whereas a 0 from the object's function
    // below counts as a failure.
    if (bHook)
        return OnDisplayObjectHook(nCode - 2, entry, p2) != 0 ? kEventHandled : kEventNotHandled;
    // An entry added without a function has index -1 and fails here, unlike an unknown object,
    // which is merely not handled.
    if (entry.nFunc < 0 || entry.nFunc >= m_nFuncMap || m_apfFuncMap[entry.nFunc] == nullptr)
        return kEventFailed;
    return m_apfFuncMap[entry.nFunc](this, p2) != 0 ? kEventHandled : kEventFailed;
}
