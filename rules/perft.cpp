// perft: the legal move tree counted with the game-level generator and the legality filter.
#include "rules/perft.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

#include "rules/board_ops.h"
#include "rules/fen.h"
#include "rules/notation.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

inline constexpr int kMaxPerftDepth = 30;

void PlayLineMove(Position& pos, const Move& move) {
    pos.GameHistory[pos.Ply] = move;
    ApplyMove(pos, move, 0);
    std::swap(pos.SideToMove, pos.Opponent);
    ++pos.Ply;
}

void TakeBackLineMove(Position& pos, const Move& move) {
    --pos.Ply;
    std::swap(pos.SideToMove, pos.Opponent);
    ApplyMove(pos, move, 1);
}

// Inside the line GameHistory[Ply - 1] is the last move made, as GenerateMoves expects. The moves of the
// last ply are only tested and counted, not played.
std::uint64_t CountLine(Position& pos, int depth) {
    MoveBuffer moves;
    const int n = GenerateMoves(pos, pos.Ply - 1, moves);
    std::uint64_t nodes = 0;
    const CheckContext context = MakeCheckContext(pos);
    if (depth == 1) {
        for (int i = 0; i < n; ++i) {
            // LeavesKingInCheck, inlined: this loop is where perft spends its time.
            if (!ops::LeavesInCheck(pos, moves[i], context)) ++nodes;
        }
        return nodes;
    }
    for (int i = 0; i < n; ++i) {
        const Move& move = moves[i];
        if (LeavesKingInCheck(pos, move, context)) continue;
        PlayLineMove(pos, move);
        nodes += CountLine(pos, depth - 1);
        TakeBackLineMove(pos, move);
    }
    return nodes;
}

void PrintUsage() {
    std::fputs("Usage: velmarik perft DEPTH [FEN]   (DEPTH 1 to 30; FEN defaults to the initial position)\n",
               stderr);
}

}  // namespace

std::uint64_t Perft(Position& pos, int depth) {
    if (depth <= 0) return 1;
    if (pos.Ply + depth > kHistoryHigh) return 0;  // the line would not fit the history
    ++pos.Ply;
    const std::uint64_t nodes = CountLine(pos, depth);
    --pos.Ply;
    return nodes;
}

int RunPerftCommand(std::span<const std::string_view> args) {
    if (args.empty()) {
        std::fputs("perft: missing DEPTH\n", stderr);
        PrintUsage();
        return 2;
    }
    int depth = 0;
    {
        const std::string_view text = args[0];
        bool digits = !text.empty() && text.size() <= 2;
        for (const char c : text) digits = digits && c >= '0' && c <= '9';
        if (digits) depth = std::stoi(std::string(text));
        if (!digits || depth < 1 || depth > kMaxPerftDepth) {
            std::fprintf(stderr, "perft: bad DEPTH '%.*s'\n", static_cast<int>(text.size()), text.data());
            PrintUsage();
            return 2;
        }
    }
    // The FEN may come as one argument or, unquoted, as several.
    std::string fen;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (i > 1) fen += ' ';
        fen += args[i];
    }
    if (fen.empty()) fen = kStartFen;

    Position pos;
    std::string error;
    if (!SetFromFen(pos, fen, error)) {
        std::fprintf(stderr, "perft: bad FEN: %s\n", error.c_str());
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    std::uint64_t total = 0;
    MoveBuffer roots;
    const int n = GenerateLegalMoves(pos, roots);
    ++pos.Ply;  // into the line, as Perft does
    for (int i = 0; i < n; ++i) {
        const Move& move = roots[i];
        std::uint64_t nodes = 1;
        if (depth > 1) {
            PlayLineMove(pos, move);
            nodes = CountLine(pos, depth - 1);
            TakeBackLineMove(pos, move);
        }
        total += nodes;
        std::printf("%s: %llu\n", MoveToUci(move).c_str(), static_cast<unsigned long long>(nodes));
    }
    --pos.Ply;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
    std::printf("Time: %.3f s\n", seconds);
    std::printf("Nodes/second: %.0f\n", seconds > 0 ? static_cast<double>(total) / seconds : 0.0);
    return 0;
}

}  // namespace velmarik
