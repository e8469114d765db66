// Record codecs and record-by-record file access.
#include "data/data_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "data/real48.h"
#include "shell/fatal.h"

namespace torvale {

namespace {

// Writes fields one after another; the layouts have no gaps.
class ByteWriter {
 public:
  explicit ByteWriter(std::uint8_t* out) : out_(out) {}
  void Int16(std::int16_t v) {
    auto u = static_cast<std::uint16_t>(v);
    out_[pos_++] = static_cast<std::uint8_t>(u & 0xFF);
    out_[pos_++] = static_cast<std::uint8_t>(u >> 8);
  }
  void Char(char c) { out_[pos_++] = static_cast<std::uint8_t>(c); }
  template <int N>
  void String(const Text<N>& t) {
    out_[pos_++] = static_cast<std::uint8_t>(t.size());
    for (int i = 0; i < N; ++i)
      out_[pos_++] = i < t.size() ? static_cast<std::uint8_t>(t[i]) : 0;
  }
  void Real(double v) {
    for (std::uint8_t b : EncodeReal48(v))
      out_[pos_++] = b;
  }

 private:
  std::uint8_t* out_;
  std::size_t pos_ = 0;
};

class ByteReader {
 public:
  explicit ByteReader(const std::uint8_t* in) : in_(in) {}
  std::int16_t Int16() {
    auto u = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
    pos_ += 2;
    return static_cast<std::int16_t>(u);
  }
  char Char() { return static_cast<char>(in_[pos_++]); }
  template <int N>
  Text<N> String() {
    int length = in_[pos_];
    if (length > N) length = N;  // a length byte beyond the capacity reads as the capacity
    Text<N> t(std::string_view(reinterpret_cast<const char*>(in_ + pos_ + 1),
                               static_cast<std::size_t>(length)));
    pos_ += N + 1;
    return t;
  }
  double Real() {
    double v = DecodeReal48(in_ + pos_);
    pos_ += 6;
    return v;
  }

