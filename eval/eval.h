// The static evaluation: piece-square tables prepared from the root position once before every search,
// the opening corrections, and the incremental score change of each move against those tables.
#pragma once

#include <array>
#include <cstdint>

#include "rules/position.h"

namespace velmarik {

inline constexpr std::array<std::int16_t, 7> PieceValue{0, 4096, 2560, 1408, 896, 864, 256};

struct PawnFileMasks {
    std::uint8_t Files = 0;
    std::uint8_t Doubled = 0;
};

// The figures of the root position that the search keeps in its context.
struct RootFigures {
    std::int16_t RootScore = 0;
    std::int16_t OfficerMaterial = 0;
    std::int16_t PawnCount = 0;
};

// All state of the evaluation; one instance per engine, zero at program start.
struct EvalTables {
    // [colour][kind][square]
    std::array<std::array<std::array<std::int16_t, 120>, 7>, 2> PieceSquare{};

    bool Endgame = false;
    bool QueenlessMiddlegame = false;
    bool QueenMiddlegame = false;
    bool MaterialAdvantage = false;
    std::int16_t KingSideCastlingBonus = 0;
    std::int16_t QueenSideCastlingBonus = 0;

    // Indexed by Ply + 1 (Ply -1..30), then colour.
    Indexed<std::array<PawnFileMasks, 2>, 32> PawnFilesSlots{};
    std::array<PawnFileMasks, 2>& PawnFiles(int ply) { return PawnFilesSlots[ply + 1]; }
    const std::array<PawnFileMasks, 2>& PawnFiles(int ply) const { return PawnFilesSlots[ply + 1]; }

    // Counts of the opening corrections; they keep the last computed values.
    std::array<std::uint8_t, 2> MinorsAtHome{};
    std::uint8_t KingsOnFirstRank = 0;
    std::uint8_t KingsOnEighthRank = 0;
    std::uint8_t KingsOnSecondRank = 0;
    std::uint8_t KingsOnSeventhRank = 0;
    std::uint8_t PawnsOnSecondRank = 0;
    std::uint8_t PawnsOnSeventhRank = 0;

    // Working tables of PreparePosition.
    std::array<Indexed<std::uint8_t, 120>, 2> LineWeight{};
    std::array<std::array<std::array<std::uint8_t, 120>, 2>, 2>
        LineSum{};  // [colour][0 straight, 1 diagonal]
    std::array<Indexed<std::uint8_t, 8>, 2> PawnRanks{};
};

// Prepares the tables for the root position on the board; returns the root figures.
RootFigures PreparePosition(EvalTables& ev, const Position& pos);
void PositionalCorrections(EvalTables& ev, const Position& pos);
void ShelterCastlingBonus(EvalTables& ev, const Position& pos);

inline std::int16_t PieceWorth(const EvalTables& ev, PieceKind kind, Colour colour, Square square) {
    return static_cast<std::int16_t>(PieceValue[kind] + ev.PieceSquare[colour][kind][square]);
}
// A table, not std::popcount: without a popcount instruction in the target, that is a library call in
// MoveGain's hot path.
inline constexpr std::array<std::uint8_t, 256> kBitCounts = [] {
    std::array<std::uint8_t, 256> t{};
    for (std::size_t i = 1; i < t.size(); ++i) t[i] = static_cast<std::uint8_t>((i & 1) + t[i >> 1]);
    return t;
}();
inline int BitCount(std::uint8_t byte) {
    return kBitCounts[byte];
}
std::int16_t PawnStructureScore(const EvalTables& ev, int ply, Colour colour);

// The mover's gain of a move, scored on the board before the move, the move also in GameHistory[Ply].
// bestScore is the search's BestScore, clockSide the colour whose clock runs.
std::int16_t MoveGain(EvalTables& ev, const Position& pos, const Move& move, int bestScore, Colour clockSide);
std::int16_t PawnLeavesFile(EvalTables& ev, int ply, Colour colour, int file);
std::int16_t PawnChangesFile(EvalTables& ev, int ply, Colour colour, int toFile, int fromFile);
bool KingNearG1(const Position& pos);
bool KingNearG8(const Position& pos);
bool KingNearB1(const Position& pos);
bool KingNearB8(const Position& pos);

}  // namespace velmarik
