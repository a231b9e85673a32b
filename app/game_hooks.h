// The game's side of the search: input read while the program thinks or ponders, the displays of the
// search's progress, and the running game clock.
#pragma once

#include "app/program.h"
#include "search/search.h"

namespace velmarik {

class GameHooks : public SearchHooks {
  public:
    explicit GameHooks(Program& program);

    InputPoll PollInput() override;
    SearchEntry RunCommands() override;
    SearchEntry ReactToEntry(EntryReaction reaction) override;
    bool AtNodeInterval(std::uint64_t nodes) override;
    ClockTime ReadClock() override;
    void OnNodesAndTimes(const NodesAndTimes& report) override;
    void OnProgress(const RootProgress& report) override;
    void OnLine(const LineReport& report) override;

  private:
    // The entry in InputLine, as the search sees it.
    SearchEntry Entry() const;

    Program& Owner;
    std::int64_t StartMs = 0;  // the time of day the search began, for its node rate
};

}  // namespace velmarik
