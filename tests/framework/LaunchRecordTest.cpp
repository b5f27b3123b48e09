/*
 * Checks how a launch record is filled from a list of words, from a wide command line and from a
 * named block of shared memory. The number of words picks the form: two mean a program name and a
 * mapping name, fourteen or fifteen a program name and the arguments. In both forms the seat
 * arrives counted from one and is stored counted from zero. Refusals are tested on records filled
 * with a known byte, which must come back unchanged. The mapping tests need the block's owner
 * alive while the reader opens it by name.
 */
#include <windows.h>
#include <string.h>

#include <string>
#include <vector>

#include "LaunchRecord.h"
#include "QuonGTest.h"

namespace {

// Arguments 1 to 13 of a lobby start, in the lobby's order.
std::vector<std::string> ThirteenArgs()
{
    // The order is fixed, and the tests below replace items by index: 0 is the seat, 7 the port, 8
    // the pass text and 11 the chat column.
    return {"3", "player01", "张三", "enter-text", "1234", "room-text", "127.0.0.1", "8080",
            "pass-through", "chat-text", "77", "column", "-5"};
}

BOOL ReadFromArgs(const std::vector<std::string>& args, LaunchRecord& record)
{
    // The program name takes word 0, so thirteen arguments make fourteen words.
    std::vector<LPCSTR> words = {"Quon.exe"};
    // The loop goes by reference because the pointers kept in words must point into args, which
    // outlives the call. A copy of each string would be gone before the read.
    for (const std::string& arg : args)
        words.push_back(arg.c_str());
    return ReadLaunchRecordFromWords((int)words.size(), words.data(), record);
}

// A non-zero fill makes a skipped field visible: a number that should be zero is not, and a text
// lacks its terminator.
LaunchRecord Filled(BYTE b)
{
    LaunchRecord record;
    memset(&record, b, sizeof(record));
    return record;
}

bool SameBytes(const LaunchRecord& a, const LaunchRecord& b)
{
    return memcmp(&a, &b, sizeof(a)) == 0;
}

}  // namespace

TEST(LaunchRecord, ThirteenArgumentsFillEveryFieldAndLeaveTheLaunchValueZero)
{
    // Starting from 0xCC proves that the zeros expected below were written by the reader and not
    // simply left there.
    LaunchRecord record = Filled(0xCC);
    ASSERT_TRUE(ReadFromArgs(ThirteenArgs(), record));
    EXPECT_EQ(2, record.nSeat);
    EXPECT_STREQ("player01", record.szAccount);
    EXPECT_STREQ("张三", record.szNickname);
    EXPECT_STREQ("enter-text", record.szEnterText);
    EXPECT_EQ(1234, record.wEnterValue);
    EXPECT_STREQ("room-text", record.szRoomText);
    EXPECT_STREQ("127.0.0.1", record.szServerHost);
    EXPECT_EQ(8080, record.wServerPort);
    EXPECT_STREQ("pass-through", record.szPassText);
    EXPECT_STREQ("chat-text", record.szChatText);
    EXPECT_EQ(77, record.wChatValue);
    EXPECT_STREQ("column", record.szChatColumn);
    EXPECT_EQ(-5, record.nChatNumber);
    EXPECT_EQ(0, record.nLaunchValue);
    EXPECT_EQ(0, record.wPadding);
    EXPECT_EQ(0u, record.dwReserved);
    // Nothing of the old contents survives behind the texts.
    EXPECT_EQ(0, record.szAccount[19]);
}

TEST(LaunchRecord, FourteenthArgumentIsTheLaunchValue)
{
    std::vector<std::string> args = ThirteenArgs();
    args.push_back("42");
    LaunchRecord record = {};
    ASSERT_TRUE(ReadFromArgs(args, record));
    EXPECT_EQ(42, record.nLaunchValue);
    EXPECT_EQ(2, record.nSeat);
}

