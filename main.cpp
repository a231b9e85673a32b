// Reads the command line and wires one host to the program: the terminal (no option), a window
// (--window), the UCI engine (--uci, or a first line "uci" on an input that is no terminal), or one of the
// measuring commands (perft, bench, pgn).
#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/game.h"
#include "cli/commands.h"
#include "files/paths.h"
#include "files/pgn.h"
#include "files/pgn_reader.h"
#include "uci/uci.h"
#ifdef VELMARIK_CONSOLE
#include <windows.h>

#include "hosts/console.h"
#else
#include "hosts/terminal.h"
#include "platform/console_font.h"
#endif
#ifdef VELMARIK_WINDOW
#include "hosts/window_plugin.h"
#endif

namespace {

constexpr std::string_view kVersion = VELMARIK_VERSION;

constexpr const char* kHelp =
    "Plays chess against you on an 80 x 25 text screen, in the terminal it is started in or in a\n"
    "window of its own; or serves as a chess engine for a GUI.\n"
    "\n"
    "  --blocks     draw the pieces as block art from their pictures, not as chess figures\n"
    "  --window     play in a window of its own instead of the terminal\n"
    "  --resume [FILE]  take up the last game of FILE (partie.pgn in the working directory) where it\n"
    "               stood: its moves, clocks, time setting and sides; its record goes on in that game\n"
    "  --game N     with --resume: game N of the file (from 1) instead of the last\n"
    "  --printer FILE  send the printer's lines (DR) to FILE instead of the printer port LPT1\n"
    "  --nps N      hold the search to N nodes a second by waiting, so that a time control plays\n"
    "               as it did on a slower machine (a PC of its day: about 20000)\n"
    "  --uci        speak the UCI protocol on standard input and output (also without it, when\n"
    "               standard input is not a terminal and its first line is uci)\n"
    "  --help       display this help and exit\n"
    "  --version    output version information and exit\n"
    "\n"
    "  perft DEPTH [FEN]  count the legal move tree to DEPTH plies from the initial position (or FEN)\n"
    "  bench [DEPTH]      search a fixed set of positions and print the node count and speed\n"
    "  pgn FILE           replay the games of a PGN file and report each one that is not sound\n"
    "\n"
    "Moves are typed as E2E4 or clicked on two squares; commands are German words, one letter is\n"
    "enough (N new game, Z time, Q quit). The opening book OPENING.BOK is looked for in the working\n"
    "directory, beside the program and in its data folder; the game log partie.txt is written to the\n"
    "working directory. See velmarik(6) for the keys and every command word.\n";

int Usage(std::FILE* out) {
    velmarik::cli::PrintUsage(out);
    return out == stdout ? 0 : 2;
}

int UnknownOption(std::string_view arg) {
    std::fprintf(stderr, "velmarik: unrecognized option '%.*s'\n", static_cast<int>(arg.size()), arg.data());
    Usage(stderr);
    std::fputs("Try 'velmarik --help' for more information.\n", stderr);
    return 2;
}

// The program's own file, wherever the command line found it, so that its book beside it is found.
std::string ProgramPath(const char* argv0) {
#ifdef VELMARIK_CONSOLE
    wchar_t own[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::string path = length > 0 && length < MAX_PATH ? std::filesystem::path(own).string() : "";
#else
    std::error_code ec;
    std::string path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
#endif
    if (path.empty() && argv0 != nullptr) path = argv0;
    return path;
}

// A game number as --game takes it: 1 to 999999.
bool GameNumber(std::string_view text, int& number) {
    if (text.empty() || text.size() > 6) return false;
    number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    return number > 0;
}

struct Choice {
    bool Window = false;
    bool Blocks = false;
    bool Resume = false;
    std::string ResumePath = velmarik::kPgnName;
    int ResumeGame = 0;                // from 1; 0 for the last
    std::string PrinterPath;           // as typed; empty for the printer port
    std::uint32_t NodesPerSecond = 0;  // --nps; 0: as fast as the machine goes
};

int Play(const Choice& choice, const char* argv0) {
    velmarik::Platform platform;
    velmarik::StartRealClock(platform);
    // Without --printer the printer is LPT1: a file in the working directory on Linux, the printer port on
    // Windows.
    if (!choice.PrinterPath.empty()) platform.Printer.Path = velmarik::ResolvePath(choice.PrinterPath);
#ifdef VELMARIK_CONSOLE
    [[maybe_unused]] const bool fonts = false;  // the console shows the characters themselves
#else
    [[maybe_unused]] const bool fonts = velmarik::LoadDefaultBaseFont(platform);  // for the window
#endif
    velmarik::GameOptions options;
    // The game to take up is read before anything else: a file or game that cannot be used ends the start
    // here, with the log and the record as they were.
    velmarik::PgnGameToResume resumed;
    std::string error;
    if (choice.Resume) {
        if (!velmarik::ReadGameToResume(choice.ResumePath, choice.ResumeGame, resumed, error)) {
            std::fprintf(stderr, "velmarik: --resume: %s\n", error.c_str());
            return 1;
        }
        options.Resume = &resumed;
    }
    options.ExecutablePath = ProgramPath(argv0);
    options.NodesPerSecond = choice.NodesPerSecond;
    // The log is opened before a host takes the screen, so that a failure is said where it can be read,
    // and emptied only once the game starts, so that a host that cannot start leaves the last one alone.
    velmarik::GameLog log;
    if (!velmarik::OpenGameLogForRun(log, error)) {
        std::fprintf(stderr, "velmarik: %s\n", error.c_str());
        return 1;
    }
    options.Log = &log;
    auto refused = [&log](const std::string& why) {
        velmarik::AbandonGameLog(log);
        std::fprintf(stderr, "velmarik: %s\n", why.c_str());
        return 1;
    };
    // Every host the same way: started, the game, stopped (its destructor stops it on every other way out).
    // A failure of the game is said once the host has given the terminal back: standard error is held while
    // the host has the screen, in a temporary file that a file size limit or a full disk leaves empty.
    auto play = [&](velmarik::Host& host) {
        if (!host.Start(error)) return refused(error);
        std::string failure;
        const int code = velmarik::RunGame(platform, host, options, &failure);
        host.Stop();
        if (!failure.empty()) std::fprintf(stderr, "velmarik: %s\n", failure.c_str());
        return code;
    };
    if (choice.Window) {
#ifdef VELMARIK_WINDOW
        // The terminal shows the characters themselves; the window draws every one from these fonts.
        if (!fonts)
            return refused(
                "the window draws its text from the VGA console fonts of Debian's console-setup-linux,"
                " and /usr/share/consolefonts has none");
        velmarik::WindowPluginHost window;
        if (!window.Open(options.ExecutablePath, error)) return refused(error);
        return play(window.Get());
#else
#ifdef VELMARIK_CONSOLE
        return refused("built for Windows without SDL2, so --window is not available; play in the console");
#else
        return refused("built without SDL2, so --window is not available; play in the terminal");
#endif
#endif
    }
    const velmarik::PieceStyle style =
        choice.Blocks ? velmarik::PieceStyle::kBlocks : velmarik::PieceStyle::kFigures;
#ifdef VELMARIK_CONSOLE
    velmarik::ConsoleHost host(style);
#else
    velmarik::TerminalHost host(style);
#endif
    return play(host);
}

int Run(int argc, char** argv);

}  // namespace

// What the system cannot give (memory, a thread) ends the program with a message that says so and exit
// status 1, not an abort; the hosts have given the terminal back by the time it is said.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("velmarik: out of memory\n", stderr);
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "velmarik: the system refused a resource: %s\n", e.what());
    }
    return 1;
}

