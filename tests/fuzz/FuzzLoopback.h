// A listener on 127.0.0.1 for the fuzz targets that drive the game channel over a real connection:
// each run's channel connects to it, and the run takes or closes the server side.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>

class CLoopbackListener
{
public:
    CLoopbackListener();
    UINT GetPort() const { return m_nPort; }
    // Closes the server side of every connection made so far.
    void Drop();
    // The server side of the connection just made (non-blocking), or INVALID_SOCKET.
    SOCKET Accept();

private:
    SOCKET m_hListener = INVALID_SOCKET;
    UINT m_nPort = 0;
};
