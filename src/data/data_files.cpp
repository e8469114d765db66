// Record codecs and record-by-record file access.
#include "data/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <type_traits>

#include "data/real48.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"

namespace torvale {

namespace {

// A record's layout is written once, as the order in which its Transfer
// function hands the fields to a codec; the same function then encodes
// (ByteWriter) and decodes (ByteReader), so the two can never drift apart.
// The layouts have no gaps.

// What a field may hold where its value indexes another file or a table.
// Outside its range a field either has a sound value
// that it is read as, because nothing is lost by it, or it makes the record
// unusable: reading it then fails, naming the file, the record and the
// field. The byte codecs pass such fields on as they are; only reading a
// record from its file applies the bounds (CheckBounds below).
struct Bounds {
  const char* name;
  int low;
  int high;
  bool hasSoundValue = false;
  int soundValue = 0;
  int call = 0;  // the point of call of a [c][r] field
};
constexpr Bounds Checked(const char* name, int low, int high) { return {name, low, high}; }
constexpr Bounds ReadAs(const char* name, int low, int high, int soundValue) {
  return {name, low, high, true, soundValue};
}
constexpr Bounds AtCall(Bounds b, int call) {
  b.call = call;
  return b;
}

// Jockey numbers index "J1.dat" (0 for no such race); positions and posts
// are places in a field of eight (0 for no such race). A class letter outside 'A'..'E' reads as a
// blank, which every screen takes for no class, and a career ring's next slot outside 1..50 reads
// as 1, where the ring starts.
constexpr Bounds JOCKEY_NUMBER = Checked("ppJockeyNo", 0, JOCKEY_COUNT);
constexpr Bounds POST = Checked("ppPost", 0, FIELD_SIZE);
constexpr Bounds CALL_POSITION = Checked("ppCallPos", 0, FIELD_SIZE);
constexpr Bounds PAST_CLASS = ReadAs("ppClass", 'A', 'E', ' ');
constexpr Bounds NEXT_SLOT = ReadAs("next slot", 1, CAREER_SLOTS, 1);
constexpr Bounds SLOT_POSITION = Checked("finishing position of slot", 0, FIELD_SIZE);
constexpr Bounds SLOT_CLASS = ReadAs("class letter of slot", 'A', 'E', ' ');

class ByteWriter {
 public:
  static constexpr bool WRITES = true;
  explicit ByteWriter(std::uint8_t* out) : out_(out) {}
  template <class T>
  void Field(const T& v, const Bounds&, int) {
    Field(v);
  }
  void Field(std::int16_t v) {
    auto u = static_cast<std::uint16_t>(v);
    out_[pos_++] = static_cast<std::uint8_t>(u & 0xFF);
    out_[pos_++] = static_cast<std::uint8_t>(u >> 8);
  }
  void Field(char c) { out_[pos_++] = static_cast<std::uint8_t>(c); }
  template <int N>
  void Field(const Text<N>& t) {
    out_[pos_++] = static_cast<std::uint8_t>(t.size());
    for (int i = 0; i < N; ++i)
      out_[pos_++] = i < t.size() ? static_cast<std::uint8_t>(t[i]) : 0;
  }
  void Field(double v) {
    for (std::uint8_t b : EncodeReal48(v))
      out_[pos_++] = b;
  }

 private:
  std::uint8_t* out_;
  std::size_t pos_ = 0;
};

class ByteReader {
 public:
  static constexpr bool WRITES = false;
  explicit ByteReader(const std::uint8_t* in) : in_(in) {}
  template <class T>
  void Field(T& v, const Bounds&, int) {
    Field(v);
  }
  void Field(std::int16_t& v) {
    auto u = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
    pos_ += 2;
    v = static_cast<std::int16_t>(u);
  }
  void Field(char& c) { c = static_cast<char>(in_[pos_++]); }
  template <int N>
  void Field(Text<N>& t) {
    int length = in_[pos_];
    if (length > N) length = N;  // a length byte beyond the capacity reads as the capacity
    t = Text<N>(std::string_view(reinterpret_cast<const char*>(in_ + pos_ + 1),
                                 static_cast<std::size_t>(length)));
    pos_ += N + 1;
  }
  void Field(double& v) {
    v = DecodeReal48(in_ + pos_);
    pos_ += 6;
  }

