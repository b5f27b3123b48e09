/*
 * Checks the seeded generator against a recurrence worked out in the test, and the conversion of
 * IPv4 addresses between network byte order and dotted text.
 */
#include <winsock2.h>

#include "QuonGTest.h"
#include "Random.h"

namespace {

TEST(Random, FixedSeedsGiveTheCongruentialSequence)
{
    CRandom r;
    r.Seed(0);
    EXPECT_EQ(0, r.Next());        // state 1
    EXPECT_EQ(0x015A, r.Next());   // state 22695478
    r.Seed(12345);
    DWORD state = 12345;
    for (int i = 0; i < 5; ++i) {
        state = state * 22695477u + 1u;
        EXPECT_EQ((int)((state >> 16) & 0x7FFF), r.Next());
    }
    r.Seed(7);
    CRandom copy;
    copy.Seed(7);
    // Two generators with the same seed stay in step, so one draw from the copy predicts the
    // remainder that the bounded draw must return.
    EXPECT_EQ(copy.Next() % 13, r.NextBelow(13));
    EXPECT_EQ(0, r.NextBelow(0));
}

TEST(Random, IpText)
{
    BYTE bytes[4] = { 192, 168, 0, 1 };
    DWORD address;
    memcpy(&address, bytes, 4);
    char sz[16];
    EXPECT_EQ(11, FormatIpText(address, sz));
    EXPECT_STREQ("192.168.0.1", sz);
    DWORD parsed = 0;
    EXPECT_EQ(address, ParseIpText(&parsed, "192.168.0.1"));
    EXPECT_EQ(address, parsed);
    EXPECT_EQ((DWORD)INADDR_NONE, ParseIpText(&parsed, "not an address"));
    EXPECT_EQ((DWORD)INADDR_NONE, parsed);
}

} // namespace
