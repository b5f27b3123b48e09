// The display-object map of the client board: the map file's keys, ranges, lines and macros, the
// objects reported to the host from a fixture file, the script map and the map events.
#include "QuonGTest.h"
#include "ClientBoardTest.h"
#include "TestPaths.h"
#include "board/DisplayMap.h"

namespace {

// A board whose display-object hooks and map function are seen by the test.
class CMapBoard : public CClientBoard
{
public:
    using CClientBoard::CClientBoard;
    using CQuonBoard::m_aScriptMap;

    // Takes the place of the board's own hook and notes each call as name/hook/value, such as
    // "Card2/6/9". The result 1 lets the event count as handled.
    int OnDisplayObjectHook(int nHook, ScriptMapEntry& entry, INT_PTR nValue) override
    {
        m_hooks.push_back(std::string(entry.szName) + "/" + std::to_string(nHook) + "/" + std::to_string(nValue));
        return 1;
    }

    static int MapFunction(CBoardClient* pBoard, INT_PTR nValue)
    {
        // Kept in a static, as a plain function pointer has no test object to write to. The result
        // is zero only for the value 0, which lets the test see both outcomes of event 10.
        s_nFunctionValue = nValue;
        return nValue != 0;
    }

    std::vector<std::string> Objects() const
    {
        std::vector<std::string> objects;
        for (const Call& call : m_calls) {
            // Gives each object as its number and its text, such as "5:id=20;area", in the order
            // of the reports.
            if (call.dwCode == QVBCB_GAMEEVT_LOADDISOBJ)
                objects.push_back(std::to_string(call.nValue) + ":" + call.strText);
        }
        return objects;
    }

    std::vector<std::string> m_hooks;
    static INT_PTR s_nFunctionValue;
};
INT_PTR CMapBoard::s_nFunctionValue = 0;

BoardEnvBlock MapEnv(const std::string& strMapFile)
{
    // Zeroed first, so the path slots that are not filled below stay empty strings.
    BoardEnvBlock env = {};
    env.dwSize = sizeof(env);
    env.dwCodePage = 936;
    strcpy(env.aszPath[0], strMapFile.c_str());
    // Slots 1 and 3 supply the folders that come back in the object texts: C:\exe as C:\exe\skin,
    // and D:\game unchanged.
    strcpy(env.aszPath[1], "C:\\exe");
    strcpy(env.aszPath[3], "D:\\game");
    return env;
}

std::string Fixture()
{
    return quontest::SourceFolder() + "\\tests\\board\\fixtures\\DisplayMap.ini";
}

}  // namespace

TEST(DisplayMapFile, KeysAndLinesComeApart)
{
    struct KeyCase
    {
        const char* pszKey;
        bool bOk;
        const char* pszName;
        bool bRange;
        int nFirst, nLast;
    };
    // Blanks inside the brackets are allowed and 2-2 is a range of one number. A range that runs
    // backwards, lacks a number or has no closing bracket is refused.
    const KeyCase keys[] = {
        {"Card", true, "Card", false, 0, 0},
        {"Card[1-3]", true, "Card", true, 1, 3},
        {"Card[ 2 - 2 ]", true, "Card", true, 2, 2},
        {"Card[3-1]", false, "Card", true, 3, 1},
        {"Card[1-]", false, "Card", true, 1, 0},
        {"Card[a-2]", false, "Card", true, 0, 0},
        {"Card[1-2", false, "Card", true, 1, 2},
    };
    for (const KeyCase& c : keys) {
        SCOPED_TRACE(c.pszKey);
        MapKey key;
        EXPECT_EQ(ParseMapKey(c.pszKey, key), c.bOk);
        EXPECT_EQ(key.strName, c.pszName);
        // For a refused key only the name is compared, so the range values in those rows are not
        // checked.
        if (c.bOk) {
            EXPECT_EQ(key.bRange, c.bRange);
            EXPECT_EQ(key.nFirst, c.nFirst);
            EXPECT_EQ(key.nLast, c.nLast);
        }
    }

    struct LineCase
    {
        const char* pszLine;
        int nFields;
        int an[3];
    };
    const LineCase lines[] = {
        {"1,2", 2, {1, 2, 0}},
        {" 4 , 50 , 6 ", 3, {4, 50, 6}},
        {"1,2,3,4", 3, {1, 2, 3}},
        {"7", 1, {7, 0, 0}},
        {"", 0, {0, 0, 0}},
    };
    for (const LineCase& c : lines) {
        SCOPED_TRACE(c.pszLine);
        int an[3] = {0, 0, 0};
        // The array has room for three numbers. Of "1,2,3,4" the first three are kept and the
        // result is 3, not 4; an empty line gives 0.
        EXPECT_EQ(SplitMapLine(c.pszLine, an), c.nFields);
        for (int i = 0; i < c.nFields; i++)
            EXPECT_EQ(an[i], c.an[i]);
    }

    // Each %d is replaced, not just the first, and a single % at the end stays. The macro name
    // below is found in either case.
    EXPECT_EQ(ReplaceNumber("a%db%d%", 12), "a12b12%");
    EXPECT_EQ(ReplaceMacro("%gamedllpath%\\x;%GAMEDLLPATH%", "%GameDllPath%", "D:\\g"), "D:\\g\\x;D:\\g");
}

