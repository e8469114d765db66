// A whole data set loaded into a day: a set with some seasons' history,
// changed by the fuzzer's patches, then the card set-up, headless races and
// their post-race updates, all on the files held in memory. A set the game
// cannot use must be refused with a FatalError; nothing may crash or hang.
#include <cstddef>
#include <cstdint>

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "headless_day.h"
#include "newdata_set.h"
#include "settlement/settlement.h"
#include "shell/fatal.h"

namespace {

using namespace torvale;

const DataImages& BaseSet() {
  static const DataImages base = [] {
    RandomSource rng;
    rng.Seed(5);
    DataImages images = newdata::EncodeDataSet(newdata::BuildDataSet(rng));
    newdata::PlayHistory(images, 3, rng);
    return images;
  }();
  return base;
}

}  // namespace

// The input: a byte of races to run (1..3) and seed, then patches of
// file (1 byte), offset (2 bytes), length (1 byte) and that many bytes; a
// patch with the top bit of its file byte set cuts the file at its offset
// instead.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  DataImages images = BaseSet();
  const int races = 1 + data[0] % 3;
  std::size_t at = 1;
  while (at + 4 <= size) {
    const bool cut = (data[at] & 0x80) != 0;
    std::vector<std::uint8_t>& file = images[data[at] % images.size()].bytes;
    const std::size_t offset =
        file.empty()
            ? 0
            : static_cast<std::size_t>(data[at + 1] | (data[at + 2] << 8)) * 7 % file.size();
    const std::size_t length = data[at + 3];
    at += 4;
    if (cut) {
      file.resize(offset);
      continue;
    }
    for (std::size_t i = 0; i < length && at < size && offset + i < file.size(); ++i, ++at)
      file[offset + i] = data[at];
  }
  UseDataImages(&images);
  try {
    world::HeadlessConsole headless;
    const std::int16_t day = DayInSeason(ReadSettings().dayNumber);
    GameState gs = world::HeadlessDay(day, data[0]);
    for (int r = 0; r < races; ++r) {
      world::RunHeadlessRace(gs);
      gs.resultsAction = ACTION_GO_ON;
      PostRaceUpdate(gs);
    }
  } catch (const FatalError&) {
    // Refused with a message naming the file: the game stops there.
  }
  UseDataImages(nullptr);
  return 0;
}
