// The replay tests' history files. See SampleHistory.h.
#include "SampleHistory.h"

#include "SampleTable.h"
#include "TestPaths.h"

#include <sstream>

namespace {

// Turns the sample table's fixed deal into a saved history file. MakeSampleHistory parses the
// deal's text into card lists, optionally exchanges bottom cards for twos, writes the lists back
// as text and has a CSampleTable play and save the game. ParseList skips empty items, so it can
// read the trailing comma that JoinList writes. The path is filled in only after opening, playing
// and saving have all succeeded.
std::vector<int> ParseList(const std::string& strList)
{
    std::vector<int> cards;
    std::stringstream stream(strList);
    std::string strItem;
    while (std::getline(stream, strItem, ','))
        if (!strItem.empty())
            cards.push_back(std::stoi(strItem));
    return cards;
}

std::string JoinList(const std::vector<int>& cards)
{
    std::string str;
    for (int n : cards)
        str += std::to_string(n) + ",";
    return str;
}

// Codes repeat every 54 cards, so 67 reduces to 13 and counts as a two. The bound of 52 is needed
// because 52 is itself a multiple of 13.
bool IsTwo(int nCode)
{
    int c = nCode % 54;
    return c < 52 && c % 13 == 0;
}

}  // namespace

SampleHistory MakeSampleHistory(const std::string& strFolder, bool bDryBottom, int nLevel)
{
    SampleHistory sample;
    // The deal's lines: "SeatCard0=..", .., "BottomCard=..".
    std::vector<std::vector<int>> seats(4);
    std::vector<int> bottom;
    std::stringstream lines(CSampleTable::FixedDealSettings());
    std::string strLine;
    while (std::getline(lines, strLine)) {
        size_t nEqual = strLine.find('=');
        std::string strKey = strLine.substr(0, nEqual);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test; the seat number follows the 8 letters.
        if (strKey.rfind("SeatCard", 0) == 0)
            seats[std::stoi(strKey.substr(8))] = ParseList(strLine.substr(nEqual + 1));
        else if (strKey == "BottomCard")
            bottom = ParseList(strLine.substr(nEqual + 1));
    }
    if (bDryBottom) {
        size_t nNext = 0;
        for (int& nBottom : bottom) {
            if (IsTwo(nBottom))
                continue;
            // nNext walks the hands card by card across the seats: 6 means seat 2, position 1. It
            // carries on from one bottom card to the next, and a slot already exchanged no longer
            // holds a two, so it is passed over.
            for (; nNext < 4 * 64; nNext++) {
                std::vector<int>& hand = seats[nNext % 4];
                size_t i = nNext / 4;
                if (i < hand.size() && IsTwo(hand[i])) {
                    std::swap(hand[i], nBottom);
                    break;
                }
            }
        }
    }
    std::string strDeal = "Level=" + std::to_string(nLevel) + "\nTestCard=1\n";
    for (int i = 0; i < 4; i++)
        strDeal += "SeatCard" + std::to_string(i) + "=" + JoinList(seats[i]) + "\n";
    strDeal += "BottomCard=" + JoinList(bottom) + "\n";
    CSampleTable table;
    if (!table.Open(quontest::ProgramFolder().c_str(), strFolder.c_str(), strDeal))
        return sample;
    std::string strPath = strFolder + "\\sample.Quonh";
    if (!table.PlayGame() || !table.Save(strPath.c_str()))
        return sample;
    sample.strPath = strPath;
    sample.bottom = bottom;
    return sample;
}
