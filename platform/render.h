// The screen cells drawn pixel for pixel as a VGA shows them: each cell CellWidth (8 or 9) pixels wide
// and the font's height tall, in the 16 text colours, with the mouse's software pointer when it is
// shown. 640 x 400 after the switch to 8-dot cells. The window host draws the same pixels.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace velmarik {

struct Rgb {
    std::uint8_t R = 0, G = 0, B = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
static_assert(sizeof(Rgb) == 3);

// The standard palette of the text colours 0-15.
inline constexpr std::array<Rgb, 16> TextPalette{{{0x00, 0x00, 0x00},
                                                  {0x00, 0x00, 0xAA},
                                                  {0x00, 0xAA, 0x00},
                                                  {0x00, 0xAA, 0xAA},
                                                  {0xAA, 0x00, 0x00},
                                                  {0xAA, 0x00, 0xAA},
                                                  {0xAA, 0x55, 0x00},
                                                  {0xAA, 0xAA, 0xAA},
                                                  {0x55, 0x55, 0x55},
                                                  {0x55, 0x55, 0xFF},
                                                  {0x55, 0xFF, 0x55},
                                                  {0x55, 0xFF, 0xFF},
                                                  {0xFF, 0x55, 0x55},
                                                  {0xFF, 0x55, 0xFF},
                                                  {0xFF, 0xFF, 0x55},
                                                  {0xFF, 0xFF, 0xFF}}};

struct PixelImage {
    int Width = 0, Height = 0;
    std::vector<Rgb> Pixels;  // row by row from the top
    const Rgb& At(int x, int y) const { return Pixels[static_cast<std::size_t>(y * Width + x)]; }
};

void RenderScreen(const Platform& p, PixelImage& image);
bool WritePng(const PixelImage& image, const std::string& path);
bool SaveScreenPng(const Platform& p, const std::string& path);

}  // namespace velmarik
