// The data folder.
#include "shell/data_folder.h"

namespace torvale {

namespace {

// Keeps the data folder in one static, "." until SetDataFolder replaces it, and builds the paths
// of files in it on demand.
std::filesystem::path& Folder() {
  static std::filesystem::path folder = ".";
  return folder;
}

}  // namespace

void SetDataFolder(const std::filesystem::path& folder) { Folder() = folder; }
const std::filesystem::path& DataFolder() { return Folder(); }

std::filesystem::path PrinterFilePath() { return DataFolder() / PRINTER_FILE; }

std::filesystem::path FullPath(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  if (ec) return path;
  full = full.lexically_normal();
  // An empty file name marks a separator at the end: "/home/ann/" becomes "/home/ann", while the
  // root "/" stays.
  if (!full.has_filename() && full.has_parent_path() && full != full.root_path())
    full = full.parent_path();
  return full;
}

}  // namespace torvale
