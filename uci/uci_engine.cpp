#include "uci/uci_engine.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <span>
#include <thread>

#include "base/index.h"
#include "rules/fen.h"
#include "rules/notation.h"
#include "rules/rules.h"
#include "search/node_rate.h"

namespace velmarik::uci {

namespace {

constexpr int kSearchLevel = kMaxSearchPly;
constexpr double kNoLimit = 1000000.0;
// How often, in moves prepared, the hard deadline is looked at: about every millisecond or two.
constexpr std::uint64_t kDeadlineInterval = 4096;

std::string Join(const std::vector<std::string_view>& words, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to && i < words.size(); ++i) {
        if (!text.empty()) text += ' ';
        text += words[i];
    }
    return text;
}

}  // namespace

// The search's seam in UCI mode: input is the GUI's lines, the clock is the real one, the displays
// become info lines.
class UciEngine::Hooks : public SearchHooks {
  public:
    explicit Hooks(UciEngine& engine) : Engine(engine) {
        InputWaiting = engine.Reader.PendingFlag();
        // A node limit below the usual interval is looked at when it is reached.
        NodeInterval =
            engine.NodeLimit > 0 ? std::min(kDeadlineInterval, engine.NodeLimit) : kDeadlineInterval;
        NodeInterval = CapToNodeRate(NodeInterval, engine.NodesPerSecond);
    }

    // The GUI's lines are handled here, none is left as an entry for the search.
    InputPoll PollInput() override {
        std::string line;
        bool stop = false;
        while (!Engine.LaterFull() && Engine.NextLine(line, false))
            stop = Engine.HandleDuringSearch(line) || stop;
        if (Engine.Reader.Ended()) {
            Engine.Quit = true;
            stop = true;
        }
        return {.Stop = stop};
    }

    bool AtNodeInterval(std::uint64_t nodes) override {
        // The next look lands on the node limit itself, so that the search ends on it.
        if (Engine.NodeLimit > nodes) NodeInterval = std::min(kDeadlineInterval, Engine.NodeLimit - nodes);
        NodeInterval = CapToNodeRate(NodeInterval, Engine.NodesPerSecond);
        return Engine.LimitReached(nodes);
    }

    ClockTime ReadClock() override {
        std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        return ClockTime{static_cast<std::int16_t>(local.tm_hour), static_cast<std::int16_t>(local.tm_min),
                         static_cast<std::int16_t>(local.tm_sec)};
    }

    void OnProgress(const RootProgress& report) override {
        Engine.RootMove = report.RootMove;
        Engine.RootMoveNumber = report.Current;
        // A new iteration has begun: each takes several times the one before, so begun past half the time
        // aimed at, it would end far past it, and the move found stands.
        if (report.Depth != ProgressDepth) {
            ProgressDepth = report.Depth;
            if (Engine.SoftMs >= 0) {
                const auto spent = std::chrono::steady_clock::now() - Engine.ThinkStart;
                if (spent >= std::chrono::milliseconds(Engine.SoftMs) / 2) Engine.IterationCut = true;
            }
        }
    }

    // Only an iteration's result is told: the GUI hears of a line once it is searched through.
    void OnLine(const LineReport& report) override {
        if (!report.IterationEnd) return;
        Engine.Completed = report.Line;
        Engine.CompletedScore = report.Score;
        Engine.CompletedDepth = report.Depth;
        Engine.RootMove = NullMove;
        Engine.SendInfo();
    }

  private:
    UciEngine& Engine;
    int ProgressDepth = 0;
};

UciEngine::UciEngine(LineReader& reader, Writer writer, const std::string& bookPath)
    : Reader(reader), WriteLine(std::move(writer)) {
    if (!bookPath.empty()) OpenBook(Book, bookPath);
    NewGame();
}

void UciEngine::NewGame() {
    Pos = Position{};
    Eval = EvalTables{};
    Results = SearchResults{};
    SetUpInitialPosition(Pos);
    ResetHistory(Pos);
    SetSideToMove(Pos, kWhite);
    StartPlyCount(Pos, kWhite);
    Book.BookPlyLimit = Book.BookAvailable ? kBookPlyLimit : 0;
}

