// For the end-to-end reliability scripts: is the data set a stopped game
// left in a folder a whole season? The next start is made on it (a cut-off
// update put right), then every check of the in-process harness.
//   reliability_season_check BEFORE_DIR DIR INITIALS FIRST_DAY
// prints the races recorded since BEFORE_DIR's set, or what is wrong (exit 1).
#include <cstdio>
#include <cstdlib>

#include "reliability/day_check.h"
#include "shell/data_folder.h"

int main(int argc, char** argv) {
  using namespace torvale;
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s BEFORE_DIR DIR INITIALS FIRST_DAY\n", argv[0]);
    return 2;
  }
  SetDataFolder(argv[1]);
  const testing::Season before = testing::Season::Taken();
  SetDataFolder(argv[2]);
  const testing::SeasonCheck check =
      testing::CheckSeason(before, argv[3], static_cast<std::int16_t>(std::atoi(argv[4])));
  if (!check.fault.empty()) {
    std::printf("%s\n", check.fault.c_str());
    return 1;
  }
  std::printf("races %d\n", check.racesRecorded);
  return 0;
}
