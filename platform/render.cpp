#include "platform/render.h"

#include <fcntl.h>

#ifndef VELMARIK_NO_PNG
#include <png.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "platform/open_file.h"

namespace velmarik {

namespace {

// Every pixel of the cells, given to `put` as (x, y, colour) row by row; blinking characters show only
// their background when `blinkOff`.
template <class Put>
void DrawCells(const Platform& p, bool blinkOff, Put&& put) {
    const Font& font = p.Video.Loaded;
    const int cellWidth = p.Video.CellWidth;
    const int cellHeight = font.Height;
    const bool pointer = PointerVisible(p);
    const int pointerColumn = p.Mouse.State.X / 8 + 1, pointerRow = p.Mouse.State.Y / 8 + 1;
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            Cell cell = p.Screen.At(column, row);
            if (pointer && column == pointerColumn && row == pointerRow) {
                // The driver's text pointer: the cell's character and attribute through its two masks.
                unsigned value = static_cast<unsigned>(cell.Char | cell.Attr << 8) & p.Mouse.ScreenMask;
                value ^= p.Mouse.PointerMask;
                cell = {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
            }
            const Rgb fg = TextPalette[Foreground(cell.Attr)];
            const Rgb bg = TextPalette[Background(cell.Attr)];
            const bool hidden = blinkOff && (cell.Attr & 0x80) != 0;
            const auto& glyph = font.Glyphs[cell.Char];
            // In 9-dot cells the line-drawing codes C0h-DFh repeat their eighth column, others are blank
            // there.
            const bool lineGraphics = cell.Char >= 0xC0 && cell.Char <= 0xDF;
            for (int k = 0; k < cellHeight; ++k) {
                const std::uint8_t bits = hidden ? 0 : glyph[k];
                const int y = (row - 1) * cellHeight + k;
                for (int l = 0; l < cellWidth; ++l) {
                    bool set = l < 8 ? (bits & (0x80 >> l)) != 0 : lineGraphics && (bits & 1) != 0;
                    put((column - 1) * cellWidth + l, y, set ? fg : bg);
                }
            }
        }
    }
}

// Every pixel of the frame in `blink`'s phase: the cells, then the text cursor over them.
template <class Put>
void DrawFrame(const Platform& p, BlinkPhase blink, Put&& put) {
    DrawCells(p, blink.CharactersOff, put);
    if (!blink.CursorOn) return;
    // The cursor of the colour text mode: an underline in its cell's colour, pixel rows 13 and 14 of a
    // 16-row cell (11 and 12 of 14).
    const int cellWidth = p.Video.CellWidth, cellHeight = p.Video.Loaded.Height;
    const int column = std::clamp(p.Screen.CursorColumn, 1, kScreenColumns);
    const int row = std::clamp(p.Screen.CursorRow, 1, kScreenRows);
    const Rgb fg = TextPalette[Foreground(p.Screen.At(column, row).Attr)];
    for (int k = cellHeight - 3; k < cellHeight - 1; ++k)
        for (int l = 0; l < cellWidth; ++l) put((column - 1) * cellWidth + l, (row - 1) * cellHeight + k, fg);
}

}  // namespace

void RenderScreen(const Platform& p, PixelImage& image, BlinkPhase blink) {
    image.Width = kScreenColumns * p.Video.CellWidth;
    image.Height = kScreenRows * p.Video.Loaded.Height;
    image.Pixels.assign(ToSize(image.Width * image.Height), Rgb{});
    Rgb* out = image.Pixels.data();
    const int width = image.Width;
    DrawFrame(p, blink, [out, width](int x, int y, Rgb c) { out[y * width + x] = c; });
}

bool RenderScreenRgba(const Platform& p, BlinkPhase blink, std::span<std::uint8_t> out, int& width,
                      int& height) {
    width = kScreenColumns * p.Video.CellWidth;
    height = kScreenRows * p.Video.Loaded.Height;
    if (out.size() < ToSize(width * height * 4)) return false;
    std::uint8_t* bytes = out.data();
    const int w = width;
    DrawFrame(p, blink, [bytes, w](int x, int y, Rgb c) {
        std::uint8_t* px = bytes + static_cast<std::ptrdiff_t>((y * w + x) * 4);
        px[0] = c.R, px[1] = c.G, px[2] = c.B, px[3] = 0xFF;
    });
    return true;
}

#ifndef VELMARIK_NO_PNG
bool WritePng(const PixelImage& image, const std::string& path) {
    File file = OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC).Handle;
    std::FILE* f = file.Stream("wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports errors by longjmp: the file, made before, is closed by its owner on the way out; nothing
    // with a destructor is made between here and the writes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width), static_cast<png_uint_32>(image.Height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.Height; ++y) {
        auto row = reinterpret_cast<png_const_bytep>(&image.Pixels[ToSize(y * image.Width)]);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file.Close();
}

bool SaveScreenPng(const Platform& p, const std::string& path) {
    PixelImage image;
    RenderScreen(p, image);
    return WritePng(image, path);
}

#endif

PictureUpdate TakePicture(ShownPicture& shown, const Platform& p, std::int64_t nowMs) {
    PictureUpdate u;
    // Bit 0 the cursor's on half, bit 1 the characters' on half.
    const int phase = static_cast<int>((nowMs / kCursorHalfPeriodMs) % 2 == 0) |
                      static_cast<int>((nowMs / kBlinkHalfPeriodMs) % 2 == 0) << 1;
    u.Pointer = PointerVisible(p);
    const int cursor = p.Screen.CursorRow * 256 + p.Screen.CursorColumn;
    bool blinking = false;
    for (const Cell& c : p.Screen.Cells) blinking |= (c.Attr & 0x80) != 0;
    u.Blink = {(phase & 1) != 0, blinking && (phase & 2) == 0};
    // The cursor blinks always; the character blink matters only when a cell blinks.
    const int shownPhase = phase & (blinking ? 3 : 1);
    u.PointerChanged = !shown.Painted || u.Pointer != shown.Pointer;
    u.Changed =
        u.PointerChanged || p.Screen.Cells != shown.Cells || p.Video.Loaded.Glyphs != shown.Glyphs ||
        p.Video.CellWidth != shown.CellWidth || shownPhase != shown.Phase || cursor != shown.Cursor ||
        (u.Pointer && (p.Mouse.State.X / 8 != shown.Mouse.X / 8 || p.Mouse.State.Y / 8 != shown.Mouse.Y / 8));
    if (!u.Changed) return u;
    shown.Cells = p.Screen.Cells;
    shown.Glyphs = p.Video.Loaded.Glyphs;
    shown.CellWidth = p.Video.CellWidth;
    shown.Phase = shownPhase;
    shown.Cursor = cursor;
    shown.Pointer = u.Pointer;
    shown.Mouse = p.Mouse.State;
    shown.Painted = true;
    return u;
}

}  // namespace velmarik
