/*
 * Builds the base font by reading whole console fonts into memory, parsing each into glyph bitmaps
 * plus a map from character to glyph, and then picking a bitmap for each code from 1 to 255. A
 * font that can't be read or parsed is dropped, and the rest keep the order of the paths, which is
 * their priority. An exact match in any font beats a substitute character, and a substitute is
 * refused if its glyph already serves another code.
 */
#include "platform/console_font.h"

#include <fcntl.h>
#include <unistd.h>

#ifndef VELMARIK_NO_ZLIB
#include <zlib.h>
#endif

#include <cerrno>
#include <cstdint>
#include <unordered_map>

#include "base/index.h"
#include "platform/cp437.h"
#include "platform/open_file.h"

namespace velmarik {

namespace {

// 4194304 bytes, counted after unpacking, so a small compressed file cannot grow without bound in
// memory. Reaching the limit exactly already fails.
constexpr std::size_t kMaxFontFile = 4u << 20;

// ParsePsf accepts a font only with one byte per pixel row, so glyph g occupies the BytesPerGlyph
// bytes of Glyphs from g * BytesPerGlyph on.
struct ConsoleFont {
    int Height = 0;
    int BytesPerGlyph = 0;
    std::vector<std::uint8_t> Glyphs;
    std::unordered_map<char32_t, int> GlyphOf;  // Unicode character to glyph index
};

#ifdef VELMARIK_NO_ZLIB
// The browser build carries its fonts unpacked.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& data) {
    const File file = OpenRegularFile(path, O_RDONLY).Handle;
    if (!file) return false;
    data.clear();
    std::uint8_t buffer[16384];
    for (;;) {
        const ssize_t n = read(file.Fd(), buffer, sizeof buffer);
        // A signal interrupted the read before any data came; this is no failure, so try again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0;
        data.insert(data.end(), buffer, buffer + n);
        if (data.size() >= kMaxFontFile) return false;
    }
}
#else
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& data) {
    File file = OpenRegularFile(path, O_RDONLY).Handle;
    if (!file) return false;
    gzFile f = gzdopen(file.Fd(), "rb");
    if (f == nullptr) return false;
    // Only after gzdopen has succeeded: on failure `file` must still own the descriptor to close
    // it, and on success two owners would close it twice.
    file.Release();  // closed by gzclose
    data.clear();
    std::uint8_t buffer[16384];
    int n = 0;
    // gzread passes a file without a gzip header through unchanged, so plain fonts load here too.
    while ((n = gzread(f, buffer, sizeof buffer)) > 0 && data.size() < kMaxFontFile)
        data.insert(data.end(), buffer, buffer + n);
    bool ok = n >= 0 && data.size() < kMaxFontFile;
    gzclose(f);
    return ok;
}
#endif

// Little-endian. The caller must have checked that four bytes exist at `at`; widening before the
// shift keeps a high top byte out of the sign bit of int.
std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
           static_cast<std::uint32_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// One UTF-8 character at d[at]; its length in `length`, 0 when malformed.
char32_t DecodeUtf8(const std::vector<std::uint8_t>& d, std::size_t at, std::size_t& length) {
    std::uint8_t b = d[at];
    length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || at + length > d.size()) {
        length = 0;
        return 0;
    }
    // The mask drops the length bits of the lead byte. For E2 96 BA the length is 3 and the mask
    // 0x0F, leaving 2; adding six bits from each following byte gives 0x96, then 0x25BA.
    char32_t c = static_cast<char32_t>(length == 1 ? b : b & (0x7F >> length));
    for (std::size_t i = 1; i < length; ++i) c = c << 6 | (d[at + i] & 0x3F);
    return c;
}

