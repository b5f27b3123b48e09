// Quon.exe against a scripted server: a transcript of frames replayed to the real program over
// 127.0.0.1, on a display without a window manager. The server greets the player with a box and a
// question before it answers the entry, says the seat was left to the table before the window has
// bound the table, then sends a burst of the own seat's trusteeship notices, and at last ends the
// connection. The window is probed every 200 ms throughout.
#include "TestGamePeer.h"  // WinSock first

#include "ChannelMessages.h"
#include "QuonProcess.h"
#include "TestPaths.h"
#include "ProgramBoxes.h"
#include "WindowProbe.h"

#include <stdio.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "QuonGTest.h"

#include <commctrl.h>

using namespace e2e;

namespace {

const DWORD kBoxRequest = 51;
const int kBurst = 50;

// What the program sent the server, kept by the server's thread.
class CSentFrames
{
public:
    void Add(const CGameFrame& frame)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_frames.push_back(frame);
    }
    bool Has(DWORD dwId)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::any_of(m_frames.begin(), m_frames.end(), [dwId](const CGameFrame& f) { return f.GetId() == dwId; });
    }
    std::vector<CGameFrame> Get()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_frames;
    }

private:
    std::mutex m_lock;
    std::vector<CGameFrame> m_frames;
};

ChannelPlayerRecord Player(DWORD dwSeat, const char* pszAccount, const char* pszNickname)
{
    ChannelPlayerRecord record = {};
    record.dwSeat = dwSeat;
    lstrcpynA(record.szAccountName, pszAccount, sizeof(record.szAccountName));
    lstrcpynA(record.szNickname, pszNickname, sizeof(record.szNickname));
    return record;
}

// The whole screen, kept in the test's folder; the file's path.
std::string SaveScreen(const char* pszName)
{
    Pixels pixels;
    std::string path = quontest::ScratchFolder(std::string("scripted-") + pszName) + "\\screen.bmp";
    RECT rc = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!CaptureScreen(rc, pixels) || !SaveBitmap(pixels, path.c_str()))
        return "(not saved)";
    return path;
}

std::string AllWindows(DWORD dwProcessId)
{
    std::string str = "; process " + std::to_string(dwProcessId) + ", windows:";
    for (const TopWindow& top : FindTopWindows(""))
        str += " [" + top.strTitle + " / " + top.strClass + " / " + std::to_string(top.dwProcessId) + "]";
    return str;
}

// The program's main window: its top-level window titled with the program's name (the table is not
// laid before the table's first game message).
HWND FindTableWindow(DWORD dwProcessId)
{
    for (const TopWindow& top : FindOtherWindows(dwProcessId, nullptr))
        if (top.strTitle.rfind("Quon", 0) == 0 && top.strClass != "#32770")
            return top.hWnd;
    return nullptr;
}

// The longest a probe of the window waited for its answer (ms), probing every 200 ms for nMs.
struct ProbeFigures
{
    DWORD dwLongest = 0;
    int nProbes = 0;
    int nSlow = 0;  // answered after 200 ms or not at all
    size_t nMostBoxes = 0;
    std::string strMost;  // the boxes then
};

void Probe(HWND hMain, DWORD dwProcessId, DWORD nMs, ProbeFigures& figures)
{
    DWORD dwStart = GetTickCount();
    while (GetTickCount() - dwStart < nMs) {
        DWORD dwSent = GetTickCount();
        DWORD_PTR dwResult = 0;
        BOOL bAnswered = SendMessageTimeoutA(hMain, WM_NULL, 0, 0, SMTO_NORMAL, 3000, &dwResult) != 0;
        DWORD dwTook = bAnswered ? GetTickCount() - dwSent : 3000;
        figures.dwLongest = std::max(figures.dwLongest, dwTook);
        figures.nProbes++;
        figures.nSlow += dwTook > 200 ? 1 : 0;
        std::vector<HWND> boxes = Boxes(dwProcessId, hMain);
        if (boxes.size() > figures.nMostBoxes) {
            figures.nMostBoxes = boxes.size();
            figures.strMost = BoxTexts(boxes);
        }
        if (dwTook < 200)
            Sleep(200 - dwTook);
    }
}

}  // namespace

