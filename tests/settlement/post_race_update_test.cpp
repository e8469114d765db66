// The post-race update, checked by reading the files back.
#include <gtest/gtest.h>

#include <string>

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "support/test_support.h"

namespace torvale {
namespace {

// Runs races to the finish, lets PostRaceUpdate record them, and reads the horse, jockey, player
// and career records back from a temporary data folder. RunRace sets up a card and hands over to
// Finish, which fills in the player's money, copies the state to before and only then runs the
// update. The tests compare the files with that copy, since the update also changes gs.
// RunTheSameHorsesAgain skips the set-up so that one field can collect several races.
constexpr int PLAYER_RECORD = 7;

// No console is installed here, and a console call without one throws: the
// update runs headless, as the tools that play whole days need.
class PostRaceUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override { gs = testing::DayWithANewPlayer(7, "ABC", PLAYER_RECORD); }

  // The next race of the day, run to the finish; the player ends it with
  // `bankroll` after the floor and `beforeAdjust` before it.
  void RunRace(double beforeAdjust, double bankroll, double borrowed = 1000) {
    // This moves raceNumber on by itself, so the first call of a day gives race 1. That is when
    // the starting bankroll of the day is noted, from which the day's gain is measured.
    SetUpRaceCard(gs);
    if (gs.raceNumber == 1) gs.dayStartBankroll[1] = gs.bankroll[1];
    Finish(beforeAdjust, bankroll, borrowed);
  }

  // The same eight horses run again: after the update the card in memory
  // is what the set-up would read back from the files.
  void RunTheSameHorsesAgain() {
    // Without a set-up nothing else advances the race number, and the race label is made from it.
    ++gs.raceNumber;
    Finish(gs.bankroll[1], gs.bankroll[1], gs.borrowed[1]);
  }

  void Finish(double beforeAdjust, double bankroll, double borrowed) {
    testing::RunToTheFinish(gs);
    gs.bankrollBeforeAdjust[1] = beforeAdjust;
    gs.bankroll[1] = bankroll;
    gs.borrowed[1] = borrowed;
    // The copy has to be taken before the update, which brings the card in memory up to date and,
    // after a quit, moves raceNumber to the end of the day.
    before = gs;
    PostRaceUpdate(gs);
  }

  int HorseAt(int position) const { return before.finishOrder[position]; }

  testing::TempDataFolder folder;
  GameState gs;
  GameState before;  // as the results stage left it
};

TEST_F(PostRaceUpdateTest, AFirstRaceFillsLineThreeOnly) {
  RunRace(1000, 1000);
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const HorseRaceRecord r = ReadHorseRace(before.horseRecordNo[h]);
    EXPECT_EQ(r.ppPost[1], 0) << h;
    EXPECT_EQ(r.ppPost[2], 0) << h;
    EXPECT_EQ(r.ppPost[3], h);
    EXPECT_EQ(r.ppRaceLabel[3], "  7-1");
    EXPECT_EQ(r.ppJockeyName[3].str(), before.jockeyName[h].str().substr(0, 5));
    EXPECT_EQ(r.ppJockeyNo[3], before.jockeyRecordNo[h]);
    EXPECT_EQ(r.ppWeight[3], before.weightCarried[h]);
    EXPECT_EQ(r.ppClass[3], before.raceClass);
    EXPECT_EQ(r.ppTime1[3], "46.1");
    EXPECT_EQ(r.ppTime2[3], "1:11.1");
    EXPECT_EQ(r.ppTime3[3], "1:37.1");
    EXPECT_EQ(r.ppOdds[3], h == 2 ? "1.5^" : " 9.0");  // the favourite keeps its mark
    for (int c = 1; c <= CALLS; ++c) {
      EXPECT_EQ(r.ppCallPos[c][3], before.todayCallPos[c][h]) << h << " call " << c;
      EXPECT_EQ(r.ppCallLen[c][3], before.todayCallLen[c][h]) << h << " call " << c;
    }
    EXPECT_EQ(r.ppRating[3], 60 + h);
    EXPECT_EQ(r.careerStarts, 1);
  }
}

// There are three lines, so after four races the first has dropped off and races 2, 3 and 4 stand
// oldest first. The fixture's final time ends in the race number, which shows that a time moves
// together with its label. The career ring keeps all four, so its next slot is 5.
TEST_F(PostRaceUpdateTest, EachRacePushesThePastPerformancesDownOneLine) {
  RunRace(1000, 1000);
  for (int race = 2; race <= 4; ++race)
    RunTheSameHorsesAgain();
  const HorseRaceRecord r = ReadHorseRace(before.horseRecordNo[4]);
  EXPECT_EQ(r.ppRaceLabel[1], "  7-2");
  EXPECT_EQ(r.ppRaceLabel[2], "  7-3");
  EXPECT_EQ(r.ppRaceLabel[3], "  7-4");
  EXPECT_EQ(r.ppTime3[1], "1:37.2");
  EXPECT_EQ(r.ppTime3[2], "1:37.3");
  EXPECT_EQ(r.careerStarts, 4);
  EXPECT_EQ(ReadHorseCareer(before.horseRecordNo[4]).nextSlot, 5);
}

