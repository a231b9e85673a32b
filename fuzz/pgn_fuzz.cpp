// PGN reading on arbitrary text: games are numbered in order, every FEN the reader reports reads back
// to itself, and a game's moves and its FENs agree in number.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/pgn_reader.h"
#include "fuzz/fuzz_support.h"
#include "rules/fen.h"

using namespace velmarik;
using velmarik::fuzz::Require;

namespace {

void RequireReadable(const std::string& fen) {
    Position pos;
    std::string error;
    Require(SetFromFen(pos, fen, error), "a reported FEN is refused", error);
    Require(ToFen(pos) == fen, "a reported FEN does not read back to itself", fen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<PgnGameCheck> games = CheckPgn(text);
    for (std::size_t i = 0; i < games.size(); ++i) {
        const PgnGameCheck& game = games[i];
        Require(game.Number == static_cast<int>(i) + 1, "games are not numbered in order");
        Require(game.Plies == static_cast<int>(game.Fens.size()), "moves and FENs differ in number");
        Require(!game.FinalFen.empty(), "a game has no final position");
        RequireReadable(game.FinalFen);
        for (const std::string& fen : game.Fens) RequireReadable(fen);
        if (!game.Fens.empty()) Require(game.Fens.back() == game.FinalFen, "the final FEN is not the last");
        if (game.Error.empty()) Require(!game.Result.empty(), "a sound game without its result");
    }
    return 0;
}