TEST(LaunchRecord, NumbersAreReadLikeAtolAndStoredInTheirWidth)
{
    struct Case { const char* pszSeat; const char* pszPort; int nSeat; int nPort; };
    // The seat is the number read less one: "5x" reads as 5 and gives 4, while "0" and "abc" both
    // give -1, and the read still succeeds. For the port, 65616 is 65536 + 80, so 80 remains.
    const Case cases[] = {
        {"1", "80", 0, 80},
        {"0", "0", -1, 0},
        {"abc", "65616", -1, 80},   // no digits: 0; a port beyond 16 bits keeps its low bits
        {"5x", " 21", 4, 21},
        {"-2147483648", "80", 2147483647, 80},   // wraps round in 32 bits
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = ThirteenArgs();
        args[0] = c.pszSeat;
        args[7] = c.pszPort;
        LaunchRecord record = {};
        ASSERT_TRUE(ReadFromArgs(args, record)) << c.pszSeat;
        EXPECT_EQ(c.nSeat, record.nSeat) << c.pszSeat;
        EXPECT_EQ(c.nPort, record.wServerPort) << c.pszPort;
    }
}

TEST(LaunchRecord, OverLongTextsAreCutInsideTheirFields)
{
    std::vector<std::string> args = ThirteenArgs();
    // Each text is longer than its field and loses its tail, with one byte kept for the
    // terminator: 25 and 40 characters become 19, 300 become 255 and 50 become 15.
    args[1] = std::string(25, 'a');
    args[2] = std::string(40, 'b');
    args[8] = std::string(300, 'p');
    args[11] = std::string(50, 'c');
    LaunchRecord record = {};
    ASSERT_TRUE(ReadFromArgs(args, record));
    EXPECT_EQ(std::string(19, 'a'), record.szAccount);
    EXPECT_EQ(std::string(19, 'b'), record.szNickname);
    EXPECT_EQ(std::string(255, 'p'), record.szPassText);
    EXPECT_EQ(std::string(15, 'c'), record.szChatColumn);
    // The neighbours of the cut texts are untouched.
    EXPECT_STREQ("enter-text", record.szEnterText);
    EXPECT_STREQ("chat-text", record.szChatText);
    EXPECT_EQ(0, record.wPadding);
    EXPECT_EQ(-5, record.nChatNumber);
}

TEST(LaunchRecord, OtherWordCountsAreNoLaunchRecordAndChangeNothing)
{
    // Thirteen and fourteen are absent as the accepted counts, and one because a single argument
    // is taken as a mapping name.
    for (int nArgs : {0, 2, 11, 12, 15, 20}) {
        std::vector<std::string> args = ThirteenArgs();
        // Shortens the list below thirteen or pads it with "9" above, so only the count can be the
        // reason for the refusal.
        args.resize(nArgs, "9");
        LaunchRecord record = Filled(0xCC);
        EXPECT_FALSE(ReadFromArgs(args, record)) << nArgs << " arguments";
        EXPECT_TRUE(SameBytes(Filled(0xCC), record)) << nArgs << " arguments";
    }
}

TEST(LaunchRecord, CommandLineIsSplitAsWindowsDoes)
{
    LaunchRecord record = {};
    // Fourteen arguments follow the quoted program path. The empty pair of quotes must count as
    // one: if it were dropped, thirteen would be left, still an accepted count, and each later
    // value would land one field early.
    ASSERT_TRUE(ReadLaunchRecordFromCommandLine(
        L"\"C:\\Program Files\\Quon\\Quon.exe\" 2 \"li si\" 李四 \"\" 7 room 10.0.0.1 9000 \"a \\\"q\\\" b\" chat 1 col 99 -1",
        record));
    EXPECT_EQ(1, record.nSeat);
    EXPECT_STREQ("li si", record.szAccount);
    EXPECT_STREQ("李四", record.szNickname);    // reaches the record as GBK bytes
    EXPECT_STREQ("", record.szEnterText);
    EXPECT_EQ(9000, record.wServerPort);
    EXPECT_STREQ("a \"q\" b", record.szPassText);
    EXPECT_EQ(99, record.nChatNumber);
    EXPECT_EQ(-1, record.nLaunchValue);

    LaunchRecord untouched = Filled(0x11);
    EXPECT_FALSE(ReadLaunchRecordFromCommandLine(L"Quon.exe 1 2", untouched));
    EXPECT_TRUE(SameBytes(Filled(0x11), untouched));
}

