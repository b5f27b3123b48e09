// History files of a whole game for the replay tests: the sample table's fixed deal played through
// the rules library and written by the client's recorder (kept apart from the view's headers: the
// rules library's records do not mix with the client's).
#pragma once

#include <string>
#include <vector>

struct SampleHistory
{
    std::string strPath;        // empty when the game could not be played or written
    std::vector<int> bottom;    // the bottom cards dealt
};

// The fixed deal; with bDryBottom its bottom is made of twos only (every card of it trump, a dry
// bottom), the twos taken from the seats' hands in exchange. The game is played at level nLevel.
SampleHistory MakeSampleHistory(const std::string& strFolder, bool bDryBottom, int nLevel = 0);
