/*
 * Recognises a UCI greeting on standard input and runs the engine there. StdinOpensWithUci reads
 * descriptor 0 without stdio, so no later byte is lost in a buffer before RunUci's LineReader
 * reads the same descriptor. The greeting itself is used up, which is why RunUci has to be told of
 * it.
 */
#include "uci/uci.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "book/book.h"
#include "uci/line_reader.h"
#include "uci/uci_engine.h"
#include "uci/uci_protocol.h"

namespace velmarik {

bool StdinOpensWithUci() {
    if (isatty(0) != 0) return false;
    // Anything longer is no "uci", and the game refuses a non-terminal input anyway.
    constexpr std::size_t kLongestGreeting = 64;
    std::string line;
    for (;;) {
        char ch = 0;
        const ssize_t n = read(0, &ch, 1);
        if (n < 0 && errno == EINTR) continue;
        // A first line cut off by the end of input is still judged below.
        if (n <= 0) break;
        if (ch == '\n') {
            if (!uci::SplitWords(line).empty()) break;
            line.clear();  // blank lines before the greeting are no answer either way
            continue;
        }
        if (line.size() >= kLongestGreeting) break;
        line.push_back(ch);
    }
    const auto words = uci::SplitWords(line);
    return words.size() == 1 && words[0] == "uci";
}

int RunUci(std::string_view executablePath, bool greeted) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    uci::LineReader reader(0);
    uci::UciEngine engine(
        reader,
        [](const std::string& line) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        },
        FindBookFile(executablePath));
    // Handled before Run takes any line, so its answer comes first.
    if (greeted) engine.Handle("uci");
    return engine.Run();
}

}  // namespace velmarik
