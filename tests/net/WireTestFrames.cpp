#include "WireTestFrames.h"

#include "ChannelMessages.h"
#include "FrameCompression.h"
#include "TestPaths.h"

namespace wiretest {

namespace {

// The program finds QVZip.dll in its own folder; the test binaries live in another one.
const BOOL s_bProgramFolderSearched = SetDllDirectoryA(quontest::ProgramFolder().c_str());

// A body of words that compresses the way the game's messages do: small numbers, repeats.
std::vector<BYTE> GameBody(std::mt19937& rng, size_t nWords)
{
    std::vector<BYTE> body(nWords * 4);
    for (size_t i = 0; i < nWords; ++i)
        WriteLE32(&body[i * 4], rng() % 162);
    return body;
}

}  // namespace

void MakeGameStream(std::mt19937& rng, size_t nCount, std::vector<BYTE>& sent, std::vector<CGameFrame>& expected)
{
    sent.clear();
    expected.clear();
    for (size_t i = 0; i < nCount; ++i) {
        int nKind = (int)(rng() % 100);
        CGameFrame frame;
        BOOL bCompress = FALSE;
        if (nKind < 70) {
            // A game message from the server: 0x8002F0xx, status 1, a few words (a play, a turn).
            DWORD dwId = 0x8002F000 | (DWORD)(3 + rng() % 16);
            frame = CGameFrame(dwId, 1, GameBody(rng, 2 + rng() % 30));
        } else if (nKind < 78) {
            frame = BuildPlayerNotice(rng() % 2 ? MSG_PLAYER_LOST : MSG_PLAYER_BACK, 0, "玩家甲");
        } else if (nKind < 84) {
            frame = BuildTrusteeChange(1, (WORD)(rng() % 3), (WORD)(rng() % 512), "player_two");
        } else if (nKind < 92) {
            // A long one (a deal, a board state): compressed by the server.
            frame = CGameFrame(0x8002F000 | (DWORD)(3 + rng() % 16), 1, GameBody(rng, 40 + rng() % 400));
            bCompress = TRUE;
        } else if (nKind < 96) {
            // Client-form frames (8-byte header), as a test peer receives them.
            frame = CGameFrame(0x2F000 | (DWORD)(3 + rng() % 16), 0, GameBody(rng, 2 + rng() % 6));
        } else if (nKind < 98) {
            frame = BuildEmptyMessage(MSG_TRUSTEE_VALUE, rng() % 4);
        } else {
            frame = BuildTextMessage(MSG_DISCONNECT, 1 + rng() % 8, "服务器维护");
        }
        expected.push_back(frame);
        if (bCompress)
            CompressFrame(frame);
        sent.insert(sent.end(), frame.GetData(), frame.GetData() + frame.GetSize());
    }
}

}  // namespace wiretest
