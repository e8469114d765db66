// The data folder and the paths the messages name.
#include "shell/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace torvale {
namespace {

namespace fs = std::filesystem;

TEST(FullPath, NamesAFolderFromTheRootWithoutDotsOrATrailingSeparator) {
  const fs::path here = fs::current_path();
  struct Case {
    fs::path given;
    fs::path full;
  };
  // Paths compare element by element, so a separator left at the end would count as a difference.
  // "season/../day/./" loses "season", the dots and the last slash; the root alone keeps its
  // slash.
  const Case cases[] = {
      {".", here},
      {"./", here},
      {"season", here / "season"},
      {"season/../day/./", here / "day"},
      {"/var/games/torvale/", "/var/games/torvale"},
      {"/var//games/./torvale", "/var/games/torvale"},
      {"/", "/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FullPath(c.given), c.full) << c.given;
}

}  // namespace
}  // namespace torvale