// A horse counts once, in the column of its own position: the winner adds a win but no place or
// show. The figures are compared with those before the race, so they need not start at zero.
TEST_F(PostRaceUpdateTest, CountsTheStartsAndTheFirstThreeOfHorsesAndJockeys) {
  RunRace(1000, 1000);
  struct Expect {
    int position, starts, wins, places, shows;
  };
  for (Expect e : {Expect{1, 1, 1, 0, 0}, Expect{2, 1, 0, 1, 0}, Expect{3, 1, 0, 0, 1},
                   Expect{4, 1, 0, 0, 0}, Expect{8, 1, 0, 0, 0}}) {
    const int h = HorseAt(e.position);
    const HorseRaceRecord horse = ReadHorseRace(before.horseRecordNo[h]);
    EXPECT_EQ(horse.careerStarts, before.careerStarts[h] + e.starts) << e.position;
    EXPECT_EQ(horse.careerWins, before.careerWins[h] + e.wins) << e.position;
    EXPECT_EQ(horse.careerPlaces, before.careerPlaces[h] + e.places) << e.position;
    EXPECT_EQ(horse.careerShows, before.careerShows[h] + e.shows) << e.position;
    const JockeyRecord jockey = ReadJockey(before.jockeyRecordNo[h]);
    EXPECT_EQ(jockey.name, before.jockeyName[h]);
    EXPECT_EQ(jockey.mounts, before.jockeyStarts[h] + e.starts) << e.position;
    EXPECT_EQ(jockey.wins, before.jockeyWins[h] + e.wins) << e.position;
    EXPECT_EQ(jockey.seconds, before.jockeyPlaces[h] + e.places) << e.position;
    EXPECT_EQ(jockey.thirds, before.jockeyShows[h] + e.shows) << e.position;
  }
}

TEST_F(PostRaceUpdateTest, TheCareerRingTakesTheRaceAndWrapsAfterSlot50) {
  // This first set-up only shows which records the card uses, so that one ring can be filled up to
  // slot 50 beforehand.
  SetUpRaceCard(gs);
  const int last = gs.horseRecordNo[2];
  const int first = gs.horseRecordNo[3];
  HorseCareerRecord full = ReadHorseCareer(last);
  full.nextSlot = 50;
  full.entries[1].raceLabel = " 99-9";
  full.entries[1].position = 5;
  WriteHorseCareer(last, full);
  // The race number, the used horses and the seed are put back so that the next set-up draws the
  // same card. The assertion after the race stops the test if it did not.
  gs.raceNumber = 0;
  gs.usedHorseCount = 0;
  gs.rng.Seed(1);
  RunRace(1000, 1000);
  ASSERT_EQ(before.horseRecordNo[2], last);

  const HorseCareerRecord wrapped = ReadHorseCareer(last);
  EXPECT_EQ(wrapped.nextSlot, 1);
  // The race goes into slot 50, and the next slot becomes 1 rather than 51. The old entry in slot
  // 1 is not cleared.
  EXPECT_EQ(wrapped.entries[50].raceLabel, "  7-1");
  EXPECT_EQ(wrapped.entries[50].position, before.todayCallPos[CALLS][2]);
  EXPECT_EQ(wrapped.entries[50].lengths, before.todayCallLen[CALLS][2]);
  EXPECT_EQ(wrapped.entries[50].rating, 62);
  EXPECT_EQ(wrapped.entries[50].classLetter, before.raceClass);
  EXPECT_EQ(wrapped.entries[1].raceLabel, " 99-9");  // until the next race

  const HorseCareerRecord fresh = ReadHorseCareer(first);
  EXPECT_EQ(fresh.nextSlot, 2);
  EXPECT_EQ(fresh.entries[1].position, before.todayCallPos[CALLS][3]);
  EXPECT_EQ(fresh.entries[2].position, 0);
}

// A new player's first race sets the bests even when it lost money; a best left at 0 would hide
// the -40. The best season is a bankroll, 960, and not a gain.
TEST_F(PostRaceUpdateTest, ANewPlayerWhoLost40GetsThatRaceAsAllThreeBests) {
  RunRace(960, 960);
  const PlayerRecord r = ReadPlayer(PLAYER_RECORD);
  EXPECT_EQ(r.initials, "ABC");
  EXPECT_EQ(r.daysPlayed, 1);
  EXPECT_EQ(r.racesPlayed, 1);
  EXPECT_DOUBLE_EQ(r.highRace, -40);
  EXPECT_DOUBLE_EQ(r.highSeason, 960);
  EXPECT_DOUBLE_EQ(r.highDay, -40);
  EXPECT_DOUBLE_EQ(r.bankroll, 960);
  EXPECT_DOUBLE_EQ(r.borrowed, 1000);
}