 private:
  const std::uint8_t* in_;
  std::size_t pos_ = 0;
};

// The record as the codec sees it: read-only while writing bytes.
template <class Codec, class Record>
using RecordOf = std::conditional_t<Codec::WRITES, const Record&, Record&>;

template <class T>
struct IsTable : std::false_type {};
template <class T, int N>
struct IsTable<Table<T, N>> : std::true_type {};

// A field, or every entry of a table of fields in index order.
template <class Codec, class Field>
void Walk(Codec& codec, Field& field) {
  if constexpr (IsTable<std::remove_const_t<Field>>::value) {
    for (int i = 1; i <= field.size(); ++i)
      Walk(codec, field[i]);
  } else {
    codec.Field(field);
  }
}

// A bounded field, or every entry of a table of them (index = its entry).
template <class Codec, class Field>
void Walk(Codec& codec, Field& field, const Bounds& bounds, int index = 0) {
  if constexpr (IsTable<std::remove_const_t<Field>>::value) {
    for (int i = 1; i <= field.size(); ++i)
      Walk(codec, field[i], bounds, i);
  } else {
    codec.Field(field, bounds, index);
  }
}

// Applies the bounds of a record just read: sound values where they exist,
// and the first field that has none is kept for the message.
class CheckBounds {
 public:
  static constexpr bool WRITES = false;
  template <class T>
  void Field(T&) {}
  template <class T>
  void Field(T& v, const Bounds& b, int index) {
    const int value = std::is_same_v<T, char> ? static_cast<unsigned char>(v) : static_cast<int>(v);
    if (value >= b.low && value <= b.high) return;
    if (b.hasSoundValue) {
      v = static_cast<T>(b.soundValue);
      return;
    }
    if (!fault_.empty()) return;
    fault_ = std::string("its field ") + b.name;
    if (b.call != 0) fault_ += " [" + std::to_string(b.call) + "]";
    if (index != 0) fault_ += (b.call != 0 ? "[" : " [") + std::to_string(index) + "]";
    fault_ += " holds " + std::to_string(value) + ", outside " + std::to_string(b.low) + ".." +
              std::to_string(b.high);
  }
  const std::string& fault() const { return fault_; }

