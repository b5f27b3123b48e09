// Small pictures made with the image library for the codec tests (GIF animations, TGA, 16-bit PNG).
// Standard types only: the library's header stays out of the Windows translation units.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace imagefixtures {

// An animated GIF of nFrames frames of 4x3 pixels: frame i is filled with colour kColors[i % 3]; the
// last frame's top-left pixel is transparent. Delays 100, 200, 300 ... ms. The library writes it to
// unixScratchPath (a Unix file path); read it back through Win32.
bool WriteAnimatedGif(const std::string& unixScratchPath, int nFrames);
// 0x00RRGGBB colours of the GIF frames.
extern const uint32_t kColors[3];
// A 3x2 TGA of 32 bits: pixel (x, y) top-down has red 40 * x, green 100 * y, blue 7, alpha 255 - 50 * x.
std::vector<uint8_t> Tga32();
// A 2x2 PNG with 16 bits per channel: every pixel red 0xFFFF, green 0x8000, blue 0x0000.
std::vector<uint8_t> Png48();

} // namespace imagefixtures
