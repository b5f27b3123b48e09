// The full-board message (0x80000280) of the client tests: a state block with no cards anywhere,
// no trump, nobody active and four seated players "p0".."p3", shaped further by the caller.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BoardBinding.h"
#include "ServerMessages.h"

inline std::vector<BYTE> BoardImportMessage(const std::function<void(BYTE*)>& shape)
{
    std::vector<BYTE> block(kStateBlockSize, 0);
    BYTE* b = block.data();
    for (int i = 0; i < 64; i++)
        SetBlockWord(b, kBlockHand + 4 * i, -1);
    for (int i = 0; i < 96; i++)
        SetBlockWord(b, kBlockTricks + 4 * i, -1);
    for (int i = 0; i < 12; i++)
        SetBlockWord(b, kBlockBottom + 4 * i, -1);
    SetBlockWord(b, kBlockTrump, -1);
    SetBlockWord(b, kBlockActiveSeat, -1);
    SetBlockWord(b, kBlockLastShowSeat, -1);
    SetBlockWord(b, kBlockLastShowCard, -1);
    SetBlockWord(b, kBlockLastPlaySeat, -1);
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        std::string name = "p" + std::to_string(nSeat);
        BoardPlayerInfo info = MakeOwnPlayerInfo(nSeat, false, name.c_str());
        memcpy(b + kBlockPlayers + 88 * nSeat, &info, sizeof(info));
    }
    shape(b);
    std::vector<BYTE> msg = ServerMessage(0x80000280, {0x01000001, 0x01000001, 0});
    msg.insert(msg.end(), block.begin(), block.end());
    SetBlockWord(msg.data(), 4, static_cast<int32_t>(msg.size() - 12));
    return msg;
}
