// The Universal Chess Interface on standard input and output.
#pragma once

#include <string_view>

namespace velmarik {

// Whether the program was started by a GUI that did not say --uci: standard input is no terminal and its
// first line (read here, byte by byte, so nothing after it is taken) is "uci". A terminal is left unread.
bool StdinOpensWithUci();

// Speaks UCI until quit or the end of input. `executablePath`: the program's own file, beside which its
// opening book is looked for. `greeted`: the GUI's "uci" was already read, and is answered first.
int RunUci(std::string_view executablePath, bool greeted = false);

}  // namespace velmarik
