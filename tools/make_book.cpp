// velmarik-make-book OUTPUT TABLE.tsv...: writes the opening book built from tables of named openings
// (columns eco, name, pgn). Warnings go to stderr; the exit code is 1 when a table or the output cannot
// be read or written, 2 for a wrong call.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/book_builder.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: velmarik-make-book OUTPUT TABLE.tsv...\n";
        return 2;
    }
    std::vector<std::string> warnings;
    std::vector<velmarik::tools::OpeningLine> lines;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i]);
        if (!in) {
            std::cerr << argv[i] << ": cannot be opened\n";
            return 1;
        }
        const auto table = velmarik::tools::ReadOpeningTable(in, argv[i], warnings);
        if (in.bad()) {
            std::cerr << argv[i] << ": read error\n";
            return 1;
        }
        lines.insert(lines.end(), table.begin(), table.end());
    }
    const std::vector<std::uint8_t> book = velmarik::tools::BuildBook(lines, warnings);
    for (const std::string& warning : warnings) std::cerr << "warning: " << warning << '\n';

    const std::string output = argv[1];
    {
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(book.data()), static_cast<std::streamsize>(book.size()));
        out.close();
        if (!out) {
            std::cerr << output << ": cannot be written\n";
            std::remove(output.c_str());
            return 1;
        }
    }
    std::cout << output << ": " << book.size() << " bytes from " << lines.size() << " lines, "
              << warnings.size() << " warnings\n";
    return 0;
}
