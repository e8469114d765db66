#include "support/test_support.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "data/data_files.h"
#include "shell/console.h"

namespace torvale::testing {

ScreenTest::ScreenTest() { UseConsole(screen); }
ScreenTest::~ScreenTest() = default;

TempDataFolder::TempDataFolder() : previous_(DataFolder()) {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("torvale-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
  SetDataFolder(path_);
}

TempDataFolder::~TempDataFolder() {
  SetDataFolder(previous_);
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

namespace {
template <class Bytes>
void WriteWholeFile(const char* name, const std::vector<Bytes>& records) {
  std::ofstream out(DataFolder() / name, std::ios::binary | std::ios::trunc);
  for (const Bytes& b : records)
    out.write(reinterpret_cast<const char*>(b.data()), b.size());
  if (!out) throw std::runtime_error(std::string("test fixture cannot write ") + name);
}
}  // namespace

void WriteTestDataSet(std::int16_t day, std::uint64_t seed) {
  RandomSource rng;
  rng.Seed(seed);
  SettingsRecord settings;
  settings.dayNumber = day;
  WriteWholeFile(SETTINGS_FILE, std::vector<SettingsBytes>{EncodeSettings(settings)});

  std::vector<HorsePermanentBytes> permanent;
  std::vector<HorseRaceBytes> race;
  std::vector<HorseCareerBytes> career;
  for (int n = 0; n < HORSE_RECORDS; ++n) {
    HorsePermanentRecord h;
    std::string name = "Test Horse " + std::to_string(n);
    name.resize(15, ' ');
    h.horseName = name;
    for (int s = 1; s <= 6; ++s)
      h.segFigure[s] = static_cast<std::int16_t>(20 + rng.Draw(30));
    h.lateFigure = static_cast<std::int16_t>(30 + rng.Draw(50));
    h.midFigure = static_cast<std::int16_t>(30 + rng.Draw(50));
    h.classRating = static_cast<std::int16_t>((n / 22) * 22 + rng.Draw(22));
    permanent.push_back(EncodeHorsePermanent(h));
    race.push_back(EncodeHorseRace(HorseRaceRecord{}));
    career.push_back(EncodeHorseCareer(HorseCareerRecord{}));
  }
  WriteWholeFile(HORSE_PERMANENT_FILE, permanent);
  WriteWholeFile(HORSE_RACE_FILE, race);
  WriteWholeFile(HORSE_CAREER_FILE, career);

  std::vector<JockeyBytes> jockeys;
  for (int j = 0; j < JOCKEY_RECORDS; ++j) {
    JockeyRecord r;
    if (j > 0) r.name = "Jockey " + std::to_string(j);
    jockeys.push_back(EncodeJockey(r));
  }
  WriteWholeFile(JOCKEY_FILE, jockeys);
  WriteWholeFile(PLAYER_FILE,
                 std::vector<PlayerBytes>(PLAYER_RECORDS, EncodePlayer(PlayerRecord{})));
}

GameState MakeGameState(char colorMonitor, std::uint64_t seed) {
  GameState gs;
  gs.colorMonitor = colorMonitor;
  gs.soundOn = 'Y';
  gs.dayNumber = 1;
  gs.wpsPayoutRate = 0.8;
  gs.exactaPayoutRate = 0.75;
  gs.rng.Seed(seed);
  return gs;
}

}  // namespace torvale::testing
