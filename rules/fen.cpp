// Reading and writing FEN.
#include "rules/fen.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "rules/board_ops.h"
#include "rules/notation.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

// The largest counts a FEN may give. ToFen writes no more, so that every FEN it writes reads back: past
// 100 plies the halfmove clock decides nothing more, and no game reaches the fullmove limit.
constexpr int kMaxHalfmoveClock = 9999;
// Keeps PlyCount within 16 bits: with Black to move it reaches at most 2 * 15999 + 1 = 31999.
constexpr int kMaxFullmoveNumber = 16000;

constexpr std::string_view kFenLetters = " kqrbnp";  // index = PieceKind; upper case for white

// Up to seven blank-separated fields (one more than a FEN has, so that extra ones are noticed).
struct Fields {
    // Views into the caller's text, valid only as long as that text lives.
    std::array<std::string_view, 7> Items{};
    std::size_t Count = 0;
};

Fields SplitFields(std::string_view text) {
    Fields fields;
    std::size_t i = 0;
    while (i < text.size() && fields.Count < fields.Items.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        // Blanks at the end of the text leave start at its size, so they add no empty field.
        if (i > start) fields.Items[fields.Count++] = text.substr(start, i - start);
    }
    return fields;
}

// The whole field has to be a number: an empty one, "12x" or one too large for an int fails. A
// minus sign is parsed, but the lower bound then refuses it. `value` may have changed even when
// the answer is false.
bool ParseCount(std::string_view text, int low, int high, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && value >= low && value <= high;
}

bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// Fills the board from rank 8 down to rank 1; `file` counts the squares of the current rank
// already covered. In "4k3" it goes from 0 to 4, puts the king on the e file, and ends at 8.
bool ParsePlacement(Position& pos, std::string_view placement, std::string& error) {
    ClearBoard(pos);
    int rank = 7;
    int file = 0;
    for (const char c : placement) {
        if (c == '/') {
            // A slash may only close a full rank. Rank 1 has no slash after it and is tested after
            // the loop.
            if (file != 8)
                return Fail(error, "rank " + std::to_string(rank + 1) + " does not have 8 squares");
            if (--rank < 0) return Fail(error, "the piece placement has more than 8 ranks");
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) return Fail(error, "rank " + std::to_string(rank + 1) + " has more than 8 squares");
        } else {
            // Only A to Z are folded, so any other character reaches the search unchanged, and
            // `lower == c` below then means a black piece.
            const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            const std::size_t kind = kFenLetters.find(lower);
            if (kind == std::string_view::npos || kind == 0) {
                return Fail(error, std::string("unknown piece letter '") + c + "' in the piece placement");
            }
            // Tested before the piece is placed, since file 8 lies beside the board in the 16-wide
            // rows, where PutPiece would still find a cell.
            if (file >= 8)
                return Fail(error, "rank " + std::to_string(rank + 1) + " has more than 8 squares");
            PutPiece(pos, ToKind(static_cast<int>(kind)), lower == c ? kBlack : kWhite,
                     MakeSquare(rank, file));
            ++file;
        }
    }
    // Each slash lowers `rank` by one from 7, so 8 - rank is the number of ranks begun.
    if (rank != 0)
        return Fail(error, "the piece placement has " + std::to_string(8 - rank) + " ranks, not 8");
    if (file != 8) return Fail(error, "rank 1 does not have 8 squares");
    return true;
}

// Has to pass before RebuildPieceLists, which leaves a seventeenth piece of a colour off its list
// without a word. The tests for check also rely on each side having its one king.
bool CheckPieceCounts(const Position& pos, std::string& error) {
    static constexpr std::array<const char*, 2> kNames{"white", "black"};
    std::array<int, 2> kings{};
    std::array<int, 2> pieces{};
    for (const Square square : AllSquares) {
        const BoardCell& cell = CellOf(pos, square);
        if (cell.Kind == kNone) continue;
        ++pieces[cell.Colour];
        if (cell.Kind == kKing) ++kings[cell.Colour];
    }
    for (std::size_t c = 0; c < 2; ++c) {
        if (kings[c] != 1) {
            return Fail(error,
                        std::string(kNames[c]) + " has " + std::to_string(kings[c]) + " kings, not one");
        }
        if (pieces[c] > 16) {
            return Fail(error, std::string(kNames[c]) + " has " + std::to_string(pieces[c]) +
                                   " pieces, more than 16");
        }
    }
    return true;
}