 private:
  const std::uint8_t* in_;
  std::size_t pos_ = 0;
};

}  // namespace

SettingsBytes EncodeSettings(const SettingsRecord& r) {
  SettingsBytes b{};
  ByteWriter w(b.data());
  w.Int16(r.dayNumber);
  w.Char(r.colorMonitor);
  w.Char(r.soundOn);
  w.Char(r.lastField);
  return b;
}

SettingsRecord DecodeSettings(const SettingsBytes& b) {
  ByteReader rd(b.data());
  SettingsRecord r;
  r.dayNumber = rd.Int16();
  r.colorMonitor = rd.Char();
  r.soundOn = rd.Char();
  r.lastField = rd.Char();
  return r;
}

HorsePermanentBytes EncodeHorsePermanent(const HorsePermanentRecord& r) {
  HorsePermanentBytes b{};
  ByteWriter w(b.data());
  w.String(r.horseName);
  for (int s = 1; s <= 6; ++s)
    w.Int16(r.segFigure[s]);
  for (int i = 1; i <= 4; ++i)
    w.Int16(r.unread[i]);
  w.Int16(r.lateFigure);
  w.Int16(r.midFigure);
  w.Int16(r.classRating);
  return b;
}

HorsePermanentRecord DecodeHorsePermanent(const HorsePermanentBytes& b) {
  ByteReader rd(b.data());
  HorsePermanentRecord r;
  r.horseName = rd.String<15>();
  for (int s = 1; s <= 6; ++s)
    r.segFigure[s] = rd.Int16();
  for (int i = 1; i <= 4; ++i)
    r.unread[i] = rd.Int16();
  r.lateFigure = rd.Int16();
  r.midFigure = rd.Int16();
  r.classRating = rd.Int16();
  return r;
}

// The race-data layout: each field for past races 1, 2, 3 in turn; the
// points of call hold their positions, then their lengths texts.
HorseRaceBytes EncodeHorseRace(const HorseRaceRecord& r) {
  HorseRaceBytes b{};
  ByteWriter w(b.data());
  for (int i = 1; i <= 3; ++i)
    w.Char(r.ppClass[i]);
  for (int i = 1; i <= 3; ++i)
    w.String(r.ppJockeyName[i]);
  for (int i = 1; i <= 3; ++i)
    w.Int16(r.ppJockeyNo[i]);
  for (int i = 1; i <= 3; ++i)
    w.Int16(r.ppWeight[i]);
  for (int i = 1; i <= 3; ++i)
    w.String(r.ppRaceLabel[i]);
  for (int i = 1; i <= 3; ++i)
    w.String(r.ppTime1[i]);
  for (int i = 1; i <= 3; ++i)
    w.String(r.ppTime2[i]);
  for (int i = 1; i <= 3; ++i)
    w.String(r.ppTime3[i]);
  for (int i = 1; i <= 3; ++i)
    w.String(r.ppOdds[i]);
  for (int i = 1; i <= 3; ++i)
    w.Int16(r.ppPost[i]);
  for (int c = 1; c <= CALLS; ++c) {
    for (int i = 1; i <= 3; ++i)
      w.Int16(r.ppCallPos[c][i]);
    for (int i = 1; i <= 3; ++i)
      w.String(r.ppCallLen[c][i]);
  }
  for (int i = 1; i <= 3; ++i)
    w.Int16(r.ppRating[i]);
  w.Int16(r.careerStarts);
  w.Int16(r.careerWins);
  w.Int16(r.careerPlaces);
  w.Int16(r.careerShows);
  return b;
}

HorseRaceRecord DecodeHorseRace(const HorseRaceBytes& b) {
  ByteReader rd(b.data());
  HorseRaceRecord r;
  for (int i = 1; i <= 3; ++i)
    r.ppClass[i] = rd.Char();
  for (int i = 1; i <= 3; ++i)
    r.ppJockeyName[i] = rd.String<5>();
  for (int i = 1; i <= 3; ++i)
    r.ppJockeyNo[i] = rd.Int16();
  for (int i = 1; i <= 3; ++i)
    r.ppWeight[i] = rd.Int16();
  for (int i = 1; i <= 3; ++i)
    r.ppRaceLabel[i] = rd.String<5>();
  for (int i = 1; i <= 3; ++i)
    r.ppTime1[i] = rd.String<4>();
  for (int i = 1; i <= 3; ++i)
    r.ppTime2[i] = rd.String<6>();
  for (int i = 1; i <= 3; ++i)
    r.ppTime3[i] = rd.String<6>();
  for (int i = 1; i <= 3; ++i)
    r.ppOdds[i] = rd.String<4>();
  for (int i = 1; i <= 3; ++i)
    r.ppPost[i] = rd.Int16();
  for (int c = 1; c <= CALLS; ++c) {
    for (int i = 1; i <= 3; ++i)
      r.ppCallPos[c][i] = rd.Int16();
    for (int i = 1; i <= 3; ++i)
      r.ppCallLen[c][i] = rd.String<3>();
  }
  for (int i = 1; i <= 3; ++i)
    r.ppRating[i] = rd.Int16();
  r.careerStarts = rd.Int16();
  r.careerWins = rd.Int16();
  r.careerPlaces = rd.Int16();
  r.careerShows = rd.Int16();
  return r;
}

// The career layout: the next slot, then each field for slots 1..50 in turn.
HorseCareerBytes EncodeHorseCareer(const HorseCareerRecord& r) {
  HorseCareerBytes b{};
  ByteWriter w(b.data());
  w.Int16(r.nextSlot);
  for (int k = 1; k <= CAREER_SLOTS; ++k)
    w.String(r.entries[k].raceLabel);
  for (int k = 1; k <= CAREER_SLOTS; ++k)
    w.Int16(r.entries[k].position);
  for (int k = 1; k <= CAREER_SLOTS; ++k)
    w.String(r.entries[k].lengths);
  for (int k = 1; k <= CAREER_SLOTS; ++k)
    w.Int16(r.entries[k].rating);
  for (int k = 1; k <= CAREER_SLOTS; ++k)
    w.Char(r.entries[k].classLetter);
  return b;
}

HorseCareerRecord DecodeHorseCareer(const HorseCareerBytes& b) {
  ByteReader rd(b.data());
  HorseCareerRecord r;
  r.nextSlot = rd.Int16();
  for (int k = 1; k <= CAREER_SLOTS; ++k)
    r.entries[k].raceLabel = rd.String<5>();
  for (int k = 1; k <= CAREER_SLOTS; ++k)
    r.entries[k].position = rd.Int16();
  for (int k = 1; k <= CAREER_SLOTS; ++k)
    r.entries[k].lengths = rd.String<3>();
  for (int k = 1; k <= CAREER_SLOTS; ++k)
    r.entries[k].rating = rd.Int16();
  for (int k = 1; k <= CAREER_SLOTS; ++k)
    r.entries[k].classLetter = rd.Char();
  return r;
}

JockeyBytes EncodeJockey(const JockeyRecord& r) {
  JockeyBytes b{};
  ByteWriter w(b.data());
  w.String(r.name);
  w.Int16(r.mounts);
  w.Int16(r.wins);
  w.Int16(r.seconds);
  w.Int16(r.thirds);
  return b;
}

JockeyRecord DecodeJockey(const JockeyBytes& b) {
  ByteReader rd(b.data());
  JockeyRecord r;
  r.name = rd.String<12>();
  r.mounts = rd.Int16();
  r.wins = rd.Int16();
  r.seconds = rd.Int16();
  r.thirds = rd.Int16();
  return r;
}

PlayerBytes EncodePlayer(const PlayerRecord& r) {
  PlayerBytes b{};
  ByteWriter w(b.data());
  w.String(r.initials);
  w.Real(r.borrowed);
  w.Real(r.bankroll);
  w.Int16(r.daysPlayed);
  w.Int16(r.racesPlayed);
  w.Real(r.highRace);
  w.Real(r.highSeason);
  w.Real(r.highDay);
  return b;
}

PlayerRecord DecodePlayer(const PlayerBytes& b) {
  ByteReader rd(b.data());
  PlayerRecord r;
  r.initials = rd.String<3>();
  r.borrowed = rd.Real();
  r.bankroll = rd.Real();
  r.daysPlayed = rd.Int16();
  r.racesPlayed = rd.Int16();
  r.highRace = rd.Real();
  r.highSeason = rd.Real();
  r.highDay = rd.Real();
  return r;
}

// --- File access -----------------------------------------------------------

namespace {

const char* const NO_DATA_HINT =
    "A fresh data set is made with: torvale-newdata DIR (then play in DIR).";

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string Shown(const std::filesystem::path& path) { return path.string(); }

// Opens, positions, transfers one record and closes; every step that fails
// is reported with the file and the operation.
class RecordFile {
 public:
  RecordFile(const std::string& name, bool forWriting) : path_(DataFilePath(name)) {
    fd_ = ::open(path_.c_str(), forWriting ? O_RDWR : O_RDONLY);
    if (fd_ < 0) {
      int err = errno;
      FailFile(Shown(path_), forWriting ? "open for writing" : "open", err,
               err == ENOENT ? NO_DATA_HINT : "");
    }
  }
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  void Read(int recordNo, std::uint8_t* bytes, int size) {
    const off_t offset = static_cast<off_t>(recordNo) * size;
    ssize_t got = 0;
    while (got < size) {
      ssize_t n = ::pread(fd_, bytes + got, static_cast<std::size_t>(size - got), offset + got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) FailFile(Shown(path_), "read record " + std::to_string(recordNo) + " of", errno);
      if (n == 0) {
        throw FatalError("cannot read record " + std::to_string(recordNo) + " of " + Shown(path_) +
                         ": the file is too short (truncated?); it needs " +
                         std::to_string(offset + size) + " bytes for that record.\n" +
                         NO_DATA_HINT);
      }
      got += n;
    }
  }