TEST(ScriptedServer, BoxesAtTheEntryAndABurstOfNoticesHoldNeitherTheTableNorTheWindow)
{
    nettest::StartWinsock();
    HANDLE hBurst = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE hQuestion = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE hEnd = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CSentFrames sent;
    const ChannelPlayerRecord players[] = {Player(0, "player1", "玩家1"), Player(1, "player2", "玩家2"),
                                           Player(2, "player3", "玩家3"), Player(3, "player4", "玩家4")};
    nettest::CTestGamePeer peer;
    peer.Serve([&](nettest::CPeerConnection& c) {
        CGameFrame in;
        if (!c.ReadFrame(in, 60000) || in.GetId() != MSG_ENTER_ROOM)
            return;
        c.SendFrame(BuildMessageBox({kBoxRequest, MB_OK, 0, 0, "欢迎来到本地牌桌"}));
        c.SendFrame(BuildShowMessage({0, MB_YESNO, 0, "开始前请阅读规则"}));
        c.SendFrame(BuildEnterRoomReply(ENTER_ADMITTED, 1, players, 4, nullptr, 0, nullptr, 0, TRUE));
        // The table's first word, before the window can have bound it: the own seat goes to the table
    // (a notice once the window is on screen).
        c.SendFrame(BuildTrusteeChange(1, 1, 0x0305, "player1"));
        auto readWhile = [&](HANDLE hUntil) {
            while (WaitForSingleObject(hUntil, 0) != WAIT_OBJECT_0)
                if (c.ReadFrame(in, 100))
                    sent.Add(in);
        };
        readWhile(hBurst);
        for (int n = 0; n < kBurst; n++)
            c.SendFrame(BuildTrusteeChange(1, n % 2 ? 2 : 1, 0x0305, "player1"));
        readWhile(hQuestion);
        c.SendFrame(BuildShowMessage({0, MB_YESNO, 0, "再来一局?"}));
        readWhile(hEnd);
        c.Close();
    });

    DWORD dwProcessId = 0;
    HANDLE hQuon = quontest::StartQuon("1 player1 玩家1 quon 1 本地牌桌 127.0.0.1 " + std::to_string(peer.GetPort()) +
                                           " local 127.0.0.1 0 - 0",
                                       &dwProcessId);
    ASSERT_NE(hQuon, nullptr);
    quontest::ProcessGuard guard{hQuon};

    // The question of the entry is answered as it comes (it may come once the table's window is up:
    // it is asked after the message that brought it); the box and a notice count down by
    // themselves. Every box the program shows is counted once.
    int nQuestions = 0;
    std::vector<HWND> seen;
    HWND hMain = nullptr;
    auto look = [&] {
        hMain = FindTableWindow(dwProcessId);
        for (HWND hBox : Boxes(dwProcessId, hMain)) {
            if (std::find(seen.begin(), seen.end(), hBox) == seen.end()) {
                seen.push_back(hBox);
                printf("box %p: %s\n", (void*)hBox, BoxTexts({hBox}).c_str());
            }
            if (IsQuestionBox(hBox)) {
                AnswerBox(hBox);
                nQuestions++;
                WaitFor([] { return false; }, 300);
            }
        }
    };
    ASSERT_TRUE(WaitFor([&] {
        look();
        return hMain != nullptr && nQuestions >= 1 && seen.size() >= 2;
    }, 60000)) << "the table's window " << (hMain != nullptr ? "came" : "did not come") << ", " << nQuestions
               << " questions, " << seen.size() << " boxes (the box and the question); the screen: "
               << SaveScreen("entry") << AllWindows(dwProcessId);
    // The box's answer reached the server.
    EXPECT_TRUE(WaitFor([&] { return sent.Has(MSG_MESSAGE_BOX_ANSWER); }, 20000)) << "the box was not answered";
    for (const CGameFrame& frame : sent.Get()) {
        MessageBoxAnswer answer;
        if (frame.GetId() == MSG_MESSAGE_BOX_ANSWER && ParseMessageBoxAnswer(frame, answer))
            EXPECT_EQ(answer.dwRequestId, kBoxRequest);
    }

    // The burst: the window answers every probe, and one notice window shows the newest word.
    ProbeFigures burst;
    SetEvent(hBurst);
    Probe(hMain, dwProcessId, 8000, burst);
    printf("burst of %d notices: %d probes, longest answer %lu ms, %d over 200 ms, at most %zu notice windows\n",
           kBurst, burst.nProbes, (unsigned long)burst.dwLongest, burst.nSlow, burst.nMostBoxes);
    EXPECT_LT(burst.dwLongest, 1000u);
    EXPECT_LE(burst.nMostBoxes, 1u) << burst.strMost;

    // The notice closed by its button: the window answers as it goes.
    std::vector<HWND> boxes = Boxes(dwProcessId, hMain);
    ASSERT_FALSE(boxes.empty());
    AnswerBox(boxes[0]);
    ProbeFigures closing;
    Probe(hMain, dwProcessId, 3000, closing);
    printf("notice closed: %d probes, longest answer %lu ms\n", closing.nProbes, (unsigned long)closing.dwLongest);
    EXPECT_LT(closing.dwLongest, 1000u);
    EXPECT_TRUE(Boxes(dwProcessId, hMain).empty()) << BoxTexts(Boxes(dwProcessId, hMain));

    // A question of the server, answered: the window answers as its box goes.
    SetEvent(hQuestion);
    HWND hAsked = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (HWND hBox : Boxes(dwProcessId, hMain))
            if (IsQuestionBox(hBox))
                hAsked = hBox;
        return hAsked != nullptr;
    }, 20000)) << "no question";
    AnswerBox(hAsked);
    ProbeFigures answered;
    Probe(hMain, dwProcessId, 3000, answered);
    printf("question answered: %d probes, longest answer %lu ms\n", answered.nProbes, (unsigned long)answered.dwLongest);
    EXPECT_LT(answered.dwLongest, 1000u);
    EXPECT_TRUE(Boxes(dwProcessId, hMain).empty()) << BoxTexts(Boxes(dwProcessId, hMain));

    // The server ends the connection: the box waits for the OK, then the program ends with 2.
    SetEvent(hEnd);
    HWND hLost = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        std::vector<HWND> now = Boxes(dwProcessId, hMain);
        hLost = now.empty() ? nullptr : now[0];
        return hLost != nullptr;
    }, 20000)) << "no box for the lost connection";
    printf("the last box: %s\n", BoxTexts({hLost}).c_str());
    WaitFor([] { return false; }, 12000);  // longer than a notice's count-down
    EXPECT_EQ(WaitForSingleObject(hQuon, 0), (DWORD)WAIT_TIMEOUT) << "the lost connection's box went by itself";
    AnswerBox(hLost);
    ASSERT_EQ(WaitForSingleObject(hQuon, 30000), (DWORD)WAIT_OBJECT_0) << "the program did not end after its last box";
    DWORD dwCode = 0;
    GetExitCodeProcess(hQuon, &dwCode);
    EXPECT_EQ(dwCode, 2u);
    EXPECT_TRUE(peer.Join(10000));
    CloseHandle(hBurst);
    CloseHandle(hQuestion);
    CloseHandle(hEnd);
}
