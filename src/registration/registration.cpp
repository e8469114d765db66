// Player registration: how many play today, who they are, and their records
// in the player database "P1.DAT".
//
// A player is known by his initials alone. A known player goes on with the
// bankroll and loans of his record (or starts again from the stake); a new
// one takes the lowest free record, or his spare record when the database
// is full. The record is written back as soon as the player is through, so
// a registration abandoned later keeps the players already written.
#include "registration/registration.h"

#include <string>
#include <vector>

#include "shell/colours.h"
#include "shell/console.h"
#include "shell/sound.h"
#include "shell/text.h"

namespace torvale {

namespace {

constexpr int MAX_PLAYERS_TYPED = 4;
constexpr int PLAYERS_REFUSAL_COLUMN = 44;  // beside the number's field

std::string UpperCased(std::string s) {
  for (char& c : s)
    c = UpperCase(c);
  return s;
}

void WriteMoneyLine(int column, int row, std::string_view label, double amount) {
  WriteAt(column, row, std::string(label) + Real(amount, 9, 2));
}

void ShowHighScores(const PlayerRecord& r) {
  WriteMoneyLine(43, 9, "HIGH RACE   $", r.highRace);
  WriteMoneyLine(43, 10, "HIGH DAY    $", r.highDay);
  WriteMoneyLine(43, 11, "HIGH SEASON $", r.highSeason);
}

void ClearEntryRows() {
  for (int row = 5; row <= 15; ++row)
    ClearColumns(row, 1, SCREEN_COLUMNS);
  ClearColumns(25, 1, SCREEN_COLUMNS);
}

char ReadUpperKey(ScreenScratch& screen) {
  screen.key = UpperCase(ReadKey());
  return screen.key;
}

bool MatchesAnotherPlayer(const Players& players, int p, std::string_view initials) {
  for (int q = 1; q <= players.playerCount; ++q)
    if (q != p && players.playerInitials[q] == initials) return true;
  return false;
}

void ShowInitialsClash(const Settings& settings) {
  SetCursorVisible(false);
  InColour(settings, colour::WARNING);
  WriteAt(16, 8, "ERROR... Initials Match Current Player, Try Again");
  SetTextColor(colour::TEXT);
  Delay(2000);
  SetCursorVisible(true);
}

// The found player's money and bests, and his choice. Returns false when
// he asks to enter the initials again.
bool UseFoundPlayer(const Settings& settings, Players& players, ScreenScratch& screen, int p,
                    PlayerRecord& working) {
  WriteAt(40, 5, std::string(11, ' '));
  InColour(settings, colour::HEADING);
  WriteAt(28, 7, "Player Found In DataBase");
  InColour(settings, colour::LABEL);
  WriteMoneyLine(3, 9, "Current Bankroll         $ ", working.bankroll);
  WriteMoneyLine(3, 10, "Current Amount Borrowed  $ ", working.borrowed - STARTING_STAKE);
  WriteMoneyLine(3, 11, "Current Net Earnings     $ ",
                 (working.bankroll - STARTING_STAKE) - (working.borrowed - STARTING_STAKE));
  ShowHighScores(working);
  players.bankroll[p] = working.bankroll;
  players.borrowed[p] = working.borrowed;

  InColour(settings, colour::TITLE);
  SetCursorVisible(false);
  WriteAt(10, 13, "<X> Use This Player  <1> Reset Player Values  <2> Start Again");
  switch (ReadUpperKey(screen)) {
    case '1':
      ClearColumns(13, 10, SCREEN_COLUMNS);  // the choice is made: only the question shows
      WriteAt(14, 14, "Do You Want To Reset This Players High Scores ? <Y/N>");
      screen.answerKey = ReadUpperKey(screen);
      ClearColumns(13, 10, SCREEN_COLUMNS);
      ClearColumns(14, 10, SCREEN_COLUMNS);
      players.bankroll[p] = players.borrowed[p] = STARTING_STAKE;
      working.bankroll = working.borrowed = STARTING_STAKE;
      if (screen.answerKey == 'Y') {
        working.daysPlayed = working.racesPlayed = 0;
        working.highRace = working.highSeason = working.highDay = 0.0;
        InColour(settings, colour::LABEL);
        for (int row = 9; row <= 11; ++row)
          WriteAt(43, row, std::string(29, ' '));
        ShowHighScores(working);
      }
      // The bankroll lines keep the values as found: only the bests are
      // shown again.
      return true;
    case '2':
      return false;
    default:
      return true;
  }
}

// A player the database does not know starts from the stake with no
// history. Returns false when he asks to enter the initials again.
bool UseNewPlayer(const Settings& settings, Players& players, ScreenScratch& screen, int p,
                  PlayerRecord& working) {
  WriteAt(40, 5, std::string(11, ' '));
  InColour(settings, colour::HEADING);
  WriteAt(20, 7, "Player Not Found In DataBase...NEW PLAYER");
  InColour(settings, colour::LABEL);
  // What the stake makes of a new player: lent the whole of it, he has
  // borrowed nothing beyond it and earned nothing yet.
  WriteAt(3, 9, "Current Bankroll         " + Money(STARTING_STAKE, money::NEW_PLAYER));
  WriteAt(3, 10, "Current Amount Borrowed  " + Money(0.0, money::NEW_PLAYER));
  WriteAt(3, 11, "Current Net Earnings     " + Money(0.0, money::NEW_PLAYER));
  players.bankroll[p] = players.borrowed[p] = STARTING_STAKE;
  working = PlayerRecord{};
  working.initials = players.playerInitials[p];
  working.bankroll = working.borrowed = STARTING_STAKE;

  InColour(settings, colour::TITLE);
  SetCursorVisible(false);
  WriteAt(25, 13, "<ANY> Continue  <1> Start Again");
  return ReadUpperKey(screen) != '1';
}

// The players registered so far, player p the last of them: a found
// player without a cent is one of them too.
void ShowCurrentPlayers(const Settings& settings, const Players& players, int p) {
  InColour(settings, colour::HEADING);
  WriteAt(33, 16, "CURRENT PLAYERS");
  InColour(settings, colour::LABEL);
  int row = 18;
  for (int q = 1; q <= p; ++q) {
    WriteAt(3, row, "# " + Num(q) + " " + players.playerInitials[q]);
    WriteAt(12, row,
            "Current Bankroll $" + Real(players.bankroll[q], 9, 2) + " " +
                Num(players.playerRecordNo[q]));
    ++row;
  }
}

Registration AskToContinue(const Settings& settings, ScreenScratch& screen) {
  // One question at a time: the one just answered on row 13 goes, so
  // that nobody types the next initials into this prompt.
  ClearColumns(13, 1, SCREEN_COLUMNS);
  for (;;) {
    InColour(settings, colour::TITLE);
    SetCursorVisible(false);
    WriteAt(23, 25, "<X> TO CONTINUE  <1> TO START AGAIN");
    SetTextColor(colour::TEXT);
    GotoXY(65, 25);
    const char k = ReadUpperKey(screen);
    if (k == '1') return Registration::START_AGAIN;
    if (k == 'X') return Registration::DONE;
  }
}

// The number typed: anything but 1 to 4 is refused at once with the line
// of what is allowed beside the field, and asked again. Nothing comes
// before it, so Escape and Backspace only ask it again.
int ReadNumberOfPlayers(const Settings& settings) {
  InColour(settings, colour::HEADING);
  WriteAt(27, 1, "WELCOME TO TORVALE");
  InColour(settings, colour::TITLE);
  SetCursorVisible(true);
  WriteAt(1, 3, "Enter The Number Of Players [1 TO 4]  [ ]");
  for (;;) {
    const TypedLine typed = ReadFieldOrLeave(40, 3, 1);
    const bool digit =
        typed.text.size() == 1 && typed.text[0] >= '1' && typed.text[0] <= '0' + MAX_PLAYERS_TYPED;
    if (typed.end == FieldEnd::ENTER && digit) {
      ClearColumns(3, PLAYERS_REFUSAL_COLUMN, SCREEN_COLUMNS);
      return typed.text[0] - '0';
    }
    WriteAt(40, 3, " ");
    if (typed.end != FieldEnd::ENTER) continue;
    InColour(settings, colour::WARNING);
    WriteAt(PLAYERS_REFUSAL_COLUMN, 3, "Players 1 To " + Num(MAX_PLAYERS_TYPED));
    InColour(settings, colour::TITLE);
    Beep();
  }
}

}  // namespace

Registration EnterPlayer(GameState& gs, int p) {
  for (;;) {  // each pass enters the player from the beginning
    SetCursorVisible(true);
    ClearEntryRows();
    gs.playerInitials[p] = FREE_INITIALS;
    InColour(gs, colour::LABEL);
    WriteAt(1, 5, "Enter The Initials Of Player " + Num(p) + "  [   ]");
    // Escape, or Backspace on the empty initials, goes back to the number
    // of players: the registration starts again, this player unwritten.
    ShowFieldKeys(gs);
    InColour(gs, colour::LABEL);
    const TypedLine typed = ReadFieldOrLeave(34, 5, 3);
    ClearColumns(25, 1, SCREEN_COLUMNS);
    if (typed.end != FieldEnd::ENTER) return Registration::START_AGAIN;
    // " AB" and "AB " are AB: the blanks would show nowhere and make
    // three players of one.
    const std::string initials(TrimBlanks(UpperCased(typed.text)));
    // Blank initials would be "found" as the first free record, which the
    // next new player would then share; such an entry is asked for again.
    if (initials.empty()) continue;
    InColour(gs, colour::HEADING);
    WriteAt(40, 5, "Working...");
    gs.currentPlayer = static_cast<std::int16_t>(p);
    if (MatchesAnotherPlayer(gs, p, initials)) {
      ShowInitialsClash(gs);
      continue;
    }
    gs.playerInitials[p] = initials;
    InColour(gs, colour::TITLE);
    WriteAt(53, 5, "Player # " + Num(p) + "  " + initials);

    const PlayerLookup look = FindPlayerRecord(initials, p);
    gs.playerRecordNo[p] = look.recordNo;
    PlayerRecord working = look.record;
    if (!(look.found ? UseFoundPlayer(gs, gs, gs.screen, p, working)
                     : UseNewPlayer(gs, gs, gs.screen, p, working)))
      continue;
    working.initials = initials;  // a record found as "AB " is written back as AB

    ShowCurrentPlayers(gs, gs, p);
    // Through the journal: a kill in the middle of the write leaves the
    // record as it was or as it is now, never a mixture of the two.
    const PlayerBytes bytes = EncodePlayer(working);
    journal::Commit({gs.dayNumber, 0}, {{journal::FileCode::Player, gs.playerRecordNo[p],
                                         std::vector<std::uint8_t>(bytes.begin(), bytes.end())}});
    return AskToContinue(gs, gs.screen);
  }
}

void RegisterPlayers(GameState& gs) {
  for (;;) {  // each pass is the registration from the beginning
    gs.rng.SeedForDay();
    ClearScreen();
    gs.playerCount = 0;
    gs.usedHorseCount = 0;
    const int count = ReadNumberOfPlayers(gs);
    gs.playerCount = static_cast<std::int16_t>(count);
    for (int p = 1; p <= gs.playerCount; ++p) {
      gs.playerInitials[p] = FREE_INITIALS;
      gs.bankroll[p] = 0.0;
      gs.borrowed[p] = 0.0;
    }
    bool startAgain = false;
    for (int p = 1; p <= gs.playerCount && !startAgain; ++p)
      startAgain = EnterPlayer(gs, p) == Registration::START_AGAIN;
    if (startAgain) continue;
    // 14 on 0 from here on: a monochrome screen keeps it for the day.
    SetTextColor(colour::TEXT);
    return;
  }
}

}  // namespace torvale
