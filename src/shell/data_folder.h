// The folder that holds the game's files: the six record files and the
// printer file. The current directory, unless a test or a tool says
// otherwise.
#pragma once

#include <filesystem>

namespace torvale {

void SetDataFolder(const std::filesystem::path& folder);
const std::filesystem::path& DataFolder();

}  // namespace torvale
