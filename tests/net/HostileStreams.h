// What a broken or hostile game server sends that ends the connection: each is a stream the client
// can no longer frame.
#pragma once

#include "GameFrame.h"

#include <vector>

namespace nettest {

struct HostileStream
{
    const char* pszWhat;
    std::vector<BYTE> bytes;
    bool bCutShort;  // a frame cut off: the server closes after it (else the stream itself is broken)
};

inline std::vector<HostileStream> HostileStreams()
{
    std::vector<BYTE> garbage(200);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = (BYTE)(i * 97 + 13);
    WriteLE32(garbage.data(), 5000);  // the size it claims to unpack to
    std::vector<BYTE> bomb(104, 0x78);
    WriteLE32(bomb.data(), 0x7FFFFFFF);  // unpacks to 2 GiB
    std::vector<BYTE> huge(12 + 100);
    WriteLE32(&huge[0], 0x8002F00A);
    WriteLE32(&huge[4], 0x7FFFFFF0);
    CGameFrame deal(0x8002F00A, 1, std::vector<BYTE>(40, 0));
    return {
        {"compressed garbage", CGameFrame(0xC002F00A, 1, garbage).Bytes(), false},
        {"compression bomb", CGameFrame(0xC002F099, 1, bomb).Bytes(), false},
        {"huge length word", huge, false},
        {"frame cut off by a close", std::vector<BYTE>(deal.GetData(), deal.GetData() + deal.GetSize() - 7), true},
    };
}

}  // namespace nettest
