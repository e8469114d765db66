#include "reliability/day_check.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "settlement/journal.h"
#include "settlement/settlement.h"
#include "shell/console.h"
#include "shell/data_folder.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"

namespace torvale::testing {

namespace {

struct FileShape {
  const char* name;
  int records;
  int size;
};
constexpr FileShape SHAPES[] = {
    {SETTINGS_FILE, 1, SETTINGS_RECORD_SIZE},
    {HORSE_PERMANENT_FILE, HORSE_RECORDS, HORSE_PERMANENT_RECORD_SIZE},
    {HORSE_RACE_FILE, HORSE_RECORDS, HORSE_RACE_RECORD_SIZE},
    {HORSE_CAREER_FILE, HORSE_RECORDS, HORSE_CAREER_RECORD_SIZE},
    {JOCKEY_FILE, JOCKEY_RECORDS, JOCKEY_RECORD_SIZE},
    {PLAYER_FILE, PLAYER_RECORDS, PLAYER_RECORD_SIZE},
};

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <class Bytes>
Bytes RecordIn(const std::string& file, int n) {
  Bytes b{};
  std::memcpy(b.data(), file.data() + static_cast<std::size_t>(n) * b.size(), b.size());
  return b;
}

}  // namespace

Season Season::Taken() {
  Season s;
  for (const FileShape& f : SHAPES)
    s.files[f.name] = Contents(DataFolder() / f.name);
  return s;
}

void Season::Restore() const {
  for (const auto& [name, bytes] : files) {
    std::ofstream out(DataFolder() / name, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::filesystem::remove(DataFolder() / journal::JOURNAL_FILE);
  std::filesystem::remove(DataFolder() / (std::string(SETTINGS_FILE) + ".new"));
}

SeasonCheck CheckSeason(const Season& before, const char* initials, std::int16_t firstDay) {
  SeasonCheck check;
  auto fail = [&](std::string what) {
    if (check.fault.empty()) check.fault = std::move(what);
    return check;
  };
  // Every file whole, of its exact size, before the next start touches it.
  for (const FileShape& f : SHAPES) {
    const std::filesystem::path path = DataFolder() / f.name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return fail(std::string(f.name) + " is missing");
    if (!S_ISREG(info.st_mode)) return fail(std::string(f.name) + " is no regular file");
    const long long size = static_cast<long long>(f.records) * f.size;
    if (info.st_size != size) {
      return fail(std::string(f.name) + " holds " + std::to_string(info.st_size) +
                  " bytes instead of " + std::to_string(size));
    }
  }
  try {
    NextStart();
    CheckDataSet();  // every horse record decodes within its bounds
  } catch (const FatalError& e) {
    return fail(std::string("the next start fails: ") + e.what());
  }
  if (std::filesystem::exists(DataFolder() / (std::string(SETTINGS_FILE) + ".new")))
    return fail("the temporary settings file is still there");

  const Season now = Season::Taken();
  const std::int16_t day =
      DecodeSettings(RecordIn<SettingsBytes>(now.files.at(SETTINGS_FILE), 0)).dayNumber;
  if (day < 1 || day > 99) return fail("the stored day is " + std::to_string(day));
  if (now.files.at(HORSE_PERMANENT_FILE) != before.files.at(HORSE_PERMANENT_FILE))
    return fail("the permanent horse file changed");

  // A race recorded is in all four files: each horse that ran has one more
  // start and its career ring one more slot, the jockeys one more mount
  // each, and the player one more race.
  int starts = 0;
  for (int h = 0; h < HORSE_RECORDS; ++h) {
    const HorseRaceRecord r0 =
        DecodeHorseRace(RecordIn<HorseRaceBytes>(before.files.at(HORSE_RACE_FILE), h));
    const HorseRaceRecord r1 =
        DecodeHorseRace(RecordIn<HorseRaceBytes>(now.files.at(HORSE_RACE_FILE), h));
    const HorseCareerRecord c0 =
        DecodeHorseCareer(RecordIn<HorseCareerBytes>(before.files.at(HORSE_CAREER_FILE), h));
    const HorseCareerRecord c1 =
        DecodeHorseCareer(RecordIn<HorseCareerBytes>(now.files.at(HORSE_CAREER_FILE), h));
    const int ran = r1.careerStarts - r0.careerStarts;
    const int slot0 = c0.nextSlot >= 1 && c0.nextSlot <= CAREER_SLOTS ? c0.nextSlot : 1;
    const int slots = ((c1.nextSlot - slot0) % CAREER_SLOTS + CAREER_SLOTS) % CAREER_SLOTS;
    if (ran < 0 || ran % CAREER_SLOTS != slots) {
      return fail("horse " + std::to_string(h) + ": " + std::to_string(ran) +
                  " new starts in HRD.Dat but " + std::to_string(slots) +
                  " new career slots in HCD.Dat");
    }
    starts += ran;
  }
  if (starts % FIELD_SIZE != 0)
    return fail(std::to_string(starts) + " new starts, not a whole number of races");
  check.racesRecorded = starts / FIELD_SIZE;
  int mounts = 0;
  for (int j = 1; j < JOCKEY_RECORDS; ++j) {
    mounts += DecodeJockey(RecordIn<JockeyBytes>(now.files.at(JOCKEY_FILE), j)).mounts -
              DecodeJockey(RecordIn<JockeyBytes>(before.files.at(JOCKEY_FILE), j)).mounts;
  }
  if (mounts != starts) {
    return fail(std::to_string(mounts) + " new mounts in J1.dat for " + std::to_string(starts) +
                " new starts");
  }
  int races = 0;
  bool found = false;
  for (int p = 1; p < PLAYER_RECORDS; ++p) {
    const PlayerRecord r = DecodePlayer(RecordIn<PlayerBytes>(now.files.at(PLAYER_FILE), p));
    if (r.initials != initials) continue;
    found = true;
    races = r.racesPlayed;
    const PlayerRecord r0 = DecodePlayer(RecordIn<PlayerBytes>(before.files.at(PLAYER_FILE), p));
    if (r0.initials == initials) races -= r0.racesPlayed;
  }
  if (races != check.racesRecorded) {
    return fail(std::string("the player ") + (found ? "has " : "is not registered and has ") +
                std::to_string(races) + " new races in P1.DAT for " +
                std::to_string(check.racesRecorded) + " races recorded");
  }
  if (check.racesRecorded > 0 && day != NextDayNumber(firstDay))
    return fail("races were recorded but the stored day is still " + std::to_string(day));
  return check;
}

void ScriptDay(VirtualConsole& screen, const char* initials, bool bets) {
  screen.Keys(" 2nX").Line("1").Line(initials).Keys(" X");
  for (int race = 1; race <= RACES_PER_DAY; ++race) {
    screen.Keys("X");
    if (bets) screen.Keys("WW").Line("1").Line("2").Keys("Y");
    screen.Keys("*XX*");
  }
}

ChildEnd RunDayInChild(const std::function<void()>& arm, const char* initials, long killAfterUs) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    int code = 0;
    std::string message;
    {
      VirtualConsole screen;
      ScopedConsole installed(screen);
      ScriptDay(screen, initials);
      arm();
      try {
        NextStart();
        GameState gs;
        RunGame(gs);
      } catch (const FatalError& e) {
        code = 3;
        message = e.what();
      } catch (const std::exception& e) {
        code = 4;
        message = e.what();
      }
    }
    fileops::Disarm();
    if (!message.empty()) {
      [[maybe_unused]] ssize_t n = ::write(pipeFds[1], message.data(), message.size());
    }
    ::_exit(code);
  }
  ::close(pipeFds[1]);
  if (killAfterUs > 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs));
    ::kill(child, SIGKILL);
  }
  ChildEnd end;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    end.message.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  end.killed = end.signal == SIGKILL;
  end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return end;
}

void NextStart() {
  FolderLock lock = LockDataFolder();
  RecoverPostRaceUpdate();
}

bool Torture() {
  const char* v = std::getenv("TORVALE_TORTURE");
  return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

}  // namespace torvale::testing
