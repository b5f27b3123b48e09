// Entering the game room: what the socket needs of the launch record, and what the server's
// answer gives back. The application framework fills the entry from its launch record (the network
// client lies below the framework and does not read the record itself).
#pragma once

#include "ChannelMessages.h"

#include <string>

struct ChannelEntry
{
    std::string strHost;       // game server address
    UINT nPort = 0;            // game server port
    std::string strAccount;    // own account name (the enter request's first field)
    std::string strRoomText;   // the enter request's second text
    std::string strEnterText;  // the enter request's third text
    WORD wEnterValue = 0;      // the enter request's number
    int nSeat = 0;             // own seat; its low 16 bits go into the request
};

// The admitted answer to the enter request. The parsed pointers (player records, the two blocks)
// point into the frame: moving the result keeps them valid, so it cannot be copied.
struct EnterChannelResult
{
    EnterChannelResult() = default;
    EnterChannelResult(EnterChannelResult&&) = default;
    EnterChannelResult& operator=(EnterChannelResult&&) = default;
    EnterChannelResult(const EnterChannelResult&) = delete;
    EnterChannelResult& operator=(const EnterChannelResult&) = delete;

    CGameFrame frame;
    EnterRoomReply reply = {};
};
