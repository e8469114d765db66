// The folder that holds the game's files: the six record files and the
// printer file. The current directory, unless a test or a tool says
// otherwise.
#pragma once

#include <filesystem>

namespace torvale {

void SetDataFolder(const std::filesystem::path& folder);
const std::filesystem::path& DataFolder();

// Where printed pages go: DataFolder()/printer.txt.
inline constexpr const char* PRINTER_FILE = "printer.txt";
std::filesystem::path PrinterFilePath();

// A path as a message names it to the player: from the root, without "."
// or ".." in it and without a separator at its end ("/home/ann/torvale"
// for ".").
std::filesystem::path FullPath(const std::filesystem::path& path);

}  // namespace torvale
