#include "display/glyphs.h"

#include "display/console.h"
#include "rules/position.h"

namespace velmarik {

AdapterAnswer DetectAdapter(const Platform& p) {
    if (ReadDisplayCombination(p) == 0x1A) return kAdapterVga;
    return ReturnEgaInformation(p) == 0x10 ? kAdapterNone : kAdapterEga;
}

void SetEightDotCells(Platform& p) {
    // 25 MHz dot clock and 8-dot characters (misc output and sequencer), then no horizontal panning.
    SetCharacterClocking(p, 8);
    SetHorizontalPanning(p, 0);
}

void BuildLogo(Platform& p, std::span<const std::string_view> picture, int height, int& nextCode) {
    AdapterAnswer adapter = DetectAdapter(p);
    if (adapter == kAdapterNone) {
        WriteLine(p, "Error: No hay tarjeta EGA o VGA instalada!");
        return;
    }
    int cellHeight = 16;
    if (adapter == kAdapterEga) {
        cellHeight = 14;
    } else {
        SetEightDotCells(p);
    }
    const int width = picture.empty() ? 0 : static_cast<int>(picture[0].size());
    const int columns = (width + 7) / 8;
    // On 14-row cells the pictures would need three glyph rows, more codes than there are and another
    // layout than the piece strings; they are cut to two rows instead, their middle 28 pixel rows, which
    // keeps every figure whole (the figures lie in rows 2-29).
    int rows = (cellHeight + height - 1) / cellHeight;
    if (adapter == kAdapterEga) rows = height / cellHeight > 0 ? height / cellHeight : 1;
    // Also refused when the codes left over would not hold the picture, rather than loading past them.
    if (rows * columns > kGlyphCodeCount || nextCode < 1 || nextCode + rows * columns - 1 > kGlyphCodeCount) {
        WriteLine(p, "Error: Logo en BuildLogo demasiado grande! ");
        return;
    }
    const int top = (rows * cellHeight - height) / 2, bottom = top + height - 1;
    const int left = (columns * 8 - width) / 2, right = left + width - 1;
    const int pictureRows = static_cast<int>(picture.size());
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            std::uint8_t glyph[kMaxCellHeight] = {};
            for (int k = 0; k < cellHeight; ++k) {
                const int y = i * cellHeight + k;
                std::uint8_t bits = 0;
                for (int l = 0; l < 8; ++l) {
                    const int x = j * 8 + l;
                    if (y < top || y > bottom || x < left || x > right || y - top >= pictureRows) continue;
                    std::string_view line = picture[ToSize(y - top)];
                    const std::size_t at = ToSize(x - left);
                    if (at < line.size() && line[at] != ' ')
                        bits = static_cast<std::uint8_t>(bits | 0x80 >> l);
                }
                glyph[k] = bits;
            }
            LoadUserGlyph(p, GlyphCodes[nextCode], glyph, cellHeight);
            ++nextCode;
        }
    }
}

int BuildGlyphs(Platform& p) {
    ClearWindow(p);
    int nextCode = 1;
    for (const PieceKind kind : {kPawn, kKnight, kBishop, kRook, kQueen, kKing})
        BuildLogo(p, PiecePictures[kind], 32, nextCode);
    return nextCode;
}

}  // namespace velmarik
