// torvale-players: the season table of the player database, read only.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "season_table.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace torvale {
namespace {

namespace fs = std::filesystem;
using testing::FileBytes;
using testing::RunTool;
using testing::TempDataFolder;
using testing::ToolRun;

PlayerRecord Player(const char* initials, double bankroll, double borrowed, int days, int races) {
  PlayerRecord p;
  p.initials = initials;
  p.bankroll = bankroll;
  p.borrowed = borrowed;
  p.daysPlayed = static_cast<std::int16_t>(days);
  p.racesPlayed = static_cast<std::int16_t>(races);
  p.highRace = 120.5;
  p.highDay = -40.0;
  p.highSeason = 1500.25;
  return p;
}

// A database with four players, one of them on a spare record, and a free
// record between them.
void WritePlayers() {
  testing::WriteTestDataSet();
  WritePlayer(5, Player("ABC", 1200.00, 1000.00, 2, 18));  // earned 200
  WritePlayer(7, Player("DEF", 900.00, 1250.00, 1, 9));    // lost 350, borrowed 250
  WritePlayer(8, Player("GHI", 1200.00, 1000.00, 3, 27));  // earned 200 too, after ABC
  WritePlayer(2, Player("JKL", 5000.00, 1000.00, 9, 81));  // a spare record
}

TEST(SeasonTable, PlayersByEarningsEqualEarningsInRecordOrderFreeRecordsLeftOut) {
  TempDataFolder folder;
  WritePlayers();
  const auto table = tools::ReadSeasonTable();
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0].player.initials, "JKL");
  EXPECT_EQ(table[1].player.initials, "ABC");
  EXPECT_EQ(table[2].player.initials, "GHI");
  EXPECT_EQ(table[3].player.initials, "DEF");
  EXPECT_EQ(table[0].recordNo, 2);
}

