// CQVSocket: the socket the game channel is built on. Where the platform offers a relay proxy, this
// is the class that would choose between it and a direct connection; the program connects directly,
// so it adds nothing to CQVClientSocket and everything above works on the direct connection.
#pragma once

#include "QVClientSocket.h"

class CQVSocket : public CQVClientSocket
{
public:
    CQVSocket() = default;
};
