#include "app/play_move.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "app/clocks.h"
#include "app/game_record.h"
#include "display/board.h"
#include "display/layout.h"
#include "display/move_list.h"
#include "input/entry.h"
#include "platform/open_file.h"
#include "rules/rules.h"
#include "rules/san.h"
#include "search/search.h"

namespace velmarik {

namespace {

constexpr int kAmbiguousHertz = 60;
constexpr int kAmbiguousMs = 200;
constexpr int kOverAnnouncementMs = 1500;  // a failure said over an announcement, before it comes back

// The reasons a file fails for most often, in short words of the screen's own language (code page 437);
// any other keeps the system's text.
struct FileReason {
    int Errno;
    const char* Text;
};
constexpr std::array<FileReason, 5> kFileReasons{{{ENOENT, "fehlt"},
                                                  {EACCES, "kein Zugriff"},
                                                  {EPERM, "kein Zugriff"},
                                                  {ENOSPC, "Platte voll"},
                                                  {EROFS, "schreibgesch\x81tzt"}}};
}  // namespace

PlayerEntry ParsePlayerMove(Program& program) {
    Position& pos = program.Pos;
    GameState& g = program.Game;
    const std::string& line = program.Input.InputLine;

    int origin = -1, destination = -1;
    PieceKind kind = kNone;
    if (line.size() == 4) {
        origin = SquareFromText(line[0], line[1]);
        destination = SquareFromText(line[2], line[3]);
    } else if (line.size() == 3) {
        destination = SquareFromText(line[1], line[2]);
        kind = KindOfLetter(line[0]);
    } else if (line.size() == 2) {
        destination = SquareFromText(line[0], line[1]);
        kind = kPawn;
    }
    if (destination < 0 || (origin < 0 && kind == kNone)) return PlayerEntry::kNoMove;

    g.PlayerMove = Move{};
    bool ambiguous = false;
    int candidates = 0;
    for (const Move& m : ListGameMoves(pos)) {
        if (m.To != destination) continue;
        if (kind != kNone && m.Piece == kind) {
            // Pseudo-legal moves count: a pinned second piece still makes the entry ambiguous.
            if (++candidates == 1) {
                g.PlayerMove = m;
            } else if (!ambiguous) {
                ambiguous = true;
                g.PlayerMove = Move{};
                StartTone(program.Machine, kAmbiguousHertz);
                Wait(program.Machine, kAmbiguousMs);
                StopTone(program.Machine);
                ShowAmbiguousMove(program.Machine);
            }
        } else if (m.From == origin && g.PlayerMove.Piece == 0 && !ambiguous) {
            g.PlayerMove = m;  // the first in generation order: a promotion becomes a queen
        }
    }

    if (g.PlayerMove.Piece == 0 || LeavesKingInCheck(pos, g.PlayerMove)) return PlayerEntry::kRejected;
    return PlayerEntry::kMove;
}

bool PlayerMoveLegalNow(const GameState& g, Position& pos) {
    if (g.PlayerMove.Piece == 0) return false;
    MoveBuffer legal;
    const int n = GenerateLegalMoves(pos, legal);
    for (int i = 0; i < n; ++i)
        if (legal[i] == g.PlayerMove) return true;
    return false;
}

std::string FileMessage(std::string text) {
    bool ours = text.ends_with(std::string(": ") + kNotRegularText);
    for (const FileReason& reason : kFileReasons) {
        const std::string system = std::string(": ") + std::strerror(reason.Errno);
        if (!ours && text.ends_with(system)) {
            text.replace(text.size() - system.size(), system.size(), std::string(": ") + reason.Text);
            ours = true;
        }
    }
    // A short reason is what the player needs whole: a name too long for it loses its extension, then
    // its end. The system's own texts are long anyway and are cut at the line's end.
    const std::size_t colon = text.find(": ");
    if (ours && text.size() > kMessageWidth && colon != std::string::npos) {
        std::string name = text.substr(0, colon);
        const std::string reason = text.substr(colon);
        const std::size_t dot = name.find_last_of('.');
        if (dot != std::string::npos && dot > 0) name.erase(dot);
        if (name.size() + reason.size() > kMessageWidth && reason.size() < kMessageWidth)
            name.erase(kMessageWidth - reason.size());
        text = name + reason;
    }
    return text.substr(0, kMessageWidth);
}

void ShowAfterMove(Platform& p, Position& pos, const GameState& g, std::string_view text) {
    ClearMessageLine(p);
    ShowMessage(p, text.substr(0, kMessageWidth));
    const std::string announcement = AnnouncementOf(pos, g);
    if (announcement.empty()) return;
    Wait(p, kOverAnnouncementMs);
    ClearMessageLine(p);
    ShowMessage(p, announcement);
}

void ShowFailure(Platform& p, Position& pos, const GameState& g, const std::string& path, std::string text) {
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && text.starts_with(path)) text.erase(0, slash + 1);
    ShowAfterMove(p, pos, g, FileMessage(std::move(text)));
}

void ClearExpectedReply(GameState& g) {
    g.ExpectedReply() = NullMove;
    g.AnnouncedScore = 0;
}

void PlayPlayerMove(Program& program) {
    Position& pos = program.Pos;
    const Move& slot = StageNextMove(pos, program.Game.PlayerMove);
    program.Game.LastPlayerMove = program.Game.PlayerMove;
    ClearExpectedReply(program.Game);
    NoteMover(program.Record, pos, false);
    PlayMove(program, slot);
}

void PlayMove(Program& program, const Move& m) {
    Platform& p = program.Machine;
    Position& pos = program.Pos;
    std::string san = ToSan(pos, m);
    const bool printed = ListAndPrintMove(p, program.Display, pos.PlyCount, m);
    MakeMove(pos, m);
    Beep(p, program.Display);
    HideMousePointer(p);
    UpdateBoard(p, program.Display, pos);
    ShowMousePointer(p);
    AnnounceGameState(p, pos, program.Game);
    // The announcement blanks the message line, and with it the printer's failure: said again here, once,
    // since printing is off from now on.
    if (!printed) ShowAfterMove(p, pos, program.Game, PrinterFailure(p));
    RecordMove(program, std::move(san));
    SwitchClock(p, program.Display, program.Game, pos.GameSide);
}

std::string AnnouncementOf(Position& pos, const GameState& g) {
    std::string text;
    const MoveList moves = ListGameMoves(pos);
    const bool hasMove =
        std::any_of(moves.begin(), moves.end(), [&pos](const Move& m) { return !LeavesKingInCheck(pos, m); });

    const bool inCheck = AttackedByOpponent(pos, KingSquare(pos, pos.SideToMove));
    bool mate = false;
    if (!hasMove) {
        mate = inCheck;
        text += inCheck ? "Schachmatt !" : "Patt !";
    } else if (g.AnnouncedScore >= kMateAnnounceScore) {
        // The program's move is made: the moves that remain after it, no fewer than none.
        const int left = MateInMoves(g.AnnouncedScore) - 1;
        const int n = left > 0 ? left : 0;
        text += "Matt in " + std::to_string(n) + " ! ";
    }
    if (inCheck && !mate) text += "Schach! ";
    if (FiftyMoveCount(pos) >= 100) text += "Remis 50";
    if (RepetitionCount(pos) >= 3) text += "Remis 3x";
    return text;
}

void AnnounceGameState(Platform& p, Position& pos, const GameState& g) {
    const std::string text = AnnouncementOf(pos, g);
    ClearMessageLine(p);
    ShowMessage(p, text);
}

}  // namespace velmarik