 private:
  std::string fault_;
};

template <class Codec>
void Transfer(Codec& c, RecordOf<Codec, SettingsRecord> r) {
  Walk(c, r.dayNumber);
  Walk(c, r.colorMonitor);
  Walk(c, r.soundOn);
  Walk(c, r.lastField);
}

template <class Codec>
void Transfer(Codec& c, RecordOf<Codec, HorsePermanentRecord> r) {
  Walk(c, r.horseName);
  Walk(c, r.segFigure);
  Walk(c, r.unread);
  Walk(c, r.lateFigure);
  Walk(c, r.midFigure);
  Walk(c, r.classRating);
}

// The race-data fields in layout order, each beside the game-state table
// that holds it for a horse of the card: each past-race field for races 1,
// 2, 3 in turn; each point of call holds its positions, then its lengths
// texts. The codecs and the card's load and store all walk this one list.
template <class Record, class Visit>
void HorseRaceFields(Record& r, Visit&& v) {
  v(r.ppClass, &GameState::ppClass, PAST_CLASS);
  v(r.ppJockeyName, &GameState::ppJockeyName);
  v(r.ppJockeyNo, &GameState::ppJockeyNo, JOCKEY_NUMBER);
  v(r.ppWeight, &GameState::ppWeight);
  v(r.ppRaceLabel, &GameState::ppRaceLabel);
  v(r.ppTime1, &GameState::ppTime1);
  v(r.ppTime2, &GameState::ppTime2);
  v(r.ppTime3, &GameState::ppTime3);
  v(r.ppOdds, &GameState::ppOdds);
  v(r.ppPost, &GameState::ppPost, POST);
  for (int c = 1; c <= CALLS; ++c) {
    v(r.ppCallPos[c], &GameState::ppCallPos, c, AtCall(CALL_POSITION, c));
    v(r.ppCallLen[c], &GameState::ppCallLen, c);
  }
  v(r.ppRating, &GameState::ppRating);
  v(r.careerStarts, &GameState::careerStarts);
  v(r.careerWins, &GameState::careerWins);
  v(r.careerPlaces, &GameState::careerPlaces);
  v(r.careerShows, &GameState::careerShows);
}

// The codec's view of a race-data field: its bounds where it has some; the
// game-state table and point of call are for the card's load and store.
template <class Codec>
struct HorseRaceWalk {
  Codec& c;
  template <class Field, class Member>
  void operator()(Field& field, Member) const {
    Walk(c, field);
  }
  template <class Field, class Member>
  void operator()(Field& field, Member, int) const {
    Walk(c, field);
  }
  template <class Field, class Member>
  void operator()(Field& field, Member, const Bounds& bounds) const {
    Walk(c, field, bounds);
  }
  template <class Field, class Member>
  void operator()(Field& field, Member, int, const Bounds& bounds) const {
    Walk(c, field, bounds);
  }
};

template <class Codec>
void Transfer(Codec& c, RecordOf<Codec, HorseRaceRecord> r) {
  HorseRaceFields(r, HorseRaceWalk<Codec>{c});
}

// The next slot, then each field for slots 1..50 in turn.
template <class Codec>
void Transfer(Codec& c, RecordOf<Codec, HorseCareerRecord> r) {
  Walk(c, r.nextSlot, NEXT_SLOT);
  for (int k = 1; k <= CAREER_SLOTS; ++k)
    Walk(c, r.entries[k].raceLabel);
  for (int k = 1; k <= CAREER_SLOTS; ++k)
    Walk(c, r.entries[k].position, SLOT_POSITION, k);
  for (int k = 1; k <= CAREER_SLOTS; ++k)
    Walk(c, r.entries[k].lengths);
  for (int k = 1; k <= CAREER_SLOTS; ++k)
    Walk(c, r.entries[k].rating);
  for (int k = 1; k <= CAREER_SLOTS; ++k)
    Walk(c, r.entries[k].classLetter, SLOT_CLASS, k);
}

template <class Codec>
void Transfer(Codec& c, RecordOf<Codec, JockeyRecord> r) {
  Walk(c, r.name);
  Walk(c, r.mounts);
  Walk(c, r.wins);
  Walk(c, r.seconds);
  Walk(c, r.thirds);
}

template <class Codec>
void Transfer(Codec& c, RecordOf<Codec, PlayerRecord> r) {
  Walk(c, r.initials);
  Walk(c, r.borrowed);
  Walk(c, r.bankroll);
  Walk(c, r.daysPlayed);
  Walk(c, r.racesPlayed);
  Walk(c, r.highRace);
  Walk(c, r.highSeason);
  Walk(c, r.highDay);
}

template <class Bytes, class Record>
Bytes Encode(const Record& r) {
  Bytes b{};
  ByteWriter w(b.data());
  Transfer(w, r);
  return b;
}

template <class Record, class Bytes>
Record Decode(const Bytes& b) {
  Record r;
  ByteReader rd(b.data());
  Transfer(rd, r);
  return r;
}

}  // namespace

SettingsBytes EncodeSettings(const SettingsRecord& r) { return Encode<SettingsBytes>(r); }
SettingsRecord DecodeSettings(const SettingsBytes& b) { return Decode<SettingsRecord>(b); }
HorsePermanentBytes EncodeHorsePermanent(const HorsePermanentRecord& r) {
  return Encode<HorsePermanentBytes>(r);
}
HorsePermanentRecord DecodeHorsePermanent(const HorsePermanentBytes& b) {
  return Decode<HorsePermanentRecord>(b);
}
HorseRaceBytes EncodeHorseRace(const HorseRaceRecord& r) { return Encode<HorseRaceBytes>(r); }
HorseRaceRecord DecodeHorseRace(const HorseRaceBytes& b) { return Decode<HorseRaceRecord>(b); }
HorseCareerBytes EncodeHorseCareer(const HorseCareerRecord& r) {
  return Encode<HorseCareerBytes>(r);
}
HorseCareerRecord DecodeHorseCareer(const HorseCareerBytes& b) {
  return Decode<HorseCareerRecord>(b);
}
JockeyBytes EncodeJockey(const JockeyRecord& r) { return Encode<JockeyBytes>(r); }
JockeyRecord DecodeJockey(const JockeyBytes& b) { return Decode<JockeyRecord>(b); }
PlayerBytes EncodePlayer(const PlayerRecord& r) { return Encode<PlayerBytes>(r); }
PlayerRecord DecodePlayer(const PlayerBytes& b) { return Decode<PlayerRecord>(b); }

// --- File access -----------------------------------------------------------

namespace {

std::string& NewDataCommand() {
  static std::string command = "torvale-newdata";
  return command;
}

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

// A file that allows no writing at all is not written, even by a user whom
// the system would let: a player who made a file read-only meant it.
bool ReadOnlyByItsMode(const struct stat& info) {
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// A folder or a device of a data file's name is no data file, whatever its
// size says: why not, or nothing for a regular file.
const char* NotADataFile(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return nullptr;
  return S_ISDIR(info.st_mode) ? "it is a folder, not a data file" : "it is not a regular file";
}

// Why the game cannot use the file at `path` as it is going to (read it, or
// read and write it); empty when it can. Opened without waiting, so that a
// pipe or a device in the way cannot hold the game up.
std::string UnusableBecause(const std::filesystem::path& path, bool forWriting) {
  const int fd =
      fileops::Open(path.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::strerror(errno);
  struct stat info {};
  std::string why;
  if (::fstat(fd, &info) != 0) {
    why = std::strerror(errno);
  } else if (const char* notAFile = NotADataFile(info)) {
    why = notAFile;
  } else if (forWriting && ReadOnlyByItsMode(info)) {
    why = "it is read-only, and the game writes it";
  }
  ::close(fd);
  return why;
}

// The file the settings rewrite replaces: the settings file of the folder,
// or, when that is a link (a player may keep a set elsewhere through links),
// the file the link leads to, so that the link stays and still leads to the
// settings. A link to nothing is replaced by the new file.
std::filesystem::path SettingsTarget() {
  const std::filesystem::path named = DataFilePath(SETTINGS_FILE);
  struct stat info {};
  if (::lstat(named.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    std::error_code ec;
    std::filesystem::path real = std::filesystem::canonical(named, ec);
    if (!ec) return real;
  }
  return named;
}

// Where a rewrite of the settings file is written before it is renamed over
// the old one: beside it, as a rename moves no file to another disk.
std::filesystem::path SettingsTempPath(const std::filesystem::path& target) {
  return target.parent_path() / (target.filename().string() + ".new");
}

// Opens, positions, transfers one record and closes; every step that fails
// is reported with the file and the operation.
class RecordFile {
 public:
  RecordFile(const std::string& name, bool forWriting) : path_(DataFilePath(name)) {
    fd_ = fileops::Open(path_.c_str(), forWriting ? O_RDWR : O_RDONLY);
    if (fd_ < 0) {
      int err = errno;
      FailFile(Shown(path_), forWriting ? "open for writing" : "open", err,
               err == ENOENT ? NoDataHint() : std::string());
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
      ssize_t n =
          fileops::Pread(fd_, bytes + got, static_cast<std::size_t>(size - got), offset + got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) FailFile(Shown(path_), "read record " + std::to_string(recordNo) + " of", errno);
      if (n == 0) {
        throw FatalError("cannot read record " + std::to_string(recordNo) + " of " + Shown(path_) +
                         ": the file is too short (truncated?); it needs " +
                         std::to_string(offset + size) + " bytes for that record.\n" +
                         NoDataHint());
      }
      got += n;
    }
  }

  void Write(int recordNo, const std::uint8_t* bytes, int size) {
    const off_t offset = static_cast<off_t>(recordNo) * size;
    ssize_t put = 0;
    while (put < size) {
      ssize_t n =
          fileops::Pwrite(fd_, bytes + put, static_cast<std::size_t>(size - put), offset + put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) FailFile(Shown(path_), "write record " + std::to_string(recordNo) + " of", errno);
      put += n;
    }
    // The season lives in these files: make the record durable before the
    // game moves on.
    if (fileops::Fsync(fd_) != 0 && errno != EINVAL) FailFile(Shown(path_), "flush", errno);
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

DataImages*& Images() {
  static DataImages* images = nullptr;
  return images;
}

// The image a file name stands for, matched as a name in the folder is.
DataFileImage& ImageOf(const std::string& name, const char* operation) {
  DataImages& images = *Images();
  for (DataFileImage& image : images) {
    if (image.name == name) return image;
  }
  for (DataFileImage& image : images) {
    if (SameIgnoringCase(image.name, name)) return image;
  }
  FailFile(name + " (in memory)", operation, ENOENT, NoDataHint());
}

template <class Bytes>
Bytes ReadRecord(const char* name, int recordNo) {
  Bytes bytes{};
  const auto size = bytes.size();
  if (Images()) {
    const DataFileImage& image = ImageOf(name, "open");
    const std::size_t offset = static_cast<std::size_t>(recordNo) * size;
    if (recordNo < 0 || image.bytes.size() < offset + size) {
      throw FatalError("cannot read record " + std::to_string(recordNo) + " of " + name +
                       " (in memory): the file is too short; it needs " +
                       std::to_string(offset + size) + " bytes for that record.");
    }
    std::copy_n(image.bytes.begin() + static_cast<std::ptrdiff_t>(offset), size, bytes.begin());
    return bytes;
  }
  RecordFile file(name, false);
  file.Read(recordNo, bytes.data(), static_cast<int>(size));
  file.Close();
  return bytes;
}

template <class Bytes>
void WriteRecord(const char* name, int recordNo, const Bytes& bytes) {
  if (Images()) {
    DataFileImage& image = ImageOf(name, "open for writing");
    const std::size_t offset = static_cast<std::size_t>(recordNo) * bytes.size();
    if (image.bytes.size() < offset + bytes.size()) image.bytes.resize(offset + bytes.size());
    std::copy(bytes.begin(), bytes.end(),
              image.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return;
  }
  RecordFile file(name, true);
  file.Write(recordNo, bytes.data(), static_cast<int>(bytes.size()));
  file.Close();
}

// The six files, settings first, with their records.
struct SetFile {
  const char* name;
  int records;
  int size;
  bool written;  // by the game, which otherwise only reads the file
  long long Bytes() const { return static_cast<long long>(records) * size; }
};
constexpr SetFile SET_FILES[] = {
    {SETTINGS_FILE, 1, SETTINGS_RECORD_SIZE, true},
    {HORSE_PERMANENT_FILE, HORSE_RECORDS, HORSE_PERMANENT_RECORD_SIZE, false},
    {HORSE_RACE_FILE, HORSE_RECORDS, HORSE_RACE_RECORD_SIZE, true},
    {HORSE_CAREER_FILE, HORSE_RECORDS, HORSE_CAREER_RECORD_SIZE, true},
    {JOCKEY_FILE, JOCKEY_RECORDS, JOCKEY_RECORD_SIZE, true},
    {PLAYER_FILE, PLAYER_RECORDS, PLAYER_RECORD_SIZE, true},
};

const SetFile& SetFileNamed(const std::string& name) {
  for (const SetFile& file : SET_FILES) {
    if (name == file.name) return file;
  }
  throw std::logic_error("no data file " + name);
}

}  // namespace

void RefuseLongerThanItsRecords(const std::filesystem::path& path, const std::string& name,
                                long long size) {
  const SetFile& file = SetFileNamed(name);
  if (size <= file.Bytes()) return;
  throw FatalError(Shown(path) + " is too long: it holds " + std::to_string(size) +
                   " bytes, where a data set has " + std::to_string(file.Bytes()) + " (" +
                   std::to_string(file.records) + " records of " + std::to_string(file.size) +
                   "); it is no data file of this game.\n" + NoDataHint());
}

std::string NoDataHint() {
  return "A fresh data set is made with: " + NewDataCommand() + " DIR (then play in DIR).";
}

std::filesystem::path DataFilePath(const std::string& name) {
  std::filesystem::path exact = DataFolder() / name;
  std::error_code ec;
  if (std::filesystem::exists(exact, ec)) return exact;
  for (const auto& entry : std::filesystem::directory_iterator(DataFolder(), ec)) {
    if (SameIgnoringCase(entry.path().filename().string(), name)) return entry.path();
  }
  return exact;
}

void SetNewDataCommand(const std::string& command) { NewDataCommand() = command; }

SettingsRecord ReadSettings() {
  return DecodeSettings(ReadRecord<SettingsBytes>(SETTINGS_FILE, 0));
}

void WriteSettings(const SettingsRecord& r) {
  if (Images()) {
    const SettingsBytes bytes = EncodeSettings(r);
    ImageOf(SETTINGS_FILE, "create").bytes.assign(bytes.begin(), bytes.end());
    return;
  }
  const std::filesystem::path target = SettingsTarget();
  const std::filesystem::path temp = SettingsTempPath(target);
  const SettingsBytes bytes = EncodeSettings(r);

  // The new file takes the old one's permissions; one the game may not
  // write is not replaced behind the player's back.
  std::optional<mode_t> oldMode;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    const std::string why = UnusableBecause(target, true);
    if (!why.empty()) throw FatalError("cannot write " + Shown(target) + ": " + why);
    oldMode = old.st_mode & 07777;
  } else if (errno != ENOENT) {
    FailFile(Shown(target), "look at", errno);
  }

  // Never written through a link or a stale file planted under its name.
  int fd = fileops::CreateFreshFile(temp.c_str(), O_WRONLY, oldMode ? 0600 : 0644);
  if (fd < 0) FailFile(Shown(temp), "create", errno);
  ReplaceWithTemporary(fd, temp, target, bytes.data(), bytes.size(), oldMode);
}

void ReplaceWithTemporary(int fd, const std::filesystem::path& temp,
                          const std::filesystem::path& target, const std::uint8_t* bytes,
                          std::size_t size, std::optional<mode_t> mode) {
  // Whatever goes wrong from here, the half-made file goes with it.
  const auto fail = [&](const std::filesystem::path& file, const std::string& operation, int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    FailFile(Shown(file), operation, err);
  };
  if (mode && ::fchmod(fd, *mode) != 0) fail(temp, "set the permissions of", errno);
  if (fileops::Write(fd, bytes, size) != static_cast<ssize_t>(size)) fail(temp, "write", errno);
  if (fileops::Fsync(fd) != 0) fail(temp, "flush", errno);
  const int closing = fd;
  fd = -1;
  if (::close(closing) != 0) fail(temp, "close", errno);
  if (fileops::Rename(temp.c_str(), target.c_str()) != 0) {
    fail(target, "replace (rename " + Shown(temp) + " over)", errno);
  }
  // The rename itself is durable once the folder is flushed; a folder that
  // cannot be flushed may bring the old file back after a crash, and is
  // said as any other file failure is.
  const std::filesystem::path folder = target.parent_path();
  const int dir = fileops::Open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir < 0) FailFile(Shown(folder), "open the folder", errno);
  const int rc = fileops::Fsync(dir);
  const int err = errno;
  ::close(dir);
  if (rc != 0 && err != EINVAL) FailFile(Shown(folder), "flush the folder", err);
}

namespace {

// A record as read from its file, with its bounds applied: a FatalError
// that names the file, the record and the field when a field that indexes
// another file or a table holds a value that can be no such index.
template <class Record>
Record Bounded(Record r, const char* name, int recordNo) {
  CheckBounds check;
  Transfer(check, r);
  if (!check.fault().empty()) {
    throw FatalError("cannot use record " + std::to_string(recordNo) + " of " +
                     Shown(DataFilePath(name)) + ": " + check.fault() + ".");
  }
  return r;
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

HorsePermanentRecord ReadHorsePermanent(int recordNo) {
  return DecodeHorsePermanent(ReadRecord<HorsePermanentBytes>(HORSE_PERMANENT_FILE, recordNo));
}

HorseRaceRecord ReadHorseRace(int recordNo) {
  return Bounded(DecodeHorseRace(ReadRecord<HorseRaceBytes>(HORSE_RACE_FILE, recordNo)),
                 HORSE_RACE_FILE, recordNo);
}

void WriteHorseRace(int recordNo, const HorseRaceRecord& r) {
  WriteRecord(HORSE_RACE_FILE, recordNo, EncodeHorseRace(r));
}

HorseCareerRecord ReadHorseCareer(int recordNo) {
  return Bounded(DecodeHorseCareer(ReadRecord<HorseCareerBytes>(HORSE_CAREER_FILE, recordNo)),
                 HORSE_CAREER_FILE, recordNo);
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

void UseDataImages(DataImages* images) { Images() = images; }
bool DataImagesInUse() { return Images() != nullptr; }

DataImages ReadDataImages() {
  DataImages images;
  for (const SetFile& file : SET_FILES) {
    const std::filesystem::path path = DataFilePath(file.name);
    int fd = fileops::Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
      int err = errno;
      FailFile(Shown(path), "open", err, err == ENOENT ? NoDataHint() : std::string());
    }
    struct Closer {
      int& fd;
      ~Closer() {
        if (fd >= 0) ::close(fd);
      }
    } closer{fd};
    // Looked at as opened: what is read is the file whose size was checked.
    struct stat info {};
    if (::fstat(fd, &info) != 0) FailFile(Shown(path), "look at", errno);
    if (const char* notAFile = NotADataFile(info)) {
      throw FatalError("cannot use " + Shown(path) + ": " + notAFile + ".\n" + NoDataHint());
    }
    RefuseLongerThanItsRecords(path, file.name, info.st_size);
    DataFileImage image{file.name, {}};
    const auto whole = static_cast<std::size_t>(file.Bytes());
    std::uint8_t buffer[1 << 16];
    // Never more than its records, even from a file that grows while read.
    while (image.bytes.size() < whole) {
      const ssize_t n =
          fileops::Read(fd, buffer, std::min(sizeof buffer, whole - image.bytes.size()));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) FailFile(Shown(path), "read", errno);
      if (n == 0) break;
      image.bytes.insert(image.bytes.end(), buffer, buffer + n);
    }
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0) FailFile(Shown(path), "close", errno);
    images.push_back(std::move(image));
  }
  return images;
}

void CheckDataSet() {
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
    const std::string why = UnusableBecause(path, file.written);
    if (!why.empty()) {
      throw FatalError("cannot " + std::string(file.written ? "write " : "read ") + Shown(path) +
                       ": " + why);
    }
  }
  // Every record the game may read, with its bounds: a set with a damaged
  // record is refused now, before the day is moved on, not in mid-day.
  CheckRecords<HorseRaceRecord, HorseRaceBytes, DecodeHorseRace>(HORSE_RACE_FILE, 0,
                                                                 HORSE_RECORDS - 1);
  CheckRecords<HorseCareerRecord, HorseCareerBytes, DecodeHorseCareer>(HORSE_CAREER_FILE, 0,
                                                                       HORSE_RECORDS - 1);
  // The settings file is replaced through a new file beside it.
  const std::filesystem::path settingsFolder = SettingsTarget().parent_path();
  if (::access(settingsFolder.c_str(), W_OK | X_OK) != 0) {
    FailFile(Shown(settingsFolder), "create the new settings file in", errno);
  }
}

namespace {

// Horse h of the card takes each race-data field from the record (LOAD), or
// gives it back: a past-race field is one table per race, [r][h] in the game
// state; a point-of-call field one level more, [c][r][h].
template <class State, bool LOAD>
struct HorseRaceCopy {
  State& gs;
  int h;
  template <class Field, class Member>
  void operator()(Field& field, Member member) const {
    auto& table = gs.*member;
    if constexpr (IsTable<std::remove_const_t<Field>>::value) {
      for (int r = 1; r <= PAST_RACES; ++r)
        Copy(field[r], table[r][h]);
    } else {
      Copy(field, table[h]);
    }
  }
  template <class Field, class Member>
  void operator()(Field& field, Member member, int c) const {
    auto& table = gs.*member;
    for (int r = 1; r <= PAST_RACES; ++r)
      Copy(field[r], table[c][r][h]);
  }
  // The bounds were applied when the record was read.
  template <class Field, class Member>
  void operator()(Field& field, Member member, const Bounds&) const {
    (*this)(field, member);
  }
  template <class Field, class Member>
  void operator()(Field& field, Member member, int c, const Bounds&) const {
    (*this)(field, member, c);
  }
  template <class InRecord, class InState>
  static void Copy(InRecord& inRecord, InState& inState) {
    if constexpr (LOAD) {
      inState = inRecord;
    } else {
      inRecord = inState;
    }
  }
};

}  // namespace

void LoadHorseRace(GameState& gs, int h, const HorseRaceRecord& r) {
  HorseRaceFields(r, HorseRaceCopy<GameState, true>{gs, h});
}

HorseRaceRecord StoreHorseRace(const GameState& gs, int h) {
  HorseRaceRecord r;
  HorseRaceFields(r, HorseRaceCopy<const GameState, false>{gs, h});
  return r;
}

}  // namespace torvale