int UciEngine::Run() {
    std::string line;
    while (!Quit) {
        if (!NextLine(line, true)) break;
        if (!Handle(line)) break;
    }
    return 0;
}

bool UciEngine::NextLine(std::string& line, bool wait) {
    if (!Queued.empty()) {
        line = std::move(Queued.front());
        Queued.pop_front();
        return true;
    }
    for (;;) {
        std::size_t refused = 0;
        if (!(wait ? Reader.Pop(line, refused) : Reader.TryPop(line, refused))) return false;
        if (DebugLog)
            LogLine('<', refused == 0 ? line : line + "... (" + std::to_string(refused) + " bytes)");
        if (refused == 0) return true;
        // Cut to the limit, the rest would be a command of its own or a broken one: none of it is obeyed.
        Send("info string a line of " + std::to_string(refused) + " bytes is refused, longer than " +
             std::to_string(LineReader::kMaxLine) + ": '" + line + "...'");
    }
}

bool UciEngine::LaterFull() const {
    return Later.size() >= kMaxLaterLines || LaterBytes >= kMaxLaterBytes;
}

void UciEngine::KeepForLater(const std::string& line) {
    Later.push_back(line);
    LaterBytes += line.size();
}

bool UciEngine::Handle(std::string_view line) {
    std::vector<std::string_view> words = SplitWords(line);
    if (words.empty()) return true;
    std::string_view cmd = words[0];
    if (cmd == "uci") {
        Send("id name Velmarik 5.01");
        Send("id author the Velmarik developers");
        Send("option name Selective type check default false");
        Send("option name Ponder type check default true");
        Send("option name OwnBook type check default true");
        Send("option name UCI_AnalyseMode type check default false");
        Send("option name Move Overhead type spin default " + std::to_string(kDefaultMoveOverheadMs) +
             " min 0 max " + std::to_string(kMaxMoveOverheadMs));
        Send("option name NodesPerSecond type spin default 0 min 0 max " +
             std::to_string(kMaxNodesPerSecond));
        Send("option name Debug Log File type string default <empty>");
        Send("uciok");
    } else if (cmd == "isready") {
        Send("readyok");
    } else if (cmd == "ucinewgame") {
        NewGame();
    } else if (cmd == "setoption") {
        SetOption(words);
    } else if (cmd == "position") {
        SetPosition(words);
    } else if (cmd == "go") {
        Go(words);
    } else if (cmd == "stop" || cmd == "ponderhit" || cmd == "debug" || cmd == "register") {
        // Nothing runs: a late stop or ponder hit after the search ended by itself. The other two are
        // accepted and ignored.
    } else if (cmd == "quit") {
        Quit = true;
        return false;
    } else if (cmd == "d") {
        // Not UCI: shows the position the engine holds, for testing and for people at a terminal.
        if (!PositionError.empty()) Send("info string position refused: " + PositionError);
        Send("info string fen " + ToFen(Pos));
    } else {
        // Named, but not echoed whole: the word may be a megabyte of anything.
        constexpr std::size_t kShown = 40;
        Send("info string unknown command '" + std::string(cmd.substr(0, kShown)) +
             (cmd.size() > kShown ? "...'" : "'"));
    }
    return !Quit;
}