  void Write(int recordNo, const std::uint8_t* bytes, int size) {
    const off_t offset = static_cast<off_t>(recordNo) * size;
    ssize_t put = 0;
    while (put < size) {
      ssize_t n = ::pwrite(fd_, bytes + put, static_cast<std::size_t>(size - put), offset + put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) FailFile(Shown(path_), "write record " + std::to_string(recordNo) + " of", errno);
      put += n;
    }
    // The season lives in these files: make the record durable before the
    // game moves on.
    if (::fsync(fd_) != 0 && errno != EINVAL) FailFile(Shown(path_), "flush", errno);
  }

  void Close() {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) FailFile(Shown(path_), "close", errno);
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

template <class Bytes>
Bytes ReadRecord(const char* name, int recordNo) {
  Bytes bytes{};
  RecordFile file(name, false);
  file.Read(recordNo, bytes.data(), static_cast<int>(bytes.size()));
  file.Close();
  return bytes;
}

template <class Bytes>
void WriteRecord(const char* name, int recordNo, const Bytes& bytes) {
  RecordFile file(name, true);
  file.Write(recordNo, bytes.data(), static_cast<int>(bytes.size()));
  file.Close();
}

}  // namespace

std::filesystem::path DataFilePath(const std::string& name) {
  std::filesystem::path exact = DataFolder() / name;
  std::error_code ec;
  if (std::filesystem::exists(exact, ec)) return exact;
  for (const auto& entry : std::filesystem::directory_iterator(DataFolder(), ec)) {
    if (SameIgnoringCase(entry.path().filename().string(), name)) return entry.path();
  }
  return exact;
}

SettingsRecord ReadSettings() {
  return DecodeSettings(ReadRecord<SettingsBytes>(SETTINGS_FILE, 0));
}

void WriteSettings(const SettingsRecord& r) {
  const std::filesystem::path target = DataFilePath(SETTINGS_FILE);
  const std::filesystem::path temp = DataFolder() / (std::string(SETTINGS_FILE) + ".new");
  const SettingsBytes bytes = EncodeSettings(r);

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) FailFile(Shown(temp), "create", errno);
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    int err = errno;
    ::close(fd);
    FailFile(Shown(temp), "write", err);
  }
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    FailFile(Shown(temp), "flush", err);
  }
  if (::close(fd) != 0) FailFile(Shown(temp), "close", errno);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    FailFile(Shown(target), "replace (rename " + Shown(temp) + " over)", errno);
  }
  int dir = ::open(DataFolder().c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {  // the rename itself is durable once the folder is flushed
    ::fsync(dir);
    ::close(dir);
  }
}

