#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/console_font.h"
#include "platform/cp437.h"
#include "platform/render.h"

namespace velmarik {
namespace {

std::filesystem::path TempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("velmarik_" + std::to_string(::getpid()) + "_" + name);
}

void WriteGzip(const std::filesystem::path& path, const std::vector<std::uint8_t>& data) {
    gzFile f = gzopen(path.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(gzwrite(f, data.data(), static_cast<unsigned>(data.size())), static_cast<int>(data.size()));
    gzclose(f);
}

void Le32(std::vector<std::uint8_t>& d, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) d.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A font of four glyphs; glyph g has every row set to 0x11 * (g + 1). Its table: glyph 0 shows "A",
// glyph 1 shows U+25B6 (the triangle some fonts have instead of U+25BA) and, after a sequence marker,
// a combining sequence that must not count; glyph 2 shows "ß"; glyph 3 shows "→" and U+25C0.
std::vector<std::uint8_t> SmallFont(bool psf2) {
    std::vector<std::uint8_t> d;
    const int glyphs = 4;
    if (psf2) {
        Le32(d, 0x864AB572u);
        Le32(d, 0);
        Le32(d, 32);
        Le32(d, 1);
        Le32(d, glyphs);
        Le32(d, 16);
        Le32(d, 16);
        Le32(d, 8);
    } else {
        d = {0x36, 0x04, 0x02, 16};  // PSF 1 with a table, 256 glyphs
    }
    const int stored = psf2 ? glyphs : 256;
    for (int g = 0; g < stored; ++g)
        for (int k = 0; k < 16; ++k) d.push_back(static_cast<std::uint8_t>(0x11 * (g + 1)));
    const std::vector<std::vector<char32_t>> table = {
        {U'A'}, {0x25B6, 0xFFFE, U'e', 0x0301}, {0xDF}, {0x2192, 0x25C0}};
    for (int g = 0; g < stored; ++g) {
        std::vector<char32_t> entry =
            g < glyphs ? table[static_cast<std::size_t>(g)] : std::vector<char32_t>{};
        for (char32_t c : entry) {
            if (psf2) {
                if (c == 0xFFFE) {
                    d.push_back(0xFE);
                } else if (c < 0x80) {
                    d.push_back(static_cast<std::uint8_t>(c));
                } else if (c < 0x800) {
                    d.push_back(static_cast<std::uint8_t>(0xC0 | c >> 6));
                    d.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
                } else {
                    d.push_back(static_cast<std::uint8_t>(0xE0 | c >> 12));
                    d.push_back(static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F)));
                    d.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
                }
            } else {
                d.push_back(static_cast<std::uint8_t>(c & 0xFF));
                d.push_back(static_cast<std::uint8_t>(c >> 8));
            }
        }
        if (psf2) {
            d.push_back(0xFF);
        } else {
            d.push_back(0xFF);
            d.push_back(0xFF);
        }
    }
    return d;
}

TEST(ConsoleFont, MapsCodePage437ThroughTheUnicodeTable) {
    for (bool psf2 : {false, true}) {
        auto path = TempPath(psf2 ? "font2.psf.gz" : "font1.psf.gz");
        WriteGzip(path, SmallFont(psf2));
        Font font;
        std::vector<std::string> paths{path.string()};
        ASSERT_TRUE(LoadCodePage437Font(font, paths)) << psf2;
        std::filesystem::remove(path);
        EXPECT_EQ(font.Glyphs['A'][0], 0x11) << psf2;
        EXPECT_EQ(font.Glyphs[0xE1][5], 0x33) << psf2;  // ß
        EXPECT_EQ(font.Glyphs[26][0], 0x44) << psf2;    // →
        EXPECT_EQ(font.Glyphs[16][0], 0x22) << psf2;    // the stand-in triangle is taken for 10h
        EXPECT_EQ(font.Glyphs[17][0], 0x00) << psf2;    // but not the glyph of → for 11h
        EXPECT_EQ(font.Glyphs['B'][0], 0x00) << psf2;   // not in the font: blank
        EXPECT_EQ(font.Glyphs['e'][0], 0x00) << psf2;   // only part of a sequence
    }
}

TEST(ConsoleFont, UnreadableFilesGiveABlankFont) {
    Font font;
    font.Glyphs['A'].fill(0xFF);
    std::vector<std::string> paths{"/nonexistent/font.psf.gz"};
    EXPECT_FALSE(LoadCodePage437Font(font, paths));
    EXPECT_EQ(font.Glyphs['A'][0], 0);
}

TEST(ConsoleFont, TheInstalledConsoleFontsCoverCodePage437) {
    Platform p;
    if (!LoadDefaultBaseFont(p)) GTEST_SKIP() << "console-setup-linux fonts are not installed";
    auto blank = [&](int code) {
        for (std::uint8_t row : p.Video.Base.Glyphs[static_cast<std::size_t>(code)])
            if (row != 0) return false;
        return true;
    };
    for (int code = 1; code < 256; ++code) {
        bool expectBlank = code == ' ' || code == 0xFF;
        EXPECT_EQ(blank(code), expectBlank) << "code " << code;
    }
    EXPECT_TRUE(blank(0));
}

