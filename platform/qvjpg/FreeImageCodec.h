// The image library behind the picture stand-in DLLs (QVJPG, QVPNG, QVGIFTGA), kept in a translation unit
// of its own: the library's header is written for a non-Windows build and must not meet windows.h.
// Only standard types cross this interface. Pictures are held bottom-up, blue-green-red(-alpha),
// rows padded to 4 bytes, as a device-independent bitmap.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace qvcodec {

enum class Format { Unknown, Jpeg, Png, Gif, Tga, Bmp };

struct Picture
{
    int nWidth = 0;
    int nHeight = 0;
    int nBitsPerPixel = 0;              // 24 or 32 after a decode; 8 for a palette picture (raw TGA)
    std::vector<uint8_t> pixels;        // bottom-up rows of Stride() bytes
    std::vector<uint32_t> palette;      // 0x00RRGGBB entries of an 8-bit picture
    bool bHasAlpha = false;

    int Stride() const { return ((nWidth * nBitsPerPixel / 8) + 3) & ~3; }
};

struct Frame
{
    Picture picture;                    // 32 bits, the whole logical screen with earlier frames drawn in
    int nDelayMs = 0;
    int nDisposal = 0;
    bool bTransparent = false;
};

struct Animation
{
    int nWidth = 0;
    int nHeight = 0;
    uint32_t dwBackground = 0xFFFFFFFF; // 0x00RRGGBB, all bits when none is given
    std::vector<uint32_t> globalPalette;
    std::vector<Frame> frames;
};

Format DetectFormat(const uint8_t* pData, size_t nSize);
// Any supported format to 24 or 32 bits per pixel (nBitsWanted 0: 32 when the picture has alpha, else
// 24). Pictures of 16 bits per channel are brought down to 8 bits per channel.
bool Decode(const uint8_t* pData, size_t nSize, int nBitsWanted, Picture& out);
// The picture as stored, for the raw TGA accessors: depth, palette and pixels unconverted (16-bit
// channels excepted, which are brought down as above).
bool DecodeRaw(const uint8_t* pData, size_t nSize, Picture& out);
// Encodes a 24- or 32-bit picture. nQuality: JPEG quality 1-100 (0 = default).
bool Encode(const Picture& picture, Format format, int nQuality, std::vector<uint8_t>& out);
// All frames of a GIF, played out as full 32-bit pictures with their delays.
bool DecodeAnimation(const uint8_t* pData, size_t nSize, Animation& out);
// Halves the picture's size nSteps times (a JPEG's 1/2, 1/4, 1/8 scales).
bool ScaleDown(Picture& picture, int nDivisor);

} // namespace qvcodec