HorsePermanentRecord ReadHorsePermanent(int recordNo) {
  return DecodeHorsePermanent(ReadRecord<HorsePermanentBytes>(HORSE_PERMANENT_FILE, recordNo));
}

HorseRaceRecord ReadHorseRace(int recordNo) {
  return DecodeHorseRace(ReadRecord<HorseRaceBytes>(HORSE_RACE_FILE, recordNo));
}

void WriteHorseRace(int recordNo, const HorseRaceRecord& r) {
  WriteRecord(HORSE_RACE_FILE, recordNo, EncodeHorseRace(r));
}

HorseCareerRecord ReadHorseCareer(int recordNo) {
  return DecodeHorseCareer(ReadRecord<HorseCareerBytes>(HORSE_CAREER_FILE, recordNo));
}

void WriteHorseCareer(int recordNo, const HorseCareerRecord& r) {
  WriteRecord(HORSE_CAREER_FILE, recordNo, EncodeHorseCareer(r));
}

JockeyRecord ReadJockey(int recordNo) {
  return DecodeJockey(ReadRecord<JockeyBytes>(JOCKEY_FILE, recordNo));
}

void WriteJockey(int recordNo, const JockeyRecord& r) {
  WriteRecord(JOCKEY_FILE, recordNo, EncodeJockey(r));
}

PlayerRecord ReadPlayer(int recordNo) {
  return DecodePlayer(ReadRecord<PlayerBytes>(PLAYER_FILE, recordNo));
}

void WritePlayer(int recordNo, const PlayerRecord& r) {
  WriteRecord(PLAYER_FILE, recordNo, EncodePlayer(r));
}

