/*
 * Takes a snapshot of the data folder, plays a scripted day in a forked child that may fail or be
 * killed, then compares the folder with the snapshot. CheckSeason first checks file sizes as the
 * stopped day left them, then runs NextStart so that recovery can finish or undo a cut-off update,
 * and from there works on a second snapshot. It derives the number of races from the horses' new
 * starts and holds jockeys, player, day number and logs to that number. The folder on disk is the
 * state shared throughout, so the snapshot must be taken, or put back with Restore, before the day
 * runs.
 */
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
#include <string_view>
#include <thread>
#include <vector>

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "settlement/journal.h"
#include "settlement/race_log.h"
#include "settlement/settlement.h"
#include "shell/console.h"
#include "shell/data_folder.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"
#include "support/test_support.h"

namespace torvale::testing {

namespace {

struct FileShape {
  const char* name;
  int records;
  int size;
};
// Taken walks this table to know what to read and CheckSeason to know what each file must measure:
// records times size, to the byte.
constexpr FileShape SHAPES[] = {
    {SETTINGS_FILE, 1, SETTINGS_RECORD_SIZE},
    {HORSE_PERMANENT_FILE, HORSE_RECORDS, HORSE_PERMANENT_RECORD_SIZE},
    {HORSE_RACE_FILE, HORSE_RECORDS, HORSE_RACE_RECORD_SIZE},
    {HORSE_CAREER_FILE, HORSE_RECORDS, HORSE_CAREER_RECORD_SIZE},
    {JOCKEY_FILE, JOCKEY_RECORDS, JOCKEY_RECORD_SIZE},
    {PLAYER_FILE, PLAYER_RECORDS, PLAYER_RECORD_SIZE},
};

// The race log beside the record files; a day may begin without it.
constexpr const char* LOGS[] = {RACES_LOG, TICKETS_LOG};

// A file that cannot be opened yields an empty string, not an error; a missing record file shows
// up in the size check of CheckSeason instead.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies record n out of a file's bytes, counting from 0: with 4-byte records, n = 2 copies bytes
// 8 to 11. There is no bounds check, so the text must hold at least n + 1 records; for the folder
// under test CheckSeason makes sure of that before it decodes anything.
template <class Bytes>
Bytes RecordIn(const std::string& file, int n) {
  Bytes b{};
  std::memcpy(b.data(), file.data() + static_cast<std::size_t>(n) * b.size(), b.size());
  return b;
}

// The lines the logs gained since `before`: "" when they are whole lines
// after what the log held, else what is wrong.
std::string NewLines(const Season& before, const Season& now, const char* log,
                     std::vector<std::vector<std::string>>& lines) {
  const auto was = before.logs.find(log);
  const auto is = now.logs.find(log);
  // An absent log counts as an empty one on either side, so a day that recorded nothing may leave
  // no log at all.
  const std::string old = was == before.logs.end() ? "" : was->second;
  const std::string text = is == now.logs.end() ? "" : is->second;
  if (text.compare(0, old.size(), old) != 0 || text.size() < old.size())
    return std::string(log) + " lost or changed what it held before the day";
  if (!text.empty() && !text.ends_with("\r\n"))
    return std::string(log) + " ends in the middle of a line";
  // Only the tail is parsed: if the log held 100 bytes and now holds 160, the last 60 become
  // `lines`.
  lines = racelog::ParseCsv(std::string_view(text).substr(old.size()));
  // A log made new starts with its header.
  const std::string header =
      std::string(log) == RACES_LOG ? racelog::RacesHeader() : racelog::TicketsHeader();
  // The header is in the tail only when the log was empty before. It is dropped here so that
  // callers can count lines as horses or tickets.
  if (old.empty() && !text.empty()) {
    if (!text.starts_with(header)) return std::string(log) + " does not start with its header";
    lines.erase(lines.begin());
  }
  return "";
}

// Every race the record files gained is in the logs, whole (its eight
// horses, the player's ticket line), and no line of a race they did not.
std::string CheckLogs(const Season& before, const Season& now, const char* initials,
                      std::int16_t day, int races) {
  std::vector<std::vector<std::string>> horses;
  std::vector<std::vector<std::string>> tickets;
  std::string fault = NewLines(before, now, RACES_LOG, horses);
  if (fault.empty()) fault = NewLines(before, now, TICKETS_LOG, tickets);
  if (!fault.empty()) return fault;
  // This exact count is also what keeps the indexing of `horses` in the loop below within bounds.
  if (horses.size() != static_cast<std::size_t>(FIELD_SIZE * races)) {
    return "races.csv gained " + std::to_string(horses.size()) + " lines for " +
           std::to_string(races) + " races recorded";
  }
  std::vector<int> ticketRaces;
  for (const auto& t : tickets) {
    // The cells are day, race and initials; the size test comes first because a short line has no
    // cell 2.
    if (t.size() < 3 || t[0] != std::to_string(day) || t[2] != initials)
      return "tickets.csv gained a line of another day or player";
    const int race = std::atoi(t[1].c_str());
    // Neighbouring lines of one race collapse into one entry: races 1, 1, 2 give {1, 2}. A race
    // that comes back later, as in 1, 2, 1, gives three entries and so fails one of the checks
    // below.
    if (ticketRaces.empty() || ticketRaces.back() != race) ticketRaces.push_back(race);
  }
  if (ticketRaces.size() != static_cast<std::size_t>(races)) {
    return "tickets.csv gained lines of " + std::to_string(ticketRaces.size()) + " races for " +
           std::to_string(races) + " races recorded";
  }
  // Races must run 1, 2, 3 without a gap, in both logs. With eight horses to a race, race 2 owns
  // entries 8 to 15 of `horses`.
  for (int r = 1; r <= races; ++r) {
    if (ticketRaces[static_cast<std::size_t>(r - 1)] != r)
      return "tickets.csv holds race " +
             std::to_string(ticketRaces[static_cast<std::size_t>(r - 1)]) + " where race " +
             std::to_string(r) + " was recorded";
    for (int k = 0; k < FIELD_SIZE; ++k) {
      const auto& line = horses[static_cast<std::size_t>((r - 1) * FIELD_SIZE + k)];
      if (line.size() < 4 || line[0] != std::to_string(day) || line[1] != std::to_string(r))
        return "races.csv: line " + std::to_string(k + 1) + " of race " + std::to_string(r) +
               " is of another race";
    }
  }
  return "";
}

}  // namespace

Season Season::Taken() {
  Season s;
  for (const FileShape& f : SHAPES)
    s.files[f.name] = Contents(DataFolder() / f.name);
  for (const char* log : LOGS) {
    // The test for existence keeps an absent log apart from an empty one, which Restore needs to
    // decide between removing and rewriting it.
    if (std::filesystem::exists(DataFolder() / log)) s.logs[log] = Contents(DataFolder() / log);
  }
  return s;
}

void Season::Restore() const {
  for (const auto& [name, bytes] : files) {
    std::ofstream out(DataFolder() / name, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  for (const char* log : LOGS) {
    const auto kept = logs.find(log);
    if (kept == logs.end()) {
      std::filesystem::remove(DataFolder() / log);
    } else {
      std::ofstream out(DataFolder() / log, std::ios::binary | std::ios::trunc);
      out << kept->second;
    }
  }
  // A journal left by the stopped day would belong to files that have just been overwritten.
  // Removing a file that is not there is no error.
  std::filesystem::remove(DataFolder() / journal::JOURNAL_FILE);
  std::filesystem::remove(DataFolder() / (std::string(SETTINGS_FILE) + ".new"));
}

SeasonCheck CheckSeason(const Season& before, const char* initials, std::int16_t firstDay) {
  SeasonCheck check;
  // Keeps the first fault and returns a copy of `check`. A failure before the starts are summed
  // therefore reports 0 races recorded.
  auto fail = [&](std::string what) {
    if (check.fault.empty()) check.fault = std::move(what);
    return check;
  };
  // Every file whole, of its exact size, before the next start touches it.
  for (const FileShape& f : SHAPES) {
    const std::filesystem::path path = DataFolder() / f.name;
    struct stat info {};
    // lstat does not follow links, so a symbolic link in place of a record file is refused even if
    // its target has the right size.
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

  // Taken after NextStart, so the comparison sees the recovered files.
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
    // A stored slot outside 1 to CAREER_SLOTS counts as slot 1, the start of the ring.
    const int slot0 = c0.nextSlot >= 1 && c0.nextSlot <= CAREER_SLOTS ? c0.nextSlot : 1;
    // Adding CAREER_SLOTS before the second remainder keeps the distance from going negative when
    // the ring wraps. Were there 10 slots, going from 9 to 2 would give (-7 + 10) % 10 = 3 new
    // slots.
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
  // With eight horses to a race, 24 new starts are 3 races; every later check is measured against
  // this number.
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
    // The old count is subtracted only if the same slot already held this player; a slot taken
    // over by a new player counts from zero.
    if (r0.initials == initials) races -= r0.racesPlayed;
  }
  if (races != check.racesRecorded) {
    return fail(std::string("the player ") + (found ? "has " : "is not registered and has ") +
                std::to_string(races) + " new races in P1.DAT for " +
                std::to_string(check.racesRecorded) + " races recorded");
  }
  if (check.racesRecorded > 0 && day != NextDayNumber(firstDay))
    return fail("races were recorded but the stored day is still " + std::to_string(day));
  // The logs carry the day the races were run on, hence `firstDay` and not the stored day, which
  // has moved on by now.
  const std::string logFault = CheckLogs(before, now, initials, firstDay, check.racesRecorded);
  if (!logFault.empty()) return fail(logFault);
  return check;
}

// Queues the keys of all races ahead of play, so it must run before the game starts reading.
// Without bets only the betting keys are left out; the rest of each race is the same.
void ScriptDay(VirtualConsole& screen, const char* initials, bool bets) {
  screen.Keys(" 2nX").Line("1").Line(initials).Keys(" X");
  for (int race = 1; race <= RACES_PER_DAY; ++race) {
    screen.Keys("X");
    if (bets) screen.Keys("WW").Line("1").Line("2").Keys("Y");
    screen.Keys("*XX*");
  }
}

// The exit code tells how the day ended and the pipe carries the message. The child leaves by
// _exit, so it runs no exit handlers and flushes no stdio buffers inherited from the test process.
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
      testing::ScopedScreen installed(screen);
      ScriptDay(screen, initials);
      // Armed after the script is queued and just before NextStart, so the calls of the start
      // itself can be hit as well as those of the day.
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
  // A child that has already ended stays unreaped until waitpid below, so a late SIGKILL changes
  // nothing and its own exit code stands.
  if (killAfterUs > 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs));
    ::kill(child, SIGKILL);
  }
  ChildEnd end;
  char buffer[4096];
  // Reads to the end before waiting, so a child with a long message cannot block on a full pipe.
  // The end comes once no write end is open, which is why the parent has closed its own.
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
  // A killed child gives signal SIGKILL and exit code -1; one that stopped on a FatalError gives
  // signal 0 and exit code 3.
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  end.killed = end.signal == SIGKILL;
  end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return end;
}

// The lock is a local that lives until the return, so it covers the whole recovery.
void NextStart() {
  FolderLock lock = LockDataFolder();
  RecoverPostRaceUpdate();
}

bool Torture() {
  const char* v = std::getenv("TORVALE_TORTURE");
  // Unset, empty and "0" mean no; any other text means yes, even "no".
  return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

}  // namespace torvale::testing
