// Hand-made server messages for the client's board tests.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

// A server message: the header {code, body length, 1} and the body words.
inline std::vector<BYTE> ServerMessage(DWORD dwCode, const std::vector<int32_t>& body)
{
    std::vector<int32_t> words = {static_cast<int32_t>(dwCode), static_cast<int32_t>(4 * body.size()), 1};
    words.insert(words.end(), body.begin(), body.end());
    std::vector<BYTE> bytes(4 * words.size());
    memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

// Word n of a message, header included.
inline int32_t MessageWord(const std::vector<BYTE>& msg, int n)
{
    int32_t w = 0;
    memcpy(&w, msg.data() + 4 * n, 4);
    return w;
}
