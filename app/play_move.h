// Every move of the game, the player's and the program's, goes through PlayMove: listed, made, sounded,
// drawn, judged, and the clocks switched. ParsePlayerMove turns the player's entry into a legal Move.
#pragma once

#include "app/program.h"

namespace velmarik {

inline constexpr int kMateAnnounceScore = 27776;  // "Matt in" is shown from here on (n <= 16)

// Leaves "Move" in InputLine when a legal move was recognised, an empty line for an illegal or
// ambiguous one, and the line unchanged when it names no square.
void ParsePlayerMove(Program& program);
// PlayerMove is one of the legal moves of the position now on the board.
bool PlayerMoveLegalNow(Program& program);
// Plays PlayerMove as the next move of the game.
void PlayPlayerMove(Program& program);
// m is the GameHistory slot Ply + 1, which the caller has filled.
void PlayMove(Program& program, const Move& m);
// Check, mate, stalemate, the program's forced mate and the two draw rules, in the message field.
void AnnounceGameState(Program& program);
// What AnnounceGameState writes for the position now on the board; empty when there is nothing to say.
std::string AnnouncementOf(Program& program);
void ClearExpectedReply(Program& program);

// Blanks the message line to the panel's edge: a file error or "Remis 3x" reaches past its 21 columns.
void ClearMessageLine(Platform& p);
// A failure the player should know of, on the message line; a long file name is shown by its last part.
void ShowFailure(Program& program, const std::string& path, std::string text);
// Something said on the message line after a move. The announcement of check, mate or a draw must stay
// readable: said over one, it stays for a pause, and then the announcement is there again.
void ShowAfterMove(Program& program, std::string_view text);
// A file's failure ("NAME: reason") as the message line shows it: the common reasons in short German
// words, the reason whole within the line's 28 columns (a long name shortened for it).
std::string FileMessage(std::string text);

}  // namespace velmarik
