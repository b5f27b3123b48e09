// CBoardClient: the layer between the frame and the game board. It carries the display-object map
// of the client: the script map (named entries, each linked to a variable and a function of the
// board), LoadMap that reports the objects of the map file to the host (callback 10), AddMap, and
// the map events 0, 2-8 and 10. The board-state export and import of the frame pass through it
// unchanged.
#pragma once

#include "Board.h"

#include <string>

// One named entry of the script map (36 bytes).
struct ScriptMapEntry
{
    char szName[kPlayerNameSize];   // matched case-insensitively
    int32_t nFirst;                 // first number of the map line
    int32_t nId;                    // object id (-1 until the map names it)
    int32_t nVar;                   // index into the variable table, or -1
    int32_t nFunc;                  // index into the function table, or -1
};
static_assert(sizeof(ScriptMapEntry) == 36, "a script map entry is 36 bytes");

constexpr int kMaxScriptMap = 200;

class CBoardClient : public CBoard
{
public:
    // A function of the board that event 10 calls for an object, with the event's p2.
    typedef int (*PFNMAPFUNC)(CBoardClient* pBoard, INT_PTR nValue);

    CBoardClient();
    ~CBoardClient() override;

    // The frame's Init, then the map tables (OnInitialUpdate).
    int Init(int nMode, PFNQVBOARDCALLBACK pfnCallback, INT_PTR lpParam, const BoardEnvBlock* pEnv) override;
    // Events 0 (load the map), 2-8 (the object's hook) and 10 (the object's function) after the frame's.
    INT_PTR OnEvent(int nCode, INT_PTR p1, INT_PTR p2, INT_PTR p3) override;

    // Reads the map file named by the environment block's first path and reports every object to
    // the host with callback 10. An empty path or a missing file loads nothing and succeeds; FALSE
    // when the host refuses an object.
    virtual BOOL LoadMap();
    // Appends an entry linked to a variable (the object id goes there) and a function; either may
    // be null. FALSE when the table is full.
    BOOL AddMap(const char* pszName, int32_t* pVariable, PFNMAPFUNC pfnFunction);
    // The board's own entry "areaTable" (first number 9, id 0).
    virtual BOOL AddAreaTableMap();
    // The hooks of events 2-8 (nHook 0-6) for an object; nothing by default (0).
    virtual int OnDisplayObjectHook(int nHook, ScriptMapEntry& entry, INT_PTR nValue);

    const ScriptMapEntry* FindMapEntry(const char* pszName) const;
    const ScriptMapEntry* FindMapEntryById(int nId) const;
    int GetMapCount() const { return m_nScriptMap; }

protected:
    // Clears the map tables and adds the board's own entries. 1 success.
    int OnInitialUpdate();
    void SortMapById();
    // Reports one object of the map (the number of a range already put in). FALSE when the host refuses.
    BOOL ReportMapObject(const std::string& strName, const char* pszLine, const std::string& strProp);

    ScriptMapEntry m_aScriptMap[kMaxScriptMap] = {};
    int m_nScriptMap = 0;
    int m_anByName[kMaxScriptMap] = {};   // entry indexes sorted by name, case-insensitively
    int m_anById[kMaxScriptMap] = {};     // entry indexes sorted by object id
    PFNMAPFUNC m_apfFuncMap[kMaxScriptMap] = {};
    int m_nFuncMap = 0;
    int32_t* m_apVarName[kMaxScriptMap] = {};
    int m_nVarMap = 0;
    int32_t m_nAreaTableId = 0;           // the variable of the "areaTable" entry
};
