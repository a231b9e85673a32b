// FEN in: a refused text leaves the position as it was; an accepted one gives a position whose FEN reads
// back to itself, whose perft 1 is its number of legal moves, and whose moves undo cleanly and read back
// from their own UCI and SAN.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "rules/fen.h"
#include "rules/notation.h"
#include "rules/perft.h"
#include "rules/rules.h"
#include "rules/san.h"

using namespace velmarik;
using velmarik::fuzz::Fail;
using velmarik::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Position pos;
    std::string error;
    Require(SetFromFen(pos, kStartFen, error), "the start position is refused", error);
    const std::string before = ToFen(pos);
    if (!SetFromFen(pos, text, error)) {
        Require(!error.empty(), "a refused FEN gives no reason");
        Require(ToFen(pos) == before, "a refused FEN changed the position");
        return 0;
    }
    Require(pos.Ply == -1, "SetFromFen leaves the game level");
    Require(BoardAndListsAgree(pos), "board and piece lists disagree", text);

    std::string fen = ToFen(pos);
    Position again;
    Require(SetFromFen(again, fen, error), "our own FEN is refused", error);
    Require(ToFen(again) == fen, "the FEN does not read back to itself", fen);

    MoveBuffer legal;
    const int count = GenerateLegalMoves(pos, legal);
    Require(Perft(pos, 1) == static_cast<std::uint64_t>(count), "perft 1 differs from the legal moves", fen);
    Require(ToFen(pos) == fen, "perft changed the position", fen);

    // The details of a failure are put together only when it happens: this loop is the target's hot path.
    for (int i = 0; i < count; ++i) {
        const Move move = legal[i];
        const std::string uci = MoveToUci(move);
        const std::optional<Move> fromUci = ParseUciMove(pos, uci);
        if (!fromUci || *fromUci != move)
            Fail("a legal move does not read back from UCI", fen.append(" ").append(uci));
        const std::string san = ToSan(pos, move);
        const std::optional<Move> fromSan = ParseSan(pos, san, error);
        if (!fromSan || *fromSan != move)
            Fail("a legal move does not read back from SAN", fen.append(" ").append(san));
        if (ToFen(pos) != fen) Fail("writing a move changed the position", fen.append(" ").append(uci));

        pos.GameHistory[pos.Ply + 1] = move;
        MakeMove(pos, pos.GameHistory[pos.Ply + 1]);
        if (!BoardAndListsAgree(pos))
            Fail("board and lists disagree after a move", fen.append(" ").append(uci));
        const std::string child = ToFen(pos);
        if (!SetFromFen(again, child, error) || ToFen(again) != child)
            Fail("the FEN after a move does not read back", child);
        TakeBackMove(pos, pos.GameHistory[pos.Ply]);
        if (ToFen(pos) != fen) Fail("a move does not take back cleanly", fen.append(" ").append(uci));
    }
    return 0;
}
