// Running the command-line tools as a user would, and reading what they
// leave in a folder.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace torvale::testing {

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The file of tools/<tool> in the build.
std::filesystem::path ToolPath(const std::string& tool);

// Runs tools/<tool> of the build with these arguments, standard input from
// /dev/null; its output is caught in files in `scratch` (removed again).
ToolRun RunTool(const std::string& tool, const std::vector<std::string>& args,
                const std::filesystem::path& scratch);

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path);
std::set<std::string> Listing(const std::filesystem::path& folder);
// The six data files of a folder by name, byte for byte.
std::map<std::string, std::vector<std::uint8_t>> SetBytes(const std::filesystem::path& folder);

}  // namespace torvale::testing