bool ParsePsf(const std::vector<std::uint8_t>& d, ConsoleFont& font) {
    std::size_t glyphCount = 0, glyphsAt = 0;
    bool hasTable = false, psf2 = false;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        glyphCount = (d[2] & 1) != 0 ? 512 : 256;
        hasTable = (d[2] & 6) != 0;
        font.Height = d[3];
        font.BytesPerGlyph = d[3];
        glyphsAt = 4;
    } else if (d.size() >= 32 && Le32(d, 0) == 0x864AB572u) {
        psf2 = true;
        // The header states its own size, so the glyphs need not start right after the 32 bytes
        // read here.
        glyphsAt = Le32(d, 8);
        hasTable = (Le32(d, 12) & 1) != 0;
        glyphCount = Le32(d, 16);
        font.BytesPerGlyph = static_cast<int>(Le32(d, 20));
        font.Height = static_cast<int>(Le32(d, 24));
        if (Le32(d, 28) != 8) return false;  // only 8-pixel-wide fonts fit the cells
    } else {
        return false;
    }
    // LoadCodePage437Font copies kMaxCellHeight bytes per glyph without looking at the font's
    // height, so other sizes must fail here. The cap on the count also keeps the size product
    // below small.
    if (font.Height != kMaxCellHeight || font.BytesPerGlyph != font.Height || glyphCount > 4096) return false;
    std::size_t tableAt = glyphsAt + glyphCount * ToSize(font.BytesPerGlyph);
    if (tableAt > d.size()) return false;
    font.Glyphs.assign(d.begin() + static_cast<std::ptrdiff_t>(glyphsAt),
                       d.begin() + static_cast<std::ptrdiff_t>(tableAt));
    if (!hasTable) {
        for (int g = 0; g < 256; ++g) font.GlyphOf.emplace(CodePage437[g], g);
        return true;
    }
    // Each glyph's entry lists its characters, then (after a sequence marker) combining sequences,
    // which the cells cannot show; a terminator ends the entry.
    std::size_t at = tableAt;
    for (int g = 0; g < static_cast<int>(glyphCount) && at < d.size(); ++g) {
        bool inSequences = false;
        while (at < d.size()) {
            if (psf2) {
                std::uint8_t b = d[at];
                // Neither FF nor FE can occur in UTF-8, so both markers are tested before
                // decoding.
                if (b == 0xFF) {
                    ++at;
                    break;
                }
                if (b == 0xFE) {
                    inSequences = true;
                    ++at;
                    continue;
                }
                std::size_t length = 0;
                char32_t c = DecodeUtf8(d, at, length);
                if (length == 0) return false;
                at += length;
                // emplace keeps the first glyph listed for a character; later duplicates are
                // ignored. Parts of a sequence are skipped, or a lone letter could be shown with
                // the glyph of a combination.
                if (!inSequences) font.GlyphOf.emplace(c, g);
            } else {
                // These entries are 16-bit little-endian units (BA 25 is 0x25BA); half a unit at
                // the end rejects the font.
                if (at + 2 > d.size()) return false;
                char32_t c = static_cast<char32_t>(d[at] | d[at + 1] << 8);
                at += 2;
                if (c == 0xFFFF) break;
                if (c == 0xFFFE) {
                    inSequences = true;
                    continue;
                }
                if (!inSequences) font.GlyphOf.emplace(c, g);
            }
        }
    }
    return true;
}

// Characters that some fonts draw under a neighbouring code point.
char32_t Alternative(char32_t c, int which) {
    switch (c) {
        case 0x25BA:
            return which == 0 ? 0x25B6 : 0x25B8;
        case 0x25C4:
            return which == 0 ? 0x25C0 : 0x25C2;
        case 0x00A0:
            return which == 0 ? 0x0020 : 0;
        default:
            return 0;
    }
}

// Fonts often show a missing character with the glyph of a similar one (the triangle of 10h as the
// arrow of 1Ah); such a stand-in is no use when the similar character has a code of its own.
bool ClaimedByOther(const ConsoleFont& f, int glyph, int code) {
    for (int other = 0; other < 256; ++other) {
        if (other == code) continue;
        // Looked up in the same font, since a glyph index means nothing in another one.
        auto it = f.GlyphOf.find(CodePage437[other]);
        if (it != f.GlyphOf.end() && it->second == glyph) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> DefaultConsoleFontPaths() {
#ifdef VELMARIK_NO_ZLIB
    return {"/usr/share/consolefonts/Uni2-VGA16.psf", "/usr/share/consolefonts/FullGreek-VGA16.psf"};
#else
    return {"/usr/share/consolefonts/Uni2-VGA16.psf.gz", "/usr/share/consolefonts/FullGreek-VGA16.psf.gz"};
#endif
}

bool LoadCodePage437Font(Font& font, std::span<const std::string> paths) {
    std::vector<ConsoleFont> fonts;
    for (const std::string& path : paths) {
        std::vector<std::uint8_t> data;
        ConsoleFont f;
        if (ReadWholeFile(path, data) && ParsePsf(data, f)) fonts.push_back(std::move(f));
    }
    font.Height = kMaxCellHeight;
    // Cleared before the early return, so a failed load still leaves a blank font of full height.
    for (auto& glyph : font.Glyphs) glyph.fill(0);
    if (fonts.empty()) return false;
    for (int code = 1; code < 256; ++code) {
        char32_t wanted = CodePage437[code];
        bool found = false;
        // Attempt 0 is the exact character, 1 and 2 its substitutes. Fonts are searched inside
        // each attempt, so for 0x25BA every font is asked for it before any is asked for 0x25B6.
        for (int attempt = 0; attempt < 3 && !found; ++attempt) {
            char32_t c = attempt == 0 ? wanted : Alternative(wanted, attempt - 1);
            if (c == 0) continue;
            for (const ConsoleFont& f : fonts) {
                auto it = f.GlyphOf.find(c);
                if (it == f.GlyphOf.end()) continue;
                // Only this font's substitute is refused; the next font may draw the same
                // character with a glyph of its own.
                if (attempt > 0 && ClaimedByOther(f, it->second, code)) continue;
                const std::uint8_t* rows = &f.Glyphs[ToSize(it->second * f.BytesPerGlyph)];
                for (int k = 0; k < kMaxCellHeight; ++k) font.Glyphs[code][k] = rows[k];
                found = true;
                break;
            }
        }
    }
    return true;
}

bool LoadDefaultBaseFont(Platform& p) {
    Font font;
    std::vector<std::string> paths = DefaultConsoleFontPaths();
    // The result is kept until after the install, which happens either way.
    bool ok = LoadCodePage437Font(font, paths);
    InstallBaseFont(p, font);
    return ok;
}

}  // namespace velmarik
