// Run in a process of its own: the bindings are per process and a failure is final.
#include <windows.h>

#include <string>

#include "ImageCodecs.h"
#include "LibraryBinding.h"
#include "QuonGTest.h"

namespace {

TEST(ImageCodecsMissing, AMissingLibraryFailsOnceAndStaysFailed)
{
    std::string empty = quontest::ScratchFolder("nocodecs");
    SetLibraryFolder(empty.c_str());
    CGifImage gif;
    EXPECT_EQ(3, gif.LoadFile("Z:\\any.gif"));
    EXPECT_EQ(nullptr, LoadPNGFromMem("x", 1, nullptr, nullptr, nullptr, FALSE));
    EXPECT_FALSE(WriteDibToJpeg(nullptr, "Z:\\x.jpg", 80));
    EXPECT_EQ(0, gif.GetNextImage(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));

    // The libraries are in the program folder, but the failed bindings are not tried again.
    SetLibraryFolder(quontest::ProgramFolder().c_str());
    EXPECT_FALSE(BindGifTgaLibrary());
    EXPECT_FALSE(BindPngLibrary());
    EXPECT_FALSE(BindJpgLibrary());
    EXPECT_EQ(3, gif.LoadFromMemory("GIF89a", 6, 0));
}

} // namespace
