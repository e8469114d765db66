// Player registration against the player database: the screens key by key,
// the look-up with its free and spare records, the choices of a found
// player, the restarts, and the record as it lands in "P1.DAT".
#include "registration/registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "data/raw_records.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::KnownPlayer;
using testing::RawRecord;
using testing::ReadRawPlayer;

class RegistrationTest : public ::testing::Test, public testing::ScreenTest {
 protected:
  RegistrationTest() { testing::WriteTestDataSet(); }

  // Runs the registration until it ends or the script runs out; true when
  // it ended.
  bool Register() {
    try {
      RegisterPlayers(gs);
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }

  // The 38 bytes of record n as they are in the file.
  std::vector<std::uint8_t> FileRecord(int n) const {
    std::ifstream in(folder.path() / PLAYER_FILE, std::ios::binary);
    std::vector<std::uint8_t> all((std::istreambuf_iterator<char>(in)), {});
    const auto at = all.begin() + n * PLAYER_RECORD_SIZE;
    return {at, at + PLAYER_RECORD_SIZE};
  }
  PlayerRecord RawPlayer(int n) const {
    const std::vector<std::uint8_t> b = FileRecord(n);
    return ReadRawPlayer(RawRecord(b.data(), b.size()));
  }

  testing::TempDataFolder folder;
  GameState gs = testing::MakeGameState('Y');
};

struct ShownText {
  int column;
  int row;
  std::string text;
  int colour;
};

void ExpectTexts(const VirtualConsole& s, const std::vector<ShownText>& texts) {
  for (const ShownText& t : texts) {
    SCOPED_TRACE(t.text);
    EXPECT_EQ(s.TextAt(t.column, t.row, static_cast<int>(t.text.size())), t.text);
    EXPECT_EQ(s.ColourAt(t.column, t.row), t.colour);
  }
}

TEST_F(RegistrationTest, ANewPlayerSeesEveryLineAndWaitsAtTheLastPrompt) {
  // The new player's prompt while it is asked; answered, it goes.
  std::vector<ShownText> asked;
  screen.onKeyRead = [&] {
    if (screen.TextAt(25, 13, 5) == "<ANY>")
      asked.push_back({25, 13, screen.TextAt(25, 13, 31), screen.ColourAt(25, 13)});
  };
  screen.Line("1").Line("abc").Keys(" ");
  EXPECT_FALSE(Register());  // at the final prompt
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "<ANY> Continue  <1> Start Again");
  EXPECT_EQ(asked[0].colour, 11);
  EXPECT_EQ(screen.RowText(13), std::string(80, ' '));
  ExpectTexts(screen, {
                          {27, 1, "WELCOME TO TORVALE", 12},
                          {1, 3, "Enter The Number Of Players [1 TO 4]  [1]", 11},
                          {1, 5, "Enter The Initials Of Player 1  [", 10},
                          {34, 5, "abc", 10},          // echoed as typed
                          {40, 5, "           ", 11},  // "Working..." is gone
                          {53, 5, "Player # 1  ABC", 11},
                          {20, 7, "Player Not Found In DataBase...NEW PLAYER", 12},
                          {3, 9, "Current Bankroll         $ 1000.00", 10},
                          {3, 10, "Current Amount Borrowed  $    0.00", 10},
                          {3, 11, "Current Net Earnings     $    0.00", 10},
                          {33, 16, "CURRENT PLAYERS", 12},
                          {3, 18, "# 1 ABC  Current Bankroll $  1000.00 5", 10},
                          {23, 25, "<X> TO CONTINUE  <1> TO START AGAIN", 11},
                      });
  EXPECT_EQ(screen.WhereX(), 65);
  EXPECT_EQ(screen.WhereY(), 25);
  EXPECT_FALSE(screen.cursorVisible());
  EXPECT_EQ(screen.textColour(), 14);
  EXPECT_EQ(gs.playerCount, 1);
  EXPECT_EQ(gs.playerInitials[1], "ABC");
  EXPECT_EQ(gs.playerRecordNo[1], 5);
  EXPECT_EQ(gs.bankroll[1], 1000.0);
  EXPECT_EQ(gs.borrowed[1], 1000.0);
  // Written before the last prompt, so a restart keeps it.
  EXPECT_EQ(RawPlayer(5).initials, "ABC");
}

