// Records random games into one PGN file as fast as it can, for the kill test: legal moves, take-backs
// and results, the file brought up to date after every change, as the game does. Before each write it
// notes in its journal the state about to be written, after each write whether it succeeded; the lines
// are "next|done|fail SITE PLIES RESULT", each written through at once, so that a kill loses none.
//
//   pgn_writer FILE JOURNAL NAME SEED
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/pgn.h"
#include "rules/fen.h"
#include "rules/rules.h"
#include "rules/san.h"

namespace {

using namespace velmarik;

std::uint32_t state = 1;
int Random(int n) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(n));
}

void Note(int journal, const char* what, const PgnRecord& record) {
    const std::string line = std::string(what) + " " + record.Site + " " +
                             std::to_string(record.Moves.size()) + " " + record.Result + "\n";
    if (write(journal, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::exit(3);
}

void Flush(int journal, PgnRecord& record) {
    Note(journal, "next", record);
    Note(journal, FlushPgnRecord(record) ? "done" : "fail", record);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    const int journal = open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (journal < 0) return 2;
    state = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
    PgnRecord record;
    record.Path = argv[1];
    for (int game = 1;; ++game) {
        PgnGameStart start;
        start.Site = std::string(argv[3]) + "-" + std::to_string(game);
        start.Date = "2026.12.26";
        start.White = kPgnProgram;
        start.Black = kPgnPlayer;
        start.TimeControl = "-";
        StartPgnGame(record, start);
        Position pos;
        std::string error;
        if (!SetFromFen(pos, kStartFen, error)) return 2;
        const int length = 4 + Random(100);
        MoveBuffer moves;
        for (int step = 0; step < length; ++step) {
            const int count = GenerateLegalMoves(pos, moves);
            if (count == 0) break;
            if (Random(8) == 0 && !record.Moves.empty()) {
                TakeBackMove(pos, pos.GameHistory[pos.Ply]);
                TakeBackPgnMove(record);
            } else {
                const Move move = moves[Random(count)];
                AddPgnMove(record, ToSan(pos, move));
                PlayAndCommitMove(pos, move);
                SetPgnResult(record, PgnResultOf(pos));
            }
            Flush(journal, record);
            if (record.Result != "*") break;
        }
        if (record.Result == "*" && !record.Moves.empty()) {
            const char* results[] = {"1-0", "0-1", "1/2-1/2"};
            SetPgnResult(record, results[Random(3)]);
            Flush(journal, record);
        }
    }
}