void UciEngine::SetOption(const std::vector<std::string_view>& words) {
    // setoption name <id...> [value <x...>]
    auto nameAt = std::find(words.begin(), words.end(), std::string_view("name"));
    auto valueAt = std::find(words.begin(), words.end(), std::string_view("value"));
    if (nameAt == words.end()) {
        Send("info string setoption needs a name");
        return;
    }
    const std::size_t nameFrom = ToSize(nameAt - words.begin()) + 1;
    const std::size_t valueFrom = ToSize(valueAt - words.begin());
    std::string name = Join(words, nameFrom, valueFrom);
    std::string value = valueAt == words.end() ? "" : Join(words, valueFrom + 1, words.size());
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return std::tolower(ch); });
    // A check option: "true" or "false", anything else refused with a line that names the option.
    const auto setCheck = [this, &value](const char* option, bool& setting) {
        if (value == "true" || value == "false") {
            setting = value == "true";
        } else {
            Send(std::string("info string option ") + option + " takes true or false");
        }
    };
    // A spin option: a whole number in its range, anything else refused with a line that names it.
    const auto setSpin = [this, &value](const char* option, std::int64_t low, std::int64_t high,
                                        std::int64_t& setting) {
        std::int64_t number = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (value.empty() || ec != std::errc() || end != value.data() + value.size() || number < low ||
            number > high) {
            Send(std::string("info string option ") + option + " takes a whole number from " +
                 std::to_string(low) + " to " + std::to_string(high));
        } else {
            setting = number;
        }
    };
    if (lower == "selective") {
        setCheck("Selective", Selective);
    } else if (lower == "ownbook") {
        setCheck("OwnBook", OwnBook);
    } else if (lower == "uci_analysemode") {
        setCheck("UCI_AnalyseMode", AnalyseMode);
    } else if (lower == "ponder") {
        // The GUI decides when to ponder; nothing to keep.
    } else if (lower == "move overhead") {
        setSpin("Move Overhead", 0, kMaxMoveOverheadMs, MoveOverheadMs);
    } else if (lower == "nodespersecond") {
        std::int64_t rate = NodesPerSecond;
        setSpin("NodesPerSecond", 0, kMaxNodesPerSecond, rate);
        NodesPerSecond = static_cast<std::uint32_t>(rate);
    } else if (lower == "debug log file") {
        OpenDebugLog(value);
    } else {
        Send("info string unknown option '" + name + "'");
    }
}

void UciEngine::SetPosition(const std::vector<std::string_view>& words) {
    std::size_t i = 1;
    std::string fen;
    const bool startpos = i < words.size() && words[i] == "startpos";
    if (startpos) {
        fen = std::string(kStartFen);
        ++i;
    } else if (i < words.size() && words[i] == "fen") {
        ++i;
        std::size_t start = i;
        while (i < words.size() && words[i] != "moves") ++i;
        fen = Join(words, start, i);
    } else {
        PositionError = "position needs startpos or fen";
        Send("info string " + PositionError);
        return;
    }
    Position next = Pos;
    std::string error;
    if (!SetFromFen(next, fen, error)) {
        PositionError = "bad fen: " + error;
        Send("info string " + PositionError);
        return;
    }
    PositionError.clear();
    // A game from the initial position carries the start mark that the book follows a game from.
    if (startpos) MarkInitialPosition(next);
    if (i < words.size() && words[i] == "moves") {
        for (++i; i < words.size(); ++i) {
            std::optional<Move> move = ParseUciMove(next, words[i]);
            if (!move) {
                // The moves before it stand, but the GUI's position is not this one: no move for it.
                PositionError = "illegal move '" + std::string(words[i]) + "'";
                Send("info string " + PositionError + "; the moves before it stand");
                break;
            }
            PlayAndCommitMove(next, *move);
        }
    }
    Pos = next;
}

TimePlan UciEngine::PlanFor(const GoParams& go) const {
    // Inputs and not Pos: at a ponder hit the search is somewhere in the tree.
    return PlanTime(go, Inputs.ClockSide, MoveOverheadMs, MovesPlayed, Candidates);
}

void UciEngine::WaitUntilTold() {
    // Infinite and pondering searches answer only when told; a search that ended by itself waits.
    while ((Request.Infinite || (Request.Ponder && !PonderHit)) && !StopReceived && !Quit) {
        std::string line;
        if (!NextLine(line, true)) {
            Quit = true;
            break;
        }
        HandleDuringSearch(line);
    }
    Searching = false;
    // What arrived for after this search comes before anything still unread.
    Queued.insert(Queued.begin(), std::make_move_iterator(Later.begin()),
                  std::make_move_iterator(Later.end()));
    Later.clear();
    LaterBytes = 0;
    GoLater = false;
}

