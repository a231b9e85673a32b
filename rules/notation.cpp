// UCI coordinate notation.
#include "rules/notation.h"

#include <array>

#include "rules/rules.h"

namespace velmarik {

namespace {
constexpr std::string_view kPromotionLetters = "  qrbn";  // index = PieceKind
}

// An off-board square gives "-", the mark FEN uses for an empty en passant field.
std::string SquareName(Square square) {
    if (!OnBoard(square)) return "-";
    return {static_cast<char>('a' + FileOf(square)), static_cast<char>('1' + RankOf(square))};
}

std::optional<Square> ParseSquare(std::string_view text) {
    if (text.size() != 2 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8')
        return std::nullopt;
    // MakeSquare takes the rank first, so "e4" becomes MakeSquare(3, 4).
    return MakeSquare(text[1] - '1', text[0] - 'a');
}

// Accepts upper-case files only, where ParseSquare takes lower case only; -1 means no square.
int SquareFromText(char fileLetter, char rankDigit) {
    if (fileLetter < 'A' || fileLetter > 'H' || rankDigit < '1' || rankDigit > '8') return -1;
    return MakeSquare(rankDigit - '1', fileLetter - 'A');
}

std::string MoveToUci(const Move& move) {
    if (move.Piece == 0) return "0000";
    std::string text = SquareName(move.From) + SquareName(move.To);
    // A promotion's Piece holds the new kind, not the pawn, so it indexes the letter directly.
    if (IsPromotion(move)) text += kPromotionLetters[move.Piece];
    return text;
}

// Matches the text against the legal moves, so the result carries the Special and Captured that
// the text lacks; castling is written as the king's step, such as e1g1.
std::optional<Move> ParseUciMove(Position& pos, std::string_view text) {
    if (text.size() != 4 && text.size() != 5) return std::nullopt;
    const std::optional<Square> from = ParseSquare(text.substr(0, 2));
    const std::optional<Square> to = ParseSquare(text.substr(2, 2));
    if (!from || !to) return std::nullopt;
    int promotion = 0;
    if (text.size() == 5) {
        const char c = static_cast<char>(text[4] >= 'A' && text[4] <= 'Z' ? text[4] - 'A' + 'a' : text[4]);
        const std::size_t kind = kPromotionLetters.find(c);
        // A space would be found at index 0 and pass for "no promotion".
        if (c == ' ' || kind == std::string_view::npos) return std::nullopt;
        promotion = static_cast<int>(kind);
    }
    MoveBuffer moves;
    const int n = GenerateLegalMoves(pos, moves);
    for (int i = 0; i < n; ++i) {
        const Move& m = moves[i];
        if (m.From != *from || m.To != *to) continue;
        // "e7e8" without a letter matches no promotion, and a letter on an ordinary move is
        // refused.
        if (IsPromotion(m) ? m.Piece == promotion : promotion == 0) return m;
    }
    return std::nullopt;
}

}  // namespace velmarik