TEST(Render, DrawsCellsThroughTheFontInTheTextColours) {
    Platform p;
    Font font;
    font.Glyphs['A'] = {0x80, 0x01};  // leftmost pixel of row 0, rightmost of row 1
    font.Glyphs[0xC4] = {0x01};       // a line-drawing character
    InstallBaseFont(p, font);
    p.Screen.At(1, 1) = Cell{'A', 0x4E};  // yellow on red
    p.Screen.At(2, 1) = Cell{0xC4, 0x07};
    p.Screen.At(3, 1) = Cell{'A', 0xF1};  // the blink bit does not change the background
    PixelImage image;
    RenderScreen(p, image);
    EXPECT_EQ(image.Width, 720);
    EXPECT_EQ(image.Height, 400);
    EXPECT_EQ(image.At(0, 0), TextPalette[14]);
    EXPECT_EQ(image.At(1, 0), TextPalette[4]);
    EXPECT_EQ(image.At(7, 1), TextPalette[14]);
    EXPECT_EQ(image.At(8, 1), TextPalette[4]);      // ninth column blank for letters
    EXPECT_EQ(image.At(9 + 8, 0), TextPalette[7]);  // and repeating the eighth for line drawing
    EXPECT_EQ(image.At(18 + 1, 0), TextPalette[7]);

    SetCharacterClocking(p, 8);
    RenderScreen(p, image);
    EXPECT_EQ(image.Width, 640);
    EXPECT_EQ(image.At(8, 0), TextPalette[0]);  // cell 2 now starts at pixel 8
    EXPECT_EQ(image.At(15, 0), TextPalette[7]);
}

// The window draws RGB, the page RGBA, both through RenderScreen's one path: the same pixels in every
// phase of the blink, with blinking characters gone in their off half and the cursor an underline.
TEST(Render, BlinkAndCursorAreDrawnAlikeForEveryHost) {
    Platform p;
    Font font;
    font.Glyphs['A'].fill(0xFF);
    InstallBaseFont(p, font);
    SetCharacterClocking(p, 8);
    p.Screen.At(1, 1) = Cell{'A', 0x9E};  // blinking yellow on blue
    p.Screen.At(2, 1) = Cell{'A', 0x1E};  // the same, steady
    p.Screen.At(5, 3) = Cell{' ', 0x2C};  // light red on green, where the cursor stands
    p.Screen.CursorColumn = 5;
    p.Screen.CursorRow = 3;
    struct Case {
        BlinkPhase Blink;
        int BlinkingColour, CursorColour;
    };
    const Case cases[] = {
        {{false, false}, 14, 2},
        {{true, false}, 14, 12},
        {{false, true}, 1, 2},
        {{true, true}, 1, 12},
    };
    std::vector<std::uint8_t> frame(kMaxFrameBytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "cursor " << c.Blink.CursorOn << ", off " << c.Blink.CharactersOff);
        PixelImage image;
        RenderScreen(p, image, c.Blink);
        EXPECT_EQ(image.At(3, 5), TextPalette[static_cast<std::size_t>(c.BlinkingColour)]);
        EXPECT_EQ(image.At(8 + 3, 5), TextPalette[14]);  // the steady cell
        for (int k = 0; k < 16; ++k) {
            const bool underline = k == 13 || k == 14;
            EXPECT_EQ(image.At(4 * 8 + 2, 2 * 16 + k),
                      TextPalette[static_cast<std::size_t>(underline ? c.CursorColour : 2)])
                << "row " << k;
        }
        int width = 0, height = 0;
        ASSERT_TRUE(RenderScreenRgba(p, c.Blink, frame, width, height));
        ASSERT_EQ(width, image.Width);
        ASSERT_EQ(height, image.Height);
        int differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* px = &frame[static_cast<std::size_t>((y * width + x) * 4)];
                differing += Rgb{px[0], px[1], px[2]} != image.At(x, y) || px[3] != 0xFF;
            }
        EXPECT_EQ(differing, 0);
    }
}

TEST(Render, ThePointerShowsThroughItsMasks) {
    Platform p;
    SetCharacterClocking(p, 8);
    p.Screen.Cells.fill(Cell{' ', 0x77});
    ResetMouse(p);
    SetPointerShape(p, 0, 0, 0);
    MovePointerTo(p, 80, 25);
    PixelImage image;
    RenderScreen(p, image);
    EXPECT_EQ(image.At(639, 399), TextPalette[7]);  // hidden
    ShowMousePointer(p);
    RenderScreen(p, image);
    EXPECT_EQ(image.At(639, 399), TextPalette[0]);
    EXPECT_EQ(image.At(631, 399), TextPalette[7]);
}

TEST(Render, WritesAPngOfTheScreen) {
    Platform p;
    SetCharacterClocking(p, 8);
    p.Screen.At(80, 25) = Cell{' ', 0x10};
    auto path = TempPath("screen.png");
    ASSERT_TRUE(SaveScreenPng(p, path.string()));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.string().c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    std::filesystem::remove(path);
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 400u);
    std::size_t last = pixels.size() - 3;
    EXPECT_EQ(pixels[last + 2], 0xAA);  // blue background of the last cell
    EXPECT_EQ(pixels[0], 0);
}

}  // namespace
}  // namespace velmarik
