// Build-time tool (runs on the build machine, not under wine): draws the card sheets of the card-bitmap
// library and writes them as BITMAP resources (4 bits per pixel, written out as bytes) into a .rc file.
// Sheet layout: 4 rows x 14 columns of cards; row r, column c (1-based) holds display code r * 16 + c.
// Columns 1-13 are the ranks ace to king of the row's suit (rows: spades, hearts, diamonds, clubs,
// the order in which the game's painter maps its suits 3, 2, 0, 1 to rows 1-4);
// column 14 holds the big joker (row 1), the small joker (row 2), the card back for "no card" (row 3)
// and the mask shared by every card (row 4: black where a card is, white around its rounded corners).
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace {

enum Colour : uint8_t { kBlack = 0, kWhite = 1, kRed = 2, kBlue = 3, kGrey = 4, kLightBlue = 5, kYellow = 6 };
const uint8_t kPalette[16][3] = {{0, 0, 0},     {255, 255, 255}, {200, 0, 0},  {0, 0, 150},
                                 {128, 128, 128}, {110, 150, 230}, {235, 200, 40}, {0, 0, 0},
                                 {0, 0, 0},     {0, 0, 0},       {0, 0, 0},    {0, 0, 0},
                                 {0, 0, 0},     {0, 0, 0},       {0, 0, 0},    {0, 0, 0}};

// 3 x 5 glyphs, rows top-down, bit 2 the left column.
const uint8_t kGlyphs[][5] = {
    {2, 5, 7, 5, 5},    // A
    {7, 1, 7, 4, 7},    // 2
    {7, 1, 7, 1, 7},    // 3
    {5, 5, 7, 1, 1},    // 4
    {7, 4, 7, 1, 7},    // 5
    {7, 4, 7, 5, 7},    // 6
    {7, 1, 1, 1, 1},    // 7
    {7, 5, 7, 5, 7},    // 8
    {7, 5, 7, 1, 7},    // 9
    {5, 5, 5, 5, 5},    // 10 (drawn as two bars)
    {1, 1, 1, 5, 7},    // J
    {7, 5, 5, 7, 1},    // Q
    {5, 6, 4, 6, 5},    // K
};
// 5 x 5 suit pips, bit 4 the left column.
const uint8_t kPips[4][5] = {
    {4, 14, 31, 4, 14},     // club
    {4, 14, 31, 14, 4},     // diamond
    {10, 31, 31, 14, 4},    // heart
    {4, 14, 31, 31, 4},     // spade
};
// A five-pointed mark for the jokers, 7 x 7.
const uint8_t kStar[7] = {8, 8, 127, 62, 28, 54, 65};

struct Sheet
{
    int nCardWidth, nCardHeight, nWidth, nHeight;
    std::vector<uint8_t> pixels;   // top-down, one colour index a pixel

    Sheet(int w, int h) : nCardWidth(w), nCardHeight(h), nWidth(14 * w), nHeight(4 * h), pixels((size_t)14 * w * 4 * h, kBlack) {}
    void Set(int x, int y, uint8_t c)
    {
        if (x >= 0 && y >= 0 && x < nWidth && y < nHeight)
            pixels[(size_t)y * nWidth + x] = c;
    }
};

// Whether (x, y) of a w x h card lies on the card (inside its rounded corners).
bool OnCard(int x, int y, int w, int h)
{
    int r = w / 10 > 1 ? w / 10 : 2;
    int cx = x < r ? r : (x >= w - r ? w - 1 - r : x);
    int cy = y < r ? r : (y >= h - r ? h - 1 - r : y);
    int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r;
}

void Glyph(Sheet& s, int x0, int y0, int nGlyph, int nScale, uint8_t c)
{
    for (int gy = 0; gy < 5; gy++)
        for (int gx = 0; gx < 3; gx++)
            if (kGlyphs[nGlyph][gy] & (4 >> gx))
                for (int i = 0; i < nScale; i++)
                    for (int j = 0; j < nScale; j++)
                        s.Set(x0 + gx * nScale + j, y0 + gy * nScale + i, c);
}

void Pip(Sheet& s, int x0, int y0, int nSuit, int nScale, uint8_t c)
{
    for (int py = 0; py < 5; py++)
        for (int px = 0; px < 5; px++)
            if (kPips[nSuit][py] & (16 >> px))
                for (int i = 0; i < nScale; i++)
                    for (int j = 0; j < nScale; j++)
                        s.Set(x0 + px * nScale + j, y0 + py * nScale + i, c);
}

void Star(Sheet& s, int x0, int y0, int nScale, uint8_t c)
{
    for (int py = 0; py < 7; py++)
        for (int px = 0; px < 7; px++)
            if (kStar[py] & (64 >> px))
                for (int i = 0; i < nScale; i++)
                    for (int j = 0; j < nScale; j++)
                        s.Set(x0 + px * nScale + j, y0 + py * nScale + i, c);
}

// The blank card of a cell: white inside the corners with a grey edge, black outside.
void Blank(Sheet& s, int x0, int y0, uint8_t fill)
{
    int w = s.nCardWidth, h = s.nCardHeight;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (!OnCard(x, y, w, h))
                continue;
            bool bEdge = !OnCard(x - 1, y, w, h) || !OnCard(x + 1, y, w, h) || !OnCard(x, y - 1, w, h) ||
                         !OnCard(x, y + 1, w, h);
            s.Set(x0 + x, y0 + y, bEdge ? kGrey : fill);
        }
}

