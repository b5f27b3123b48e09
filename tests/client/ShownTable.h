// What the table view shows of a game, to compare a replay's end with the live game's or with
// another replay's: the four seats' played cards, the bottom, the captured point cards, the two
// point counters (of a replay), the own hand and the result texts.
#pragma once

#include "GameView.h"

#include <algorithm>
#include <string>
#include <vector>

struct ShownTable
{
    std::vector<int32_t> trick[4];
    std::vector<int32_t> bottom, captured, hand;
    std::vector<int32_t> rows[4];   // a replay's rows of the other seats, by face, in their order
    int nPoints1 = 0, nPoints2 = 0;
    std::vector<std::string> texts;

    bool operator==(const ShownTable& o) const
    {
        return std::equal(trick, trick + 4, o.trick) && bottom == o.bottom && captured == o.captured &&
               hand == o.hand && std::equal(rows, rows + 4, o.rows) && nPoints1 == o.nPoints1 &&
               nPoints2 == o.nPoints2 && texts == o.texts;
    }
};

inline std::string Describe(const ShownTable& t)
{
    std::string s;
    auto list = [&s](const char* pszName, const std::vector<int32_t>& v) {
        s += pszName;
        for (int32_t n : v)
            s += " " + std::to_string(n);
        s += ";";
    };
    for (int i = 0; i < 4; i++)
        list("trick", t.trick[i]);
    for (int i = 0; i < 4; i++)
        list(" row", t.rows[i]);
    list(" bottom", t.bottom);
    list(" captured", t.captured);
    list(" hand", t.hand);
    s += " points " + std::to_string(t.nPoints1) + "/" + std::to_string(t.nPoints2);
    return s;
}

inline ShownTable Capture(CGameView& view)
{
    ShownTable t;
    SceneCards cards = {};
    view.GetTableCards(&cards);
    for (int i = 0; i < 4; i++)
        t.trick[i].assign(cards.apTrick[i], cards.apTrick[i] + cards.anTrick[i]);
    t.bottom.assign(cards.pBottom, cards.pBottom + cards.nBottom);
    t.captured.assign(cards.pCaptured, cards.pCaptured + cards.nCaptured);
    // The hand as a set: cards of one face from different decks may swap places in a re-sort.
    for (int i = 0; i < view.GetTable().HandCount(); i++)
        t.hand.push_back(view.GetTable().Hand()[i].nCode);
    std::sort(t.hand.begin(), t.hand.end());
    if (view.IsInReplay()) {
        t.nPoints1 = view.Display().nPoints1;
        t.nPoints2 = view.Display().nPoints2;
        for (int nSeat = 0; nSeat < 4; nSeat++) {
            const CardRecord* pRow = nullptr;
            int nRow = 0;
            view.GetReplayHand(nSeat, &pRow, &nRow);
            for (int i = 0; pRow != nullptr && i < nRow; i++)
                t.rows[nSeat].push_back(pRow[i].nCode % 54);
        }
    }
    for (int i = 0; i < kSeatTexts; i++)
        t.texts.emplace_back((LPCSTR)view.GetTable().SeatText(i));
    return t;
}

