// The game's own state: the mode of the main loop, the player's move, the expected continuation, the
// user's game switches, the timing and the two clocks. One per program, inside Program.
//
// Facts that other subsystems already keep live there and only there: MoveAllowance, Thinking, Pondering,
// ClockSide, Selective and Multi in SearchInputs (the search reads them); InfoOff, SoundOff, Selective,
// PrinterOn and BoardFlipped in DisplayState; InputLine and CommandCode in InputState; the book's position,
// move index and ply limit in the book's state. Selective is the one switch held twice (the search and the
// title read it): SetSelective keeps both in step.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "rules/position.h"
#include "search/search.h"
#include "search/stopwatch.h"

namespace velmarik {

enum class GameMode : std::uint8_t { kAwaitInput, kExecuteCommand, kProgramTurn };

// What a procedure of the main loop hands back: the mode the loop goes on in, or none when the program
// stops. Only the main loop and the start write GameState::Mode.
using NextMode = std::optional<GameMode>;

enum class TimeControl : std::uint8_t { kNormal, kTurnier, kAnalyse };

inline constexpr int kExpectedLineLength = 30;
inline constexpr std::uint8_t kInitialSearchLevel = 30;

struct GameState {
    GameMode Mode = GameMode::kAwaitInput;
    bool InBook = false;  // the program's last move came from the book

    Move PlayerMove{};      // the player's move as parsed and found legal; Piece 0 = none
    Move LastPlayerMove{};  // the player's last played move, for the log line
    // What the search expects after the program's move; [0] is the ExpectedReply.
    Indexed<Move, kExpectedLineLength> ExpectedLine{};
    std::int16_t AnnouncedScore = 0;  // score of the program's last move, for "Matt in"

    bool AutoPlay = false;
    std::uint32_t NodesPerSecond = 0;  // the search's node rate (--nps); 0: no limit

    TimeControl Control = TimeControl::kNormal;
    double TimeSetting = 0.0;  // seconds per move (Normal) or minutes per game (Turnier)
    std::uint8_t SearchLevel = kInitialSearchLevel;

    std::array<ClockRecord, 2> Clocks{};  // White's, then Black's
    bool ClockRunning = false;

    bool FullRedraw = false;  // the next board drawing redraws the whole screen

    // A game with a result, taken up from the file, is on the board: the next move entry starts a new game.
    bool ResumedGameEnded = false;

    // The program is on its way out: Ctrl-C or Ctrl-Break was typed, or Quit (which also restores the
    // screen). Set where it is seen, even inside a search, and carried up to the main loop.
    bool Stopping = false;
    bool QuitRequested = false;

    // Read by the search; the game's hooks and commands change it.
    SearchInputs Search{};

    Move& ExpectedReply() { return ExpectedLine[0]; }
    const Move& ExpectedReply() const { return ExpectedLine[0]; }
};

}  // namespace velmarik
