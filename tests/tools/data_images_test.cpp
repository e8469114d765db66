// Data files held in memory: the seam the headless tools race in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "newdata_set.h"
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

// A set with three days of history in the data folder: horses with past
// races and careers, jockeys with mounts.
void WriteSetWithHistory() {
  RandomSource rng;
  rng.Seed(5);
  DataImages images = newdata::EncodeDataSet(newdata::BuildDataSet(rng));
  newdata::PlayHistory(images, 3, rng);
  newdata::WriteDataImages(images, false);
}

// Every record a card reads comes from the images exactly as the folder's
// files give it, however often it is read.
TEST(DataImages, TheRecordsACardReadsAreTheStoredOnes) {
  TempDataFolder folder;
  WriteSetWithHistory();
  std::vector<HorsePermanentRecord> permanent;
  std::vector<HorseRaceRecord> race;
  std::vector<JockeyRecord> jockey;
  for (int n = 0; n < HORSE_RECORDS; ++n) {
    permanent.push_back(ReadHorsePermanent(n));
    race.push_back(ReadHorseRace(n));
  }
  for (int n = 0; n < JOCKEY_RECORDS; ++n)
    jockey.push_back(ReadJockey(n));

  DataImages images = ReadDataImages();
  UseDataImages(&images);
  for (int pass = 1; pass <= 2; ++pass) {
    for (int n = 0; n < HORSE_RECORDS; ++n) {
      EXPECT_EQ(ReadHorsePermanent(n), permanent[static_cast<std::size_t>(n)]) << n;
      EXPECT_EQ(ReadHorseRace(n), race[static_cast<std::size_t>(n)]) << n;
    }
    for (int n = 0; n < JOCKEY_RECORDS; ++n)
      EXPECT_EQ(ReadJockey(n), jockey[static_cast<std::size_t>(n)]) << n;
  }
  UseDataImages(nullptr);
}

// An image changed by hand reads as it now is, and a record written with a
// field that fails the checks fails every read until a sound one replaces it.
TEST(DataImages, ARecordReadsAsItsImageHoldsItNow) {
  TempDataFolder folder;
  WriteSetWithHistory();
  DataImages images = ReadDataImages();
  UseDataImages(&images);
  const HorseRaceRecord fifth = ReadHorseRace(5);
  const HorsePermanentRecord third = ReadHorsePermanent(3);
  ASSERT_NE(ReadHorseRace(6), fifth);
  ASSERT_NE(ReadHorsePermanent(4), third);

  auto copyRecord = [&](const char* file, int size, int from, int to) {
    for (DataFileImage& image : images) {
      if (image.name != file) continue;
      std::copy_n(image.bytes.begin() + from * size, size, image.bytes.begin() + to * size);
    }
  };
  copyRecord(HORSE_RACE_FILE, HORSE_RACE_RECORD_SIZE, 5, 6);
  copyRecord(HORSE_PERMANENT_FILE, HORSE_PERMANENT_RECORD_SIZE, 3, 4);
  EXPECT_EQ(ReadHorseRace(6), fifth);
  EXPECT_EQ(ReadHorsePermanent(4), third);

  HorseRaceRecord bad = fifth;
  bad.ppJockeyNo[2] = 99;
  WriteHorseRace(7, bad);
  for (int read = 1; read <= 2; ++read)
    EXPECT_NE(FatalMessage([] { ReadHorseRace(7); }).find("record 7 of"), std::string::npos);
  WriteHorseRace(7, fifth);
  EXPECT_EQ(ReadHorseRace(7), fifth);

  JockeyRecord j = ReadJockey(9);
  j.wins = 31;
  WriteJockey(9, j);
  EXPECT_EQ(ReadJockey(9), j);
  UseDataImages(nullptr);
  EXPECT_NE(ReadJockey(9).wins, 31) << "the folder's record is read again";
}

}  // namespace
}  // namespace torvale