// The race is measured before the loan, 180 - 1000 = -820, and the day after it, 250 - 1000 =
// -750.
TEST_F(PostRaceUpdateTest, TheFloorLoanGoesToTheFileAndCountsInTheDayNotTheRace) {
  RunRace(180, 250, 1070);  // lost 820, lent 70 to reach the floor
  const PlayerRecord r = ReadPlayer(PLAYER_RECORD);
  EXPECT_DOUBLE_EQ(r.bankroll, 250);
  EXPECT_DOUBLE_EQ(r.borrowed, 1070);
  EXPECT_DOUBLE_EQ(r.highRace, -820);
  EXPECT_DOUBLE_EQ(r.highDay, -750);
}

// The day is counted with its first race, so daysPlayed is 5 from then on. By race 3 the player is
// 150 up, more than the best day of 100, yet that best changes only after the ninth race.
TEST_F(PostRaceUpdateTest, ADayOfNineRacesCountsOneDayNineRacesAndTheBestDayAtTheEnd) {
  PlayerRecord seasoned = ReadPlayer(PLAYER_RECORD);
  seasoned.daysPlayed = 4;
  seasoned.racesPlayed = 30;
  seasoned.highRace = 500;
  seasoned.highSeason = 3000;
  seasoned.highDay = 100;
  WritePlayer(PLAYER_RECORD, seasoned);
  double bankroll = 1000;
  for (int race = 1; race <= RACES_PER_DAY; ++race) {
    // Each race starts from the bankroll the last one left, so its gain is 50 and the best race of
    // 500 stands.
    gs.raceStartBankroll[1] = bankroll;
    bankroll += 50;  // 450 up on the day by the end
    RunRace(bankroll, bankroll);
    const PlayerRecord r = ReadPlayer(PLAYER_RECORD);
    EXPECT_EQ(r.daysPlayed, 5) << race;
    EXPECT_EQ(r.racesPlayed, 30 + race);
    // The day is only weighed once it is over.
    EXPECT_DOUBLE_EQ(r.highDay, race < RACES_PER_DAY ? 100 : 450) << race;
    EXPECT_DOUBLE_EQ(r.highRace, 500);
    EXPECT_DOUBLE_EQ(r.highSeason, 3000);
  }
  EXPECT_EQ(gs.raceNumber, RACES_PER_DAY);
}

TEST_F(PostRaceUpdateTest, QuittingEndsTheDayAfterThatRaceIsRecorded) {
  struct Case {
    int quitAfter;
    double dayGain;
  };
  for (Case c : {Case{1, 60}, Case{4, 240}}) {
    // The case before leaves raceNumber at the end of its day, so a new day is needed for the
    // races to be numbered from 1 again.
    SetUp();
    PlayerRecord seasoned = ReadPlayer(PLAYER_RECORD);
    seasoned.racesPlayed = 12;
    seasoned.daysPlayed = 2;
    seasoned.highDay = 50;
    WritePlayer(PLAYER_RECORD, seasoned);
    double bankroll = 1000;
    for (int race = 1; race <= c.quitAfter; ++race) {
      // The update reads this choice, so it is set before the race is run.
      gs.resultsAction = race == c.quitAfter ? ACTION_QUIT : ACTION_GO_ON;
      gs.raceStartBankroll[1] = bankroll;
      bankroll += 60;
      RunRace(bankroll, bankroll);
    }
    // Quitting moves raceNumber to the last race although only one or four were run. The day is
    // weighed at once, 60 or 240 against the old best of 50.
    EXPECT_EQ(gs.raceNumber, RACES_PER_DAY) << c.quitAfter;
    const PlayerRecord r = ReadPlayer(PLAYER_RECORD);
    EXPECT_EQ(r.daysPlayed, 3) << c.quitAfter;
    EXPECT_EQ(r.racesPlayed, 12 + c.quitAfter);
    EXPECT_DOUBLE_EQ(r.highDay, c.dayGain) << c.quitAfter;
    // The quitting race is in the horse files like any other.
    const HorseRaceRecord horse = ReadHorseRace(before.horseRecordNo[1]);
    // The label still has the number of the race actually run, "  7-4" in the second case, and not
    // the last of the day.
    EXPECT_EQ(horse.ppRaceLabel[3].str(), "  7-" + Num(c.quitAfter));
  }
}

}  // namespace
}  // namespace torvale