TEST(LaunchRecord, OwnCommandLineWithoutArgumentsGivesNone)
{
    // The test runs without arguments: neither form, and the process record stays as it was.
    theLaunchRecord = Filled(0x5A);
    EXPECT_FALSE(ReadLaunchRecord());
    EXPECT_FALSE(ReadLaunchRecordOneBased());
    EXPECT_TRUE(SameBytes(Filled(0x5A), theLaunchRecord));
    // The process record is global, so it is cleared for whatever test runs next in this program.
    theLaunchRecord = {};
}

namespace {

// A file mapping made the way the lobby makes one.
class LobbyMapping
{
public:
    LobbyMapping(LPCSTR pszName, DWORD dwSize, const void* pData, size_t nData)
    {
        // INVALID_HANDLE_VALUE asks for memory backed by the paging file, so no file on disk is
        // involved.
        m_hMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, dwSize, pszName);
        if (m_hMapping == nullptr)
            return;
        // A length of 0 maps the whole block; nData must not exceed dwSize.
        void* pView = MapViewOfFile(m_hMapping, FILE_MAP_WRITE, 0, 0, 0);
        if (pView != nullptr) {
            memcpy(pView, pData, nData);
            // The contents outlive the view, because the open handle keeps the mapping and its
            // name in being until the destructor closes it.
            UnmapViewOfFile(pView);
        }
    }
    ~LobbyMapping()
    {
        if (m_hMapping != nullptr)
            CloseHandle(m_hMapping);
    }
    // Tells that the mapping was created, not that the data was copied into it.
    bool IsOpen() const { return m_hMapping != nullptr; }

private:
    HANDLE m_hMapping = nullptr;
};

}  // namespace

TEST(LaunchRecord, NamedMappingIsCopiedWholeWithTheSeatMadeZeroBased)
{
    LaunchRecord lobby = {};
    lobby.nSeat = 4;
    lstrcpyA(lobby.szAccount, "mapped01");
    lstrcpyA(lobby.szNickname, "王五");
    lobby.wEnterValue = 0xBEEF;
    lstrcpyA(lobby.szServerHost, "192.168.1.20");
    lobby.wServerPort = 7001;
    // Unlike the argument form, which sets the padding and reserved fields to zero, the mapping
    // form carries them over, so both get recognisable values here.
    lobby.wPadding = 0x1234;
    lobby.nChatNumber = 123456;
    lobby.nLaunchValue = 9;
    lobby.dwReserved = 0xA5A5A5A5;
    // A text that fills its field is cut to keep its terminator.
    memset(lobby.szChatColumn, 'z', sizeof(lobby.szChatColumn));
    memset(lobby.szPassText, 'p', sizeof(lobby.szPassText));

    // The block is larger than the record, so the reader cannot rely on the two sizes being equal.
    LobbyMapping mapping("QuonTestLaunch1", 4096, &lobby, sizeof(lobby));
    ASSERT_TRUE(mapping.IsOpen());

    LaunchRecord record = Filled(0xCC);
    LPCSTR words[] = {"Quon.exe", "QuonTestLaunch1"};
    ASSERT_TRUE(ReadLaunchRecordFromWords(2, words, record));
    EXPECT_EQ(3, record.nSeat);
    EXPECT_STREQ("mapped01", record.szAccount);
    EXPECT_STREQ("王五", record.szNickname);
    EXPECT_EQ(0xBEEF, record.wEnterValue);
    EXPECT_STREQ("192.168.1.20", record.szServerHost);
    EXPECT_EQ(7001, record.wServerPort);
    EXPECT_EQ(0x1234, record.wPadding);
    EXPECT_EQ(123456, record.nChatNumber);
    EXPECT_EQ(9, record.nLaunchValue);
    EXPECT_EQ(0xA5A5A5A5u, record.dwReserved);
    EXPECT_EQ(std::string(15, 'z'), record.szChatColumn);
    EXPECT_EQ(std::string(255, 'p'), record.szPassText);
}

TEST(LaunchRecord, MissingMappingGivesNoneAndChangesNothing)
{
    // One record serves all three refused names, so the single comparison at the end covers each
    // of them.
    LaunchRecord record = Filled(0xCC);
    EXPECT_FALSE(ReadLaunchRecordFromMapping("QuonTestNoSuchBlock", record));
    EXPECT_FALSE(ReadLaunchRecordFromMapping("", record));
    EXPECT_FALSE(ReadLaunchRecordFromMapping(nullptr, record));
    EXPECT_TRUE(SameBytes(Filled(0xCC), record));
}
