// torvale-newdata: the fresh data set it builds and the files it writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "newdata_set.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace torvale {
namespace {

namespace fs = std::filesystem;
using newdata::BuildDataSet;
using newdata::DataSet;
using newdata::EncodeDataSet;
using newdata::WriteDataSet;
using testing::FatalMessage;
using testing::FileBytes;
using testing::Listing;
using testing::RunTool;
using testing::SetBytes;
using testing::TempDataFolder;
using testing::ToolRun;

// Each call starts a new random source, so the result depends on the seed alone. Tests can
// therefore rebuild a set at will, and compare it with what the tool wrote for the same seed.
DataSet BuiltWithSeed(std::uint64_t seed) {
  RandomSource rng;
  rng.Seed(seed);
  return BuildDataSet(rng);
}

// Strips the padding at the end and nothing else: a leading blank survives for the tests to catch,
// and a name of blanks alone comes back empty.
std::string Trimmed(const Text<15>& name) {
  std::string s = name.str();
  while (!s.empty() && s.back() == ' ')
    s.pop_back();
  return s;
}

// What a race takes from a horse's own figures, besides its class.
int FigureBudget(const HorsePermanentRecord& h) {
  int sum = 0;
  // The segment figures are counted from 1, so the loop runs 1 to 6 and not from 0.
  for (int s = 1; s <= 6; ++s)
    sum += h.segFigure[s];
  // The two shares are rounded separately before they are added. Segment figures that sum to 30,
  // with a mid figure of 50 and a late figure of 75, give 30 + 10 + 10 = 50.
  return sum + static_cast<int>(Nearest(h.midFigure / 5.0) + Nearest(h.lateFigure / 7.5));
}

// The list takes in both ends of the 64-bit range, 0 and all ones, so a seed at either limit must
// still give a good set.
const std::uint64_t SEEDS[] = {0, 1, 42, 1234567, 0xFFFFFFFFFFFFFFFFull};

// --- The records -------------------------------------------------------------

TEST(FreshDataSet, HasEveryRecordOfAPlayableSet) {
  const DataSet set = BuiltWithSeed(42);
  EXPECT_EQ(set.settings, (SettingsRecord{1, 'Y', 'Y', 'Y'}));
  EXPECT_EQ(set.horses.size(), 110u);
  EXPECT_EQ(set.races.size(), 110u);
  EXPECT_EQ(set.careers.size(), 110u);
  // Twenty-five records hold 24 riders, because record 0 stays unused.
  EXPECT_EQ(set.jockeys.size(), 25u);
  EXPECT_EQ(set.players.size(), 100u);
}

TEST(FreshDataSet, HorseNamesAreDistinctRacehorseNamesPaddedToFifteen) {
  for (std::uint64_t seed : SEEDS) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const DataSet set = BuiltWithSeed(seed);
    // A new set of names for each seed: a name must be unique within one data set, but may turn up
    // again under another seed.
    std::set<std::string> names;
    int oneWord = 0;
    for (const HorsePermanentRecord& h : set.horses) {
      const std::string stored = h.horseName.str();
      ASSERT_EQ(stored.size(), 15u) << "kept at the column width: '" << stored << "'";
      // The padding has to go first, or the blanks that fill a short name up to 15 would count as
      // a double blank in the check below.
      const std::string name = Trimmed(h.horseName);
      EXPECT_FALSE(name.empty());
      EXPECT_EQ(name.find("  "), std::string::npos) << "the card cuts a name at a double blank";
      EXPECT_NE(name.front(), ' ');
      for (char c : name) {
        // The cast matters because isalpha is undefined for a negative value, which a plain char
        // can hold.
        EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c)) || c == ' ') << name;
      }
      EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name.front()))) << name;
      if (name.find(' ') == std::string::npos) ++oneWord;
      EXPECT_TRUE(names.insert(name).second) << "two horses named " << name;
    }
    // Mostly two words, a few of one.
    EXPECT_GT(oneWord, 0);
    // 55 is half of the 110 horses, so one-word names must turn up but stay in the minority.
    EXPECT_LT(oneWord, 55);
  }
}

