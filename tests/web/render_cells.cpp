// The native renderer's picture of cells that the page showed, for the browser test to compare the canvas
// with: render_cells CELLS OUT reads 80 x 25 cells (character and attribute byte each, row by row) and
// writes their pixels as RGBA (640 x 400, no cursor), drawn from the font the program loads at its start.
#include <cstdio>
#include <vector>

#include "display/glyphs.h"
#include "platform/console_font.h"
#include "platform/render.h"

int main(int argc, char** argv) {
    using namespace velmarik;
    if (argc != 3) {
        std::fputs("usage: render_cells CELLS OUT\n", stderr);
        return 2;
    }
    Platform p;
    if (!LoadDefaultBaseFont(p)) {
        std::fputs("render_cells: no console fonts\n", stderr);
        return 1;
    }
    BuildGlyphs(p);
    std::FILE* in = std::fopen(argv[1], "rb");
    std::vector<std::uint8_t> bytes(p.Screen.Cells.size() * 2);
    const bool read = in != nullptr && std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
    if (in != nullptr) std::fclose(in);
    if (!read) {
        std::fprintf(stderr, "render_cells: %s does not hold 80 x 25 cells\n", argv[1]);
        return 1;
    }
    for (std::size_t i = 0; i < p.Screen.Cells.size(); ++i)
        p.Screen.Cells[i] = {bytes[2 * i], bytes[2 * i + 1]};
    std::vector<std::uint8_t> frame(kMaxFrameBytes);
    int width = 0, height = 0;
    RenderScreenRgba(p, {}, frame, width, height);
    std::FILE* out = std::fopen(argv[2], "wb");
    const auto size = static_cast<std::size_t>(width * height * 4);
    const bool written = out != nullptr && std::fwrite(frame.data(), 1, size, out) == size;
    if (out == nullptr || std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "render_cells: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%d %d\n", width, height);
    return 0;
}
