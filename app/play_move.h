// Every move of the game, the player's and the program's, goes through PlayMove: listed, made, sounded,
// drawn, judged, and the clocks switched. ParsePlayerMove turns the player's entry into a legal Move.
#pragma once

#include "app/program.h"

namespace velmarik {

inline constexpr int kMateAnnounceScore = 27776;  // "Matt in" is shown from here on (n <= 16)

// What the player's entry is as a move.
enum class PlayerEntry : std::uint8_t {
    kNoMove,    // it names no square (a word that is no command): nothing to do
    kRejected,  // an illegal or ambiguous move
    kMove,      // a legal move, now in PlayerMove
};
// Reads InputLine as a move: two squares (E2E4), a piece letter and a square (SF3), or a pawn's square.
[[nodiscard]] PlayerEntry ParsePlayerMove(Program& program);
// PlayerMove is one of the legal moves of the position now on the board.
bool PlayerMoveLegalNow(const GameState& g, Position& pos);
// Plays PlayerMove as the next move of the game.
void PlayPlayerMove(Program& program);
// m is the GameHistory slot Ply + 1, which the caller has filled.
void PlayMove(Program& program, const Move& m);
// Check, mate, stalemate, the program's forced mate and the two draw rules, in the message field.
void AnnounceGameState(Platform& p, Position& pos, const GameState& g);
// What AnnounceGameState writes for the position now on the board; empty when there is nothing to say.
std::string AnnouncementOf(Position& pos, const GameState& g);
void ClearExpectedReply(GameState& g);

// A failure the player should know of, on the message line; a long file name is shown by its last part.
void ShowFailure(Platform& p, Position& pos, const GameState& g, const std::string& path, std::string text);
// Something said on the message line after a move. The announcement of check, mate or a draw must stay
// readable: said over one, it stays for a pause, and then the announcement is there again.
void ShowAfterMove(Platform& p, Position& pos, const GameState& g, std::string_view text);
// A file's failure ("NAME: reason") as the message line shows it: the common reasons in short German
// words, the reason whole within the line's 28 columns (a long name shortened for it).
std::string FileMessage(std::string text);

}  // namespace velmarik