TEST_F(RegistrationTest, ANewPlayersRecordIsByteExactAndClearsWhatTheFreeRecordHeld) {
  // A free record with leftovers in its other fields.
  PlayerRecord leftovers = KnownPlayer("   ");
  WritePlayer(5, leftovers);
  screen.Line("1").Line("Jd").Keys(" X");
  ASSERT_TRUE(Register());
  const std::vector<std::uint8_t> want = {
      0x02, 'J',  'D',  0x00,              // initials, length 2
      0x8A, 0x00, 0x00, 0x00, 0x00, 0x7A,  // borrowed 1000.00
      0x8A, 0x00, 0x00, 0x00, 0x00, 0x7A,  // bankroll 1000.00
      0x00, 0x00, 0x00, 0x00,              // days, races
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // HIGH RACE
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // HIGH SEASON
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // HIGH DAY
  };
  EXPECT_EQ(FileRecord(5), want);
  PlayerRecord expected;
  expected.initials = "JD";
  expected.borrowed = expected.bankroll = 1000.0;
  EXPECT_EQ(RawPlayer(5), expected);
  EXPECT_EQ(RawPlayer(6), PlayerRecord{});  // the next free record is untouched
}

TEST_F(RegistrationTest, AFoundPlayerKeepsOrResetsHisValues) {
  struct Case {
    const char* name;
    const char* keys;  // after the initials, up to the last prompt's X
    double bankroll, borrowed;
    bool bestsKept;
  };
  const Case cases[] = {
      {"X uses the player as found", "XX", 2750.25, 1500.0, true},
      {"any other key too", "QX", 2750.25, 1500.0, true},
      {"1 then N restarts the money only", "1NX", 1000.0, 1000.0, true},
      {"1 then a key other than Y too", "1 X", 1000.0, 1000.0, true},
      {"1 then Y clears the bests", "1YX", 1000.0, 1000.0, false},
      {"1 then y alike", "1yX", 1000.0, 1000.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest fresh;
    testing::WriteTestDataSet();
    WritePlayer(7, KnownPlayer("ABC"));
    gs = testing::MakeGameState('Y');
    fresh.screen.Line("1").Line("abc").Keys(c.keys);
    ASSERT_TRUE(Register());

    EXPECT_EQ(gs.playerRecordNo[1], 7);
    EXPECT_EQ(gs.bankroll[1], c.bankroll);
    EXPECT_EQ(gs.borrowed[1], c.borrowed);
    PlayerRecord want = KnownPlayer("ABC");
    want.bankroll = c.bankroll;
    want.borrowed = c.borrowed;
    if (!c.bestsKept) {
      want.daysPlayed = want.racesPlayed = 0;
      want.highRace = want.highSeason = want.highDay = 0.0;
    }
    EXPECT_EQ(RawPlayer(7), want);

    // The money lines show the record as found, whatever the choice; the
    // bests lines show what the record now holds.
    const std::string highs =
        c.bestsKept ? "   310.50|   640.00|  3100.00" : "     0.00|     0.00|     0.00";
    ExpectTexts(fresh.screen,
                {
                    {28, 7, "Player Found In DataBase", 12},
                    {3, 9, "Current Bankroll         $   2750.25", 10},
                    {3, 10, "Current Amount Borrowed  $    500.00", 10},
                    {3, 11, "Current Net Earnings     $   1250.25", 10},
                    {43, 9, "HIGH RACE   $" + highs.substr(0, 9), 10},
                    {43, 10, "HIGH DAY    $" + highs.substr(10, 9), 10},
                    {43, 11, "HIGH SEASON $" + highs.substr(20, 9), 10},
                    {3, 18, "# 1 ABC  Current Bankroll $" + Real(c.bankroll, 9, 2) + " 7", 10},
                });
    // After a reset the choice and the question are gone from rows 13 and 14.
    if (c.keys[0] == '1') {
      EXPECT_EQ(fresh.screen.TextAt(10, 13, 71), std::string(71, ' '));
      EXPECT_EQ(fresh.screen.TextAt(10, 14, 71), std::string(71, ' '));
    }
  }
}

TEST_F(RegistrationTest, TheResetQuestionAndTheChoicesShowWhereTheyBelong) {
  WritePlayer(9, KnownPlayer("ABC"));
  std::vector<ShownText> choices;
  screen.onKeyRead = [&] {
    if (screen.TextAt(10, 13, 3) == "<X>")
      choices.push_back({10, 13, screen.TextAt(10, 13, 61), screen.ColourAt(10, 13)});
  };
  screen.Line("1").Line("ABC").Keys("1");
  EXPECT_FALSE(Register());  // waiting for the answer
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0].text, "<X> Use This Player  <1> Reset Player Values  <2> Start Again");
  EXPECT_EQ(choices[0].colour, 11);
  // The choice is made: the question takes its place alone.
  EXPECT_EQ(screen.TextAt(10, 13, 71), std::string(71, ' '));
  ExpectTexts(screen, {
                          {14, 14, "Do You Want To Reset This Players High Scores ? <Y/N>", 11},
                      });
  EXPECT_FALSE(screen.cursorVisible());
}

