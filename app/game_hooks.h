// The game's side of the search: input read while the program thinks or ponders, the displays of the
// search's progress, and the running game clock.
#pragma once

#include "app/program.h"
#include "search/search.h"

namespace velmarik {

class GameHooks : public SearchHooks {
  public:
    explicit GameHooks(Program& program);

    bool PollInput() override;
    SearchEntry Entry() override;
    void ClearInputLine() override;
    void MatchMainCommand() override;
    void ImmediateCommand() override;
    void PlayPlayerMove() override;
    void AllocateTime() override;
    void ShowSideToMove(Colour side) override;
    bool AtNodeInterval(std::uint64_t nodes) override;
    ClockTime ReadClock() override;
    void ShowNodes(std::uint64_t nodes, double seconds) override;
    void ShowSearchTime(double seconds) override;
    void ShowSecondTime(double seconds) override;
    void ShowProgress(int depth, int current, int total, const Move& rootMove) override;
    void ShowLine(const SearchLine& line, int score) override;
    void ClearInputArea() override;
    void SwitchClock(Colour side) override;

  private:
    Program& Owner;
    std::int64_t StartMs = 0;  // the time of day the search began, for its node rate
};

}  // namespace velmarik
