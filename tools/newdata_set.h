// A fresh, playable data set: building its records and writing its six files.
//
// The game never creates its horse, jockey and player files; this is where a
// season starts from. Building is kept apart from writing so that the records
// of a set can be checked in memory, and the same seed always gives the same
// set, byte for byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "shell/random.h"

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

// Every record of a new season, drawn from rng.
DataSet BuildDataSet(RandomSource& rng);

// The whole content of one data file.
struct FileImage {
  std::string name;  // as the game spells it
  std::vector<std::uint8_t> bytes;
};
std::vector<FileImage> EncodeDataSet(const DataSet& set);

// The data files already present in the data folder, as found there (a name
// differing only in case counts).
std::vector<std::filesystem::path> ExistingDataFiles();

// Writes the six files into the data folder, creating the folder if needed.
// Every file is first written whole and flushed under a temporary name, and
// only when all six are complete are they renamed into place, so a failed or
// interrupted run leaves no half-written file behind. An existing file of the
// set is replaced under the name it has (so "hpd.dat" stays "hpd.dat" rather
// than gaining a twin). Refuses, with a FatalError, when any file of a set is
// already there and replace is false. Every failure is a FatalError naming
// the file or folder.
void WriteDataSet(const DataSet& set, bool replace);

}  // namespace torvale::newdata
