// Standard algebraic notation, read and written against the legal moves of the position.
#include "rules/san.h"

#include <array>

#include "rules/notation.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

// Both directions work by comparing against the moves that GenerateLegalMoves lists, so the rules
// of movement stay in the generator. ToSan builds the text from the move and its rivals in that
// list, then CheckSuffix plays the move to learn whether it gives check or mate. ParseSan peels
// the text from both ends into piece kind, promotion, target and origin hints and, castling apart,
// accepts it only when exactly one listed move fits. Both need a position at the game level, since
// the last move played is read at Ply.
constexpr std::string_view kSanLetters = " KQRBN";  // index = PieceKind; a pawn has none

// En passant is tested separately, so it counts as a capture whatever its Captured field holds.
bool IsCapture(const Move& m) {
    return m.Captured != 0 || IsEnPassant(m);
}
// The kind standing on From: a promotion is a pawn's move.
int MovingKind(const Move& m) {
    // Piece holds the new kind in a promotion, so without this e7e8q would be written, and
    // matched, as a queen move.
    return IsPromotion(m) ? static_cast<int>(kPawn) : m.Piece;
}

// The legal moves at the game level; the caller's buffer.
using LegalMoves = MoveBuffer;

std::string CheckSuffix(Position& pos, const Move& move) {
    // Made in the slot above the last move, so the generator sees it as the last move played; the slot may
    // hold a move to replay, which is kept.
    const Move saved = pos.GameHistory[pos.Ply + 1];
    MakeMove(pos, StageNextMove(pos, move));
    std::string suffix;
    // The turn has passed, so this tests the opponent's king. Replies are counted only when it is
    // in check, so stalemate gets no suffix.
    if (InCheck(pos)) {
        LegalMoves replies;
        suffix = GenerateLegalMoves(pos, replies) == 0 ? "#" : "+";
    }
    // Ply now indexes the staged move. The saved entry goes back only after the take back, when
    // Ply + 1 names that slot again.
    TakeBackMove(pos, pos.GameHistory[pos.Ply]);
    pos.GameHistory[pos.Ply + 1] = saved;
    return suffix;
}

std::optional<Move> Fail(std::string& error, std::string_view text, const char* why) {
    error = "'" + std::string(text) + "' " + why;
    return std::nullopt;
}

bool IsFile(char c) {
    return c >= 'a' && c <= 'h';
}
bool IsRank(char c) {
    return c >= '1' && c <= '8';
}

}  // namespace

std::string ToSan(Position& pos, const Move& move) {
    std::string text;
    if (IsCastling(move)) {
        // The king's target file tells the wing for both colours: 6 & 7 and 118 & 7 are 6, 2 & 7
        // and 114 & 7 are 2.
        text = (move.To & 7) == 6 ? "O-O" : "O-O-O";
        return text + CheckSuffix(pos, move);
    }
    const int kind = MovingKind(move);
    if (kind == kPawn) {
        // The file alone suffices for a pawn capture, because two pawns of one colour that can
        // take on the same square stand on different files.
        if (IsCapture(move)) text += static_cast<char>('a' + (move.From & 7));
    } else {
        text += kSanLetters[ToSize(kind)];
        LegalMoves moves;
        const int n = GenerateLegalMoves(pos, moves);
        bool rival = false;
        bool rivalOnFile = false;
        bool rivalOnRank = false;
        for (int i = 0; i < n; ++i) {
            const Move& m = moves[i];
            // Only legal moves are listed, so a pinned piece that could otherwise reach the square
            // forces no disambiguation.
            if (m.To != move.To || m.From == move.From || MovingKind(m) != kind || IsCastling(m)) continue;
            rival = true;
            rivalOnFile = rivalOnFile || (m.From & 7) == (move.From & 7);
            rivalOnRank = rivalOnRank || (m.From >> 4) == (move.From >> 4);
        }
        if (rival) {
            const std::string from = SquareName(move.From);
            // Knights on b1 and f3 that both reach d2 differ in file, giving "Nbd2"; rooks on a1
            // and a5 that both reach a3 share it, giving "R1a3".
            if (!rivalOnFile) {
                text += from[0];
            } else if (!rivalOnRank) {
                text += from[1];
            } else {
                text += from;
            }
        }
    }
    if (IsCapture(move)) text += 'x';
    text += SquareName(move.To);
    if (IsPromotion(move)) {
        text += '=';
        text += kSanLetters[move.Piece];
    }
    return text + CheckSuffix(pos, move);
}