TEST(FreshDataSet, ClassRatingsRiseWithTheRecordNumberOneClassPerBand) {
  for (std::uint64_t seed : SEEDS) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const DataSet set = BuiltWithSeed(seed);
    std::set<int> distinct;
    for (int n = 0; n < HORSE_RECORDS; ++n) {
      const int rating = set.horses[static_cast<std::size_t>(n)].classRating;
      // Twenty-two records make a class band, so 110 records give bands 0 to 4: record 21 is the
      // last of band 0 and record 22 the first of band 1.
      const int band = n / 22;
      EXPECT_GE(rating, 22 * band) << "record " << n;
      // Each band has its own range of 22 ratings with no overlap. In band 2, records 44 to 65,
      // the rating must lie from 44 to 65.
      EXPECT_LE(rating, 22 * band + 21) << "record " << n;
      if (n > 0) {
        // Neighbours may share a rating; it just must not fall as the record number goes up.
        EXPECT_GE(rating, set.horses[static_cast<std::size_t>(n - 1)].classRating) << n;
      }
      distinct.insert(rating);
    }
    EXPECT_GT(distinct.size(), 40u) << "ratings vary within a class";
  }
}

// Checks the limits of each horse's figures while walking the records, and collects what it needs
// to compare the class bands with each other once all the horses of a seed have been seen.
TEST(FreshDataSet, FiguresSuitTheRace) {
  for (std::uint64_t seed : SEEDS) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const DataSet set = BuiltWithSeed(seed);
    // By class band: what a horse runs after its rating's late penalty.
    std::map<int, std::vector<double>> budgets;
    // Holds the distinct combinations of early-to-late shift, mid figure and late figure, so its
    // size tells how many ways of running the set has.
    std::set<std::vector<int>> shapes;
    // Both start at 0, so the limits of 35 tested at the end can be met only by real horses that
    // lean each way.
    int minShift = 0, maxShift = 0;
    for (int n = 0; n < HORSE_RECORDS; ++n) {
      const HorsePermanentRecord& h = set.horses[static_cast<std::size_t>(n)];
      for (int s = 1; s <= 6; ++s) {
        EXPECT_GE(h.segFigure[s], -90) << n;
        EXPECT_LE(h.segFigure[s], 40) << n;
      }
      EXPECT_GE(h.midFigure, 1);
      EXPECT_LE(h.midFigure, 99);
      EXPECT_GE(h.lateFigure, 1);
      EXPECT_LE(h.lateFigure, 99);
      for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(h.unread[i], 0);
      // The public's seeding divides by 110 + h/2 less this rating: it must
      // stay well clear of that for every post.
      const double toteRating = ((105 - h.classRating) * 3 + (h.lateFigure + h.midFigure)) / 5.0;
      EXPECT_LT(toteRating, 108.0) << n;
      // A higher class rating costs more: a rating of 75 takes 75 / 7.5 = 10 off the budget.
      budgets[n / 22].push_back(FigureBudget(h) - h.classRating / 7.5);
      shapes.insert({h.segFigure[1] - h.segFigure[6], h.midFigure, h.lateFigure});
      // The shift is the first segment less the last. Figures of 20 and -20 give 40, the reverse
      // gives -40.
      minShift = std::min(minShift, h.segFigure[1] - h.segFigure[6]);
      maxShift = std::max(maxShift, h.segFigure[1] - h.segFigure[6]);
    }
    // No class runs faster than a better one; A and B all but level, C a
    // couple of lengths behind, D and E well behind them.
    auto mean = [](const std::vector<double>& v) {
      double sum = 0;
      for (double x : v)
        sum += x;
      // Dividing by the size needs a list with something in it; each band has had 22 horses put in
      // by now.
      return sum / static_cast<double>(v.size());
    };
    // Stops at band 3 because each step compares a band with the next one, and band 4 is the last.
    for (int band = 0; band < 4; ++band) {
      // The budgets are random, so a better class may fall behind the next by up to 1.0 on average
      // before this fails.
      EXPECT_GE(mean(budgets[band]), mean(budgets[band + 1]) - 1.0) << "band " << band;
    }
    // With the allowance in the loop above, the mean of band 0 may lie from 1 below that of band 1
    // to just under 10 above it.
    EXPECT_LT(mean(budgets[0]) - mean(budgets[1]), 10.0);
    EXPECT_GT(mean(budgets[1]) - mean(budgets[2]), 10.0);
    EXPECT_LT(mean(budgets[1]) - mean(budgets[2]), 40.0);
    EXPECT_GT(mean(budgets[2]) - mean(budgets[3]), 60.0);
    EXPECT_GT(mean(budgets[3]) - mean(budgets[4]), 90.0);
    // The gaps alone would still hold if all the bands moved together; the limits on the best and
    // worst band pin the scale itself.
    EXPECT_GT(mean(budgets[0]), 30.0);
    EXPECT_LT(mean(budgets[4]), -130.0);
    // A style puts the horse up front or far back in the early going: the
    // first segment and the last differ by several lengths either way.
    EXPECT_LE(minShift, -35);
    EXPECT_GE(maxShift, 35);
    EXPECT_GT(shapes.size(), 100u) << "horses run in different ways";
  }
}

