// What the window tests compare: a cell of the screen against the window's picture of it.
#pragma once

#include "platform/platform.h"
#include "platform/render.h"

namespace velmarik::test {

// The cell at (column, row) is in the picture as its glyph in its colours, every pixel of the
// whole-factor enlargement.
inline bool CellShownAsOnScreen(const Platform& p, const PixelImage& shot, int scale, int column, int row) {
    const Cell cell = p.Screen.At(column, row);
    const auto& glyph = p.Video.Loaded.Glyphs[cell.Char];
    for (int k = 0; k < 16; ++k) {
        for (int l = 0; l < 8; ++l) {
            const bool set = (glyph[static_cast<std::size_t>(k)] & (0x80 >> l)) != 0;
            const Rgb want = TextPalette[set ? Foreground(cell.Attr) : Background(cell.Attr)];
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    if (!(shot.At(((column - 1) * 8 + l) * scale + dx, ((row - 1) * 16 + k) * scale + dy) ==
                          want))
                        return false;
        }
    }
    return true;
}

}  // namespace velmarik::test