TEST(PlayersCommand, PrintsTheTableAndOnlyReads) {
  TempDataFolder folder;
  WritePlayers();
  const fs::path file = folder.path() / PLAYER_FILE;
  const auto before = FileBytes(file);
  const auto stamp = fs::last_write_time(file);

  const ToolRun run = RunTool("torvale-players", {folder.path().string()}, folder.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const char* lines[] = {
      " 1  JKL   5000.00      0.00   4000.00    9    81    120.50    -40.00   1500.25 *\n",
      " 2  ABC   1200.00      0.00    200.00    2    18    120.50    -40.00   1500.25\n",
      " 3  GHI   1200.00      0.00    200.00    3    27",
      " 4  DEF    900.00    250.00   -350.00    1     9",
      "* kept on a spare record",
  };
  std::size_t at = 0;
  for (const char* line : lines) {
    const std::size_t found = run.out.find(line);
    ASSERT_NE(found, std::string::npos) << line << "\n" << run.out;
    EXPECT_GT(found, at) << "in this order";
    at = found;
  }
  EXPECT_EQ(run.out.rfind(
                "                   borrowed    season                 best      best      best\n"
                "  player bankroll     above  earnings days races      race       day"
                "    season\n",
                0),
            0u)
      << run.out;
  std::size_t from = 0;
  for (std::size_t end; (end = run.out.find('\n', from)) != std::string::npos; from = end + 1)
    EXPECT_LE(end - from, 80u) << "fits a terminal: " << run.out.substr(from, end - from);
  EXPECT_EQ(FileBytes(file), before);
  EXPECT_EQ(fs::last_write_time(file), stamp);
}

// A tool that only reads must not need what only a writer needs: a season
// kept read-only (an archive, a copy on a read-only disk) is still shown, by
// the table, the history and the simulator alike.
TEST(PlayersCommand, ASetKeptReadOnlyIsStillShown) {
  TempDataFolder folder;
  WritePlayers();
  for (const auto& entry : fs::directory_iterator(folder.path()))
    fs::permissions(entry.path(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string dir = folder.path().string();
  struct Case {
    const char* tool;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"torvale-players", {dir}},
      {"torvale-players", {dir, "--history"}},
      {"torvale-sim", {dir, "--races", "20", "--threads", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.args.back());
    const ToolRun run = RunTool(c.tool, c.args, folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("read-only"), std::string::npos) << run.err;
  }
  for (const auto& entry : fs::directory_iterator(folder.path()))
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
}

TEST(PlayersCommand, EmptyShortAndMissingDatabases) {
  TempDataFolder folder;
  testing::WriteTestDataSet();
  ToolRun run = RunTool("torvale-players", {folder.path().string()}, folder.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "No player has registered yet.\n");

  // A file cut short after record 9 is refused, as the game's start
  // refuses it, and none of its players is shown.
  WritePlayer(6, Player("XYZ", 1100.00, 1000.00, 1, 1));
  fs::resize_file(folder.path() / PLAYER_FILE, 10 * PLAYER_RECORD_SIZE);
  run = RunTool("torvale-players", {folder.path().string()}, folder.path());
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.out.find("XYZ"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("P1.DAT is too short"), std::string::npos) << run.err;

  fs::remove(folder.path() / PLAYER_FILE);
  run = RunTool("torvale-players", {folder.path().string()}, folder.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("P1.DAT"), std::string::npos) << run.err;

  run = RunTool("torvale-players", {}, folder.path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("DIR is missing"), std::string::npos) << run.err;
}

// Without DIR the tools read the player's data folder, where make play
// keeps the season ($XDG_DATA_HOME/torvale; the runner points that variable
// into the scratch folder); without one they say so.
TEST(PlayersCommand, WithoutAFolderTheDataFolderIsRead) {
  TempDataFolder folder;
  testing::WriteTestDataSet();
  WritePlayer(6, Player("XYZ", 1100.00, 1000.00, 1, 1));
  ToolRun run = RunTool("torvale-players", {}, folder.path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("no data folder " + (folder.path() / ".no-data-home/torvale").string()),
            std::string::npos)
      << run.err;

  fs::create_directory(folder.path() / ".no-data-home");
  fs::create_directory_symlink(folder.path(), folder.path() / ".no-data-home/torvale");
  run = RunTool("torvale-players", {}, folder.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find(" 1  XYZ   1100.00"), std::string::npos) << run.out;
  run = RunTool("torvale-sim", {"--races", "20", "--threads", "1"}, folder.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("20"), std::string::npos) << run.out;
}

// Initials are typed on the game's screen and kept as code page 437 bytes;
// a terminal of today reads UTF-8, so a raw byte above 0x7F would come out
// as garbage (or as nothing) and shift every column after it.
TEST(PlayersCommand, InitialsWithAccentsPrintAsTheScreenShowsThem) {
  struct Case {
    const char* stored;  // code page 437
    const char* shown;   // UTF-8
  };
  const Case cases[] = {
      {"\x82"
       "AB",
       "\xC3\xA9"
       "AB"},                                        // é first
      {"Z\xA4Z", "Z\xC3\xB1Z"},                      // ñ between
      {"\x9A\x81\x94", "\xC3\x9C\xC3\xBC\xC3\xB6"},  // Ü ü ö, all three
  };
  TempDataFolder folder;
  testing::WriteTestDataSet();
  int recordNo = 5;
  for (const Case& c : cases)
    WritePlayer(recordNo++, Player(c.stored, 1100.00, 1000.00, 1, 9));

  const ToolRun run = RunTool("torvale-players", {folder.path().string()}, folder.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  int place = 0;
  for (const Case& c : cases) {
    const std::string line = " " + std::to_string(++place) + "  " + c.shown + "   1100.00";
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
  // Well-formed UTF-8 throughout: every lead byte has its continuation bytes.
  for (std::size_t i = 0; i < run.out.size();) {
    const auto lead = static_cast<unsigned char>(run.out[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    ASSERT_NE(length, 0u) << "a stray byte at " << i << "\n" << run.out;
    for (std::size_t k = 1; k < length; ++k) {
      ASSERT_LT(i + k, run.out.size());
      EXPECT_EQ(static_cast<unsigned char>(run.out[i + k]) & 0xC0, 0x80) << "at " << i + k;
    }
    i += length;
  }
}

}  // namespace
}  // namespace torvale