void CheckDataSet() {
  struct Required {
    const char* name;
    int records;
    int size;
  };
  static constexpr Required SET[] = {
      {SETTINGS_FILE, 1, SETTINGS_RECORD_SIZE},
      {HORSE_PERMANENT_FILE, HORSE_RECORDS, HORSE_PERMANENT_RECORD_SIZE},
      {HORSE_RACE_FILE, HORSE_RECORDS, HORSE_RACE_RECORD_SIZE},
      {HORSE_CAREER_FILE, HORSE_RECORDS, HORSE_CAREER_RECORD_SIZE},
      {JOCKEY_FILE, JOCKEY_RECORDS, JOCKEY_RECORD_SIZE},
      {PLAYER_FILE, PLAYER_RECORDS, PLAYER_RECORD_SIZE},
  };
  for (const Required& file : SET) {
    const std::filesystem::path path = DataFilePath(file.name);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
      FailFile(Shown(path), "open", errno,
               std::string("This folder holds no complete data set. ") + NO_DATA_HINT);
    }
    const long long needed = static_cast<long long>(file.records) * file.size;
    if (info.st_size < needed) {
      throw FatalError(Shown(path) + " is too short (truncated?): it holds " +
                       std::to_string(info.st_size) + " bytes, a data set needs " +
                       std::to_string(needed) + " (" + std::to_string(file.records) +
                       " records of " + std::to_string(file.size) + ").\n" + NO_DATA_HINT);
    }
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the file releases the lock
}

FolderLock LockDataFolder() {
  const std::filesystem::path path = DataFilePath(PLAYER_FILE);
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) FailFile(Shown(path), "open", errno, NO_DATA_HINT);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      throw FatalError("another game is already playing in " + Shown(DataFolder()) +
                       "; two at once would spoil the player file.");
    }
    FailFile(Shown(path), "lock", err);
  }
  return FolderLock(fd);
}

void LoadHorseRace(GameState& gs, int h, const HorseRaceRecord& r) {
  for (int i = 1; i <= PAST_RACES; ++i) {
    gs.ppClass[i][h] = r.ppClass[i];
    gs.ppJockeyName[i][h] = r.ppJockeyName[i];
    gs.ppJockeyNo[i][h] = r.ppJockeyNo[i];
    gs.ppWeight[i][h] = r.ppWeight[i];
    gs.ppRaceLabel[i][h] = r.ppRaceLabel[i];
    gs.ppTime1[i][h] = r.ppTime1[i];
    gs.ppTime2[i][h] = r.ppTime2[i];
    gs.ppTime3[i][h] = r.ppTime3[i];
    gs.ppOdds[i][h] = r.ppOdds[i];
    gs.ppPost[i][h] = r.ppPost[i];
    for (int c = 1; c <= CALLS; ++c) {
      gs.ppCallPos[c][i][h] = r.ppCallPos[c][i];
      gs.ppCallLen[c][i][h] = r.ppCallLen[c][i];
    }
    gs.ppRating[i][h] = r.ppRating[i];
  }
  gs.careerStarts[h] = r.careerStarts;
  gs.careerWins[h] = r.careerWins;
  gs.careerPlaces[h] = r.careerPlaces;
  gs.careerShows[h] = r.careerShows;
}

HorseRaceRecord StoreHorseRace(const GameState& gs, int h) {
  HorseRaceRecord r;
  for (int i = 1; i <= PAST_RACES; ++i) {
    r.ppClass[i] = gs.ppClass[i][h];
    r.ppJockeyName[i] = gs.ppJockeyName[i][h];
    r.ppJockeyNo[i] = gs.ppJockeyNo[i][h];
    r.ppWeight[i] = gs.ppWeight[i][h];
    r.ppRaceLabel[i] = gs.ppRaceLabel[i][h];
    r.ppTime1[i] = gs.ppTime1[i][h];
    r.ppTime2[i] = gs.ppTime2[i][h];
    r.ppTime3[i] = gs.ppTime3[i][h];
    r.ppOdds[i] = gs.ppOdds[i][h];
    r.ppPost[i] = gs.ppPost[i][h];
    for (int c = 1; c <= CALLS; ++c) {
      r.ppCallPos[c][i] = gs.ppCallPos[c][i][h];
      r.ppCallLen[c][i] = gs.ppCallLen[c][i][h];
    }
    r.ppRating[i] = gs.ppRating[i][h];
  }
  r.careerStarts = gs.careerStarts[h];
  r.careerWins = gs.careerWins[h];
  r.careerPlaces = gs.careerPlaces[h];
  r.careerShows = gs.careerShows[h];
  return r;
}

}  // namespace torvale