TEST(FreshDataSet, JockeysAreTwentyFourDistinctNamesAfterAnUnusedRecord) {
  for (std::uint64_t seed : SEEDS) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const DataSet set = BuiltWithSeed(seed);
    // The unused record must equal a default-constructed one, so nothing from the name making may
    // spill into it.
    EXPECT_EQ(set.jockeys[0], JockeyRecord{});
    std::set<std::string> names;
    for (int j = 1; j <= 24; ++j) {
      const JockeyRecord& r = set.jockeys[static_cast<std::size_t>(j)];
      const std::string name = r.name.str();
      // The initial, point and blank take three characters, which leaves two to nine for the rest
      // of the name.
      EXPECT_GE(name.size(), 5u);
      EXPECT_LE(name.size(), 12u);
      EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0])) && name.substr(1, 2) == ". ")
          << name;
      EXPECT_TRUE(names.insert(name).second) << "two jockeys named " << name;
      // The form shows the first five characters of the name; they differ too
      // often to matter, but they must be readable.
      EXPECT_EQ(r.mounts, 0);
      EXPECT_EQ(r.wins, 0);
      EXPECT_EQ(r.seconds, 0);
      EXPECT_EQ(r.thirds, 0);
    }
  }
}

TEST(FreshDataSet, NoHorseHasRacedAndNoPlayerIsRegistered) {
  const DataSet set = BuiltWithSeed(7);
  for (const HorseRaceRecord& r : set.races) {
    // The past races are counted from 1 to 3, and the arrays of calls below take the call first
    // and the race second.
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(r.ppPost[i], 0);
      EXPECT_EQ(r.ppJockeyNo[i], 0);
      EXPECT_EQ(r.ppWeight[i], 0);
      EXPECT_EQ(r.ppRating[i], 0);
      // An unused class is a blank character, not a zero, unlike the numeric fields around it.
      EXPECT_EQ(r.ppClass[i], ' ');
      EXPECT_TRUE(r.ppJockeyName[i].empty() && r.ppRaceLabel[i].empty() && r.ppTime1[i].empty() &&
                  r.ppTime2[i].empty() && r.ppTime3[i].empty() && r.ppOdds[i].empty());
      for (int c = 1; c <= CALLS; ++c) {
        EXPECT_EQ(r.ppCallPos[c][i], 0);
        EXPECT_TRUE(r.ppCallLen[c][i].empty());
      }
    }
    EXPECT_EQ(r.careerStarts + r.careerWins + r.careerPlaces + r.careerShows, 0);
  }
  for (const HorseCareerRecord& c : set.careers) {
    // Slots are counted from 1, so the first race of a career goes into slot 1.
    EXPECT_EQ(c.nextSlot, 1);
    for (int k = 1; k <= CAREER_SLOTS; ++k)
      EXPECT_EQ(c.entries[k].position, 0);
  }
  for (const PlayerRecord& p : set.players) {
    // A free player record is marked by three blanks, so an empty string would not do here.
    EXPECT_EQ(p.initials, "   ") << "a free record";
    EXPECT_EQ(p.bankroll, 0.0);
    EXPECT_EQ(p.borrowed, 0.0);
  }
}