void UciEngine::AnswerNoMove() {
    // Nothing to search; a ponder or infinite go still answers only when told.
    Inputs = SearchInputs{};
    Inputs.Pondering = Request.Ponder;
    StopReceived = false;
    PonderHit = false;
    Searching = true;
    WaitUntilTold();
    Send("bestmove 0000");
}

void UciEngine::StartPlan(const TimePlan& plan, std::chrono::steady_clock::time_point from) {
    ThinkStart = from;
    HasDeadline = plan.Timed;
    SoftMs = plan.Timed ? std::llround(plan.AllowanceSeconds * 1000.0) : -1;
    if (HasDeadline) HardDeadline = from + std::chrono::milliseconds(plan.HardLimitMs);
}

bool UciEngine::LimitReached(std::uint64_t nodes) {
    if (NodeLimit > 0 && nodes >= NodeLimit) return true;
    if (IterationCut) return true;
    auto now = std::chrono::steady_clock::now();
    if (NodesPerSecond > 0) {
        // Held to the rate: wait until these nodes are due, though never past the deadline.
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - SearchStart).count();
        auto until = now + std::chrono::milliseconds(NodeRateWaitMs(nodes, elapsed, NodesPerSecond));
        if (HasDeadline) until = std::min(until, HardDeadline);
        if (until > now) {
            std::this_thread::sleep_until(until);
            now = std::chrono::steady_clock::now();
        }
    }
    // A long iteration still says what it is doing, once a second.
    if (now - LastInfoTime >= std::chrono::seconds(1)) SendProgress(now);
    return HasDeadline && now >= HardDeadline;
}

void UciEngine::Go(const std::vector<std::string_view>& words) {
    std::string error;
    Request = ParseGo({words.begin() + 1, words.end()}, error);
    if (!error.empty()) Send("info string " + error);
    if (!PositionError.empty()) {
        Send("info string no move: the last position was refused (" + PositionError + ")");
        AnswerNoMove();
        return;
    }

    // The root moves: all legal ones, or those of searchmoves that are legal here.
    MoveBuffer legal;
    const int legalCount = GenerateLegalMoves(Pos, legal);
    std::size_t rootCount = 0;
    for (const std::string& text : Request.SearchMoves) {
        std::optional<Move> move = ParseUciMove(Pos, text);
        if (!move) {
            Send("info string searchmoves: '" + text + "' is not a legal move here");
            continue;
        }
        if (std::find(RootMoves.begin(), RootMoves.begin() + static_cast<std::ptrdiff_t>(rootCount), *move) ==
            RootMoves.begin() + static_cast<std::ptrdiff_t>(rootCount)) {
            RootMoves[rootCount++] = *move;
        }
    }
    if (!Request.SearchMoves.empty() && rootCount == 0) {
        Send("info string searchmoves lists no legal move");
        AnswerNoMove();
        return;
    }
    // The book knows nothing of searchmoves.
    if (Request.SearchMoves.empty() && PlayBookMove()) return;

    const Colour side = Pos.SideToMove;
    Candidates = Request.SearchMoves.empty() ? ToSize(legalCount) : rootCount;
    MovesPlayed = Pos.PlyCount / 2;
    Inputs = SearchInputs{};
    Inputs.ClockSide = side;
    Inputs.Selective = Selective;
    Inputs.Multi = false;
    Inputs.RootMoves = std::span<const Move>(RootMoves.data(), rootCount);
    // The time is kept here to the millisecond; the search's own stopwatch counts whole seconds.
    Inputs.MoveAllowance = kNoLimit;
    if (Request.Ponder) {
        Inputs.Pondering = true;
        Inputs.Thinking = false;
    } else {
        Inputs.Thinking = true;
    }
    SearchStart = std::chrono::steady_clock::now();
    StartPlan(PlanFor(Request), SearchStart);
    IterationCut = false;
    NodeLimit = Request.Nodes > 0 ? static_cast<std::uint64_t>(Request.Nodes) : 0;
    StopReceived = false;
    PonderHit = false;
    LastInfo.clear();
    LastInfoTime = SearchStart;
    Completed = SearchLine{};
    Completed[0] = NullMove;
    CompletedDepth = 0;
    RootMove = NullMove;
    Searching = true;

    EnterSearchRoot(Pos);
    Hooks hooks(*this);
    SearchBestMove(Pos, Eval, Results, Inputs, hooks, Request.Depth > 0 ? Request.Depth : kSearchLevel);
    BackToGameLevel(Pos);

    WaitUntilTold();

    // The answer is the last iteration searched to its end; what a cut one found is not weighed yet.
    CompleteMateLine();
    if (CompletedDepth > 0) SendInfo();
    const Move& best = Completed[0];
    if (CompletedDepth == 0 || best.Piece == 0) {
        Send("bestmove 0000");
        return;
    }
    std::string answer = "bestmove " + MoveToUci(best);
    if (Completed[1].Piece != 0) answer += " ponder " + MoveToUci(Completed[1]);
    Send(answer);
}

