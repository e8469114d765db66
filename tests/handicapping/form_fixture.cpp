/*
 * Builds the race card, jockey records and career records that the form and handicapping tests
 * start from. FormCard fills a game state in memory and uses SetPastRace for the past races, while
 * WriteJockeys and the FormScreenTest constructor write records to the data files. The constructor
 * lays down the general data set first, then the jockeys, then a blank career for each horse on
 * the card, so a test can replace one career with a ring of its own. Many figures follow from a
 * horse, race or slot number, which lets a test work out what it should see.
 */
#include "form_fixture.h"

#include <string>

#include "shell/console.h"
#include "support/game_setup.h"

namespace torvale::testing {

std::string BlankScreen() {
  std::string s;
  for (int row = 1; row <= SCREEN_ROWS; ++row)
    s += std::string(SCREEN_COLUMNS, ' ') + "\n";
  return s;
}

// Post, finish and rating come from the caller and the rest is fixed. The label depends on the
// race, so race 3 reads " 11-4".
void SetPastRace(GameState& gs, int r, int h, int post, int finish, int rating) {
  gs.ppRaceLabel[r][h] = " 11-" + std::to_string(r + 1);
  gs.ppTime1[r][h] = "46.2";
  gs.ppTime2[r][h] = "1:10.4";
  gs.ppTime3[r][h] = "1:23.0";
  gs.ppJockeyName[r][h] = "Ortiz";
  gs.ppWeight[r][h] = 117;
  gs.ppOdds[r][h] = "^2.5";
  gs.ppClass[r][h] = 'B';
  gs.ppPost[r][h] = static_cast<std::int16_t>(post);
  for (int c = 1; c <= CALLS; ++c) {
    // The earlier calls hold their own number as the position, so a call shown in the wrong column
    // stands out. Only the last call carries the finish.
    gs.ppCallPos[c][r][h] = static_cast<std::int16_t>(c == CALLS ? finish : c);
    gs.ppCallLen[c][r][h] = "-" + std::to_string(c) + " ";
  }
  // Replaces the length the loop has just given the last call, so it must come after the loop. The
  // new one ends in a byte outside ASCII.
  gs.ppCallLen[CALLS][r][h] = "-1\xAB";
  gs.ppRating[r][h] = static_cast<std::int16_t>(rating);
}

void WriteJockeys() {
  for (int j = 1; j <= JOCKEY_COUNT; ++j) {
    JockeyRecord r;
    r.name = std::string("Rider ") + (j < 10 ? "0" : "") + std::to_string(j) + "    ";
    WriteJockey(j, r);
  }
  // Writes a whole record over the plain one from the loop above, so these calls must come second.
  // Riders 24 and 5 have wins but 0 and -1 mounts, counts that no winning rate can be worked out
  // from.
  const auto set = [](int j, const char* name, int mounts, int wins, int seconds, int thirds) {
    JockeyRecord r;
    r.name = name;
    r.mounts = static_cast<std::int16_t>(mounts);
    r.wins = static_cast<std::int16_t>(wins);
    r.seconds = static_cast<std::int16_t>(seconds);
    r.thirds = static_cast<std::int16_t>(thirds);
    WriteJockey(j, r);
  };
  set(20, "Castellanoss", 4, 3, 0, 0);
  set(7, "Rider 07", 10, 1, 1, 2);  // bare, as a fresh set stores names
  set(3, "Rider 03     ", 10, 2, 1, 1);
  set(2, "Rider 02     ", 100, 0, 0, 1);
  set(24, "Rider 24     ", 0, 9, 0, 0);
  set(5, "Rider 05     ", -1, 4, 0, 0);
}

GameState FormCard(char colorMonitor) {
  GameState gs = MakeGameState(colorMonitor);
  gs.dayNumber = 12;
  gs.raceNumber = 5;
  gs.raceClass = 'C';
  const char* names[] = {"Thunderous Gale", "Ivory Lad      ", "Best Bet       ",
                         "Quick Silk     ", "Dancing Doe    ", "Old Timer      ",
                         "Red Rover      ", "Zephyr         "};
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    gs.horseRecordNo[h] = static_cast<std::int16_t>(10 + h);
    gs.horseName[h] = names[h - 1];
    std::string trim = names[h - 1];
    trim.erase(trim.find_last_not_of(' ') + 1);
    gs.horseNameTrim[h] = trim;
    gs.weightCarried[h] = static_cast<std::int16_t>(110 + h);
    gs.jockeyName[h] = "Jockey " + std::to_string(h);  // stored bare, as a fresh set does
    gs.morningLineText[h] = " " + std::to_string(h) + "-1";
    gs.careerStarts[h] = static_cast<std::int16_t>(h);
    gs.careerWins[h] = 1;
    gs.careerPlaces[h] = 0;
    gs.careerShows[h] = 0;
    gs.classRating[h] = static_cast<std::int16_t>(50 + h);
    // Horses 3 to 8 get one past race each, in slot 3, the most recent. Horse 1 gets three below
    // and horse 2 none, so the card covers a full, a short and an empty record.
    if (h >= 3) SetPastRace(gs, 3, h, h, h, 70 + h);
  }
  // From here horse 1 gets wide values, such as a twelve-letter jockey, three-figure starts and a
  // rating of 100. They replace what the loop gave it, so they must follow it.
  gs.jockeyName[1] = "Bartholomews";
  gs.morningLineText[1] = "99-1";
  gs.careerStarts[1] = 112;
  gs.careerWins[1] = 31;
  gs.careerPlaces[1] = 22;
  gs.careerShows[1] = 19;
  SetPastRace(gs, 3, 1, 4, 1, 87);
  SetPastRace(gs, 2, 1, 10, 12, 9);
  SetPastRace(gs, 1, 1, 2, 3, 100);
  // Horse 2 becomes a horse that has never started; its win has to go as well, since the loop gave
  // every horse one.
  gs.careerStarts[2] = 0;
  gs.careerWins[2] = 0;
  return gs;
}

FormScreenTest::FormScreenTest() {
  WriteTestDataSet();
  WriteJockeys();
  for (int h = 1; h <= FIELD_SIZE; ++h)
    WriteHorseCareer(gs.horseRecordNo[h], HorseCareerRecord{});
}

// The next slot only decides where the ring begins; the entries are the same for any value. Slot
// 19 gets label " 19-1", position 18 % 8 + 1 = 3 and rating 59.
HorseCareerRecord FullCareerRing(int nextSlot) {
  HorseCareerRecord career;
  career.nextSlot = static_cast<std::int16_t>(nextSlot);
  for (int s = 1; s <= CAREER_SLOTS; ++s) {
    CareerEntry& e = career.entries[s];
    std::string label = std::to_string(s);
    e.raceLabel = std::string(3 - label.size(), ' ') + label + "-1";
    e.position = static_cast<std::int16_t>((s - 1) % 8 + 1);
    e.lengths = "-2 ";
    e.rating = static_cast<std::int16_t>(40 + s);
    e.classLetter = 'B';
  }
  return career;
}

}  // namespace torvale::testing
