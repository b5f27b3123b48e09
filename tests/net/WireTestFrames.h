// Frames for the wire tests and the benchmark: a seeded stream that looks like a game in progress.
#pragma once

#include "GameFrame.h"

#include <random>
#include <vector>

namespace wiretest {

// nCount frames as a server sends them during a game: mostly short game messages with a 12-byte
// header, some player notices and channel messages, some bodies compressed, now and then a long
// one; plus a few client-form (8-byte header) frames.
// `sent` receives the bytes on the wire, `expected` the frames as they must come out (unpacked).
void MakeGameStream(std::mt19937& rng, size_t nCount, std::vector<BYTE>& sent, std::vector<CGameFrame>& expected);

}  // namespace wiretest