TEST(FreshDataSet, TheSameSeedGivesTheSameBytesAnotherSeedOtherHorses) {
  const auto a = EncodeDataSet(BuiltWithSeed(99));
  const auto b = EncodeDataSet(BuiltWithSeed(99));
  const auto c = EncodeDataSet(BuiltWithSeed(100));
  // Has to stop the test when it fails, since the lines below index straight into the encoded
  // files.
  ASSERT_EQ(a.size(), 6u);
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_EQ(a[i].bytes, b[i].bytes) << a[i].name;
  // The positions follow the order in which the set is encoded: 1 is the horses, 2 the past races
  // and 4 the jockeys.
  EXPECT_NE(a[1].bytes, c[1].bytes) << "horses";
  EXPECT_NE(a[4].bytes, c[4].bytes) << "jockeys";
  EXPECT_EQ(a[2].bytes, c[2].bytes) << "no past races either way";
}

// --- Writing -----------------------------------------------------------------

const std::set<std::string> SIX_FILES = {SETTINGS_FILE,     HORSE_PERMANENT_FILE, HORSE_RACE_FILE,
                                         HORSE_CAREER_FILE, JOCKEY_FILE,          PLAYER_FILE};

// One file of the set, with its number of records and the bytes in each, which multiply to the
// exact file size.
struct FileShape {
  const char* name;
  std::uintmax_t records;
  std::uintmax_t size;
};
// The horse file, for one, must be 110 * 42 = 4620 bytes and the player file 100 * 38 = 3800. A
// change to a record's layout has to be matched here.
const FileShape SHAPES[] = {
    {SETTINGS_FILE, 1, 5},         {HORSE_PERMANENT_FILE, 110, 42}, {HORSE_RACE_FILE, 110, 269},
    {HORSE_CAREER_FILE, 110, 752}, {JOCKEY_FILE, 25, 21},           {PLAYER_FILE, 100, 38},
};

// A failed ASSERT leaves this helper but not the test that called it, so a missing file is
// reported once and the calling test goes on.
void ExpectCompleteSet(const fs::path& folder) {
  for (const FileShape& f : SHAPES) {
    ASSERT_TRUE(fs::exists(folder / f.name)) << f.name;
    EXPECT_EQ(fs::file_size(folder / f.name), f.records * f.size) << f.name;
  }
}

TEST(WriteDataSet, WritesSixCompleteFilesTheGameCanRead) {
  TempDataFolder folder;
  const DataSet set = BuiltWithSeed(5);
  WriteDataSet(set, false);
  EXPECT_EQ(Listing(folder.path()), SIX_FILES) << "nothing else is left in the folder";
  ExpectCompleteSet(folder.path());
  // Works on the current data folder, which is the temporary one the set was just written to.
  EXPECT_NO_THROW(CheckDataSet());

  // Read back through the game's own record access.
  EXPECT_EQ(ReadSettings(), set.settings);
  // The first and last records, and the two on either side of the border between the first class
  // bands, where an offset wrong by one record would show.
  for (int n : {0, 21, 22, 109}) {
    EXPECT_EQ(ReadHorsePermanent(n), set.horses[static_cast<std::size_t>(n)]);
    EXPECT_EQ(ReadHorseRace(n), set.races[static_cast<std::size_t>(n)]);
    EXPECT_EQ(ReadHorseCareer(n), set.careers[static_cast<std::size_t>(n)]);
  }
  for (int j = 1; j <= 24; ++j)
    EXPECT_EQ(ReadJockey(j), set.jockeys[static_cast<std::size_t>(j)]);
  EXPECT_EQ(ReadPlayer(99).initials, "   ");
}

