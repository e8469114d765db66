// Record-by-record access to the data files, or to their images in memory,
// and the settings file replaced whole through a new file beside it.
#include "data/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

#include "data/file_access.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"

namespace torvale {

namespace {

// A file that allows no writing at all is not written, even by a user whom
// the system would let: a player who made a file read-only meant it.
bool ReadOnlyByItsMode(const struct stat& info) {
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Where a rewrite of a file (the settings, the track file) is written before
// it is renamed over the old one: beside it, as a rename moves no file to
// another disk.
std::filesystem::path RewriteTempPath(const std::filesystem::path& target) {
  return target.parent_path() / (target.filename().string() + ".new");
}

}  // namespace

namespace files {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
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

// The file a rewrite of `named` replaces: that file, or, when it is a link
// (a player may keep a set elsewhere through links), the file the link
// leads to, so that the link stays and still leads to the new file. A link
// to nothing is replaced by the new file.
std::filesystem::path RewriteTarget(const std::filesystem::path& named) {
  struct stat info {};
  if (::lstat(named.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    std::error_code ec;
    std::filesystem::path real = std::filesystem::canonical(named, ec);
    if (!ec) return real;
  }
  return named;
}

std::filesystem::path SettingsTarget() { return RewriteTarget(DataFilePath(SETTINGS_FILE)); }

void Rewrite(const std::filesystem::path& named, const std::uint8_t* bytes, std::size_t size) {
  const std::filesystem::path target = RewriteTarget(named);
  const std::filesystem::path temp = RewriteTempPath(target);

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
  ReplaceWithTemporary(fd, temp, target, bytes, size, oldMode);
}

RecordFile::RecordFile(const std::string& name, bool forWriting) : path_(DataFilePath(name)) {
  // A FIFO or a device put in a data file's place since the start's check
  // is refused, never waited on.
  struct stat info {};
  fd_ = fileops::OpenWithoutWaiting(path_.c_str(), forWriting ? O_RDWR : O_RDONLY, info);
  if (fd_ < 0) {
    int err = errno;
    FailFile(Shown(path_), forWriting ? "open for writing" : "open", err,
             err == ENOENT ? NoDataHint() : std::string());
  }
  if (const char* notAFile = NotADataFile(info)) {
    ::close(fd_);
    fd_ = -1;
    throw FatalError("cannot use " + Shown(path_) + ": " + notAFile + ".\n" + NoDataHint());
  }
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

void RecordFile::Read(int recordNo, std::uint8_t* bytes, int size) {
  const off_t offset = static_cast<off_t>(recordNo) * size;
  const ssize_t got = fileops::PreadUpTo(fd_, bytes, static_cast<std::size_t>(size), offset);
  if (got < 0) FailFile(Shown(path_), "read record " + std::to_string(recordNo) + " of", errno);
  if (got < size) {
    throw FatalError("cannot read record " + std::to_string(recordNo) + " of " + Shown(path_) +
                     ": the file is too short (truncated?); it needs " +
                     std::to_string(offset + size) + " bytes for that record.\n" + NoDataHint());
  }
}

void RecordFile::Write(int recordNo, const std::uint8_t* bytes, int size) {
  const off_t offset = static_cast<off_t>(recordNo) * size;
  if (fileops::PwriteAll(fd_, bytes, static_cast<std::size_t>(size), offset) != 0)
    FailFile(Shown(path_), "write record " + std::to_string(recordNo) + " of", errno);
  // The season lives in these files: make the record durable before the
  // game moves on.
  if (fileops::Fsync(fd_) != 0 && errno != EINVAL) FailFile(Shown(path_), "flush", errno);
}

void RecordFile::Close() {
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) FailFile(Shown(path_), "close", errno);
}

}  // namespace files

using namespace files;  // the access this file is built on

namespace {

DataImages*& Images() {
  static DataImages* images = nullptr;
  return images;
}

// The image a file name stands for, matched as a name in the folder is;
// nullptr when there is none. A view, as every read of a card looks its
// file up by a constant name: no string is made for it each time.
DataFileImage* FindImage(std::string_view name) {
  DataImages& images = *Images();
  for (DataFileImage& image : images) {
    if (image.name == name) return &image;
  }
  for (DataFileImage& image : images) {
    if (SameIgnoringCase(image.name, name)) return &image;
  }
  return nullptr;
}

DataFileImage& ImageOf(std::string_view name, const char* operation) {
  if (DataFileImage* image = FindImage(name)) return *image;
  FailFile(std::string(name) + " (in memory)", operation, ENOENT, NoDataHint());
}

// The first byte of a record in the image of file `name`.
const std::uint8_t* ImageRecord(const DataFileImage& image, std::string_view name, int recordNo,
                                std::size_t size) {
  const std::size_t offset = static_cast<std::size_t>(recordNo) * size;
  if (recordNo < 0 || image.bytes.size() < offset + size) {
    throw FatalError("cannot read record " + std::to_string(recordNo) + " of " + std::string(name) +
                     " (in memory): the file is too short; it needs " +
                     std::to_string(offset + size) + " bytes for that record.");
  }
  return image.bytes.data() + offset;
}

const std::uint8_t* ImageRecord(std::string_view name, int recordNo, std::size_t size) {
  return ImageRecord(ImageOf(name, "open"), name, recordNo, size);
}

template <class Bytes>
Bytes ReadRecord(const char* name, int recordNo) {
  Bytes bytes{};
  const auto size = bytes.size();
  if (Images()) {
    std::copy_n(ImageRecord(name, recordNo, size), size, bytes.begin());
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

// The records of the images that every card reads, kept decoded, each
// beside the bytes it was decoded from: a simulation draws its cards from
// the same horses race after race, and decoding their records was half of
// a card's set-up. A kept record serves a read only while its image holds
// those very bytes, so an image changed by any means reads as it always
// did; a write through the functions below keeps its record at once. Kept
// when images come into use and on a write, never on a read, so threads
// racing on one set of images only read them.
template <class Record, class Bytes>
class DecodedRecords {
 public:
  using Decode = Record (*)(const Bytes&, int recordNo);
  explicit DecodedRecords(const char* name, Decode decode)
      : name_(name), nameView_(name), decode_(decode) {}

  Record Read(int recordNo) {
    if (!Images()) return decode_(ReadRecord<Bytes>(name_, recordNo), recordNo);
    const std::uint8_t* at = RecordBytes(recordNo);
    const auto n = static_cast<std::size_t>(recordNo);
    if (n < kept_.size() && kept_[n] &&
        std::equal(kept_[n]->bytes.begin(), kept_[n]->bytes.end(), at))
      return kept_[n]->record;
    Bytes bytes{};
    std::copy_n(at, bytes.size(), bytes.begin());
    return decode_(bytes, recordNo);
  }

  void Write(int recordNo, const Bytes& bytes) {
    WriteRecord(name_, recordNo, bytes);
    if (Images()) {
      Keep(recordNo, bytes);
      FindAgain();
    }
  }

  // Every whole record of the image, or nothing without one; a record that
  // fails its checks is not kept, and its read fails as before.
  void KeepAll() {
    kept_.clear();
    FindAgain();
    if (!Images()) return;
    const DataFileImage* image = FindImage(name_);
    if (image == nullptr) return;
    const std::size_t size = std::tuple_size_v<Bytes>;
    for (std::size_t n = 0; (n + 1) * size <= image->bytes.size(); ++n) {
      Bytes bytes{};
      std::copy_n(image->bytes.begin() + static_cast<std::ptrdiff_t>(n * size), size,
                  bytes.begin());
      Keep(static_cast<int>(n), bytes);
    }
  }

 private:
  struct Kept {
    Bytes bytes;
    Record record;
  };

  // The record's bytes in the image. The image found last is taken while
  // it still stands where it stood under the very name, without looking
  // through the images by name at every read; else it is looked for anew.
  const std::uint8_t* RecordBytes(int recordNo) const {
    const DataImages& images = *Images();
    if (&images == foundIn_ && found_ < images.size() && images[found_].name == nameView_)
      return ImageRecord(images[found_], nameView_, recordNo, std::tuple_size_v<Bytes>);
    return ImageRecord(nameView_, recordNo, std::tuple_size_v<Bytes>);
  }

  // Only where the records are kept, never on a read: threads that race on
  // one set of images only read.
  void FindAgain() {
    foundIn_ = Images();
    found_ = SIZE_MAX;
    const DataFileImage* image = foundIn_ ? FindImage(nameView_) : nullptr;
    // Only an image found under its exact name, the first such, is taken.
    if (image != nullptr && image->name == nameView_)
      found_ = static_cast<std::size_t>(image - foundIn_->data());
  }

  void Keep(int recordNo, const Bytes& bytes) {
    const auto n = static_cast<std::size_t>(recordNo);
    if (kept_.size() <= n) kept_.resize(n + 1);
    kept_[n].reset();
    try {
      kept_[n] = Kept{bytes, decode_(bytes, recordNo)};
    } catch (const FatalError&) {
      // read afresh, and failed there, every time
    }
  }

  const char* name_;
  std::string_view nameView_;  // measured once, not at every read
  Decode decode_;
  const DataImages* foundIn_ = nullptr;  // the images the file was found in last
  std::size_t found_ = SIZE_MAX;         // its place among them
  std::vector<std::optional<Kept>> kept_;
};

DecodedRecords<HorsePermanentRecord, HorsePermanentBytes>& HorsePermanents() {
  static DecodedRecords<HorsePermanentRecord, HorsePermanentBytes> records(
      HORSE_PERMANENT_FILE,
      [](const HorsePermanentBytes& b, int) { return DecodeHorsePermanent(b); });
  return records;
}

DecodedRecords<HorseRaceRecord, HorseRaceBytes>& HorseRaces() {
  static DecodedRecords<HorseRaceRecord, HorseRaceBytes> records(
      HORSE_RACE_FILE, [](const HorseRaceBytes& b, int recordNo) {
        return Bounded(DecodeHorseRace(b), HORSE_RACE_FILE, recordNo);
      });
  return records;
}

DecodedRecords<JockeyRecord, JockeyBytes>& Jockeys() {
  static DecodedRecords<JockeyRecord, JockeyBytes> records(
      JOCKEY_FILE, [](const JockeyBytes& b, int) { return DecodeJockey(b); });
  return records;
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
  if (Images()) {
    const SettingsBytes bytes = EncodeSettings(r);
    ImageOf(SETTINGS_FILE, "create").bytes.assign(bytes.begin(), bytes.end());
    return;
  }
  const SettingsBytes bytes = EncodeSettings(r);
  Rewrite(DataFilePath(SETTINGS_FILE), bytes.data(), bytes.size());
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
  if (fileops::WriteAll(fd, bytes, size) != 0) fail(temp, "write", errno);
  if (fileops::Fsync(fd) != 0) fail(temp, "flush", errno);
  // Held before it takes the place of the file the lock holds.
  HoldWithTheSet(fd);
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

HorsePermanentRecord ReadHorsePermanent(int recordNo) { return HorsePermanents().Read(recordNo); }

HorseRaceRecord ReadHorseRace(int recordNo) { return HorseRaces().Read(recordNo); }

long RacesInRecords() {
  // Counted as the 16 bits they are stored in, so that a count past 32767
  // goes on rising.
  long starts = 0;
  for (int n = 0; n < HORSE_RECORDS; ++n)
    starts += static_cast<std::uint16_t>(ReadHorseRace(n).careerStarts);
  return starts / FIELD_SIZE;
}

bool LogBeginsWith(const std::string& name, std::string_view header) {
  if (Images()) return true;
  const std::filesystem::path path = DataFilePath(name);
  const int fd = fileops::Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    FailFile(Shown(path), "open", errno);
  }
  std::string start(header.size(), '\0');
  const ssize_t got = fileops::ReadUpTo(fd, start.data(), start.size());
  const int err = errno;
  ::close(fd);
  if (got < 0) FailFile(Shown(path), "read", err);
  return got == 0 || start == header;
}

void WriteHorseRace(int recordNo, const HorseRaceRecord& r) {
  HorseRaces().Write(recordNo, EncodeHorseRace(r));
}

HorseCareerRecord ReadHorseCareer(int recordNo) {
  return Bounded(DecodeHorseCareer(ReadRecord<HorseCareerBytes>(HORSE_CAREER_FILE, recordNo)),
                 HORSE_CAREER_FILE, recordNo);
}

void WriteHorseCareer(int recordNo, const HorseCareerRecord& r) {
  WriteRecord(HORSE_CAREER_FILE, recordNo, EncodeHorseCareer(r));
}

JockeyRecord ReadJockey(int recordNo) { return Jockeys().Read(recordNo); }

void WriteJockey(int recordNo, const JockeyRecord& r) {
  Jockeys().Write(recordNo, EncodeJockey(r));
}

PlayerRecord ReadPlayer(int recordNo) {
  return DecodePlayer(ReadRecord<PlayerBytes>(PLAYER_FILE, recordNo));
}

void WritePlayer(int recordNo, const PlayerRecord& r) {
  WriteRecord(PLAYER_FILE, recordNo, EncodePlayer(r));
}

void UseDataImages(DataImages* images) {
  Images() = images;
  HorsePermanents().KeepAll();
  HorseRaces().KeepAll();
  Jockeys().KeepAll();
}
bool DataImagesInUse() { return Images() != nullptr; }

namespace {
LogSink*& Sink() {
  static LogSink* sink = nullptr;
  return sink;
}
}  // namespace

void SendLogsTo(LogSink* sink) { Sink() = sink; }

void AppendToImage(const std::string& name, const std::string& header, const std::string& bytes) {
  if (Sink() != nullptr) {
    Sink()->Append(name, header, bytes);
    return;
  }
  DataImages& images = *Images();
  auto image = std::find_if(images.begin(), images.end(),
                            [&](const DataFileImage& i) { return SameIgnoringCase(i.name, name); });
  if (image == images.end()) {
    images.push_back({name, {}});
    image = images.end() - 1;
  }
  if (image->bytes.empty()) image->bytes.assign(header.begin(), header.end());
  image->bytes.insert(image->bytes.end(), bytes.begin(), bytes.end());
}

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
    // Never more than its records, even from a file that grows while read.
    image.bytes.resize(static_cast<std::size_t>(file.Bytes()));
    const ssize_t got = fileops::ReadUpTo(fd, image.bytes.data(), image.bytes.size());
    if (got < 0) FailFile(Shown(path), "read", errno);
    image.bytes.resize(static_cast<std::size_t>(got));
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0) FailFile(Shown(path), "close", errno);
    images.push_back(std::move(image));
  }
  return images;
}

}  // namespace torvale
