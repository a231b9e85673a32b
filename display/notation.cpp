/*
 * Builds move texts of a fixed six characters, padded with blanks; the printer form differs from
 * the list form for castling alone.
 */
#include "display/notation.h"

#include "rules/rules.h"

namespace velmarik {

std::string MoveText(const Move& move) {
    if (move.Piece == 0) return "      ";
    if (IsCastling(move)) return move.To > move.From ? " 0-0  " : "0-0-0 ";
    std::string text(6, ' ');
    text[0] = move.Piece <= 6 ? PieceLetters[move.Piece] : '?';
    // Squares are 16 * rank + file, both from 0: 20 gives file 4 and rank 1, so e2.
    text[1] = static_cast<char>('a' + move.From % 16);
    text[2] = static_cast<char>('1' + move.From / 16);
    text[3] = move.Captured != 0 ? 'x' : '-';
    text[4] = static_cast<char>('a' + move.To % 16);
    text[5] = static_cast<char>('1' + move.To / 16);
    return text;
}

std::string PrinterMoveText(const Move& move) {
    if (move.Piece == 0 || !IsCastling(move)) return MoveText(move);
    // The king's target square: g1, c1, g8, c8.
    switch (move.To) {
        case 6:
            return "Ke1-g1";
        case 2:
            return "Ke1-c1";
        case 118:
            return " 0-0  ";
        case 114:
            return "0-0-0 ";
        default:
            return "      ";
    }
}

}  // namespace velmarik