bool ParseCastling(Position& pos, std::string_view field, std::string& error) {
    // Bits as CastlingRights: 1 queen side, 2 king side.
    std::array<int, 2> claimed{};
    // A dash claims nothing, so every right that the pieces at home would give is denied below.
    if (field != "-") {
        for (const char c : field) {
            const Colour colour = (c == 'K' || c == 'Q') ? kWhite : kBlack;
            const int bit = (c == 'Q' || c == 'q') ? 1 : 2;
            if (c != 'K' && c != 'Q' && c != 'k' && c != 'q') {
                return Fail(error, std::string("unknown castling letter '") + c + "'");
            }
            if ((claimed[colour] & bit) != 0) {
                return Fail(error, std::string("castling letter '") + c + "' given twice");
            }
            claimed[colour] |= bit;
        }
    }
    for (const Colour colour : {kWhite, kBlack}) {
        // The history is still empty here, so these are the rights that king and rooks at home give.
        const int atHome = CastlingRights(pos, colour);
        const int wanted = claimed[colour];
        for (const int bit : {2, 1}) {
            if ((wanted & bit) != 0 && (atHome & bit) == 0) {
                const bool white = colour == kWhite;
                const char letter = bit == 2 ? (white ? 'K' : 'k') : (white ? 'Q' : 'q');
                // 112 is a8, seven rows of 16 above a1; adding 4 gives the king's square, 7 or 0
                // the rook's.
                const int home = white ? 0 : 112;
                return Fail(error, std::string("castling right '") + letter + "' needs the king on " +
                                       SquareName(ToSquare(home + 4)) + " and a rook on " +
                                       SquareName(ToSquare(home + (bit == 2 ? 7 : 0))));
            }
        }
        // The position stores what is withheld, not what is granted. With king and both rooks at
        // home atHome is 3; for a lone 'K' wanted is 2, so 3 & ~2 = 1 denies the queen side.
        pos.CastlingDenied[colour] = static_cast<std::uint8_t>(atHome & ~wanted);
    }
    return true;
}

// The square passed over becomes the opponent's double step, the last move of the history.
bool ParseEnPassant(Position& pos, std::string_view field, std::string& error) {
    if (field == "-") return true;
    const std::optional<Square> square = ParseSquare(field);
    if (!square) return Fail(error, "bad en passant square '" + std::string(field) + "'");
    // SetSideToMove must have run, or Opponent would not yet name the side that moved last.
    const Colour mover = pos.Opponent;  // the side that made the double step
    const int step = PawnStep[mover];
    // The passed square of a double step from the second rank, or from the first where a pawn may stand
    // in a set-up position and step twice as well.
    const int rank = RankOf(*square);
    // These ranks also keep the squares one step ahead and one step behind on the board, so the
    // cells read below exist.
    if (mover == kWhite ? rank != 2 && rank != 1 : rank != 5 && rank != 6) {
        return Fail(error, "en passant square " + std::string(field) + " does not fit the side to move");
    }
    // For e3 after White's move, 36 + 16 = 52 is e4, where the pawn stands, and 36 - 16 = 20 is
    // e2, where it came from.
    const Square to = ToSquare(*square + step);
    const Square from = ToSquare(*square - step);
    const BoardCell& pawn = CellOf(pos, to);
    if (pawn.Kind != kPawn || pawn.Colour != mover || CellOf(pos, *square).Kind != kNone ||
        CellOf(pos, from).Kind != kNone) {
        return Fail(error,
                    "en passant square " + std::string(field) + " without a pawn that just stepped twice");
    }
    pos.GameHistory[-2] = NullMove;
    // ToFen recovers the en passant square from this move as the midpoint of To and From.
    pos.GameHistory[-1] = Move{to, from, 0, kPawn, kNone};
    return true;
}

}  // namespace

