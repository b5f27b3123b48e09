/*
 * Checks how CByteBuffer grows, hands out bytes from its front, and decides between keeping and
 * freeing its block when cleared.
 */
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "ByteBuffer.h"
#include "QuonGTest.h"

namespace {

TEST(ByteBuffer, GrowsByNeedPlusStep)
{
    CByteBuffer buf;
    ASSERT_EQ(1, buf.Append("0123456789", 10));
    // The empty buffer takes the 10 bytes needed plus a default step of 256, which makes 266.
    EXPECT_EQ(266, buf.GetCapacity());
    EXPECT_EQ(10, buf.GetLength());
    // With no data it adds one zero byte that counts in the length, 10 to 11, and that ends the
    // string compared below.
    ASSERT_EQ(1, buf.AppendOrTerminate(nullptr, 0));
    EXPECT_EQ(11, buf.GetLength());
    EXPECT_STREQ("0123456789", (const char*)buf.GetData());
}

TEST(ByteBuffer, ReadAndDropFromTheFront)
{
    CByteBuffer buf;
    buf.Append("abcdef", 6);
    char out[8] = {};
    EXPECT_EQ(0, buf.Read(out, 7));   // more than held: unchanged
    EXPECT_EQ(6, buf.GetLength());
    EXPECT_EQ(1, buf.Read(out, 2));
    EXPECT_EQ(0, memcmp(out, "ab", 2));
    EXPECT_EQ(0, memcmp(buf.GetData(), "cdef", 4));
    buf.Drop(1);
    EXPECT_EQ(0, memcmp(buf.GetData(), "def", 3));
    buf.Drop(100);                    // more than held empties it
    EXPECT_EQ(0, buf.GetLength());
}

TEST(ByteBuffer, KeepLimitDecidesWhetherClearFrees)
{
    CByteBuffer big;
    big.SetGrowth(0, 4096);
    big.Reserve(8192);
    big.Clear(FALSE);
    EXPECT_EQ(nullptr, big.GetData());
    CByteBuffer little;
    little.SetGrowth(0, 4096);
    little.Reserve(1024);
    little.Clear(FALSE);
    EXPECT_NE(nullptr, little.GetData());
    little.Clear(TRUE);
    EXPECT_EQ(nullptr, little.GetData());
}

TEST(ByteBuffer, DetachHandsOverTheBlock)
{
    CByteBuffer buf;
    buf.Append("xy", 2);
    BYTE* p = buf.Detach();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, memcmp(p, "xy", 2));
    EXPECT_EQ(0, buf.GetLength());
    EXPECT_EQ(nullptr, buf.GetData());
    // The detached block belongs to the caller, who releases it with free, so it has to come from
    // malloc or realloc.
    free(p);
}

} // namespace