TEST(DisplayMapLoad, TheFixtureReportsEveryObjectAndLinksTheBoardsEntry)
{
    BoardEnvBlock env = MapEnv(Fixture());
    CMapBoard board(0, false, &env);
    // Added before the load, which links objects to entries that already exist. Card2 has one,
    // while Card1 has none and gives the warning checked below.
    ASSERT_TRUE(board.AddMap("Card2", nullptr, &CMapBoard::MapFunction));
    board.Clear();

    EXPECT_EQ(board.OnEvent(QVBE_LOADMAP, 0, 0, 0), kEventHandled);
    EXPECT_EQ(board.Objects(), (std::vector<std::string>{
                                   "1:id=101;pic1.bmp;C:\\exe\\skin;D:\\game",
                                   "2:id=102;pic2.bmp;C:\\exe\\skin;D:\\game",
                                   "3:id=103;pic3.bmp;C:\\exe\\skin;D:\\game",
                                   "5:id=20;area",
                               }));
    // None of these four logged problems stops the load, which was handled and reported its
    // objects all the same.
    EXPECT_TRUE(board.Logged("Warning ! ,Not find varName : Card1 "));
    EXPECT_TRUE(board.Logged("MapLine Short Error n < 2 !!!"));
    EXPECT_TRUE(board.Logged("Read PropLine Failed : NoProp"));
    EXPECT_TRUE(board.Logged("MapKey BadRange[3-1] Error range !!!"));

    // The board's own entry took the line's numbers, and its variable the id.
    const ScriptMapEntry* pArea = board.FindMapEntry("AREATABLE");
    ASSERT_NE(pArea, nullptr);
    EXPECT_EQ(pArea->nFirst, 5);
    EXPECT_EQ(pArea->nId, 20);
    EXPECT_EQ(board.m_nAreaTableId, 20);
    ASSERT_NE(board.FindMapEntryById(102), nullptr);
    EXPECT_STREQ(board.FindMapEntryById(102)->szName, "Card2");

    // Events 2-8 reach the object's hook; 10 its function; an unknown id does nothing.
    EXPECT_EQ(board.OnEvent(2, 20, 7, 0), kEventHandled);
    EXPECT_EQ(board.OnEvent(8, 102, 9, 0), kEventHandled);
    EXPECT_EQ(board.OnEvent(3, 999, 1, 0), kEventNotHandled);
    EXPECT_EQ(board.m_hooks, (std::vector<std::string>{"areaTable/0/7", "Card2/6/9"}));
    EXPECT_EQ(board.OnEvent(10, 102, 5, 0), kEventHandled);
    EXPECT_EQ(CMapBoard::s_nFunctionValue, 5);
    // MapFunction returns 0 for the value 0, and that result turns the event into a failure.
    EXPECT_EQ(board.OnEvent(10, 102, 0, 0), kEventFailed);
    EXPECT_EQ(board.OnEvent(10, 20, 5, 0), kEventFailed);   // the area table has no function
}

TEST(DisplayMapLoad, NoFileLoadsNothingAndARefusedObjectFailsTheLoad)
{
    // An empty name and the name of a file that does not exist. Both count as a successful load of
    // nothing.
    for (const std::string& strFile : {std::string(), quontest::ScratchFolder("nomap") + "\\missing.ini"}) {
        BoardEnvBlock env = MapEnv(strFile);
        CMapBoard board(0, false, &env);
        EXPECT_EQ(board.OnEvent(QVBE_LOADMAP, 0, 0, 0), kEventHandled);
        EXPECT_TRUE(board.Objects().empty());
    }

    BoardEnvBlock env = MapEnv(Fixture());
    CMapBoard board(0, false, &env);
    board.m_nObjectResult = 0;
    EXPECT_EQ(board.OnEvent(QVBE_LOADMAP, 0, 0, 0), kEventFailed);
    // The load stops at the first refused object: one report here, against four from the same file
    // when the host accepts them.
    EXPECT_EQ(board.Objects().size(), 1u);
    EXPECT_TRUE(board.Logged("QVBCB_GAMEEVT_LOADDISOBJ failed !!!id=101;pic1.bmp;C:\\exe\\skin;D:\\game "));
}

TEST(DisplayMapLoad, TheScriptMapHoldsTwoHundredEntries)
{
    CMapBoard board(0);
    int nAdded = board.GetMapCount();   // the board's own "areaTable"
    EXPECT_EQ(nAdded, 1);
    // nAdded is both the count so far and the number in the name. The board's own entry is the
    // first, so obj1 to obj199 fill the 200 places.
    for (; nAdded < kMaxScriptMap; nAdded++)
        ASSERT_TRUE(board.AddMap(("obj" + std::to_string(nAdded)).c_str(), nullptr, nullptr));
    board.Clear();
    EXPECT_FALSE(board.AddMap("one more", nullptr, nullptr));
    EXPECT_TRUE(board.Logged("CBoardClient::AddMap Failed "));
    EXPECT_NE(board.FindMapEntry("OBJ150"), nullptr);
    // The refused entry leaves no trace that a lookup could find.
    EXPECT_EQ(board.FindMapEntry("one more"), nullptr);
}