void DrawSheet(Sheet& s)
{
    int w = s.nCardWidth, h = s.nCardHeight;
    int nScale = w >= 50 ? 3 : (w >= 40 ? 2 : 1);
    int nBig = w / 12 > 1 ? w / 12 : 1;
    for (int row = 0; row < 4; row++) {
        uint8_t ink = (row == 1 || row == 2) ? kRed : kBlack;
        for (int col = 0; col < 13; col++) {
            int x0 = col * w, y0 = row * h;
            Blank(s, x0, y0, kWhite);
            int gx = x0 + 2 + w / 20, gy = y0 + 2 + h / 24;
            if (col == 9) {
                Glyph(s, gx, gy, 0, nScale, kWhite);     // "10": a one and a zero
                for (int i = 0; i < 5 * nScale; i++)
                    for (int j = 0; j < nScale; j++)
                        s.Set(gx + j, gy + i, ink);
                Glyph(s, gx + 2 * nScale, gy, 9, nScale, ink);
                for (int j = 0; j < 3 * nScale; j++)
                    for (int i = 0; i < nScale; i++) {
                        s.Set(gx + 2 * nScale + j, gy + i, ink);
                        s.Set(gx + 2 * nScale + j, gy + 4 * nScale + i, ink);
                    }
            } else {
                Glyph(s, gx, gy, col, nScale, ink);
            }
            int nPip = 3 - row;  // the pips are listed club, diamond, heart, spade
            Pip(s, gx, gy + 6 * nScale, nPip, nScale, ink);
            Pip(s, x0 + (w - 5 * nBig) / 2, y0 + (h - 5 * nBig) / 2, nPip, nBig, ink);
        }
        int x0 = 13 * w, y0 = row * h;
        if (row == 0 || row == 1) {                      // big joker red, small joker black
            uint8_t ink2 = row == 0 ? kRed : kBlack;
            Blank(s, x0, y0, kWhite);
            Glyph(s, x0 + 2 + w / 20, y0 + 2 + h / 24, 10, nScale, ink2);
            Star(s, x0 + (w - 7 * nBig) / 2, y0 + (h - 7 * nBig) / 2, nBig, row == 0 ? kYellow : kGrey);
            Star(s, x0 + (w - 7 * nBig) / 2 + nBig / 2, y0 + (h - 7 * nBig) / 2 + nBig / 2, nBig > 1 ? nBig - 1 : 1, ink2);
        } else if (row == 2) {                           // the back shown for "no card"
            Blank(s, x0, y0, kBlue);
            for (int y = 3; y < h - 3; y++)
                for (int x = 3; x < w - 3; x++)
                    if (OnCard(x, y, w, h) && (x + y) % 6 == 0)
                        s.Set(x0 + x, y0 + y, kLightBlue);
        } else {                                         // the mask
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++)
                    s.Set(x0 + x, y0 + y, OnCard(x, y, w, h) ? kBlack : kWhite);
        }
    }
}

void Put16(std::vector<uint8_t>& b, unsigned v)
{
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& b, unsigned v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// The sheet as the bytes of a 4-bit .bmp file (bottom-up rows).
std::vector<uint8_t> BmpBytes(const Sheet& s)
{
    unsigned nStride = ((s.nWidth * 4 + 31) / 32) * 4;
    unsigned nOffset = 14 + 40 + 16 * 4;
    unsigned nSize = nOffset + nStride * s.nHeight;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, nSize);
    Put32(b, 0);
    Put32(b, nOffset);
    Put32(b, 40);
    Put32(b, s.nWidth);
    Put32(b, s.nHeight);
    Put16(b, 1);
    Put16(b, 4);
    Put32(b, 0);
    Put32(b, nStride * s.nHeight);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 16);
    Put32(b, 0);
    for (const auto& c : kPalette) {
        b.push_back(c[2]);
        b.push_back(c[1]);
        b.push_back(c[0]);
        b.push_back(0);
    }
    for (int y = s.nHeight - 1; y >= 0; y--) {
        std::vector<uint8_t> row(nStride, 0);
        for (int x = 0; x < s.nWidth; x++)
            row[x / 2] |= (uint8_t)(s.pixels[(size_t)y * s.nWidth + x] << ((x & 1) ? 0 : 4));
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s out.rc\n", argv[0]);
        return 2;
    }
    FILE* f = fopen(argv[1], "w");
    if (f == nullptr)
        return 1;
    fprintf(f, "// Generated by CardSheetGenerator: the card sheets of the card-bitmap library.\n");
    const struct
    {
        int nId, nWidth, nHeight;
    } sets[] = {{135, 54, 72}, {133, 42, 56}, {132, 27, 38}, {131, 71, 96}};
    for (const auto& set : sets) {
        Sheet sheet(set.nWidth, set.nHeight);
        DrawSheet(sheet);
        std::vector<uint8_t> bytes = BmpBytes(sheet);
        fprintf(f, "\n%d BITMAP\n{\n", set.nId);
        for (size_t i = 0; i < bytes.size(); i += 32) {
            fprintf(f, "    '");
            for (size_t j = i; j < i + 32 && j < bytes.size(); j++)
                fprintf(f, j == i ? "%02X" : " %02X", bytes[j]);
            fprintf(f, "'\n");
        }
        fprintf(f, "}\n");
    }
    return fclose(f) == 0 ? 0 : 1;
}