namespace {

int Run(int argc, char** argv) {
    // A file that may grow no further (a file size limit, ulimit -f) must fail the write that hits it,
    // which the game reports and plays on from, instead of ending the program with the terminal left raw.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "perft")
        return velmarik::cli::RunPerftCommand({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "bench")
        return velmarik::cli::RunBenchCommand({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "pgn")
        return velmarik::cli::RunPgnCommand({args.begin() + 1, args.end()});
    Choice choice;
    bool uci = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help") {
            velmarik::cli::PrintUsage(stdout);
            std::fputs("\n", stdout);
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("velmarik %.*s\n", static_cast<int>(kVersion.size()), kVersion.data());
            return 0;
        }
        if (arg == "--window") {
            choice.Window = true;
        } else if (arg == "--blocks") {
            choice.Blocks = true;
        } else if (arg == "--uci") {
            uci = true;
        } else if (arg == "--resume") {
            choice.Resume = true;
            // The file is optional: the next word, unless it is an option.
            if (i + 1 < args.size() && !args[i + 1].starts_with("--"))
                choice.ResumePath = std::string(args[++i]);
        } else if (arg == "--printer") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                std::fputs("velmarik: --printer needs a FILE\n", stderr);
                return Usage(stderr);
            }
            choice.PrinterPath = std::string(args[++i]);
        } else if (arg == "--nps") {
            std::uint32_t rate = 0;
            const std::string_view text = i + 1 < args.size() ? args[i + 1] : std::string_view();
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), rate);
            if (text.empty() || ec != std::errc() || end != text.data() + text.size() || rate == 0 ||
                rate > 100000000) {
                std::fprintf(stderr, "velmarik: --nps needs a node rate from 1 to 100000000, not '%.*s'\n",
                             static_cast<int>(text.size()), text.data());
                return Usage(stderr);
            }
            choice.NodesPerSecond = rate;
            ++i;
        } else if (arg == "--game") {
            if (i + 1 >= args.size() || !GameNumber(args[i + 1], choice.ResumeGame)) {
                std::fprintf(stderr, "velmarik: --game needs a game number from 1, not '%s'\n",
                             i + 1 < args.size() ? std::string(args[i + 1]).c_str() : "");
                return Usage(stderr);
            }
            ++i;
        } else {
            return UnknownOption(arg);
        }
    }
    if (choice.ResumeGame > 0 && !choice.Resume) {
        std::fputs("velmarik: --game names a game for --resume\n", stderr);
        return Usage(stderr);
    }
    if (uci) {
        if (choice.Window || choice.Blocks || choice.Resume || !choice.PrinterPath.empty() ||
            choice.NodesPerSecond > 0) {
            std::fputs(
                "velmarik: --uci cannot be combined with --window, --blocks, --resume, --printer or --nps (a "
                "GUI "
                "sets the option NodesPerSecond)\n",
                stderr);
            return Usage(stderr);
        }
        return velmarik::RunUci(ProgramPath(argv[0]));
    }
    // A GUI that starts the program bare and opens with "uci" gets the engine, as other engines do.
    if (!choice.Window && !choice.Resume && velmarik::StdinOpensWithUci())
        return velmarik::RunUci(ProgramPath(argv[0]), true);
    return Play(choice, argv[0]);
}

}  // namespace
