// Writes a PNG of a typical screen (the board in the initial position or after a few moves, the
// panels, clocks, move list and search information), to look at the glyphs and the layout:
//   velmarik_screen_png OUT.png [flipped] [marked] [chart] [crop=X,Y,W,H] [zoom=N]
// chart shows the 256 characters of the font (after the glyphs are loaded) instead of the game.
// crop and zoom cut out a part of the 640 x 400 picture (pixels) and enlarge it.
#include <cstdio>
#include <string_view>

#include "display/display.h"
#include "platform/console_font.h"
#include "platform/render.h"
#include "rules/rules.h"

using namespace velmarik;

namespace {

// Squares as 0x88 indices, kinds and colours as numbers: the picture's set-up reads as a table.
void Put(Position& pos, int square, int kind, int colour) {
    CellOf(pos, ToSquare(square)).Kind = ToKind(kind);
    CellOf(pos, ToSquare(square)).Colour = ToColour(colour);
}

Move M(int from, int to, PieceKind piece) {
    return Move{ToSquare(to), ToSquare(from), 0, piece, kNone};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: velmarik_screen_png OUT.png [flipped] [marked]\n");
        return 2;
    }
    bool flipped = false, marked = false, chart = false;
    int cropX = 0, cropY = 0, cropW = 0, cropH = 0, zoom = 1;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        flipped |= arg == "flipped";
        marked |= arg == "marked";
        chart |= arg == "chart";
        if (arg.starts_with("crop=")) std::sscanf(argv[i] + 5, "%d,%d,%d,%d", &cropX, &cropY, &cropW, &cropH);
        if (arg.starts_with("zoom=")) std::sscanf(argv[i] + 5, "%d", &zoom);
    }
    Platform p;
    if (!LoadDefaultBaseFont(p)) std::fprintf(stderr, "no console font found; text shows blank\n");
    DisplayState d;
    Position pos;
    for (int f = 0; f < 8; ++f) {
        Put(pos, f, InitialBackRank[static_cast<std::size_t>(f)], kWhite);
        Put(pos, 16 + f, kPawn, kWhite);
        Put(pos, 96 + f, kPawn, kBlack);
        Put(pos, 112 + f, InitialBackRank[static_cast<std::size_t>(f)], kBlack);
    }
    BuildGlyphs(p);
    bool full = true;
    DrawBoard(p, d, full);
    UpdateBoard(p, d, pos);
    DrawPanels(p, d);
    ShowClock(p, d, kWhite, 307);
    ShowClock(p, d, kBlack, 65);
    const Move moves[] = {M(20, 52, kPawn), M(100, 68, kPawn), M(6, 37, kKnight), M(113, 82, kKnight),
                          M(5, 66, kBishop)};
    for (int i = 0; i < 5; ++i) ListAndPrintMove(p, d, i, moves[i]);
    Put(pos, 20, 0, 0);
    Put(pos, 52, kPawn, kWhite);
    Put(pos, 100, 0, 0);
    Put(pos, 68, kPawn, kBlack);
    Put(pos, 6, 0, 0);
    Put(pos, 37, kKnight, kWhite);
    Put(pos, 113, 0, 0);
    Put(pos, 82, kKnight, kBlack);
    Put(pos, 5, 0, 0);
    Put(pos, 66, kBishop, kWhite);
    if (flipped) {
        d.BoardFlipped = true;
        DrawBoard(p, d, full);
    }
    UpdateBoard(p, d, pos);
    ShowSideToMove(p, kBlack);
    const Move line[] = {M(117, 98, kBishop),     Move{ToSquare(6), ToSquare(4), 1, kKing, kNone},
                         M(118, 85, kKnight),     M(19, 35, kPawn),
                         M(98, 98 - 17, kBishop), Move{}};
    ShowLine(p, d, line, 38);
    ShowProgress(p, d, 5, 3, 27, M(117, 98, kBishop));
    ShowSearchTime(p, d, 65);
    ShowSecondTime(p, d, 12);
    ShowNodes(p, 123456, 2.5);
    ShowPrompt(p, d, " Zug:  ");
    ShowMessage(p, "Schach! ");
    if (marked) HighlightSquare(p, d, MakeSquare(1, 4));  // e2
    ClearInputArea(p, d);
    if (chart) {
        SetColours(p, 1, 15);
        ClearWindow(p);
        for (int code = 0; code < 256; ++code) {
            PlaceCursor(p, 8 + 2 * (code % 32), 4 + 2 * (code / 32));
            WriteChar(p, static_cast<std::uint8_t>(code));
        }
    }
    PixelImage image;
    RenderScreen(p, image);
    if (cropW <= 0 || cropH <= 0) {
        cropX = cropY = 0;
        cropW = image.Width;
        cropH = image.Height;
    }
    zoom = zoom < 1 ? 1 : zoom;
    PixelImage out;
    out.Width = cropW * zoom;
    out.Height = cropH * zoom;
    out.Pixels.resize(static_cast<std::size_t>(out.Width * out.Height));
    for (int y = 0; y < out.Height; ++y)
        for (int x = 0; x < out.Width; ++x) {
            int sx = cropX + x / zoom, sy = cropY + y / zoom;
            bool inside = sx >= 0 && sy >= 0 && sx < image.Width && sy < image.Height;
            out.Pixels[static_cast<std::size_t>(y * out.Width + x)] = inside ? image.At(sx, sy) : Rgb{};
        }
    if (!WritePng(out, argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