TEST_F(RegistrationTest, LowerCaseInitialsFindTheUpperCaseRecordPastAFreeOne) {
  WritePlayer(5, KnownPlayer("QQQ"));
  WritePlayer(8, KnownPlayer("ABC"));  // record 6 and 7 are free, below the match
  screen.Line("1").Line("aBc").Keys("XX");
  ASSERT_TRUE(Register());
  EXPECT_EQ(gs.playerRecordNo[1], 8);
  EXPECT_EQ(gs.bankroll[1], 2750.25);
  EXPECT_EQ(RawPlayer(6), PlayerRecord{});
}

TEST_F(RegistrationTest, WithTheDatabaseFullNewPlayersUseTheirSpareRecords) {
  for (int n = FIRST_DATABASE_RECORD; n <= LAST_DATABASE_RECORD; ++n)
    WritePlayer(n, KnownPlayer("P" + std::to_string(n)));
  screen.Line("3").Line("AAA").Keys(" X").Line("p42").Keys("XX").Line("CCC").Keys(" X");
  ASSERT_TRUE(Register());
  EXPECT_EQ(gs.playerRecordNo[1], 1);
  EXPECT_EQ(gs.playerRecordNo[2], 42);  // found in the database
  EXPECT_EQ(gs.playerRecordNo[3], 3);
  EXPECT_EQ(RawPlayer(3).initials, "CCC");
  EXPECT_EQ(RawPlayer(3).bankroll, 1000.0);
  EXPECT_EQ(RawPlayer(2), PlayerRecord{});  // the found player's spare is left alone
  // The list shows each player with the record he uses.
  ExpectTexts(screen, {
                          {3, 18, "# 1 AAA  Current Bankroll $  1000.00 1", 10},
                          {3, 19, "# 2 P42  Current Bankroll $  2750.25 42", 10},
                          {3, 20, "# 3 CCC  Current Bankroll $  1000.00 3", 10},
                      });
}

