// The opening book generator's tree.
#include "tools/book_builder.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>

#include "rules/rules.h"
#include "rules/san.h"

namespace velmarik::tools {

namespace {

constexpr int kFirstUnstorable = 63;  // 0x3F is the never-chosen byte; larger indexes do not fit

struct Node {
    int Index = 0;
    int Lines = 0;  // how many lines pass through this move
    std::vector<std::unique_ptr<Node>> Children;
};

// The move's place in the generator's list for the position at the game level (GameHistory[Ply] is the
// last move played): what the book reader counts while it follows a game. -1 when the move is not listed.
int GeneratorIndex(const Position& pos, const Move& move) {
    MoveBuffer moves;
    const int count = GenerateMoves(pos, pos.Ply, moves);
    for (int i = 0; i < count; ++i) {
        if (MovesEqual(moves[i], move)) return i;
    }
    return -1;
}

// The SAN tokens of a move text: move numbers ("1.", "12...", "3.e4") and a result are dropped.
std::vector<std::string> SanTokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        std::size_t digits = 0;
        while (digits < token.size() && token[digits] >= '0' && token[digits] <= '9') ++digits;
        if (digits > 0 && digits < token.size() && token[digits] == '.') {
            token.erase(0, token.find_first_not_of('.', digits));
            if (token.find_first_not_of('.') == std::string::npos) token.clear();
        }
        if (token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*") break;
        if (!token.empty()) tokens.push_back(token);
    }
    return tokens;
}

void Write(const Node& node, bool last, std::vector<std::uint8_t>& out) {
    out.push_back(
        static_cast<std::uint8_t>(node.Index | (node.Children.empty() ? 0 : 0x40) | (last ? 0x80 : 0)));
    for (std::size_t i = 0; i < node.Children.size(); ++i) {
        Write(*node.Children[i], i + 1 == node.Children.size(), out);
    }
}

void Order(Node& node) {
    // Most lines first; equal counts in the generator's order, so the output depends on nothing else.
    std::sort(node.Children.begin(), node.Children.end(), [](const auto& a, const auto& b) {
        return a->Lines != b->Lines ? a->Lines > b->Lines : a->Index < b->Index;
    });
    for (auto& child : node.Children) Order(*child);
}

}  // namespace

std::vector<OpeningLine> ReadOpeningTable(std::istream& in, const std::string& name,
                                          std::vector<std::string>& warnings) {
    std::vector<OpeningLine> lines;
    std::string row;
    for (int number = 1; std::getline(in, row); ++number) {
        if (!row.empty() && row.back() == '\r') row.pop_back();
        if (number == 1 || row.empty()) continue;  // the header
        const std::size_t first = row.find('\t');
        const std::size_t second = first == std::string::npos ? first : row.find('\t', first + 1);
        const std::string where = name + ":" + std::to_string(number);
        if (second == std::string::npos || row.find('\t', second + 1) != std::string::npos) {
            warnings.push_back(where + ": not three tab-separated columns, left out");
            continue;
        }
        lines.push_back({where, row.substr(second + 1)});
    }
    return lines;
}

std::vector<std::uint8_t> BuildBook(const std::vector<OpeningLine>& lines,
                                    std::vector<std::string>& warnings) {
    Node root;
    for (const OpeningLine& line : lines) {
        Position pos;
        SetUpInitialPosition(pos);
        ResetHistory(pos);
        // The moves of the line as book nodes, checked before the line enters the tree.
        std::vector<int> indexes;
        bool readable = true;
        for (const std::string& san : SanTokens(line.MoveText)) {
            std::string error;
            const std::optional<Move> move = ParseSan(pos, san, error);
            if (!move) {
                warnings.push_back(line.Where + ": " + error + ", line left out");
                readable = false;
                break;
            }
            const int index = GeneratorIndex(pos, *move);
            if (index >= kFirstUnstorable) {
                warnings.push_back(line.Where + ": " + san + " has the index " + std::to_string(index) +
                                   ", which the book cannot hold; left out with the rest of the line");
                break;
            }
            indexes.push_back(index);
            PlayAndCommitMove(pos, *move);
        }
        if (!readable || indexes.empty()) continue;
        Node* node = &root;
        for (const int index : indexes) {
            auto it = std::find_if(node->Children.begin(), node->Children.end(),
                                   [index](const auto& child) { return child->Index == index; });
            if (it == node->Children.end()) {
                node->Children.push_back(std::make_unique<Node>());
                node->Children.back()->Index = index;
                it = node->Children.end() - 1;
            }
            node = it->get();
            ++node->Lines;
        }
    }
    Order(root);
    std::vector<std::uint8_t> out{0xFF};
    for (std::size_t i = 0; i < root.Children.size(); ++i) {
        Write(*root.Children[i], i + 1 == root.Children.size(), out);
    }
    return out;
}

}  // namespace velmarik::tools
