// A small horse and jockey data set for card set-up tests and benchmarks:
// 110 horses and 25 jockey records, written with the game's own codecs.
// Tests change the records they care about before writing the files.
#pragma once

#include <filesystem>
#include <vector>

#include "data/data_files.h"

namespace torvale::testing {

struct CardFixture {
  CardFixture();                                // a varied, plausible set; see the .cpp
  std::vector<HorsePermanentRecord> permanent;  // 0..109
  std::vector<HorseRaceRecord> race;            // 0..109
  std::vector<JockeyRecord> jockeys;            // 0..24; 0 unused
  // Horse n gets a race-data record with no past race and no career.
  void ClearPast(int n);
  // Writes "HPD.Dat", "HRD.Dat" and "J1.dat" into the folder.
  void Write(const std::filesystem::path& folder) const;
};

}  // namespace torvale::testing
