// Builds an opening book in the OPENING.BOK format from lines of moves in SAN: one tree of every line, the
// moves stored by their place in the generator's list, siblings ordered by how many lines pass through
// each move so that the book's random choice favours the main lines.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace velmarik::tools {

struct OpeningLine {
    std::string Where;     // "file:line", for warnings
    std::string MoveText;  // "1. e4 e5 2. Nf3"
};

// The lines of a table with the columns eco, name and pgn (tab-separated, a header line first). A row
// without three columns is left out with a warning.
std::vector<OpeningLine> ReadOpeningTable(std::istream& in, const std::string& name,
                                          std::vector<std::string>& warnings);

// The book's bytes: 0xFF, then the tree in preorder. A line with a move that cannot be read or is not
// legal is left out; a move whose index is 63 or more cannot be stored and is left out with what follows
// it. Each is reported in `warnings`.
std::vector<std::uint8_t> BuildBook(const std::vector<OpeningLine>& lines,
                                    std::vector<std::string>& warnings);

}  // namespace velmarik::tools
