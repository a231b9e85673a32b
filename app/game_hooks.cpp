#include "app/game_hooks.h"

#include <algorithm>

#include "app/clocks.h"
#include "app/commands.h"
#include "app/play_move.h"
#include "app/time_control.h"
#include "display/info.h"
#include "display/layout.h"
#include "input/entry.h"
#include "search/node_rate.h"

namespace velmarik {

namespace {

// The host refills the key queue this often, so that the search sees a key soon after it was pressed.
constexpr std::uint64_t kServiceInterval = 256;

}  // namespace

GameHooks::GameHooks(Program& program) : Owner(program), StartMs(TimeOfDayMs(program.Machine)) {
    InputWaiting = &program.Machine.InputWaiting;
    NodeInterval = kServiceInterval;
    NodeInterval = CapToNodeRate(NodeInterval, program.Game.NodesPerSecond);
}

InputPoll GameHooks::PollInput() {
    if (!Owner.Game.Stopping &&
        velmarik::PollInput(Owner.Machine, Owner.Display, Owner.Input) == EntryResult::kStopProgram) {
        Owner.Game.Stopping = true;
        Owner.Input.InputLine.clear();
    }
    return {.Stop = Owner.Game.Stopping, .Entry = Entry()};
}

SearchEntry GameHooks::Entry() const {
    const std::string& line = Owner.Input.InputLine;
    SearchEntry entry;
    entry.Empty = line.empty();
    // The code is the one matched before ImmediateCommand ran: AutoPlay hands the move to the program in
    // the main loop, but typed during a search it must not cut the search short. A legal move typed while
    // pondering is what ImmediateCommand found in a line that is still there.
    entry.IsMove = !line.empty() && Owner.Input.Entered == Command::kMove;
    entry.PlayBestNow = Owner.Input.CommandCode == Command::kSpiel;
    entry.PlayerMove = Owner.Game.PlayerMove;
    return entry;
}

SearchEntry GameHooks::RunCommands() {
    velmarik::MatchMainCommand(Owner.Input);
    if (velmarik::ImmediateCommand(Owner) == EntryResult::kStopProgram) {
        Owner.Game.Stopping = true;
        Owner.Input.InputLine.clear();
    }
    return Entry();
}

SearchEntry GameHooks::ReactToEntry(EntryReaction reaction) {
    switch (reaction) {
        case EntryReaction::kDropped:
            Owner.Input.InputLine.clear();
            break;
        case EntryReaction::kPonderHit:
            PlayPlayerMove(Owner);
            AllocateTime(Owner);
            ShowSideToMove(Owner.Machine, Owner.Game.Search.ClockSide);
            break;
    }
    return Entry();
}

bool GameHooks::AtNodeInterval(std::uint64_t nodes) {
    ServiceHost(Owner.Machine);
    // Held to the node rate: the host waits (a scripted one moves its clock on) until these nodes are due,
    // a little at a time so that keys are still read.
    if (Owner.Game.NodesPerSecond > 0) {
        const std::int64_t elapsed = MsSince(Owner.Machine, StartMs);
        const std::int64_t wait = NodeRateWaitMs(nodes, elapsed, Owner.Game.NodesPerSecond);
        if (wait > 0) Wait(Owner.Machine, static_cast<int>(std::min<std::int64_t>(wait, 20)));
    }
    return Owner.Game.Stopping;
}

ClockTime GameHooks::ReadClock() {
    return ClockNow(Owner.Machine);
}

void GameHooks::OnNodesAndTimes(const NodesAndTimes& report) {
    switch (report.When) {
        case NodesAndTimes::Moment::kRootMove:
            ShowNodes(Owner.Machine, report.Nodes, report.Seconds);
            if (report.FirstIteration) ShowSecondTime(Owner.Machine, Owner.Display, report.Seconds);
            ShowSearchTime(Owner.Machine, Owner.Display, report.Seconds);
            ClearInputArea(Owner.Machine, Owner.Display);
            break;
        case NodesAndTimes::Moment::kResearch:
            ShowSecondTime(Owner.Machine, Owner.Display, report.Seconds);
            break;
        case NodesAndTimes::Moment::kClock:
            SwitchClock(Owner.Machine, Owner.Display, Owner.Game, report.ClockSide);
            break;
    }
}

void GameHooks::OnProgress(const RootProgress& report) {
    ShowProgress(Owner.Machine, Owner.Display, report.Depth, report.Current, report.Total, report.RootMove);
}

void GameHooks::OnLine(const LineReport& report) {
    // The line on the screen is kept up to date as it changes; an iteration's end shows nothing new.
    if (!report.IterationEnd) ShowLine(Owner.Machine, Owner.Display, report.Line, report.Score);
}

}  // namespace velmarik
