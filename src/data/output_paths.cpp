// The names a set's files go by, and the check that keeps a program's own
// output (a recording, a chart) off them.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "data/data_files.h"
#include "data/file_access.h"
#include "data/track_choice.h"

namespace torvale {

namespace {

namespace fs = std::filesystem;
using files::SameIgnoringCase;

bool StartsIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && SameIgnoringCase(text.substr(0, start.size()), start);
}

// `name` is `base` or one of the names made from it: the temporary file of
// its rewrite (R1.DAT.new), a journal set aside (UPDATE.JNL.foreign-set-2),
// or a new set's file while torvale-newdata writes it.
bool DerivedFrom(const std::string& name, const std::string& base) {
  if (SameIgnoringCase(name, base) || SameIgnoringCase(name, base + ".new")) return true;
  if (base == journal::JOURNAL_FILE && StartsIgnoringCase(name, base + ".")) return true;
  return IsNewDataTempName(name) && StartsIgnoringCase(name, "." + base + ".");
}

// The folder holds a set: one of its record files is there, in any case.
bool HoldsASet(const fs::path& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    for (const SetName& file : SET_NAMES) {
      if (file.marksASet && SameIgnoringCase(name, file.name)) return true;
    }
  }
  return false;
}

// The file of that name in the folder as it is spelled there, for the
// message: "p1.dat" is the folder's P1.DAT.
fs::path AsSpelled(const fs::path& place) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(place.parent_path(), ec)) {
    if (SameIgnoringCase(entry.path().filename().string(), place.filename().string()))
      return entry.path();
  }
  return place;
}

const char* KindOf(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return "a folder";
  if (S_ISFIFO(info.st_mode)) return "a FIFO (a named pipe)";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
  return "not a regular file";
}

std::string SetFileText(const SetName& file, const fs::path& folder) {
  return std::string(file.what) + " of the data set in " + FullPath(folder).string();
}

}  // namespace

const SetName* SetNameOf(const std::string& name) {
  for (const SetName& file : SET_NAMES) {
    if (DerivedFrom(name, file.name)) return &file;
  }
  return nullptr;
}

std::string RefusedOutputPath(const fs::path& path, const std::string& what, bool replace) {
  const std::string refused = "cannot write " + what + " at " + path.string() + ": ";
  const std::string nothing = ". Nothing was written.";
  struct stat here {};
  const bool there = ::lstat(path.c_str(), &here) == 0;
  if (there && S_ISDIR(here.st_mode)) return refused + "it is a folder" + nothing;
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  const fs::path folder = fs::canonical(absolute.parent_path(), ec);
  if (ec) {
    return refused + "its folder " + absolute.parent_path().string() + " cannot be reached (" +
           ec.message() + ")" + nothing;
  }
  // The name where it is written, and, for a link, where the link leads:
  // either may be a set's file, in any case of its name.
  std::vector<fs::path> places = {folder / absolute.filename()};
  if (there && S_ISLNK(here.st_mode)) places.push_back(fs::weakly_canonical(absolute, ec));
  for (const fs::path& place : places) {
    const SetName* file = SetNameOf(place.filename().string());
    if (file != nullptr && HoldsASet(place.parent_path())) {
      return refused + "it is " + AsSpelled(place).string() + ", " +
             SetFileText(*file, place.parent_path()) + nothing;
    }
  }
  // The same file under another name: a hard link, or a link whose way
  // there no name shows. Only the current data folder's files are known.
  struct stat target {};
  if (::stat(path.c_str(), &target) == 0) {
    for (const auto& entry : fs::directory_iterator(DataFolder(), ec)) {
      const SetName* file = SetNameOf(entry.path().filename().string());
      struct stat info {};
      if (file == nullptr || ::stat(entry.path().c_str(), &info) != 0) continue;
      if (info.st_dev == target.st_dev && info.st_ino == target.st_ino) {
        return refused + "it is the same file as " + FullPath(entry.path()).string() + ", " +
               SetFileText(*file, DataFolder()) + nothing;
      }
    }
  }
  if (!there) return {};
  if (!S_ISREG(here.st_mode) && !S_ISLNK(here.st_mode))
    return refused + "it is " + KindOf(here) + ", not a file" + nothing;
  if (!replace) {
    return refused + "something is there already, and it is replaced only with --force" + nothing;
  }
  return {};
}

}  // namespace torvale
