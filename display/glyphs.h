// The piece and frame glyphs: six 40 x 32 pictures cut into character-sized glyphs and loaded into the
// screen font under 60 fixed codes (128-167 and 226-245). The outer 8-pixel columns of the bishop and
// pawn pictures carry the eight frame glyphs.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/platform.h"

namespace velmarik {

enum AdapterAnswer : int { kAdapterEga = 0, kAdapterVga = 1, kAdapterNone = 2 };

inline constexpr int kGlyphCodeCount = 60;
// GlyphCodes[1..60]; entry 0 is unused so that NextCode indexes it directly.
inline constexpr Indexed<std::uint8_t, kGlyphCodeCount + 1> GlyphCodes = [] {
    Indexed<std::uint8_t, kGlyphCodeCount + 1> codes{};
    for (int i = 1; i <= 40; ++i) codes[i] = static_cast<std::uint8_t>(127 + i);
    for (int i = 41; i <= 60; ++i) codes[i] = static_cast<std::uint8_t>(226 + i - 41);
    return codes;
}();

struct FrameCharSet {
    std::uint8_t TopLeft, TopRight, BottomLeft, BottomRight, Top, Left, Right, Bottom;
};
inline constexpr FrameCharSet FrameChars{128, 132, 133, 137, 157, 148, 152, 153};

using PiecePicture = std::array<std::string_view, 32>;
// Indexed by PieceKind 1-6 (entry 0 is empty).
extern const std::array<PiecePicture, 7> PiecePictures;

AdapterAnswer DetectAdapter(const Platform& p);
void SetEightDotCells(Platform& p);

// Cuts one picture (rows of equal length; a blank is background, anything else foreground) into glyphs
// and loads them under GlyphCodes[nextCode], ...; nextCode advances by the number loaded.
void BuildLogo(Platform& p, std::span<const std::string_view> picture, int height, int& nextCode);
// Clears the screen and loads the six pictures (pawn, knight, bishop, rook, queen, king); returns the
// final NextCode (61 on a VGA).
int BuildGlyphs(Platform& p);

}  // namespace velmarik