// The error text is written only on failure, so test the returned value first.
std::optional<Move> ParseSan(Position& pos, std::string_view text, std::string& error) {
    std::string_view t = text;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && std::string_view(" \t+#!?").find(t.back()) != std::string_view::npos)
        t.remove_suffix(1);
    if (t.size() > 4 && t.substr(t.size() - 4) == "e.p.") {
        t.remove_suffix(4);
        while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    }
    if (t.empty()) return Fail(error, text, "is no move");

    LegalMoves moves;
    const int n = GenerateLegalMoves(pos, moves);

    if (t == "O-O" || t == "0-0" || t == "O-O-O" || t == "0-0-0") {
        const int file = t.size() == 3 ? 6 : 2;
        for (int i = 0; i < n; ++i) {
            const Move& m = moves[i];
            if (IsCastling(m) && (m.To & 7) == file) return m;
        }
        return Fail(error, text, "is no legal castling here");
    }

    int kind = kPawn;
    // Case matters: "Bxc3" is a bishop's move, while "bxc3" keeps its b as a pawn's file. Index 0
    // is the blank and names no piece.
    const std::size_t letter = kSanLetters.find(t.front());
    if (letter != std::string_view::npos && letter != 0) {
        kind = static_cast<int>(letter);
        t.remove_prefix(1);
    }
    int promotion = 0;
    if (kind == kPawn && !t.empty()) {
        const std::size_t p = kSanLetters.find(t.back());
        // The bound shuts out the blank and the king. "e8=Q" and "e8Q" both give 2 and leave "e8".
        if (p != std::string_view::npos && p >= kQueen) {
            promotion = static_cast<int>(p);
            t.remove_suffix(1);
            if (!t.empty() && t.back() == '=') t.remove_suffix(1);
        }
    }
    if (t.size() < 2) return Fail(error, text, "is unreadable");
    // The target is read from the end because the origin before it varies in length: "Nbd7" has
    // "bd7" left here, so d7 is the target and b the origin file.
    const std::optional<int> to = ParseSquare(t.substr(t.size() - 2));
    if (!to) return Fail(error, text, "is unreadable");
    t.remove_suffix(2);
    bool capture = false;
    if (!t.empty() && t.back() == 'x') {
        capture = true;
        t.remove_suffix(1);
    }
    int fromFile = -1;
    int fromRank = -1;
    if (!t.empty() && IsFile(t.front())) {
        fromFile = t.front() - 'a';
        t.remove_prefix(1);
    }
    if (!t.empty() && IsRank(t.front())) {
        fromRank = t.front() - '1';
        t.remove_prefix(1);
    }
    if (!t.empty()) return Fail(error, text, "is unreadable");
    // A pawn leaves its file only to capture, and then the file is written.
    if (kind == kPawn && fromFile < 0) fromFile = *to & 7;

    std::optional<Move> found;
    for (int i = 0; i < n; ++i) {
        const Move& m = moves[i];
        if (m.To != *to || MovingKind(m) != kind || IsCastling(m)) continue;
        if (fromFile >= 0 && (m.From & 7) != fromFile) continue;
        if (fromRank >= 0 && (m.From >> 4) != fromRank) continue;
        if (capture && !IsCapture(m)) continue;
        // A promotion without its letter matches nothing, and neither does a letter on an ordinary
        // move.
        if ((IsPromotion(m) ? m.Piece : 0) != promotion) continue;
        if (found) return Fail(error, text, "is ambiguous");
        found = m;
    }
    if (!found) return Fail(error, text, "names no legal move");
    return found;
}

}  // namespace velmarik
