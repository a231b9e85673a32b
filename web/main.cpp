// The program for the browser: on the page (web/index.html) it plays on the browser host, its files in the
// browser's storage, which the page has made the working directory; under node the measuring commands run
// as on the command line (node velmarik.js bench).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/game.h"
#include "cli/commands.h"
#include "files/pgn_reader.h"
#include "hosts/browser.h"
#include "platform/console_font.h"

namespace {

// Where the build puts the opening book into the program's own files: beside the program, where the game
// looks after its working directory.
constexpr const char* kProgramPath = "/velmarik-program/velmarik";

int Play() {
    velmarik::Platform platform;
    velmarik::StartRealClock(platform);
    if (!velmarik::LoadDefaultBaseFont(platform)) {
        std::fputs("velmarik: the build left out the console fonts\n", stderr);
        return 1;
    }
    velmarik::GameOptions options;
    options.ExecutablePath = kProgramPath;
    std::string error;
    velmarik::GameLog log;
    if (!velmarik::OpenGameLogForRun(log, error)) {
        std::fprintf(stderr, "velmarik: %s\n", error.c_str());
        return 1;
    }
    options.Log = &log;
    velmarik::BrowserHost host;
    if (!host.Start(error)) {
        velmarik::AbandonGameLog(log);
        std::fprintf(stderr, "velmarik: %s\n", error.c_str());
        return 1;
    }
    return velmarik::RunGame(platform, host, options);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const std::span<const std::string_view> rest =
        args.empty() ? std::span<const std::string_view>() : std::span(args).subspan(1);
    if (!args.empty() && args[0] == "perft") return velmarik::cli::RunPerftCommand(rest);
    if (!args.empty() && args[0] == "bench") return velmarik::cli::RunBenchCommand(rest);
    if (!args.empty() && args[0] == "pgn") return velmarik::cli::RunPgnCommand(rest);
    if (!args.empty()) {
        velmarik::cli::PrintUsage(stderr);
        return 2;
    }
    return Play();
}
