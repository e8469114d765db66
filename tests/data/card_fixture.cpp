/*
 * Builds a repeatable set of horse and jockey records, with values that are either fixed or worked
 * out from the record's index. The constructor fills three vectors in memory, ClearPast can then
 * empty one horse's race record, and Write encodes the vectors into three binary files. Horses
 * count from index 0; jockeys count from 1, so jockey entry 0 keeps its default.
 */
#include "data/card_fixture.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace torvale::testing {

namespace {

std::string Padded(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

template <class Bytes, class Record>
void WriteAll(const std::filesystem::path& path, const std::vector<Record>& records,
              Bytes (*encode)(const Record&)) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const Record& r : records) {
    const Bytes b = encode(r);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // A failed open or write leaves the stream in a failed state, so one check after the loop covers
  // both.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

CardFixture::CardFixture()
    : permanent(HORSE_RECORDS), race(HORSE_RECORDS), jockeys(JOCKEY_RECORDS) {
  for (int n = 0; n < HORSE_RECORDS; ++n) {
    HorsePermanentRecord& p = permanent[static_cast<std::size_t>(n)];
    p.horseName = Padded("HORSE " + std::to_string(n), 15);
    // Figures stay within 40 to 89: horse 10 at s = 6 gets 40 + 60 % 50 = 50.
    for (int s = 1; s <= 6; ++s)
      p.segFigure[s] = static_cast<std::int16_t>(40 + (n * s) % 50);
    p.lateFigure = static_cast<std::int16_t>(50 + n % 37);
    p.midFigure = static_cast<std::int16_t>(45 + (n * 7) % 41);
    p.classRating = static_cast<std::int16_t>(n);

    HorseRaceRecord& r = race[static_cast<std::size_t>(n)];
    if (n % 3 == 0) continue;  // a maiden: no past race, no career
    for (int i = 1; i <= PAST_RACES; ++i) {
      if (n % 3 == 1 && i < 3) continue;  // one past race only
      r.ppClass[i] = static_cast<char>('A' + n % 5);
      // Stays within 1 to JOCKEY_COUNT, so the number and name match an entry of the jockey table
      // filled below.
      const int jockey = 1 + (n + i) % JOCKEY_COUNT;
      r.ppJockeyNo[i] = static_cast<std::int16_t>(jockey);
      r.ppJockeyName[i] = "JOCKEY " + std::to_string(jockey);
      r.ppWeight[i] = static_cast<std::int16_t>(110 + (n + i) % 12);
      r.ppRaceLabel[i] = "  " + std::to_string(i) + "-" + std::to_string(1 + n % 9);
      r.ppTime1[i] = "47.2";
      r.ppTime2[i] = "1:12.0";
      r.ppTime3[i] = "1:37.4";
      r.ppOdds[i] = " 4.5";
      r.ppPost[i] = static_cast<std::int16_t>(1 + (n + i) % 8);
      for (int c = 1; c <= CALLS; ++c) {
        // Wraps within 1 to 8: horse 1, race 3, call 1 gives 1 + 5 % 8 = 6.
        r.ppCallPos[c][i] = static_cast<std::int16_t>(1 + (n + c + i) % 8);
        r.ppCallLen[c][i] = std::to_string(c);
      }
      r.ppRating[i] = static_cast<std::int16_t>(60 + n % 30);
    }
    r.careerStarts = static_cast<std::int16_t>(3 + n % 17);
    r.careerWins = static_cast<std::int16_t>(n % 7);
    r.careerPlaces = static_cast<std::int16_t>(n % 4);
    r.careerShows = static_cast<std::int16_t>(n % 3);
  }
  for (int j = 1; j <= JOCKEY_COUNT; ++j) {
    JockeyRecord& k = jockeys[static_cast<std::size_t>(j)];
    k.name = "JOCKEY " + std::to_string(j);
    k.mounts = static_cast<std::int16_t>(100 + j);
    k.wins = static_cast<std::int16_t>(10 + j);
    k.seconds = static_cast<std::int16_t>(20 + j);
    k.thirds = static_cast<std::int16_t>(30 + j);
  }
}

// Puts the horse in the same state as a maiden from the constructor; it reaches the files only if
// called before Write.
void CardFixture::ClearPast(int n) { race[static_cast<std::size_t>(n)] = HorseRaceRecord{}; }

// The folder must already exist, since opening a file does not create it; files already there are
// replaced.
void CardFixture::Write(const std::filesystem::path& folder) const {
  WriteAll<HorsePermanentBytes>(folder / HORSE_PERMANENT_FILE, permanent, EncodeHorsePermanent);
  WriteAll<HorseRaceBytes>(folder / HORSE_RACE_FILE, race, EncodeHorseRace);
  WriteAll<JockeyBytes>(folder / JOCKEY_FILE, jockeys, EncodeJockey);
}

}  // namespace torvale::testing
