// One record decoder (chosen at build time) on any bytes: the record is read
// through the game's own file access from a one-record file held in memory,
// with the bounds of its read, and what it gives must encode and decode
// back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "data/data_files.h"
#include "shell/fatal.h"

namespace {

using namespace torvale;

template <class Bytes, class Record>
void RoundTrip(const Record& r, Bytes (*encode)(const Record&), Record (*decode)(const Bytes&)) {
  if (!(decode(encode(r)) == r)) std::abort();
}

// The bytes as the one record of file `name`, read back with `read`.
template <class Bytes, class Record>
void Fuzz(const std::uint8_t* data, std::size_t size, const char* name, Record (*read)(int),
          Bytes (*encode)(const Record&), Record (*decode)(const Bytes&)) {
  Bytes bytes{};
  std::memcpy(bytes.data(), data, size < bytes.size() ? size : bytes.size());
  // The decoder alone takes every value as it is.
  RoundTrip(decode(bytes), encode, decode);
  DataImages images{{name, std::vector<std::uint8_t>(bytes.begin(), bytes.end())}};
  // A short file is one the reads must refuse, never read past.
  if (size < bytes.size()) images[0].bytes.resize(size);
  UseDataImages(&images);
  try {
    RoundTrip(read(0), encode, decode);
  } catch (const FatalError&) {
    // Refused with a message: the file is damaged, and the game says so.
  }
  UseDataImages(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if TORVALE_FUZZ_RECORD == 1
  Fuzz<SettingsBytes, SettingsRecord>(
      data, size, SETTINGS_FILE, [](int) { return ReadSettings(); }, EncodeSettings,
      DecodeSettings);
#elif TORVALE_FUZZ_RECORD == 2
  Fuzz(data, size, HORSE_PERMANENT_FILE, ReadHorsePermanent, EncodeHorsePermanent,
       DecodeHorsePermanent);
#elif TORVALE_FUZZ_RECORD == 3
  Fuzz(data, size, HORSE_RACE_FILE, ReadHorseRace, EncodeHorseRace, DecodeHorseRace);
#elif TORVALE_FUZZ_RECORD == 4
  Fuzz(data, size, HORSE_CAREER_FILE, ReadHorseCareer, EncodeHorseCareer, DecodeHorseCareer);
#elif TORVALE_FUZZ_RECORD == 5
  Fuzz(data, size, JOCKEY_FILE, ReadJockey, EncodeJockey, DecodeJockey);
#elif TORVALE_FUZZ_RECORD == 6
  Fuzz(data, size, PLAYER_FILE, ReadPlayer, EncodePlayer, DecodePlayer);
#endif
  return 0;
}
