// Data sets with a history: racing days played headless before the players
// arrive, and the files in memory they are played in.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "newdata_set.h"
#include "settlement/race_log.h"
#include "shell/fatal.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace torvale {
namespace {

namespace fs = std::filesystem;
using testing::FatalMessage;
using testing::FileBytes;
using testing::RunTool;
using testing::TempDataFolder;

// --- A history of racing days ------------------------------------------------------

constexpr int DAYS = 30;
// The totals the ledger tests below check against. It is built from DAYS, while the command in
// ThirtyDays spells its "30" out, so the two have to be changed together.
constexpr int RACES = DAYS * RACES_PER_DAY;

// Copies of the records as read back from the written files, indexed by record number. They are
// held by value because the folder they came from goes away before any test looks at them.
struct History {
  std::vector<HorseRaceRecord> races;
  std::vector<HorseCareerRecord> careers;
  std::vector<JockeyRecord> jockeys;
  SettingsRecord settings;
};

// The set torvale-newdata --days 30 writes into a fresh folder.
const History& ThirtyDays() {
  // A function-local static: the command runs once, on the first call, and later calls in the same
  // process get the same records. A failed expectation in here is therefore reported under
  // whichever test asks first. The checks are EXPECT, since ASSERT cannot be used in a function
  // that returns a value.
  static const History history = [] {
    TempDataFolder scratch;
    const fs::path dir = scratch.path() / "season";
    const testing::ToolRun run =
        RunTool("torvale-newdata", {dir.string(), "--days", "30", "--seed", "11"}, scratch.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("next day to play is day 31"), std::string::npos) << run.out;
    EXPECT_EQ(testing::Listing(dir).size(), 7u) << "the six files, the race log and nothing else";
    // The record readers look in the current data folder, so it is pointed at the new set for the
    // reading and put back to the scratch folder before that one is removed.
    SetDataFolder(dir);
    History h;
    for (int n = 0; n < HORSE_RECORDS; ++n) {
      h.races.push_back(ReadHorseRace(n));
      h.careers.push_back(ReadHorseCareer(n));
    }
    for (int j = 0; j < JOCKEY_RECORDS; ++j)
      h.jockeys.push_back(ReadJockey(j));
    h.settings = ReadSettings();
    SetDataFolder(scratch.path());
    return h;
  }();
  return history;
}

// Brings any slot number, also zero or a negative one, into 1..CAREER_SLOTS. C++ keeps the sign of
// the left operand in %, hence the added CAREER_SLOTS: Slot(0) has -1 as its first remainder,
// which becomes CAREER_SLOTS - 1 and then CAREER_SLOTS, the last slot. Slot(CAREER_SLOTS + 1) is
// 1.
int Slot(int k) { return ((k - 1) % CAREER_SLOTS + CAREER_SLOTS) % CAREER_SLOTS + 1; }

TEST(History, TheSettingsHoldTheDayAfterTheLast) {
  EXPECT_EQ(ThirtyDays().settings.dayNumber, DAYS + 1);
}

// Double-entry check: the horses' counters and the jockeys' counters are kept in different files,
// yet both must add up to eight starts and one first, second and third a race.
TEST(History, EveryRaceRanEightHorsesAndEveryJockeyCountedHisMounts) {
  const History& h = ThirtyDays();
  long starts = 0, wins = 0, places = 0, shows = 0;
  for (const HorseRaceRecord& r : h.races) {
    starts += r.careerStarts;
    wins += r.careerWins;
    places += r.careerPlaces;
    shows += r.careerShows;
    // A start is counted under one placing at most, so the three together cannot exceed the
    // starts.
    EXPECT_LE(r.careerWins + r.careerPlaces + r.careerShows, r.careerStarts);
  }
  EXPECT_EQ(starts, 8L * RACES);
  EXPECT_EQ(wins, RACES);
  EXPECT_EQ(places, RACES);
  EXPECT_EQ(shows, RACES);

  long mounts = 0, jockeyWins = 0, seconds = 0, thirds = 0;
  EXPECT_EQ(h.jockeys[0].mounts, 0) << "record 0 is no jockey's";
  // Record 0 is summed along with the rest; its mounts were just checked to be zero, so it adds
  // nothing to them.
  for (const JockeyRecord& j : h.jockeys) {
    mounts += j.mounts;
    jockeyWins += j.wins;
    seconds += j.seconds;
    thirds += j.thirds;
  }
  EXPECT_EQ(mounts, 8L * RACES);
  EXPECT_EQ(jockeyWins, RACES);
  EXPECT_EQ(seconds, RACES);
  EXPECT_EQ(thirds, RACES);
}

TEST(History, PastLinesAreTheLatestEntriesOfTheCareerRing) {
  const History& h = ThirtyDays();
  for (int n = 0; n < HORSE_RECORDS; ++n) {
    SCOPED_TRACE("horse " + std::to_string(n));
    const HorseRaceRecord& r = h.races[static_cast<std::size_t>(n)];
    const HorseCareerRecord& c = h.careers[static_cast<std::size_t>(n)];
    // The checks below take slots 1..careerStarts as the used ones, which holds only until the
    // ring wraps and old entries are overwritten. Hence an ASSERT, not an EXPECT.
    ASSERT_LT(r.careerStarts, CAREER_SLOTS) << "the ring has not come round in 30 days";
    EXPECT_EQ(c.nextSlot, r.careerStarts + 1);
    for (int k = 1; k <= CAREER_SLOTS; ++k) {
      const bool used = k <= r.careerStarts;
      // Position 0 marks a slot that holds no race, as a finishing place starts at 1.
      EXPECT_EQ(c.entries[k].position != 0, used) << "slot " << k;
    }
    // Past line 3 is the slot before the next one, line 2 the one before it.
    for (int back = 0; back < PAST_RACES; ++back) {
      const int line = PAST_RACES - back;
      if (back >= r.careerStarts) {
        EXPECT_EQ(r.ppPost[line], 0) << "no race " << line;
        continue;
      }
      const CareerEntry& e = c.entries[Slot(c.nextSlot - 1 - back)];
      EXPECT_EQ(e.raceLabel, r.ppRaceLabel[line]) << line;
      // The last call of a past line is the finish, so its position and lengths must match those
      // of the career entry.
      EXPECT_EQ(e.position, r.ppCallPos[CALLS][line]) << line;
      EXPECT_EQ(e.lengths, r.ppCallLen[CALLS][line]) << line;
      EXPECT_EQ(e.rating, r.ppRating[line]) << line;
      EXPECT_EQ(e.classLetter, r.ppClass[line]) << line;
      EXPECT_GE(r.ppPost[line], 1);
      EXPECT_LE(r.ppPost[line], FIELD_SIZE);
      const int jockey = r.ppJockeyNo[line];
      // These two stop the test on a bad number, because it is used as an index into the jockeys
      // next.
      ASSERT_GE(jockey, 1);
      ASSERT_LE(jockey, JOCKEY_COUNT);
      EXPECT_EQ(r.ppJockeyName[line],
                h.jockeys[static_cast<std::size_t>(jockey)].name.view().substr(0, 5));
      for (int call = 1; call <= CALLS; ++call) {
        EXPECT_GE(r.ppCallPos[call][line], 1);
        EXPECT_LE(r.ppCallPos[call][line], FIELD_SIZE);
      }
    }
  }
}

// Turns the careers round: instead of going horse by horse, it gathers the entries of all horses
// under their race label and looks at each race as a whole.
TEST(History, EachRaceOfEachDayIsInEightRingsWithEachPlaceOnce) {
  const History& h = ThirtyDays();
  std::map<std::string, std::vector<int>> places;  // by race label
  std::map<std::string, std::set<char>> classes;
  for (int n = 0; n < HORSE_RECORDS; ++n) {
    const HorseCareerRecord& c = h.careers[static_cast<std::size_t>(n)];
    // Going from slot 1 up to nextSlot covers the whole career only while no ring has wrapped,
    // which the test above asserts for this same history.
    for (int k = 1; k < c.nextSlot; ++k) {
      places[c.entries[k].raceLabel.str()].push_back(c.entries[k].position);
      classes[c.entries[k].raceLabel.str()].insert(c.entries[k].classLetter);
    }
  }
  // The count rules out stray labels. A label missing from the map is caught in the loop, where
  // places[label] makes an empty list that cannot equal 1 to 8.
  ASSERT_EQ(places.size(), static_cast<std::size_t>(RACES));
  for (int day = 1; day <= DAYS; ++day) {
    for (int race = 1; race <= RACES_PER_DAY; ++race) {
      char label[8];
      // The day is right-aligned in three columns, as in the stored labels: day 7, race 2 gives "
      // 7-2".
      std::snprintf(label, sizeof label, "%3d-%d", day, race);
      SCOPED_TRACE(label);
      std::vector<int> p = places[label];
      std::sort(p.begin(), p.end());
      EXPECT_EQ(p, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
      // All eight entries of a race carry the same class letter. The ASSERT also guards the
      // dereference of begin() on the next lines.
      ASSERT_EQ(classes[label].size(), 1u);
      EXPECT_GE(*classes[label].begin(), 'A');
      EXPECT_LE(*classes[label].begin(), 'E');
    }
  }
}

TEST(History, DaysPlayedInMemoryLeaveTheDataFolderAlone) {
  // The post-race update keeps a journal beside the files it changes; in
  // memory it needs none, and neither it nor any record reaches the folder.
  TempDataFolder folder;
  testing::WriteTestDataSet(1, 8);
  const auto before = testing::SetBytes(folder.path());
  RandomSource rng;
  rng.Seed(8);
  DataImages images = ReadDataImages();
  newdata::PlayHistory(images, 1, rng);
  EXPECT_EQ(testing::SetBytes(folder.path()), before);
  EXPECT_EQ(testing::Listing(folder.path()).size(), 6u);
  // Image 2 is the horse race file in the order the images are kept. Without this check a
  // PlayHistory that did nothing would pass.
  EXPECT_NE(images[2].bytes, before.at(HORSE_RACE_FILE)) << "the races went into the images";
}

// The history's races are in the new set's race log, one line a horse, and
// each horse's last line there is the race its record holds as its latest.
TEST(History, TheRacesOfTheHistoryAreInTheRaceLog) {
  TempDataFolder scratch;
  const fs::path dir = scratch.path() / "season";
  ASSERT_EQ(RunTool("torvale-newdata", {dir.string(), "--days", "3", "--seed", "9"}, scratch.path())
                .exitCode,
            0);
  EXPECT_FALSE(fs::exists(dir / TICKETS_LOG)) << "nobody bought a ticket";
  const auto lines = racelog::ParseCsv(testing::FileText(dir / RACES_LOG));
  // One header line, then three days of races with FIELD_SIZE lines each.
  ASSERT_EQ(lines.size(), 1u + 3 * RACES_PER_DAY * FIELD_SIZE);
  EXPECT_EQ(lines[0], racelog::ParseCsv(racelog::RacesHeader())[0]);
  std::map<std::string, std::size_t> column;
  // Fields are looked up by their header name, so the test does not depend on the column order;
  // at() throws for a name the header lacks.
  for (std::size_t i = 0; i < lines[0].size(); ++i)
    column[lines[0][i]] = i;
  auto field = [&](std::size_t line, const char* name) { return lines[line][column.at(name)]; };

  SetDataFolder(dir);
  std::map<std::string, int> recordOf;
  for (int n = 0; n < HORSE_RECORDS; ++n) {
    std::string name = ReadHorsePermanent(n).horseName.str();
    // Names are stored padded with blanks, while the lookups below use the name as the log has it.
    // For an all-blank name npos + 1 is 0 and the whole string goes.
    name.erase(name.find_last_not_of(' ') + 1);
    recordOf[name] = n;
  }
  std::map<int, std::size_t> lastLine;
  std::map<int, int> starts;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::size_t k = (i - 1) % FIELD_SIZE;  // the place within its race
    const std::size_t race = (i - 1) / FIELD_SIZE;
    EXPECT_EQ(field(i, "day"), std::to_string(race / RACES_PER_DAY + 1)) << "line " << i;
    EXPECT_EQ(field(i, "race"), std::to_string(race % RACES_PER_DAY + 1)) << "line " << i;
    EXPECT_EQ(field(i, "finish"), std::to_string(k + 1)) << "line " << i;
    ASSERT_TRUE(recordOf.contains(field(i, "horse"))) << field(i, "horse");
    const int n = recordOf[field(i, "horse")];
    // Lines run in order of day and race, so a later line replaces an earlier one and the horse's
    // latest race is what remains.
    lastLine[n] = i;
    ++starts[n];
  }
  for (const auto& [n, i] : lastLine) {
    const HorseRaceRecord r = ReadHorseRace(n);
    SCOPED_TRACE(field(i, "horse"));
    EXPECT_EQ(r.careerStarts, starts[n]);
    const std::string label = r.ppRaceLabel[PAST_RACES].str();
    // Rebuilds the stored label from the log's plain numbers: day "2", race "1" becomes "  2-1".
    EXPECT_EQ(label, std::string(3 - field(i, "day").size(), ' ') + field(i, "day") + "-" +
                         field(i, "race"));
    EXPECT_EQ(std::to_string(r.ppPost[PAST_RACES]), field(i, "post"));
    EXPECT_EQ(std::to_string(r.ppCallPos[CALLS][PAST_RACES]), field(i, "finish"));
    EXPECT_EQ(std::to_string(r.ppWeight[PAST_RACES]), field(i, "weight"));
    EXPECT_EQ(std::to_string(r.ppRating[PAST_RACES]), field(i, "rating"));
  }
  SetDataFolder(scratch.path());
}

TEST(History, TheSameSeedPlaysTheSameDaysInMemoryAsTheCommand) {
  TempDataFolder scratch;
  const fs::path dir = scratch.path() / "season";
  ASSERT_EQ(RunTool("torvale-newdata", {dir.string(), "--days", "2", "--seed", "5"}, scratch.path())
                .exitCode,
            0);
  RandomSource rng;
  rng.Seed(5);
  // The same generator goes on from building the set to playing the days. Seeding it again in
  // between would give other races than the command's.
  DataImages images = newdata::EncodeDataSet(newdata::BuildDataSet(rng));
  std::vector<int> days;
  // PlayHistory returns the next day to play, 3 after two days, and calls back once for each day
  // in order.
  EXPECT_EQ(newdata::PlayHistory(images, 2, rng, [&](int d) { days.push_back(d); }), 3);
  EXPECT_EQ(days, (std::vector<int>{1, 2}));
  for (const DataFileImage& image : images)
    EXPECT_EQ(FileBytes(dir / image.name), image.bytes) << image.name;
}

}  // namespace
}  // namespace torvale
