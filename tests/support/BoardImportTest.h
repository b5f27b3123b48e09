// The import set-up of the table tests: a board imported from a hand-shaped state block (four
// seated players "p0".."p3"), fed in by each fixture its own way.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "BoardImport.h"
#include "QuonGTest.h"
#include "TableIds.h"

class BoardImportTest : public ::testing::Test
{
protected:
    // Imports a board whose block the fixture's defaults and then the caller shape.
    void Import(const std::function<void(BYTE*)>& shape)
    {
        std::vector<BYTE> msg = BoardImportMessage([this, &shape](BYTE* b) {
            ShapeImport(b);
            shape(b);
        });
        FeedImport(msg);
    }

    // The take-out stage with the own hand given.
    void ImportTakeOut(const std::vector<int32_t>& hand)
    {
        Import([&hand](BYTE* b) {
            SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
            SetHand(b, hand);
        });
    }

    static void SetHand(BYTE* b, const std::vector<int32_t>& cards)
    {
        SetBlockWord(b, kBlockHandCount, static_cast<int32_t>(cards.size()));
        for (size_t i = 0; i < cards.size(); i++)
            SetBlockWord(b, kBlockHand + 4 * static_cast<int>(i), cards[i]);
    }

    // What the fixture's boards have before the caller shapes them.
    virtual void ShapeImport(BYTE* b) {}
    // Feeds the import message in and checks that the board took it.
    virtual void FeedImport(const std::vector<BYTE>& msg) = 0;
};
