// Data files held in memory: the seam the headless tools race in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_files.h"
#include "shell/fatal.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace torvale {
namespace {

using testing::FatalMessage;
using testing::TempDataFolder;

TEST(DataImages, RecordsAreReadAndWrittenInMemoryAndTheFolderIsLeftAlone) {
  TempDataFolder folder;
  testing::WriteTestDataSet(1, 3);
  const auto before = testing::SetBytes(folder.path());
  DataImages images = ReadDataImages();
  ASSERT_EQ(images.size(), 6u);
  EXPECT_EQ(images[0].name, SETTINGS_FILE);

  UseDataImages(&images);
  JockeyRecord j = ReadJockey(7);
  j.mounts = 12;
  WriteJockey(7, j);
  WriteSettings(SettingsRecord{44, 'N', 'Y', 'Y'});
  EXPECT_EQ(ReadJockey(7).mounts, 12);
  EXPECT_EQ(ReadSettings().dayNumber, 44);
  // Records past the end and files the set lacks fail as the files would.
  EXPECT_NE(FatalMessage([] { ReadJockey(25); }).find("J1.dat"), std::string::npos);
  images.pop_back();  // the player file
  EXPECT_NE(FatalMessage([] { ReadPlayer(5); }).find("P1.DAT"), std::string::npos);
  UseDataImages(nullptr);

  EXPECT_EQ(testing::SetBytes(folder.path()), before) << "nothing reached the folder";
  EXPECT_EQ(ReadJockey(7).mounts, 0);
  EXPECT_EQ(images[0].bytes.size(), static_cast<std::size_t>(SETTINGS_RECORD_SIZE));
}

TEST(DataImages, ANameDifferingInCaseIsTheSameFile) {
  DataImages images = {{"j1.DAT", std::vector<std::uint8_t>(JOCKEY_RECORDS * JOCKEY_RECORD_SIZE)}};
  UseDataImages(&images);
  JockeyRecord j;
  j.name = "A. Tester";
  WriteJockey(3, j);
  EXPECT_EQ(ReadJockey(3).name, "A. Tester");
  UseDataImages(nullptr);
}

}  // namespace
}  // namespace torvale