TEST_F(RegistrationTest, TheNumberOfPlayers) {
  struct Case {
    const char* typed;
    int players;  // 0: asked again
  };
  const Case cases[] = {
      {"1", 1}, {"4", 4}, {"0", 0}, {"", 0}, {"x", 0}, {"-", 0}, {"5", 0}, {"7", 0}, {"9", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed [") + c.typed + "]");
    testing::ScreenTest fresh;
    gs = testing::MakeGameState('Y');
    fresh.screen.Line(c.typed);
    EXPECT_FALSE(Register());
    if (c.players == 0) {
      // Asked again on a fresh screen: no player prompt, the field empty.
      EXPECT_EQ(fresh.screen.TextAt(1, 3, 41), "Enter The Number Of Players [1 TO 4]  [ ]");
      EXPECT_EQ(fresh.screen.RowText(5), std::string(80, ' '));
      EXPECT_EQ(gs.playerCount, 0);
    } else {
      EXPECT_EQ(fresh.screen.TextAt(1, 5, 29), "Enter The Initials Of Player ");
      EXPECT_EQ(gs.playerCount, c.players);
    }
  }
}

TEST_F(RegistrationTest, TypedInitialsAreTakenSafely) {
  struct Case {
    const char* name;
    std::string keys;  // the typed line's keys, Enter included
    std::string initials;
  };
  const std::vector<Case> cases = {
      {"upper-cased", "xyz\r", "XYZ"},
      {"long input keeps three", "abcdefgh\r", "ABC"},
      {"control keys are not taken", std::string("a\x01\tb") + "c\r", "ABC"},
      {"keys without a character are not taken", std::string("a") + KEY_SPECIAL + "bc\r", "ABC"},
      {"backspace takes one back", "abx\bc\r", "ABC"},
      {"two letters", "jd\r", "JD"},
      {"digits and signs stay", "1-*\r", "1-*"},
      {"a code page 437 letter is kept as it is",
       "\x82"
       "bc\r",
       "\x82"
       "BC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest fresh;
    testing::WriteTestDataSet();
    gs = testing::MakeGameState('Y');
    fresh.screen.Line("1").Keys(c.keys).Keys(" X");
    ASSERT_TRUE(Register());
    EXPECT_EQ(gs.playerInitials[1].str(), c.initials);
    EXPECT_EQ(RawPlayer(5).initials.str(), c.initials);
  }
}

TEST_F(RegistrationTest, BlankInitialsAreAskedForAgain) {
  for (const char* blank : {"", " ", "   "}) {
    SCOPED_TRACE(std::string("[") + blank + "]");
    testing::ScreenTest fresh;
    testing::WriteTestDataSet();
    gs = testing::MakeGameState('Y');
    fresh.screen.Line("2").Line(blank);
    EXPECT_FALSE(Register());
    // Asked again: the prompt with an empty field, nothing looked up.
    EXPECT_EQ(fresh.screen.TextAt(1, 5, 39), "Enter The Initials Of Player 1  [   ]  ");
    EXPECT_EQ(fresh.screen.RowText(7), std::string(80, ' '));
    EXPECT_EQ(RawPlayer(5), PlayerRecord{});
  }
}

TEST_F(RegistrationTest, BlankInitialsNeverShareAFreeRecord) {
  screen.Line("2").Line("   ").Line("abc").Keys(" X").Line("").Line("def").Keys(" X");
  ASSERT_TRUE(Register());
  EXPECT_EQ(gs.playerRecordNo[1], 5);
  EXPECT_EQ(gs.playerRecordNo[2], 6);
  EXPECT_EQ(RawPlayer(5).initials, "ABC");
  EXPECT_EQ(RawPlayer(6).initials, "DEF");
}

TEST_F(RegistrationTest, InitialsOfAPlayerAlreadyRegisteredAreRefused) {
  std::vector<std::string> atWait;
  int colourAtWait = 0;
  bool cursorAtWait = true;
  screen.onDelay = [&](int) {
    atWait.push_back(screen.TextAt(16, 8, 49));
    colourAtWait = screen.ColourAt(16, 8);
    cursorAtWait = screen.cursorVisible();
  };
  screen.Line("2").Line("abc").Keys(" X").Line("ABC");
  EXPECT_FALSE(Register());  // asked again
  EXPECT_EQ(atWait, std::vector<std::string>{"ERROR... Initials Match Current Player, Try Again"});
  EXPECT_EQ(colourAtWait, 12);
  EXPECT_FALSE(cursorAtWait);
  EXPECT_EQ(screen.delays(), std::vector<int>{2000});
  EXPECT_EQ(screen.TextAt(1, 5, 39), "Enter The Initials Of Player 2  [   ]  ");
  EXPECT_EQ(screen.RowText(8), std::string(80, ' '));
  EXPECT_TRUE(screen.cursorVisible());
}

TEST_F(RegistrationTest, StartingAgain) {
  struct Case {
    const char* name;
    std::vector<std::string> script;  // lines start with '\n', else keys
    std::string initials1, initials2;
    std::int16_t record1, record2;
  };
  const std::vector<Case> cases = {
      // A new player's '1' asks his initials again.
      {"new player's 1", {"\n2", "\nabc", "1", "\nxyz", " X", "\ndef", " X"}, "XYZ", "DEF", 5, 6},
      // A found player's '2' asks his initials again.
      {"found player's 2", {"\n1", "\nold", "2", "\nnew", " X"}, "NEW", "", 5, 0},
      // '1' at the last prompt starts the registration over; the record
      // written stays written, so the same initials are now found.
      {"1 at the last prompt", {"\n1", "\nabc", " 1", "\n1", "\nabc", "XX"}, "ABC", "", 5, 0},
      // Keys other than X and 1 at the last prompt ask again.
      {"other keys at the last prompt", {"\n1", "\nabc", " ", "QZ\r", "X"}, "ABC", "", 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest fresh;
    testing::WriteTestDataSet();
    WritePlayer(9, KnownPlayer("OLD"));
    gs = testing::MakeGameState('Y');
    for (const std::string& s : c.script) {
      if (s[0] == '\n') {
        fresh.screen.Line(s.substr(1));
      } else {
        fresh.screen.Keys(s);
      }
    }
    ASSERT_TRUE(Register());
    EXPECT_EQ(fresh.screen.keysLeft(), 0u);
    EXPECT_EQ(gs.playerInitials[1].str(), c.initials1);
    EXPECT_EQ(gs.playerRecordNo[1], c.record1);
    if (gs.playerCount == 2) {
      EXPECT_EQ(gs.playerInitials[2].str(), c.initials2);
      EXPECT_EQ(gs.playerRecordNo[2], c.record2);
    }
  }
}

TEST_F(RegistrationTest, AMonochromeScreenSetsNoColourButTheLastOne) {
  gs = testing::MakeGameState('N');
  screen.SetTextColor(7);
  screen.Line("1").Line("abc").Keys(" ");
  EXPECT_FALSE(Register());
  for (auto [column, row] : {std::pair{27, 1},
                             {1, 3},
                             {1, 5},
                             {53, 5},
                             {20, 7},
                             {3, 9},
                             {25, 13},
                             {33, 16},
                             {3, 18},
                             {23, 25}}) {
    EXPECT_EQ(screen.ColourAt(column, row), 7) << column << ", " << row;
  }
  EXPECT_EQ(screen.textColour(), 14);  // set always before the last key
}

// Blanks typed before or after the initials, or stored around them, make
// no other player: the initials are trimmed before they are compared,
// stored or shown.
TEST_F(RegistrationTest, InitialsAreTrimmedOfBlanks) {
  struct Case {
    const char* name;
    const char* stored;  // in record 7, or nothing
    const char* typed;
    std::string initials;
    std::int16_t recordNo;
  };
  const Case cases[] = {
      {"a blank before", nullptr, " ab", "AB", 5},
      {"a blank after", nullptr, "ab ", "AB", 5},
      {"blanks both sides", nullptr, " a ", "A", 5},
      {"a record with a blank after is found", "AB ", "ab", "AB", 7},
      {"a record with a blank before is found", " AB", "ab ", "AB", 7},
      {"a record of one letter among blanks", " A ", "a", "A", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest fresh;
    testing::WriteTestDataSet();
    if (c.stored != nullptr) WritePlayer(7, KnownPlayer(c.stored));
    gs = testing::MakeGameState('Y');
    fresh.screen.Line("1").Line(c.typed).Keys("XX");  // the first X answers either screen
    ASSERT_TRUE(Register());
    const std::string& initials = c.initials;
    EXPECT_EQ(gs.playerRecordNo[1], c.recordNo);
    EXPECT_EQ(gs.playerInitials[1].str(), initials);
    EXPECT_EQ(RawPlayer(c.recordNo).initials.str(), initials);
    EXPECT_EQ(fresh.screen.TextAt(53, 5, 28),
              testing::Placed({{53, "Player # 1  " + initials}}).substr(52));
    EXPECT_EQ(fresh.screen.TextAt(3, 18, 9), ("# 1 " + initials + "     ").substr(0, 9));
  }
}

TEST_F(RegistrationTest, InitialsWithBlanksAroundThemClashWithThoseWithout) {
  screen.Line("2").Line("ab").Keys(" X").Line(" ab");
  EXPECT_FALSE(Register());  // asked again
  EXPECT_EQ(screen.delays(), std::vector<int>{2000});
  EXPECT_EQ(screen.TextAt(1, 5, 39), "Enter The Initials Of Player 2  [   ]  ");
}

// The players registered so far are listed, whatever money they have.
TEST_F(RegistrationTest, AFoundPlayerWithoutACentIsListed) {
  PlayerRecord broke = KnownPlayer("ABC");
  broke.bankroll = 0.0;
  WritePlayer(7, broke);
  std::vector<std::string> lists;
  screen.onKeyRead = [&] {
    if (screen.TextAt(23, 25, 15) == "<X> TO CONTINUE")
      lists.push_back(screen.TextAt(3, 18, 39) + "|" + screen.TextAt(3, 19, 39));
  };
  screen.Line("2").Line("abc").Keys("XX").Line("def").Keys(" X");
  ASSERT_TRUE(Register());
  const std::string first = "# 1 ABC  Current Bankroll $     0.00 7 ";
  const std::string second = "# 2 DEF  Current Bankroll $  1000.00 5 ";
  EXPECT_EQ(lists,
            (std::vector<std::string>{first + "|" + std::string(39, ' '), first + "|" + second}));
}

// Whatever the way through, the screen asks one thing at a time: the
// prompt answered on row 13 is gone when the last prompt shows on row 25,
// so that the next player's initials go where they are asked for.
TEST_F(RegistrationTest, OnePromptAtATime) {
  const std::vector<std::string> prompts = {
      "<ANY> Continue  <1> Start Again",
      "<X> Use This Player  <1> Reset Player Values  <2> Start Again",
      "Do You Want To Reset This Players High Scores ? <Y/N>",
      "<X> TO CONTINUE  <1> TO START AGAIN",
  };
  WritePlayer(7, KnownPlayer("ABC"));
  WritePlayer(9, KnownPlayer("GHI"));
  std::vector<int> promptsShown;
  std::vector<std::string> rows13AtTheLastPrompt;
  screen.onKeyRead = [&] {
    const std::string all = screen.ScreenText();
    int shown = 0;
    for (const std::string& p : prompts)
      if (all.find(p) != std::string::npos) ++shown;
    promptsShown.push_back(shown);
    if (screen.TextAt(23, 25, 15) == "<X> TO CONTINUE")
      rows13AtTheLastPrompt.push_back(screen.RowText(13));
  };
  // A new player, a found one used as he is, a found one reset.
  screen.Line("3").Line("xyz").Keys(" X").Line("abc").Keys("XX").Line("ghi").Keys("1NX");
  ASSERT_TRUE(Register());
  for (std::size_t i = 0; i < promptsShown.size(); ++i)
    EXPECT_LE(promptsShown[i], 1) << "key " << i;
  EXPECT_EQ(rows13AtTheLastPrompt, std::vector<std::string>(3, std::string(80, ' ')));
}

// The number of players takes 1 to 4 and nothing else: anything else is
// refused at once with the line of what is allowed beside the field, and
// the field is asked again; Escape and Backspace there only ask it again.
TEST_F(RegistrationTest, TheNumberOfPlayersRefusesWhatIsNotOneToFour) {
  struct Case {
    std::string keys;  // up to the number taken
    bool refused;      // the line was shown
  };
  const Case cases[] = {
      {"0\r2\r", true},
      {"\r2\r", true},
      {"x\r2\r", true},
      {"5\r2\r", true},
      {"9\r0\r2\r", true},
      {"\x1b"
       "2\r",
       false},
      {"\b2\r", false},
      {"x\b2\r", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::ScreenTest fresh;
    gs = testing::MakeGameState('Y');
    std::vector<std::string> lines;
    fresh.screen.onKeyRead = [&] { lines.push_back(fresh.screen.TextAt(44, 3, 14)); };
    fresh.screen.Keys(c.keys);
    EXPECT_FALSE(Register());  // at the first player's initials
    EXPECT_EQ(gs.playerCount, 2);
    const bool shown = std::find(lines.begin(), lines.end(), "Players 1 To 4") != lines.end();
    EXPECT_EQ(shown, c.refused);
    // Taken, the line goes.
    EXPECT_EQ(fresh.screen.TextAt(1, 3, 60),
              testing::Placed({{1, "Enter The Number Of Players [1 TO 4]  [2]"}}).substr(0, 60));
    EXPECT_EQ(fresh.screen.TextAt(1, 5, 29), "Enter The Initials Of Player ");
  }
  testing::ScreenTest fresh;
  gs = testing::MakeGameState('Y');
  fresh.screen.Keys("7\r");
  EXPECT_FALSE(Register());
  EXPECT_EQ(fresh.screen.TextAt(40, 3, 18), " ]  Players 1 To 4");
  EXPECT_EQ(fresh.screen.ColourAt(44, 3), 12);
  EXPECT_EQ(fresh.screen.WhereX(), 40);
  EXPECT_EQ(fresh.screen.beeps(), 1);
}

// Escape in the initials, or Backspace on empty ones, goes back to the
// number of players: the registration starts again and the player whose
// initials were being typed is not written; those through already are.
TEST_F(RegistrationTest, EscapeOrBackspaceAtTheInitialsGoesBackToTheNumberOfPlayers) {
  struct Case {
    const char* name;
    std::string keys;
  };
  const Case cases[] = {
      {"Escape at player 2",
       "2\rabc\r X"
       "de\x1b"},
      {"Backspace at player 2",
       "2\rabc\r X"
       "d\b\b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest fresh;
    testing::WriteTestDataSet();
    gs = testing::MakeGameState('Y');
    std::string bottomAtInitials;
    fresh.screen.onKeyRead = [&] {
      if (fresh.screen.WhereY() == 5) bottomAtInitials = fresh.screen.RowText(25);
    };
    fresh.screen.Keys(c.keys).Line("1").Line("xyz").Keys(" X");
    ASSERT_TRUE(Register());
    EXPECT_EQ(bottomAtInitials, testing::Placed({{2, "<Esc> Leave  <Backspace> Back"}}));
    EXPECT_EQ(gs.playerCount, 1);
    EXPECT_EQ(gs.playerInitials[1], "XYZ");
    EXPECT_EQ(RawPlayer(5).initials, "ABC");  // written before the way back
    EXPECT_EQ(RawPlayer(6).initials, "XYZ");  // the next free record: DE never was
  }
}

}  // namespace
}  // namespace torvale
