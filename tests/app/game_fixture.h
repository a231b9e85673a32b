// The whole program on the scripted host, run in a fresh temporary working directory: started as RunGame
// starts it, then driven pass by pass, with its state in view and short ways to read the screen back.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/clocks.h"
#include "app/game.h"
#include "display/display.h"
#include "files/pgn.h"
#include "files/pgn_reader.h"
#include "hosts/headless.h"
#include "platform/keys.h"
#include "rules/fen.h"
#include "rules/rules.h"
#include "tests/support.h"

namespace velmarik {

// Makes a fresh directory the working directory for the life of the object.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        PreviousFolder = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "velmarik-game-XXXXXX").string();
        Folder = mkdtemp(pattern.data());
        std::filesystem::current_path(Folder);
    }
    ~ScratchDirectory() {
        std::filesystem::current_path(PreviousFolder);
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& Path() const { return Folder; }

  private:
    std::filesystem::path PreviousFolder, Folder;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The scripted host, and a test's own hand on the keyboard whenever the busy program polls.
class GameHost : public HeadlessHost {
  public:
    std::function<void(Platform&)> OnPump;
    // Called when the program waits for a key; true when it typed something, else the script goes on.
    std::function<bool(Platform&)> OnIdle;
    void Pump(Platform& p) override {
        HeadlessHost::Pump(p);
        if (OnPump) OnPump(p);
    }
    void Idle(Platform& p, int maxMs) override {
        if (!(OnIdle && OnIdle(p))) HeadlessHost::Idle(p, maxMs);
    }
};

inline void TypeKeys(Platform& p, std::string_view text) {
    for (char c : text) PushKey(p, keys::ScanCodeOf(c), static_cast<std::uint8_t>(c));
}

using test::Sq;

// The squares of a move as the player types them: "E2E4".
inline std::string MoveKeys(const Move& m) {
    std::string s;
    for (int sq : {static_cast<int>(m.From), static_cast<int>(m.To)}) {
        s += static_cast<char>('A' + (sq & 7));
        s += static_cast<char>('1' + (sq >> 4));
    }
    return s;
}

struct GameRig {
    GameRig() { AttachHost(p, &host); }
    // The start as RunGame makes it: log, glyphs, StartUp, the first new game on a fully drawn screen.
    void Start() {
        ASSERT_TRUE(CreateGameLog(program.Log, kGameLogName)) << program.Log.Error;
        StartProgram(program, options);
    }
    // The start with --resume: the game `number` (0 the last) of `path`, which must be one to resume; the
    // log goes on after its separator line.
    void StartResumed(const std::string& path = kPgnName, int number = 0) {
        std::string error;
        ASSERT_TRUE(ReadGameToResume(path, number, resumed, error)) << error;
        ASSERT_TRUE(OpenGameLog(program.Log, kGameLogName)) << program.Log.Error;
        ASSERT_TRUE(ContinueGameLog(program.Log)) << program.Log.Error;
        options.Resume = &resumed;
        StartProgram(program, options);
    }
    // A position of the test's own instead of the initial one, as the editor would leave it.
    void SetPosition(std::string_view fen) {
        std::string error;
        ASSERT_TRUE(SetFromFen(program.Pos, fen, error)) << error;
        program.Pos.GameSide = program.Pos.SideToMove;
        program.Pos.PlyCount = 0;
        program.Display.ShownBoard = {};
        DrawBoard(p, program.Display, program.Game.FullRedraw);
        UpdateBoard(p, program.Display, program.Pos);
    }
    // Plays moves given by their squares ("e2e4") as game moves, without the screen.
    void PlayMoves(std::initializer_list<const char*> moves) {
        for (const char* m : moves) {
            MoveBuffer legal;
            const int n = GenerateLegalMoves(program.Pos, legal);
            bool found = false;
            for (int i = 0; i < n && !found; ++i) {
                const Move& c = legal[i];
                if (c.From == Sq(m) && c.To == Sq(m + 2)) {
                    PlayAndCommitMove(program.Pos, c);
                    found = true;
                }
            }
            ASSERT_TRUE(found) << m;
        }
    }
    // Runs passes of the main loop until the program stops (a used-up script ends it with Ctrl-C), then
    // the way out.
    void RunToEnd() { RunMainLoop(program); }
    // Types the keys and runs passes of the main loop until they are used up and the program waits at the
    // move prompt again. False when the program stopped on the way.
    bool Type(std::string_view keys) {
        host.Keys(keys);
        return RunUntilWaiting();
    }
    bool Enter(std::string_view keys) {
        host.Keys(keys).Enter();
        return RunUntilWaiting();
    }
    bool RunUntilWaiting() {
        do {
            if (RunGameMode(program) == EntryResult::kStopProgram) return false;
        } while (!(host.Exhausted() && program.Game.Mode == GameMode::kAwaitInput));
        return true;
    }
    std::string Text(int row, int from = 1, int to = kScreenColumns) const {
        return ScreenText(p, row, from, to);
    }
    std::string Message() const { return Text(18, 51, 72); }
    std::string Log() const { return ReadWholeFile(dir.Path() / kGameLogName); }
    // A click in the middle of a square of the unflipped board, by name ("e2").
    GameHost& ClickOn(const char* name) {
        return static_cast<GameHost&>(host.Click(5 * (name[0] - 'a') + 4, 2 * (7 - (name[1] - '1')) + 4));
    }

    ScratchDirectory dir;
    Platform p;
    GameHost host;
    GameOptions options{.ExecutablePath = {}, .BookSeed = 1, .BookPath = "OPENING.BOK"};
    Program program{p, host};
    PgnGameToResume resumed;
};

}  // namespace velmarik