TEST(WriteDataSet, CreatesTheFolderIfNeeded) {
  TempDataFolder scratch;
  // Neither "new" nor "season" exists yet, so the parent has to be made as well as the folder
  // itself.
  const fs::path deep = scratch.path() / "new" / "season";
  SetDataFolder(deep);
  WriteDataSet(BuiltWithSeed(1), false);
  // The data folder is a shared setting, so it is put back from the nested folder before the
  // checks.
  SetDataFolder(scratch.path());
  ExpectCompleteSet(deep);
}

TEST(WriteDataSet, RefusesToOverwriteUnlessTold) {
  TempDataFolder folder;
  WriteDataSet(BuiltWithSeed(1), false);
  // Kept in memory to show that the refused write changes nothing and that the forced one does.
  const auto before = FileBytes(folder.path() / HORSE_PERMANENT_FILE);

  // Uses another seed on purpose: if the write went through, the horse file would no longer match
  // the bytes kept above.
  const std::string message = FatalMessage([] { WriteDataSet(BuiltWithSeed(2), false); });
  EXPECT_NE(message.find(HORSE_PERMANENT_FILE), std::string::npos) << message;
  EXPECT_NE(message.find("--force"), std::string::npos) << message;
  EXPECT_EQ(FileBytes(folder.path() / HORSE_PERMANENT_FILE), before);
  EXPECT_EQ(Listing(folder.path()), SIX_FILES);

  WriteDataSet(BuiltWithSeed(2), true);
  EXPECT_NE(FileBytes(folder.path() / HORSE_PERMANENT_FILE), before);
  EXPECT_EQ(Listing(folder.path()), SIX_FILES);
}

TEST(WriteDataSet, OneFileOfASetIsEnoughToRefuse) {
  // Also when spelled otherwise: it is the file the game would read.
  TempDataFolder folder;
  // The temporary stream closes at the end of the statement, so the text is on disk before the set
  // is written.
  std::ofstream(folder.path() / "p1.dat") << "a season of players";
  const std::string message = FatalMessage([] { WriteDataSet(BuiltWithSeed(2), false); });
  EXPECT_NE(message.find("p1.dat"), std::string::npos) << message;
  EXPECT_EQ(Listing(folder.path()), std::set<std::string>{"p1.dat"}) << "nothing written";
}

TEST(WriteDataSet, ReplacesFilesUnderTheNamesTheyHave) {
  TempDataFolder folder;
  std::ofstream(folder.path() / "hpd.DAT") << "old horses";
  std::ofstream(folder.path() / "r1.dat") << "old";
  std::ofstream(folder.path() / "notes.txt") << "kept";
  WriteDataSet(BuiltWithSeed(3), true);
  std::set<std::string> want = SIX_FILES;
  // The files already there keep their own spelling, so the two usual names give way to hpd.DAT
  // and r1.dat. With notes.txt that makes seven files, and no second copy under the usual name.
  want.erase(HORSE_PERMANENT_FILE);
  want.erase(SETTINGS_FILE);
  want.insert({"hpd.DAT", "r1.dat", "notes.txt"});
  EXPECT_EQ(Listing(folder.path()), want);
  // The full size shows that the old text was replaced and not left in front of the new records.
  EXPECT_EQ(fs::file_size(folder.path() / "hpd.DAT"), 110u * 42u);
  EXPECT_NO_THROW(CheckDataSet());
}

