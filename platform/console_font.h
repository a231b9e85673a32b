// The base font of the screen: an 8 x 16 code page 437 font taken from Linux console fonts (PSF 1 or
// 2, gzip-compressed or not), whose Unicode tables say which glyph shows which character. Each code
// takes its glyph from the first of the fonts that has one for it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace velmarik {

// The console fonts of Debian's console-setup-linux that together cover all of code page 437.
std::vector<std::string> DefaultConsoleFontPaths();

// Fills `font` (16 rows) from the fonts; codes that none of them shows stay blank. False when no font
// could be read at all.
bool LoadCodePage437Font(Font& font, std::span<const std::string> paths);

// The default fonts installed as the platform's base font; false (and a blank base font) without them.
bool LoadDefaultBaseFont(Platform& p);

}  // namespace velmarik
