// The UCI engine: one Position, evaluation and search, driven by the lines of a GUI. Lines arrive through
// a LineReader (also while the search runs) and answers leave through a line writer, flushed per line.
#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "book/book.h"
#include "eval/eval.h"
#include "platform/open_file.h"
#include "rules/position.h"
#include "search/search.h"
#include "uci/line_reader.h"
#include "uci/uci_protocol.h"

namespace velmarik::uci {

class UciEngine {
  public:
    using Writer = std::function<void(const std::string&)>;

    // `bookPath` is the opening book to play from while OwnBook is on; "" for none.
    UciEngine(LineReader& reader, Writer writer, const std::string& bookPath = "");

    // Runs until "quit" or the end of input; returns the exit code.
    int Run();

    // One command line, outside a search. False after "quit".
    bool Handle(std::string_view line);

  private:
    class Hooks;
    friend class Hooks;

    void NewGame();
    void SetPosition(const std::vector<std::string_view>& words);
    void SetOption(const std::vector<std::string_view>& words);
    void Go(const std::vector<std::string_view>& words);
    // The book's answer to a go, as the game takes one: true when a book move was sent as bestmove.
    bool PlayBookMove();
    // A line that arrives while the search runs; true when the search must end now.
    bool HandleDuringSearch(const std::string& line);
    // The next line to handle: one read earlier and left for later first, then the GUI's.
    bool NextLine(std::string& line, bool wait);
    // Lines read during a search, to be handled after it: bounded, so that a flood ends the search.
    void KeepForLater(const std::string& line);
    bool LaterFull() const;
    static constexpr std::size_t kMaxLaterLines = 1024;
    static constexpr std::size_t kMaxLaterBytes = 4 << 20;
    // The clock plan for the search's root (set by Go: the side, the moves played, the candidates).
    TimePlan PlanFor(const GoParams& go) const;
    // After a search: waits for the stop or ponder hit that a ponder or infinite go answers on.
    void WaitUntilTold();
    // bestmove 0000 for a go with nothing to search, when it may be given.
    void AnswerNoMove();
    // Starts the clock plan of a timed search at `from` (the go, or the ponder hit).
    void StartPlan(const TimePlan& plan, std::chrono::steady_clock::time_point from);
    // Whether the search must end at this node-interval check.
    bool LimitReached(std::uint64_t nodes);
    // The last completed iteration: depth, seldepth, score, the counts and its line.
    void SendInfo();
    // A mate score's line carried on to the mate where it stops short of it.
    void CompleteMateLine();
    // An iteration under way: its depth and root move, and the counts.
    void SendProgress(std::chrono::steady_clock::time_point now);
    std::string InfoCounts(std::chrono::steady_clock::time_point now) const;
    void Send(const std::string& line);
    // Debug Log File: every line in (<) and out (>) with its time, for settling a dispute with a GUI.
    void OpenDebugLog(const std::string& path);
    void LogLine(char direction, const std::string& line);
    File DebugLog;
    static constexpr std::int64_t kMaxNodesPerSecond = 100000000;
    std::uint32_t NodesPerSecond = 0;  // 0: no limit

    LineReader& Reader;
    Writer WriteLine;

    Position Pos{};
    EvalTables Eval{};
    SearchResults Results{};
    SearchInputs Inputs{};
    bool Selective = false;
    std::int64_t MoveOverheadMs = kDefaultMoveOverheadMs;
    // Set when the last position command was refused: the GUI's position is not the one held.
    std::string PositionError;
    std::array<Move, kMaxMoves> RootMoves{};
    BookState Book{};
    bool OwnBook = true;
    bool AnalyseMode = false;  // UCI_AnalyseMode: a GUI's analysis, so no book move

    // The search under way.
    bool Searching = false;
    bool StopReceived = false;
    bool PonderHit = false;
    bool Quit = false;
    GoParams Request{};
    std::size_t Candidates = 0;  // the root moves the search chooses from
    int MovesPlayed = 0;         // the game's moves before the root
    std::chrono::steady_clock::time_point SearchStart{};
    std::chrono::steady_clock::time_point ThinkStart{};  // the go, or the ponder hit
    std::chrono::steady_clock::time_point HardDeadline{};
    bool HasDeadline = false;
    std::int64_t SoftMs = -1;   // no new iteration past half of this; -1: none
    bool IterationCut = false;  // an iteration began too late: end at the next check
    std::uint64_t NodeLimit = 0;
    std::string LastInfo;
    std::chrono::steady_clock::time_point LastInfoTime{};
    // The last iteration searched to its end: what is reported and played.
    SearchLine Completed{};
    std::int16_t CompletedScore = 0;
    int CompletedDepth = 0;
    Move RootMove = NullMove;  // the root move under search, NullMove between iterations
    int RootMoveNumber = 0;
    std::deque<std::string> Queued;  // read but not yet handled, oldest first
    std::deque<std::string> Later;   // read during the search, to be handled after it
    std::size_t LaterBytes = 0;
    bool GoLater = false;  // Later holds a go: what follows it belongs to that search
};

}  // namespace velmarik::uci