TEST(WriteDataSet, AFolderThatCannotBeMadeIsFatalAndLeavesNothing) {
  TempDataFolder scratch;
  // A plain file in the middle of the path, so no folder can be made below it.
  std::ofstream(scratch.path() / "a-file") << "x";
  SetDataFolder(scratch.path() / "a-file" / "season");
  const std::string message = FatalMessage([] { WriteDataSet(BuiltWithSeed(1), false); });
  SetDataFolder(scratch.path());
  EXPECT_NE(message.find("a-file"), std::string::npos) << message;
  // The file in the way must still be there, with nothing new beside it.
  EXPECT_EQ(Listing(scratch.path()), std::set<std::string>{"a-file"});
}

// --- The command ---------------------------------------------------------------

TEST(NewDataCommand, WritesTheSetOfItsSeed) {
  TempDataFolder scratch;
  const fs::path dir = scratch.path() / "season";
  const ToolRun run =
      RunTool("torvale-newdata", {dir.string(), "--seed", "42", "--days", "0"}, scratch.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Listing(dir), SIX_FILES);
  ExpectCompleteSet(dir);
  EXPECT_NE(run.out.find("seed 42"), std::string::npos) << run.out;
  EXPECT_TRUE(run.err.empty()) << run.err;

  // The very bytes the set builder makes for that seed.
  for (const auto& image : EncodeDataSet(BuiltWithSeed(42))) {
    EXPECT_EQ(FileBytes(dir / image.name), image.bytes) << image.name;
  }

  // Points this process at the folder the tool filled, since the check reads the current data
  // folder.
  SetDataFolder(dir);
  EXPECT_NO_THROW(CheckDataSet());
  SetDataFolder(scratch.path());
}

TEST(NewDataCommand, SameSeedSameFilesOtherSeedOtherHorses) {
  TempDataFolder scratch;
  const fs::path a = scratch.path() / "a";
  const fs::path b = scratch.path() / "b";
  const fs::path c = scratch.path() / "c";
  // The three runs also cover the two spellings of the option, --seed=7 and --seed 7, and the
  // folder before or after it.
  ASSERT_EQ(RunTool("torvale-newdata", {"--seed=7", a.string()}, scratch.path()).exitCode, 0);
  ASSERT_EQ(RunTool("torvale-newdata", {b.string(), "--seed", "7"}, scratch.path()).exitCode, 0);
  ASSERT_EQ(RunTool("torvale-newdata", {c.string(), "--seed", "8"}, scratch.path()).exitCode, 0);
  EXPECT_EQ(SetBytes(a), SetBytes(b));
  EXPECT_NE(FileBytes(a / HORSE_PERMANENT_FILE), FileBytes(c / HORSE_PERMANENT_FILE));
}

