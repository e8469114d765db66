// The track a folder races on, as the commands choose and remember it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "data/data_files.h"
#include "data/track_choice.h"
#include "newdata_set.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace torvale {
namespace {

namespace fs = std::filesystem;
using testing::FileBytes;
using testing::RunTool;
using testing::TempDataFolder;
using testing::ToolRun;

// Binary mode keeps line endings as they are on disk, so a comparison with "real\n" is exact.
std::string Contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The set newdata writes for a seed and a history under a track, made in
// memory.
DataImages HistoryInMemory(std::uint64_t seed, int days, Track track) {
  // One generator serves both steps. PlayHistory carries on from wherever BuildDataSet left the
  // sequence, so reseeding or reordering here would give other bytes than the tool writes for the
  // same seed.
  RandomSource rng;
  rng.Seed(seed);
  DataImages images = newdata::EncodeDataSet(newdata::BuildDataSet(rng));
  newdata::PlayHistory(images, days, rng, {}, track);
  return images;
}

TEST(TrackCommands, NewdataRacesTheHistoryOnTheTrackItIsGivenAndTheFolderKeepsIt) {
  TempDataFolder scratch;
  // The data folder sits below the scratch folder, so the files RunTool catches output in land
  // beside the set and not inside it.
  const fs::path dir = scratch.path() / "season";
  const ToolRun run =
      RunTool("torvale-newdata", {dir.string(), "--days", "2", "--seed", "5", "--track", "real"},
              scratch.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("real track"), std::string::npos) << run.out;
  EXPECT_EQ(Contents(dir / TRACK_FILE), "real\n");
  const DataImages real = HistoryInMemory(5, 2, Track::Real);
  for (const DataFileImage& image : real)
    EXPECT_EQ(FileBytes(dir / image.name), image.bytes) << image.name;
  // Without this check the comparison above would also pass if the track had no effect on the
  // races.
  EXPECT_NE(HistoryInMemory(5, 2, Track::Classic)[2].bytes, real[2].bytes)
      << "the two tracks race the same days differently";

  // A new set in the same folder keeps the folder's track unless told.
  const ToolRun again = RunTool(
      "torvale-newdata", {dir.string(), "--days", "2", "--seed", "5", "--force"}, scratch.path());
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(Contents(dir / TRACK_FILE), "real\n");
  // Same seed and days but no --track: equal bytes show that the remembered track was raced on,
  // not merely that its file was left alone.
  for (const DataFileImage& image : real)
    EXPECT_EQ(FileBytes(dir / image.name), image.bytes) << image.name;

  // Also covers the --track=classic spelling, and zero days, where the choice must be stored
  // although no history is asked for.
  const ToolRun back =
      RunTool("torvale-newdata", {dir.string(), "--days", "0", "--force", "--track=classic"},
              scratch.path());
  ASSERT_EQ(back.exitCode, 0) << back.err;
  EXPECT_EQ(Contents(dir / TRACK_FILE), "classic\n");
}

TEST(TrackCommands, TheHelpSaysWhatDiffersAndAnUnknownTrackIsRefused) {
  TempDataFolder scratch;
  struct Case {
    const char* tool;
    std::vector<std::string> args;
    int exitCode;
    // Searched for in both output streams joined together, so a case does not fix which stream
    // carries the text.
    const char* says;
  };
  // ToolPath appends the name to the tools folder, so "../torvale" climbs out of it to the main
  // program one level up.
  const Case cases[] = {
      {"../torvale", {"--help"}, 0, "--track real"},
      {"../torvale", {"--track", "fast"}, 2, "usage: torvale [--track classic|real]"},
      {"../torvale", {"--track"}, 2, "usage: torvale [--track classic|real]"},
      {"torvale-newdata", {"--help"}, 0, "--track T"},
      {"torvale-newdata",
       {"x", "--track", "fast"},
       2,
       "--track needs classic or real, not \"fast\""},
  };
  for (const Case& c : cases) {
    // The trace names the tool and its first argument only; the empty check keeps args[0] valid
    // for a case without arguments.
    SCOPED_TRACE(std::string(c.tool) + " " + (c.args.empty() ? "" : c.args[0]));
    const ToolRun run = RunTool(c.tool, c.args, scratch.path());
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
  }
  EXPECT_FALSE(fs::exists(scratch.path() / "x"));
}

}  // namespace
}  // namespace torvale
