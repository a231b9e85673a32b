/*
 * Turns key and click events into one short upper-case line and looks it up in the word list of a
 * menu. ReadEntry collects the characters, ReadInput has them put into InputLine, and MatchGroup
 * turns InputLine into CommandCode. Prompt does all of this in one call; after ReadInput or
 * PollInput the caller runs a Match function itself to get a code. MenuMode has to be set before
 * reading, because it also decides which characters are accepted.
 */
#include "input/entry.h"

#include "display/board.h"
#include "display/console.h"
#include "display/layout.h"
#include "input/events.h"

namespace velmarik {

// The order within a menu settles shared beginnings, since the first match wins: M gives MZMove
// and MO gives Move, A gives AutoPlay and AN gives An. Moving a row can change what a short entry
// means.
const std::array<CommandWord, 30> CommandWords{{
    {"MZMove", Menu::kMain, Command::kMultiMove},
    {"AutoPlay", Menu::kMain, Command::kAutoPlay},
    {"Move", Menu::kMain, Command::kMove},
    {"Zeit", Menu::kMain, Command::kZeit},
    {"-", Menu::kMain, Command::kTakeBack},
    {"+", Menu::kMain, Command::kReplay},
    {"Brettdrehe", Menu::kMain, Command::kBrettdrehe},
    {"Edit", Menu::kMain, Command::kEdit},
    {"NewGame", Menu::kMain, Command::kNewGame},
    {"Spiel", Menu::kMain, Command::kSpiel},
    {"Info", Menu::kMain, Command::kInfo},
    {"Ton", Menu::kMain, Command::kTon},
    {"Value", Menu::kMain, Command::kValue},
    {"SEL", Menu::kMain, Command::kSel},
    {"Data", Menu::kMain, Command::kData},
    {"An", Menu::kMain, Command::kAn},
    {"BD", Menu::kMain, Command::kBd},
    {"ZU", Menu::kMain, Command::kZu},
    {"DR", Menu::kMain, Command::kDr},
    {"Quit", Menu::kMain, Command::kQuit},
    {"Normal", Menu::kTime, Command::kTimeNormal},
    {"Turnier", Menu::kTime, Command::kTimeTurnier},
    {"Analyse", Menu::kTime, Command::kTimeAnalyse},
    {"Quit", Menu::kTime, Command::kTimeQuit},
    {"White", Menu::kEditor, Command::kEditWhite},
    {"Schwarz", Menu::kEditor, Command::kEditSchwarz},
    {"Clear", Menu::kEditor, Command::kEditClear},
    {"Laden", Menu::kEditor, Command::kEditLaden},
    {"Abspeicher", Menu::kEditor, Command::kEditAbspeicher},
    {"Quit", Menu::kEditor, Command::kEditQuit},
}};

// The key positions follow a German keyboard: 21 gives Z where a US layout has Y. The letter then
// counts as typed, so key 50 alone yields M, which matches MZMove in the main menu.
const std::array<AltKeyLetter, 13> AltKeyLetters{{
    {16, 'Q'},
    {18, 'E'},
    {20, 'T'},
    {21, 'Z'},
    {23, 'I'},
    {27, '+'},
    {30, 'A'},
    {31, 'S'},
    {47, 'V'},
    {48, 'B'},
    {49, 'N'},
    {50, 'M'},
    {53, '-'},
}};

namespace {

constexpr int kMaxEntry = 10;
constexpr int kEchoOffset = 7;  // the echo of the first character stands 8 columns into the prompt field

char UpperCase(int c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
}

char AltLetter(int scanCode) {
    for (const AltKeyLetter& a : AltKeyLetters)
        if (a.ScanCode == scanCode) return a.Letter;
    return 0;
}

// The same HighlightSquare call sets and removes a mark, so it must run once for each.
// MarkedSquare tells whether one is showing, and a second Unmark does nothing.
void Unmark(Platform& p, const DisplayState& d, InputState& in) {
    if (in.MarkedSquare == kNoSquare) return;
    HighlightSquare(p, d, in.MarkedSquare);
    in.MarkedSquare = kNoSquare;
}

// Two clicks make a move: the first marks its square, the second completes the text; the same square
// twice starts over.
bool TakeClick(Platform& p, const DisplayState& d, InputState& in, Square square, std::string& text) {
    if (text.size() == 2) Unmark(p, d, in);
    const char letters[2] = {static_cast<char>('A' + FileOf(square)),
                             static_cast<char>('1' + RankOf(square))};
    if (text.empty()) {
        Unmark(p, d, in);  // a mark left over when Backspace emptied the text
        text.assign(letters, 2);
        HighlightSquare(p, d, square);
        in.MarkedSquare = square;
        return false;
    }
    // Only a whole square can be completed: typing E2 and then clicking E4 gives E2E4, while a
    // click after one or three characters is ignored.
    if (text.size() != 2) return false;
    text.append(letters, 2);
    if (text[0] == text[2] && text[1] == text[3]) {
        text.clear();
        return false;
    }
    return true;
}

// Must run before the last character is removed from the text: with one character the column is 7
// + 1 = 8, where its echo stands. The second GoToField leaves the cursor on the cleared cell.
void EraseLastEcho(Platform& p, const std::string& text) {
    GoToField(p, PromptField, kEchoOffset + static_cast<int>(text.size()));
    WriteChar(p, ' ');
    GoToField(p, PromptField, kEchoOffset + static_cast<int>(text.size()));
}

Command MatchGroup(InputState& in, Menu menu) {
    in.CommandCode = Command::kNone;
    for (const CommandWord& w : CommandWords) {
        if (w.MenuMode == menu && MatchesWord(in.InputLine, w.Word)) {
            in.CommandCode = w.Code;
            break;
        }
    }
    return in.CommandCode;
}

}  // namespace

EntryResult ReadEntry(Platform& p, const DisplayState& d, InputState& in, std::string& text) {
    text.clear();
    // Nothing is redrawn here, as each way out of this function takes its own mark off first.
    in.MarkedSquare = kNoSquare;
    bool finished = false;
    while (!finished) {
        InputEvent e;
        GetEvent(p, in, e);
        if (e.Kind == kClickEvent) {
            if (const std::optional<Square> square = SquareAtCell(d, e.Column, e.Row))
                finished = TakeClick(p, d, in, *square, text);
            continue;
        }
        if (e.Kind != kKeyEvent) continue;
        if (e.CharCode == 0) {
            // An Alt letter is added to what was typed and ends the entry at once. With nothing
            // typed, a cursor or function key is passed over and the wait goes on.
            if (char letter = AltLetter(e.ScanCode); letter != 0) {
                if (static_cast<int>(text.size()) < kMaxEntry) text += letter;
                finished = true;
            } else if (!text.empty()) {
                finished = true;  // a cursor or function key ends what was typed
            } else if (e.ScanCode == 0) {
                Unmark(p, d, in);
                return EntryResult::kStopProgram;  // Ctrl+Break
            }
            continue;
        }
        const char c = UpperCase(e.CharCode);
        const int code = static_cast<unsigned char>(c);
        if (code == 3) {
            Unmark(p, d, in);
            return EntryResult::kStopProgram;  // Ctrl+C
        }
        if (code == 8) {
            if (!text.empty()) {
                EraseLastEcho(p, text);
                text.pop_back();
            }
            continue;
        }
        if (code == 13) {
            finished = true;  // Enter ends the entry and is not part of it
            continue;
        }
        if (code < 32 || code > 127) continue;  // Esc and the other control keys
        if (static_cast<int>(text.size()) >= kMaxEntry ||
            (in.MenuMode == Menu::kTime && !(c >= 'A' && c <= 'Z')))
            continue;
        text += c;
        GoToField(p, PromptField, kEchoOffset + static_cast<int>(text.size()));
        WriteChar(p, static_cast<std::uint8_t>(c));
        // Four characters make a move, and they also cut a word short: BRET ends the entry and
        // still matches Brettdrehe.
        finished = text.size() == 4;
    }
    Unmark(p, d, in);
    return EntryResult::kEntered;
}

EntryResult ReadInput(Platform& p, const DisplayState& d, InputState& in) {
    in.Entered = Command::kNone;
    ClearInputArea(p, d);
    EntryResult result = ReadEntry(p, d, in, in.InputLine);
    ClearInputArea(p, d);
    return result;
}

// The result is kEntered even when nothing was waiting; InputLine is then empty, as after a bare
// Enter. CommandCode keeps the value of the last match.
EntryResult PollInput(Platform& p, const DisplayState& d, InputState& in) {
    in.InputLine.clear();
    in.Entered = Command::kNone;
    in.MenuMode = Menu::kMain;
    if (KeyWaiting(p) || AnyButtonDown(p)) return ReadInput(p, d, in);
    return EntryResult::kEntered;
}

EntryResult Prompt(Platform& p, DisplayState& d, InputState& in, std::string_view text, Menu menu) {
    in.MenuMode = menu;
    ShowPrompt(p, d, text);
    EntryResult result = ReadInput(p, d, in);
    if (result == EntryResult::kStopProgram) return result;
    MatchGroup(in, menu);
    return result;
}

bool MatchesWord(std::string_view line, std::string_view word) {
    // The length test keeps word[i] within the word and makes QUITS fail against Quit. An empty
    // line matches nothing, so a bare Enter ends as kNone.
    if (line.empty() || line.size() > word.size()) return false;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (UpperCase(line[i]) != UpperCase(word[i])) return false;
    return true;
}

Command MatchMainCommand(InputState& in) {
    return MatchGroup(in, Menu::kMain);
}
Command MatchTimeCommand(InputState& in) {
    return MatchGroup(in, Menu::kTime);
}
Command MatchEditCommand(InputState& in) {
    return MatchGroup(in, Menu::kEditor);
}

}  // namespace velmarik
