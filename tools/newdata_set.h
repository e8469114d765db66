// A fresh, playable data set: building its records and writing its six files.
//
// The game never creates its horse, jockey and player files; this is where a
// season starts from. Building is kept apart from writing so that the records
// of a set can be checked in memory, and the same seed always gives the same
// set, byte for byte.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "shell/random.h"
#include "shell/track.h"

namespace torvale::newdata {

struct DataSet {
  SettingsRecord settings;
  std::vector<HorsePermanentRecord> horses;  // HORSE_RECORDS, in class order
  std::vector<HorseRaceRecord> races;        // no past race for any horse
  std::vector<HorseCareerRecord> careers;    // empty rings
  std::vector<JockeyRecord> jockeys;         // JOCKEY_RECORDS; record 0 unused
  std::vector<PlayerRecord> players;         // PLAYER_RECORDS, all free
};

// Horses of one band of record numbers make races of one class.
inline constexpr int CLASS_BAND = 22;

// How a horse's figures follow from its class and its running style (the
// reasons are with the builder). The defaults are the figures of every set
// the tool makes.
struct FigurePlan {
  // The running budget of each class band, A to E, in tenths of a length.
  std::array<int, 5> bandBudget = {59, 56, 36, -93, -209};
  // How far the budget falls within each band, from its best rating to its
  // worst.
  std::array<int, 5> budgetSlope = {8, 8, 8, 30, 160};
  int budgetSpread = 0;         // drawn evenly within +- this, whatever the class
  int styleCredit = 3;          // budget per step of running style towards the front
  double styleStrength = 2.62;  // how far a style moves the budget to the early going
  double classCredit = 1.00;    // share of the rating's late penalty given back
  double publicLow = 23.0;      // typical mid and late figure of the lowest class
  double publicHigh = 79.0;     // and of the best
  int publicSpread = 9;         // drawn evenly within +- this
};

// Every record of a new season, drawn from rng.
DataSet BuildDataSet(RandomSource& rng, const FigurePlan& plan = {});

// The six files of the set, byte for byte, settings first.
DataImages EncodeDataSet(const DataSet& set);

// The data files already present in the data folder, as found there (a name
// differing only in case counts).
std::vector<std::filesystem::path> ExistingDataFiles();

// Makes the data folder (and its parents) when it is not there; a
// FatalError when it cannot be made or is no folder.
void MakeDataFolder();

// A FatalError naming the data files already in the data folder, unless
// there are none or replace is true.
void RefuseExistingSet(bool replace);

// Writes the six files into the data folder, creating the folder if needed,
// with whatever else the images hold (the new set's race log, its track
// file). They are put in place all or nothing (data/new_set.h): a failed
// run leaves the old set as it was, and one stopped at any point leaves the
// old set whole, or what the next start finishes into the new set. The set's
// lock is held throughout (a FatalError while a game holds it). Each file is
// created afresh, never through a link or a stale file of its name, and a
// file of the set that is a link is replaced by the new file, leaving what
// it points at alone. The old set's update journal, its race log and the
// temporary files of a cut off rewrite (any case of their names) go as the
// new files go in, so that nothing of the old season is applied to the new
// one. An existing file of the set is replaced under the name it has (so
// "hpd.dat" stays "hpd.dat" rather than gaining a twin). Refuses, with a
// FatalError, when any file of a set is already there and replace is false.
// Every failure is a FatalError naming the file or folder.
void WriteDataSet(const DataSet& set, bool replace);
void WriteDataImages(const DataImages& images, bool replace);

// Plays `days` racing days on the set held in images, from day 1, with the
// game's own races and post-race updates: the horses get their past lines
// and careers, the jockeys their mounts, the settings the next day to play,
// and the images the race log of those days (races.csv; no ticket was sold),
// or the log sink when one is set (SendLogsTo).
// `afterDay` is told of every day done. The days are raced under the rules
// of `track`. Leaves the data folder untouched. Returns the day the
// settings now hold.
std::int16_t PlayHistory(DataImages& images, int days, RandomSource& rng,
                         const std::function<void(int day)>& afterDay = {},
                         Track track = Track::Classic);

}  // namespace torvale::newdata
