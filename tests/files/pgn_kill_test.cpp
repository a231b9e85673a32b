// Two programs record into one partie.pgn, with finished games before theirs, and are killed (SIGKILL) at
// random moments again and again, each restarted at once. Afterwards every game in the file must be sound
// for our reader and for pgn-extract, every finished game must be there once and whole, and the game each
// program was writing when it was killed must stand at its last written state or at the next one.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "files/pgn.h"
#include "files/pgn_reader.h"
#include "files_fixture.h"

namespace velmarik {
namespace {

struct GameState {
    int Plies = 0;
    std::string Result = "*";
    bool operator==(const GameState&) const = default;
    // A game with neither moves nor a result is not kept in the file, so this state means that the
    // game is missing from it.
    bool Absent() const { return Plies == 0 && Result == "*"; }
};

// What a journal allows for each of its games: the state of the last write that succeeded and that of
// the write after it, if one began.
struct Allowed {
    GameState Done;
    GameState Next;
    bool NextBegun = false;
};

// Replays a journal entry by entry. A "next" stands for a write that began and a "done" for one
// that succeeded, so a journal that ends in "next" was cut off in between and leaves both states
// open. A last line with fewer than four words fails to parse and ends the loop.
void ReadJournal(const std::string& path, std::map<std::string, Allowed>& allowed) {
    std::ifstream in(path);
    std::string what, site, result;
    int plies = 0;
    while (in >> what >> site >> plies >> result) {
        Allowed& a = allowed[site];
        if (what == "next") {
            a.Next = {plies, result};
            a.NextBegun = true;
        } else if (what == "done") {
            a.Done = {plies, result};
            a.NextBegun = false;
        }
    }
}

int ExitCode(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PgnKill : public test::TempDir {
  protected:
    pid_t Start(const std::string& name, unsigned seed) {
        const std::string file = PathOf("partie.pgn");
        const std::string journal = PathOf(name + ".journal");
        const std::string seedText = std::to_string(seed);
        const pid_t pid = fork();
        if (pid == 0) {
            // The strings were built before the fork, so the child has only to exec. If that
            // fails, _exit ends it without running the test program's exit handlers, and the
            // parent sees a normal exit where it expects a signal.
            execl(PGN_WRITER, PGN_WRITER, file.c_str(), journal.c_str(), name.c_str(), seedText.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        Journals.push_back(journal);
        return pid;
    }
    std::vector<std::string> Journals;
};

TEST_F(PgnKill, EveryGameIsWholeWhateverTheMomentOfAKill) {
    const char* setting = std::getenv("VELMARIK_PGN_KILLS");
    const int kills = setting != nullptr ? std::atoi(setting) : 24;
    // Finished games of other programs before the two.
    PgnRecord before;
    before.Path = PathOf("partie.pgn");
    std::map<std::string, Allowed> allowed;
    // These games get no Next state, so each must still stand at four plies and a draw at the end,
    // whatever the two writers did to the file around them.
    for (int i = 1; i <= 3; ++i) {
        PgnGameStart start;
        start.Site = "before-" + std::to_string(i);
        StartPgnGame(before, start);
        for (const char* san : {"e4", "e5", "Nf3", "Nc6"}) AddPgnMove(before, san);
        SetPgnResult(before, "1/2-1/2");
        ASSERT_TRUE(FlushPgnRecord(before)) << before.Error;
        allowed[start.Site].Done = {4, "1/2-1/2"};
    }

    // The fixed seed settles the pauses of up to 20 ms, but not the point a writer has reached
    // when it is killed.
    std::mt19937 random(20261226);
    std::uniform_int_distribution<int> pause(0, 20000);
    pid_t writers[2];
    int runs = 0;
    for (pid_t& writer : writers) {
        writer = Start("w" + std::to_string(runs), static_cast<unsigned>(runs + 1));
        ++runs;
    }
    int writes = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (int k = 0; k < kills; ++k) {
        usleep(static_cast<useconds_t>(pause(random)));
        // The two slots are killed in turn: 24 kills hit each one 12 times and make 26 runs
        // together with the first two. Each run gets its own name and journal, so a restarted
        // writer does not add to the journal of the one before.
        pid_t& writer = writers[k % 2];
        ASSERT_EQ(kill(writer, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFSIGNALED(status)) << "a writer ended on its own with status " << status;
        writer = Start("w" + std::to_string(runs), static_cast<unsigned>(runs + 1));
        ++runs;
    }
    // The last writers are reaped before the file and the journals are read, so nothing changes
    // underneath the checks.
    for (const pid_t writer : writers) {
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

    for (const std::string& journal : Journals) ReadJournal(journal, allowed);
    for (const std::string& journal : Journals) {
        std::ifstream in(journal);
        std::string line;
        while (std::getline(in, line)) writes += line.rfind("done", 0) == 0 ? 1 : 0;
    }

    const std::string text = Get("partie.pgn");
    const std::vector<PgnGameCheck> games = CheckPgn(text);
    std::vector<std::string> sites;
    for (std::size_t at = text.find("[Site \""); at != std::string::npos;
         at = text.find("[Site \"", at + 1)) {
        // The offset 7 skips the bracket, the tag name, the space and the opening quote. Sites are
        // matched to games by position, which is why the two counts must agree first.
        sites.push_back(text.substr(at + 7, text.find('"', at + 7) - at - 7));
    }
    ASSERT_EQ(sites.size(), games.size()) << text;
    std::set<std::string> seen;
    for (std::size_t g = 0; g < games.size(); ++g) {
        const std::string& site = sites[g];
        EXPECT_EQ(games[g].Error, "") << site;
        EXPECT_TRUE(seen.insert(site).second) << site << " is in the file twice";
        const auto found = allowed.find(site);
        ASSERT_NE(found, allowed.end()) << site << " was never written";
        const GameState there{games[g].Plies, games[g].Result};
        const Allowed& a = found->second;
        // After a "done" at 6 plies and a "next" at 7, both 6 and 7 are right, because the kill
        // may have come before or after the file was changed.
        EXPECT_TRUE(there == a.Done || (a.NextBegun && there == a.Next))
            << site << " stands at " << there.Plies << " plies, " << there.Result << ", written last "
            << a.Done.Plies << " " << a.Done.Result;
    }
    for (const auto& [site, a] : allowed) {
        // A game may be missing only if its last successful write left it without moves and
        // result, or if the write under way was to do so.
        if (seen.count(site) == 0) {
            EXPECT_TRUE(a.Done.Absent() || (a.NextBegun && a.Next.Absent())) << site << " is lost";
        }
    }
    EXPECT_EQ(
        ExitCode(std::string(VELMARIK_BINARY) + " pgn " + PathOf("partie.pgn") + " > " + PathOf("check.out")),
        0)
        << Get("check.out");
    EXPECT_EQ(ExitCode(std::string(PGN_EXTRACT) + " -s -r -l" + PathOf("extract.log") + " " +
                       PathOf("partie.pgn") + " > /dev/null 2>&1"),
              0);
    // An empty log means that pgn-extract found nothing to complain about, which is asked for
    // besides its exit code.
    EXPECT_EQ(Get("extract.log"), "");
    std::printf("%d kills, %d runs, %d writes in %.1f s, %zu games in %zu bytes\n", kills, runs, writes,
                seconds, games.size(), text.size());
    RecordProperty("kills", kills);
    RecordProperty("writes", writes);
}

}  // namespace
}  // namespace velmarik