bool UciEngine::PlayBookMove() {
    // A ponder or infinite search answers only when told, so the book is for the engine's own moves.
    // Nor is it for an analysis, which wants the search's line and score.
    if (!OwnBook || AnalyseMode || Request.Ponder || Request.Infinite || !Book.BookAvailable) return false;
    FindBookPosition(Book, Pos);
    const Move move = Book.BookPosition > 0 ? ChooseBookMove(Book, Pos) : NullMove;
    if (!Book.Error.empty()) {  // the book is off from now on
        Send("info string " + Book.Error);
        Book.Error.clear();
    }
    if (move.Piece == 0) return false;
    Send("info string book");
    // A GUI shows a line only from an info with a pv; the book has no score of its own.
    Send("info depth 1 score cp 0 nodes 0 nps 0 time 0 pv " + MoveToUci(move));
    Send("bestmove " + MoveToUci(move));
    return true;
}

bool UciEngine::HandleDuringSearch(const std::string& line) {
    std::vector<std::string_view> words = SplitWords(line);
    if (words.empty()) return false;
    std::string_view cmd = words[0];
    if (cmd == "isready") {
        Send("readyok");
        return false;
    }
    if (cmd == "quit") {
        Quit = true;
        return true;
    }
    // Behind a go that waits for this search, every line belongs to that go: its stop, its ponder hit.
    if (GoLater) {
        KeepForLater(line);
        return false;
    }
    if (cmd == "stop") {
        StopReceived = true;
        return true;
    }
    if (cmd == "ponderhit") {
        if (!Inputs.Pondering) return false;
        // The GUI's move was the one we pondered on: from now on this is our own timed search, and the
        // time spent so far was the opponent's.
        PonderHit = true;
        const auto now = std::chrono::steady_clock::now();
        GoParams timed = Request;
        timed.Ponder = false;
        const TimePlan plan = PlanFor(timed);
        Inputs.Pondering = false;
        Inputs.Thinking = true;
        StartPlan(plan, now);
        return false;
    }
    if (cmd == "uci" || cmd == "debug") return false;
    // position, go, setoption, ucinewgame: they belong after this search.
    KeepForLater(line);
    // So many that the GUI cannot still want this search: it answers now, and they are handled.
    if (LaterFull()) {
        Send("info string " + std::to_string(Later.size()) + " lines arrived during the search; it ends now");
        GoLater = true;
        StopReceived = true;
        return true;
    }
    if (cmd != "go") return false;
    // A new search without a stop before it: the GUI has moved on, so this one answers now.
    GoLater = true;
    StopReceived = true;
    return true;
}