// Everything is built in `fresh` and copied to `pos` at the end, so a failure leaves `pos` as it
// was and only sets `error`. The order of the steps matters: the side to move comes before en
// passant, the piece counts before the lists, the lists before the attack test, and castling
// before en passant, because it reads the rights from a history that is still empty.
bool SetFromFen(Position& pos, std::string_view fen, std::string& error) {
    const Fields split = SplitFields(fen);
    const auto& fields = split.Items;
    if (split.Count < 4 || split.Count > 6) {
        // SplitFields stops at seven fields, so beyond six the true number is unknown and the
        // message gives none.
        return Fail(error, split.Count > 6
                               ? std::string("a FEN has 4 to 6 fields, this one has more")
                               : "a FEN has 4 to 6 fields, this one has " + std::to_string(split.Count));
    }
    Position fresh{};
    if (!ParsePlacement(fresh, fields[0], error)) return false;
    if (fields[1] != "w" && fields[1] != "b") {
        return Fail(error, "side to move must be 'w' or 'b', not '" + std::string(fields[1]) + "'");
    }
    SetSideToMove(fresh, fields[1] == "w" ? kWhite : kBlack);
    int halfmoves = 0;
    int fullmoves = 1;
    // A missing count keeps its default, 0 halfmoves or fullmove 1, so the four fields of an EPD
    // record are enough.
    if (split.Count > 4 && !ParseCount(fields[4], 0, kMaxHalfmoveClock, halfmoves)) {
        return Fail(error, "bad halfmove clock '" + std::string(fields[4]) + "'");
    }
    if (split.Count > 5 && !ParseCount(fields[5], 0, kMaxFullmoveNumber, fullmoves)) {
        return Fail(error, "bad fullmove number '" + std::string(fields[5]) + "'");
    }
    // Puzzle files and EPD often write 0 for the first move.
    if (fullmoves == 0) fullmoves = 1;
    if (!CheckPieceCounts(fresh, error)) return false;
    RebuildPieceLists(fresh);
    ResetHistory(fresh);
    if (!ParseCastling(fresh, fields[2], error)) return false;
    if (!ParseEnPassant(fresh, fields[3], error)) return false;
    fresh.HalfmovesBeforeHistory = static_cast<std::int16_t>(halfmoves);
    // Such a position would let the side to move capture the king. The test walks the piece lists,
    // so they must be built by now.
    if (AttackedBySideToMove(fresh, KingSquare(fresh, fresh.Opponent))) {
        return Fail(error, "the side not to move is in check");
    }
    // Fullmove 3 with Black to move gives 2 * 2 + 1 = 5 plies; ToFen turns that back with (5 - 1)
    // / 2 + 1 = 3.
    fresh.PlyCount = static_cast<std::int16_t>(2 * (fullmoves - 1) + (fresh.SideToMove == kBlack ? 1 : 0));
    pos = fresh;
    return true;
}

std::string ToFen(const Position& pos) {
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const BoardCell& cell = CellOf(pos, MakeSquare(rank, file));
            // A kind outside king to pawn counts as an empty square, which also keeps the index
            // into kFenLetters in range.
            if (cell.Kind < kKing || cell.Kind > kPawn) {
                ++empty;
                continue;
            }
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            const char letter = kFenLetters[cell.Kind];
            fen += cell.Colour == kWhite ? static_cast<char>(letter - 'a' + 'A') : letter;
        }
        // Writes the run of empty squares that reaches the h file, which no piece has flushed.
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (rank > 0) fen += '/';
    }
    fen += pos.SideToMove == kWhite ? " w " : " b ";
    const int white = CastlingRightsAt(pos, kWhite, pos.Ply);
    const int black = CastlingRightsAt(pos, kBlack, pos.Ply);
    if ((white & 2) != 0) fen += 'K';
    if ((white & 1) != 0) fen += 'Q';
    if ((black & 2) != 0) fen += 'k';
    if ((black & 1) != 0) fen += 'q';
    if (white == 0 && black == 0) fen += '-';
    const Move& last = pos.GameHistory[pos.Ply];
    fen += ' ';
    // After e7-e5, (68 + 100) / 2 = 84 is e6. The square is written after a double step without
    // asking whether a pawn could capture there.
    fen += IsDoubleStep(last) ? SquareName(ToSquare((last.To + last.From) / 2)) : "-";
    const int fullmoves = (pos.PlyCount - (pos.SideToMove == kBlack ? 1 : 0)) / 2 + 1;
    fen += ' ' + std::to_string(std::min(FiftyMoveCount(pos), kMaxHalfmoveClock)) + ' ' +
           std::to_string(std::clamp(fullmoves, 1, kMaxFullmoveNumber));
    return fen;
}

}  // namespace velmarik
