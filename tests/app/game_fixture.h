// A whole program on the scripted host, run in a fresh temporary working directory, with short ways to
// read the screen back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/clocks.h"
#include "app/game.h"
#include "display/glyphs.h"
#include "hosts/headless.h"
#include "platform/keys.h"

namespace velmarik {

// Makes a fresh directory the working directory for the life of the object.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        old_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "velmarik-app-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        std::filesystem::current_path(old_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path old_, path_;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program with its state in view: started as RunGame starts it, then driven pass by pass.
struct GameRig {
    GameRig() {
        AttachHost(p, &host);
        program.Game.FullRedraw = true;
    }
    void Start() {
        ASSERT_TRUE(CreateGameLog(program.Log, kGameLogName)) << program.Log.Error;
        BuildGlyphs(p);
        StartUp(program, options);
        NewGame(program);
        ShowBothClocks(program);
    }
    // Runs passes of the main loop until the program stops (the script used up ends it with Ctrl-C).
    void RunToEnd() {
        while (RunGameMode(program) == EntryResult::kEntered) {
        }
        StopProgram(program);
    }
    std::string Text(int row, int from = 1, int to = kScreenColumns) const {
        return ScreenText(p, row, from, to);
    }
    std::string Message() const { return Text(18, 51, 70); }

    ScratchDirectory dir;
    Platform p;
    HeadlessHost host;
    GameOptions options;
    Program program{p, host};
};

}  // namespace velmarik