void UciEngine::CompleteMateLine() {
    // A mate found through a bound leaves the line short of the mate; a short search from its end finds the
    // rest. Only for the last few plies: further on, the search would cost more than the line is worth.
    constexpr int kLongestRest = 5;
    if (CompletedDepth == 0 || std::abs(CompletedScore) < kMateLimit) return;
    const int plies = MatePlies(CompletedScore);
    int length = 0;
    while (length < kMaxSearchPly && Completed[length].Piece != 0) ++length;
    if (length == 0 || length >= plies || plies - length > kLongestRest || plies > kMaxSearchPly) return;
    Position pos = Pos;
    for (int i = 0; i < length; ++i) PlayAndCommitMove(pos, Completed[i]);
    EvalTables eval = Eval;
    SearchResults rest{};
    SearchInputs inputs{};
    inputs.ClockSide = pos.SideToMove;
    inputs.MoveAllowance = kNoLimit;
    SearchHooks quiet;
    EnterSearchRoot(pos);
    SearchBestMove(pos, eval, rest, inputs, quiet, plies - length);
    if (std::abs(rest.BestScore) < kMateLimit) return;
    for (int i = 0; length < plies && rest.BestLine[i].Piece != 0; ++i)
        Completed[length++] = rest.BestLine[i];
    if (length <= kMaxSearchPly) Completed[length] = NullMove;
}

std::string UciEngine::InfoCounts(std::chrono::steady_clock::time_point now) const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - SearchStart).count();
    const std::uint64_t nodes = Results.NodeCount;
    const std::uint64_t nps = ms > 0 ? nodes * 1000 / static_cast<std::uint64_t>(ms) : nodes * 1000;
    return " nodes " + std::to_string(nodes) + " nps " + std::to_string(nps) + " time " + std::to_string(ms);
}

void UciEngine::SendProgress(std::chrono::steady_clock::time_point now) {
    std::string text = "info depth " + std::to_string(Results.IterationDepth);
    if (Results.SelectiveDepth > 0) text += " seldepth " + std::to_string(Results.SelectiveDepth);
    if (RootMove.Piece != 0) {
        text += " currmove " + MoveToUci(RootMove) + " currmovenumber " + std::to_string(RootMoveNumber);
    }
    text += InfoCounts(now);
    LastInfo.clear();  // the completed iteration is said again after this
    LastInfoTime = now;
    Send(text);
}

void UciEngine::SendInfo() {
    const auto now = std::chrono::steady_clock::now();
    const std::string counts = InfoCounts(now);
    std::string text = "info depth " + std::to_string(CompletedDepth);
    if (Results.SelectiveDepth > 0) text += " seldepth " + std::to_string(Results.SelectiveDepth);
    text += " score " + FormatScore(CompletedScore) + counts + " pv";
    for (const Move& m : Completed) {
        if (m.Piece == 0) break;
        text += " " + MoveToUci(m);
    }
    // The end of the search repeats the last iteration's line only when something was searched since.
    const std::string key = std::to_string(CompletedDepth) + " " + std::to_string(Results.NodeCount) +
                            text.substr(text.find(" pv"));
    if (key == LastInfo) return;
    LastInfo = key;
    LastInfoTime = now;
    Send(text);
}

void UciEngine::Send(const std::string& line) {
    LogLine('>', line);
    WriteLine(line);
}

void UciEngine::OpenDebugLog(const std::string& path) {
    DebugLog.Close();
    if (path.empty() || path == "<empty>") return;
    // Appended to, so that the sessions of a dispute stay together; a FIFO or device is not waited on.
    OpenedFile opened = OpenRegularFile(path, O_WRONLY | O_CREAT | O_APPEND);
    if (opened.Refusal == OpenRefusal::kNotRegular) {
        Send("info string Debug Log File: '" + path + "' is not a regular file");
        return;
    }
    std::FILE* stream = opened.Handle.Stream("a");
    if (stream == nullptr) {
        const int errnum = opened.Refusal == OpenRefusal::kNone ? errno : opened.Errno;
        Send(
            "info string Debug Log File: cannot open '" + path + "': " +
            (opened.Refusal == OpenRefusal::kForeignLink ? "a link of another user" : std::strerror(errnum)));
        return;
    }
    DebugLog = std::move(opened.Handle);
}

void UciEngine::LogLine(char direction, const std::string& line) {
    if (!DebugLog) return;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::FILE* log = DebugLog.Stream("a");
    std::fprintf(log, "%s.%03d %c %s\n", stamp, static_cast<int>(ms), direction, line.c_str());
    std::fflush(log);
}

}  // namespace velmarik::uci
