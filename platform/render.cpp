#include "platform/render.h"

#include <png.h>

#include <cstdio>

namespace velmarik {

void RenderScreen(const Platform& p, PixelImage& image) {
    const Font& font = p.Video.Loaded;
    const int cellWidth = p.Video.CellWidth;
    const int cellHeight = font.Height;
    image.Width = kScreenColumns * cellWidth;
    image.Height = kScreenRows * cellHeight;
    image.Pixels.assign(static_cast<std::size_t>(image.Width * image.Height), Rgb{});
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
            const auto& glyph = font.Glyphs[cell.Char];
            // In 9-dot cells the line-drawing codes C0h-DFh repeat their eighth column, others are blank
            // there.
            const bool lineGraphics = cell.Char >= 0xC0 && cell.Char <= 0xDF;
            for (int k = 0; k < cellHeight; ++k) {
                const std::uint8_t bits = glyph[static_cast<std::size_t>(k)];
                Rgb* out = &image.Pixels[static_cast<std::size_t>(((row - 1) * cellHeight + k) * image.Width +
                                                                  (column - 1) * cellWidth)];
                for (int l = 0; l < cellWidth; ++l) {
                    bool set = l < 8 ? (bits & (0x80 >> l)) != 0 : lineGraphics && (bits & 1) != 0;
                    out[l] = set ? fg : bg;
                }
            }
        }
    }
}

bool WritePng(const PixelImage& image, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        return false;
    }
    // libpng reports errors by longjmp; nothing with a destructor lives between here and the writes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width), static_cast<png_uint_32>(image.Height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.Height; ++y) {
        auto row =
            reinterpret_cast<png_const_bytep>(&image.Pixels[static_cast<std::size_t>(y * image.Width)]);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

bool SaveScreenPng(const Platform& p, const std::string& path) {
    PixelImage image;
    RenderScreen(p, image);
    return WritePng(image, path);
}

}  // namespace velmarik