TEST(NewDataCommand, WithoutASeedItSaysWhichSeedItTook) {
  TempDataFolder scratch;
  const fs::path a = scratch.path() / "a";
  const ToolRun run = RunTool("torvale-newdata", {a.string()}, scratch.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::size_t at = run.out.find("seed ");
  ASSERT_NE(at, std::string::npos) << run.out;
  // Cuts the number out from after "seed ", which is five characters, up to the closing bracket.
  // With "seed " at 10 and the bracket at 18, the length is 18 - 10 - 5 = 3.
  const std::string seed = run.out.substr(at + 5, run.out.find(')', at) - at - 5);
  const fs::path again = scratch.path() / "again";
  ASSERT_EQ(RunTool("torvale-newdata", {again.string(), "--seed", seed}, scratch.path()).exitCode,
            0);
  // The printed seed is good only if it gives back the same set, so the whole set is compared and
  // not just the horses.
  EXPECT_EQ(SetBytes(a), SetBytes(again)) << "seed " << seed;
}

TEST(NewDataCommand, RefusesToOverwriteWithoutForce) {
  TempDataFolder scratch;
  const fs::path dir = scratch.path() / "season";
  ASSERT_EQ(RunTool("torvale-newdata", {dir.string(), "--seed", "1", "--days=0"}, scratch.path())
                .exitCode,
            0);
  const auto before = SetBytes(dir);

  // A different seed again, so that any file written despite the refusal would differ from the
  // bytes kept above.
  const ToolRun refused = RunTool("torvale-newdata", {dir.string(), "--seed", "2"}, scratch.path());
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_NE(refused.err.find("already holds"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
  EXPECT_EQ(SetBytes(dir), before);
  EXPECT_EQ(Listing(dir), SIX_FILES);

  const ToolRun forced = RunTool(
      "torvale-newdata", {dir.string(), "--seed", "2", "--force", "--days", "0"}, scratch.path());
  ASSERT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_NE(FileBytes(dir / HORSE_PERMANENT_FILE), before.at(HORSE_PERMANENT_FILE));
  EXPECT_EQ(Listing(dir), SIX_FILES);
  // The forced run must leave exactly what seed 2 gives in a new folder, with nothing of seed 1
  // left over.
  for (const auto& image : EncodeDataSet(BuiltWithSeed(2))) {
    EXPECT_EQ(FileBytes(dir / image.name), image.bytes) << image.name;
  }
}

TEST(NewDataCommand, AnUnwritableFolderIsAClearError) {
  TempDataFolder scratch;
  std::ofstream(scratch.path() / "plain") << "not a folder";
  const ToolRun run =
      RunTool("torvale-newdata", {(scratch.path() / "plain" / "season").string()}, scratch.path());
  // Exit code 1 stands for work that failed; mistakes in the arguments end with 2, as the test of
  // mistaken arguments expects.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot create the folder"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("plain"), std::string::npos) << run.err;

  // Here the folder asked for is itself a plain file, not just one of its parents.
  const ToolRun onFile =
      RunTool("torvale-newdata", {(scratch.path() / "plain").string()}, scratch.path());
  EXPECT_EQ(onFile.exitCode, 1);
  EXPECT_NE(onFile.err.find("plain"), std::string::npos) << onFile.err;
}

// "Play with" names the game so that the line works when typed: by its
// name when the PATH finds it, else by the full path of the game that came
// with this tool (in the build tree, one folder up).
TEST(NewDataCommand, SaysHowToPlayInAWayThatWorks) {
  TempDataFolder scratch;
  // Goes from the tool to its folder and then one up: build/tools/torvale-newdata leads to
  // build/torvale. The path is normalised because it is compared as text with what the tool
  // prints.
  const fs::path game =
      (testing::ToolPath("torvale-newdata").parent_path().parent_path() / "torvale")
          .lexically_normal();
  ASSERT_TRUE(fs::exists(game)) << game;
  // Copied into a string at once, because the pointer from getenv may not outlast the setenv calls
  // below.
  const std::string savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  struct Case {
    std::string pathVariable;
    std::string command;
  };
  // The first PATH lacks the game's folder, so the full path is expected; the second includes it,
  // so the bare name is enough.
  const Case cases[] = {
      {"/usr/bin:/bin", game.string()},
      {"/usr/bin:" + game.parent_path().string(), "torvale"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pathVariable);
    // Each case gets its own folder, since a second run into the first one would be refused
    // without --force.
    const fs::path dir = scratch.path() / ("season" + std::to_string(++n));
    ::setenv("PATH", c.pathVariable.c_str(), 1);
    const ToolRun run =
        RunTool("torvale-newdata", {dir.string(), "--seed", "1", "--days", "0"}, scratch.path());
    const ToolRun help = RunTool("torvale-newdata", {"--help"}, scratch.path());
    ::setenv("PATH", savedPath.c_str(), 1);
    // Checked only after PATH is back to its old value, because a failing ASSERT leaves the test
    // at once and would carry the changed PATH into later tests.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The line break at the end is part of the search, so a longer command that merely starts with
    // the expected one does not pass.
    EXPECT_NE(run.out.find("Play with: cd " + dir.string() + " && " + c.command + "\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(help.out.find("Then play with: cd DIR && " + c.command + "\n"), std::string::npos)
        << help.out;
  }
}

TEST(NewDataCommand, HelpAndMistakenArguments) {
  TempDataFolder scratch;
  const ToolRun help = RunTool("torvale-newdata", {"--help"}, scratch.path());
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: torvale-newdata DIR [--days N] [--seed N] [--force]"),
            std::string::npos)
      << help.out;

  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // Pairs of arguments and a part of the message they must cause. The day counts -1 and 1001 lie
  // just outside the allowed range at either end.
  const Case mistakes[] = {
      {{}, "DIR is missing"},
      {{"--force"}, "DIR is missing"},
      {{"d", "--seed"}, "--seed needs a number"},
      {{"d", "--seed", "abc"}, "whole number"},
      {{"d", "--seed", "-3"}, "whole number"},
      {{"d", "--seed=12x"}, "whole number"},
      {{"d", "--sed", "3"}, "unknown option --sed"},
      {{"d", "--days"}, "--days needs a number"},
      {{"d", "--days", "-1"}, "number of days 0..1000"},
      {{"d", "--days=1001"}, "number of days 0..1000"},
      {{"d", "--days", "3.5"}, "number of days 0..1000"},
      {{"d", "e"}, "one folder only"},
  };
  for (const Case& c : mistakes) {
    // Folder names stand for folders in the scratch folder, so a mistake
    // that wrote anything would show.
    std::vector<std::string> args;
    for (const std::string& a : c.args) {
      // Options pass through unchanged; just the two placeholders "d" and "e" become paths.
      args.push_back(a == "d" || a == "e" ? (scratch.path() / a).string() : a);
    }
    const ToolRun run = RunTool("torvale-newdata", args, scratch.path());
    EXPECT_EQ(run.exitCode, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
  }
  // One look after all the cases is enough, as anything a case wrote would still be in the scratch
  // folder.
  EXPECT_EQ(Listing(scratch.path()), std::set<std::string>{}) << "nothing was written";
}

// A real-track history shares each card's estimate among the threads it is
// given, and the set and its race log come out byte for byte the same.
TEST(NewDataCommand, TheSameRealTrackSetWhateverTheNumberOfThreads) {
  TempDataFolder scratch;
  // The result of the one-thread run, which the later runs are measured against.
  std::map<std::string, std::vector<std::uint8_t>> first;
  std::vector<std::uint8_t> firstLog;
  for (const char* threads : {"1", "2", "5"}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    const fs::path dir = scratch.path() / (std::string("threads") + threads);
    const ToolRun run = RunTool(
        "torvale-newdata",
        {dir.string(), "--days", "2", "--seed", "31", "--track", "real", "--threads", threads},
        scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto set = SetBytes(dir);
    const std::vector<std::uint8_t> log = FileBytes(dir / RACES_LOG);
    // Two empty logs would compare equal and prove nothing, so the log must hold something first.
    ASSERT_FALSE(log.empty());
    // True on the first pass alone, which stores its files and has nothing to compare them with
    // yet.
    if (first.empty()) {
      first = set;
      firstLog = log;
      continue;
    }
    EXPECT_EQ(set, first);
    EXPECT_EQ(log, firstLog);
  }
  // 0 and 257 lie just outside the range at either end; a word and an empty argument must be
  // refused with the same message.
  for (const char* wrong : {"0", "257", "all", ""}) {
    const ToolRun run = RunTool(
        "torvale-newdata", {(scratch.path() / "d").string(), "--threads", wrong}, scratch.path());
    EXPECT_EQ(run.exitCode, 2) << wrong;
    EXPECT_NE(run.err.find("number of threads 1..256"), std::string::npos) << run.err;
  }
  // Looks for "d" alone, because the folders of the earlier good runs are still in the scratch
  // folder.
  EXPECT_EQ(Listing(scratch.path()).count("d"), 0u) << "nothing was written";
}

}  // namespace
}  // namespace torvale
