// The screen cells drawn pixel for pixel as a VGA shows them: each cell CellWidth (8 or 9) pixels wide
// and the font's height tall, in the 16 text colours, with the mouse's software pointer when it is
// shown. 640 x 400 after the switch to 8-dot cells. The window host draws the same pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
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
    const Rgb& At(int x, int y) const { return Pixels[ToSize(y * Width + x)]; }
};

// A VGA runs its text mode at 70 frames a second: the cursor blinks every 8 frames, blinking characters
// every 16.
inline constexpr int kCursorHalfPeriodMs = 8 * 1000 / 70;
inline constexpr int kBlinkHalfPeriodMs = 16 * 1000 / 70;
// Where the blink stands in the frame drawn: the text cursor in its on half, blinking characters in their
// off half (showing only their background). A still picture (the README's, a test's) has neither.
struct BlinkPhase {
    bool CursorOn = false;
    bool CharactersOff = false;
};

void RenderScreen(const Platform& p, PixelImage& image, BlinkPhase blink = {});
// The same pixels as RGBA bytes, row by row, for a host that hands them to a canvas as they are. Sets the
// picture's size; false when `out` is too small for it (kMaxFrameBytes always suffices).
inline constexpr std::size_t kMaxFrameBytes =
    std::size_t{kScreenColumns} * 9 * kScreenRows * kMaxCellHeight * 4;
bool RenderScreenRgba(const Platform& p, BlinkPhase blink, std::span<std::uint8_t> out, int& width,
                      int& height);

// What a pixel host (the window, the page) last showed, so that it draws a frame only when the picture would
// change: the cells, the glyphs, the cell width, the blink phase, the text cursor and the pointer's cell.
struct ShownPicture {
    decltype(TextScreen::Cells) Cells{};
    GlyphTable Glyphs{};
    int CellWidth = 0, Phase = -1, Cursor = -1;
    MouseState Mouse{};
    bool Pointer = false;
    bool Painted = false;
};
struct PictureUpdate {
    bool Changed = false;         // the picture differs from the one shown, which `shown` now records
    bool PointerChanged = false;  // the pointer was shown or hidden (or nothing was shown before)
    bool Pointer = false;         // the pointer is shown
    BlinkPhase Blink{};           // the phase to draw the picture in, at `nowMs`
};
PictureUpdate TakePicture(ShownPicture& shown, const Platform& p, std::int64_t nowMs);
// Not in the browser build, which has no libpng.
bool WritePng(const PixelImage& image, const std::string& path);
bool SaveScreenPng(const Platform& p, const std::string& path);

}  // namespace velmarik
