// The data set checked whole before a day is played, and the hint every
// message about a missing or damaged set ends with.
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "data/data_files.h"
#include "data/file_access.h"
#include "data/track_choice.h"
#include "shell/fatal.h"

namespace torvale {

using namespace files;  // the access this file is built on

namespace {

std::string& NewDataCommand() {
  static std::string command = "torvale-newdata";
  return command;
}

const SetFile& SetFileNamed(const std::string& name) {
  for (const SetFile& file : SET_FILES) {
    if (name == file.name) return file;
  }
  throw std::logic_error("no data file " + name);
}

template <class Record, class Bytes, Record (*DecodeRecord)(const Bytes&)>
void CheckRecords(const char* name, int first, int last) {
  RecordFile file(name, false);
  for (int n = first; n <= last; ++n) {
    Bytes bytes{};
    file.Read(n, bytes.data(), static_cast<int>(bytes.size()));
    Bounded(DecodeRecord(bytes), name, n);
  }
  file.Close();
}

}  // namespace

std::string NoDataHint() {
  return "A fresh data set is made with: " + NewDataCommand() + " DIR (then play in DIR).";
}

std::string FreshSetHint() {
  return "A fresh data set is made over it with: " + NewDataCommand() + " " +
         FullPath(DataFolder()).string() + " --force (the season played there goes with it).";
}

void SetNewDataCommand(const std::string& command) { NewDataCommand() = command; }

void RefuseLongerThanItsRecords(const std::filesystem::path& path, const std::string& name,
                                long long size) {
  const SetFile& file = SetFileNamed(name);
  if (size <= file.Bytes()) return;
  throw FatalError(Shown(path) + " is too long: it holds " + std::to_string(size) +
                   " bytes, where a data set has " + std::to_string(file.Bytes()) + " (" +
                   std::to_string(file.records) + " records of " + std::to_string(file.size) +
                   "); it is no data file of this game.\n" + NoDataHint());
}

void CheckDataSet(SetUse use) {
  // A set that torvale-newdata was stopped in the middle of replacing is
  // the old set or the new one again before it is looked at.
  FinishInterruptedNewSet();
  for (const SetFile& file : SET_FILES) {
    const std::filesystem::path path = DataFilePath(file.name);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
      FailFile(Shown(path), "open", errno,
               std::string("This folder holds no complete data set. ") + NoDataHint());
    }
    if (const char* notAFile = NotADataFile(info)) {
      throw FatalError("cannot use " + Shown(path) + ": " + notAFile + ".\n" + NoDataHint());
    }
    const long long needed = file.Bytes();
    if (info.st_size < needed) {
      throw FatalError(Shown(path) + " is too short (truncated?): it holds " +
                       std::to_string(info.st_size) + " bytes, a data set needs " +
                       std::to_string(needed) + " (" + std::to_string(file.records) +
                       " records of " + std::to_string(file.size) + ").\n" + NoDataHint());
    }
    RefuseLongerThanItsRecords(path, file.name, info.st_size);
    // Opened as the game will use it, before anything is changed: a file
    // that fails only at its first write would fail after the day had
    // been moved on.
    const bool written = use == SetUse::Play && file.written;
    const std::string why = UnusableBecause(path, written);
    if (!why.empty()) {
      throw FatalError("cannot " + std::string(written ? "write " : "read ") + Shown(path) + ": " +
                       why);
    }
  }
  // Every record the game may read, with its bounds: a set with a damaged
  // record is refused now, before the day is moved on, not in mid-day.
  CheckRecords<HorseRaceRecord, HorseRaceBytes, DecodeHorseRace>(HORSE_RACE_FILE, 0,
                                                                 HORSE_RECORDS - 1);
  CheckRecords<HorseCareerRecord, HorseCareerBytes, DecodeHorseCareer>(HORSE_CAREER_FILE, 0,
                                                                       HORSE_RECORDS - 1);
  if (use == SetUse::Read) return;
  // The settings file is replaced through a new file beside it.
  const std::filesystem::path settingsFolder = SettingsTarget().parent_path();
  if (::access(settingsFolder.c_str(), W_OK | X_OK) != 0) {
    FailFile(Shown(settingsFolder), "create the new settings file in", errno);
  }
}

void CheckLogs() {
  // TRACK.TXT is rewritten by --track and by a replay that names its
  // track; a read-only one was made so by the player, as a read-only
  // P1.DAT is, and the day is refused before it starts rather than later.
  for (const char* name : {RACES_LOG, TICKETS_LOG, TRACK_FILE}) {
    const std::filesystem::path path = DataFilePath(name);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
      // None yet (or a link to nothing): the first race (or --track)
      // makes it.
      if (errno == ENOENT) continue;
      FailFile(Shown(path), "look at", errno);
    }
    // TRACK.TXT that is no file at all is named as such by its reading.
    if (name == TRACK_FILE && !S_ISREG(info.st_mode)) continue;
    // As a record file the game writes: a read-only log was made so by
    // the player, and a FIFO or a folder would stop the day at its first
    // race.
    const std::string why = UnusableBecause(path, true);
    if (!why.empty()) throw FatalError("cannot write " + Shown(path) + ": " + why);
  }
}

}  // namespace torvale
