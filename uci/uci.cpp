#include "uci/uci.h"

#include <cstdio>

#include "book/book.h"
#include "uci/line_reader.h"
#include "uci/uci_engine.h"

namespace velmarik {

int RunUci() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    uci::LineReader reader(0);
    uci::UciEngine engine(
        reader,
        [](const std::string& line) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        },
        FindBookFile(""));
    return engine.Run();
}

}  // namespace velmarik
