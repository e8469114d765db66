// The record layouts and the record-by-record file access.
//
// The layouts are checked against a reader of our own that knows nothing of
// the codecs: it picks every field out of the raw bytes at its offset, the
// way the old program's record types laid them out.
#include "data/data_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "data/raw_records.h"
#include "data/real48.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"
#include "support/test_support.h"

namespace torvale {
namespace {

namespace fs = std::filesystem;
using testing::FatalMessage;
using testing::RawRecord;
using testing::ReadRawPlayer;
using testing::TempDataFolder;

// --- The independent layout reader (with raw_records.h) ----------------------

SettingsRecord ReadRawSettings(const RawRecord& b) {
  // Five bytes without padding: the day number takes bytes 0 and 1, and each character takes one
  // byte after it.
  SettingsRecord r;
  r.dayNumber = b.Int(0);
  r.colorMonitor = b.Char(2);
  r.soundOn = b.Char(3);
  r.lastField = b.Char(4);
  return r;
}

// A text takes its capacity plus one byte, the length byte first. The 15-character name therefore
// fills bytes 0..15 and the first figure starts at 16. Six figures run to 27, four more to 35, and
// the last three end the record at byte 41.
HorsePermanentRecord ReadRawHorsePermanent(const RawRecord& b) {
  HorsePermanentRecord r;
  r.horseName = b.Text(0, 15);
  // Record arrays count from 1 and file offsets from 0, hence s - 1: figure 6 is at 16 + 2 * 5 =
  // 26.
  for (int s = 1; s <= 6; ++s)
    r.segFigure[s] = b.Int(16 + 2 * (s - 1));
  for (int i = 1; i <= 4; ++i)
    r.unread[i] = b.Int(28 + 2 * (i - 1));
  r.lateFigure = b.Int(36);
  r.midFigure = b.Int(38);
  r.classRating = b.Int(40);
  return r;
}

// The file groups the data by field, not by past race: the three values of one field lie side by
// side before the next field starts. The step between them is the size of one value: 1 for a
// character, 2 for an integer, capacity plus one for a text. For example, ppTime2 of the third
// past race is at 66 + 7 * 2 = 80 and ends at 86, just before ppTime3 at 87.
HorseRaceRecord ReadRawHorseRace(const RawRecord& b) {
  HorseRaceRecord r;
  for (int i = 1; i <= 3; ++i) {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    r.ppClass[i] = b.Char(0 + k);
    r.ppJockeyName[i] = b.Text(3 + 6 * k, 5);
    r.ppJockeyNo[i] = b.Int(21 + 2 * k);
    r.ppWeight[i] = b.Int(27 + 2 * k);
    r.ppRaceLabel[i] = b.Text(33 + 6 * k, 5);
    r.ppTime1[i] = b.Text(51 + 5 * k, 4);
    r.ppTime2[i] = b.Text(66 + 7 * k, 6);
    r.ppTime3[i] = b.Text(87 + 7 * k, 6);
    r.ppOdds[i] = b.Text(108 + 5 * k, 4);
    r.ppPost[i] = b.Int(123 + 2 * k);
    for (int c = 1; c <= CALLS; ++c) {
      // Each point of call is a block of 18 bytes: three 2-byte positions, then three 4-byte
      // lengths texts. The seventh block starts at 129 + 108 = 237 and ends at 254, so the ratings
      // follow at 255.
      const std::size_t call = 129 + 18 * static_cast<std::size_t>(c - 1);
      r.ppCallPos[c][i] = b.Int(call + 2 * k);
      r.ppCallLen[c][i] = b.Text(call + 6 + 4 * k, 3);
    }
    r.ppRating[i] = b.Int(255 + 2 * k);
  }
  // The four career totals stand once per horse, after the three past races, and end the 269-byte
  // record at byte 268.
  r.careerStarts = b.Int(261);
  r.careerWins = b.Int(263);
  r.careerPlaces = b.Int(265);
  r.careerShows = b.Int(267);
  return r;
}

// After the 2-byte slot number come five arrays of fifty, one per field, not fifty whole entries.
// The labels fill 2..301, the positions 302..401, the lengths 402..601, the ratings 602..701 and
// the class letters 702..751, so slot 50 has its label at 296 and its letter at 751.
HorseCareerRecord ReadRawHorseCareer(const RawRecord& b) {
  HorseCareerRecord r;
  r.nextSlot = b.Int(0);
  for (int slot = 1; slot <= CAREER_SLOTS; ++slot) {
    const std::size_t k = static_cast<std::size_t>(slot - 1);
    r.entries[slot].raceLabel = b.Text(2 + 6 * k, 5);
    r.entries[slot].position = b.Int(302 + 2 * k);
    r.entries[slot].lengths = b.Text(402 + 4 * k, 3);
    r.entries[slot].rating = b.Int(602 + 2 * k);
    r.entries[slot].classLetter = b.Char(702 + k);
  }
  return r;
}

// The 12-character name fills bytes 0..12, so the integers start at the odd offset 13. The record
// is packed and cannot be read by laying an ordinary aligned struct over it.
JockeyRecord ReadRawJockey(const RawRecord& b) {
  JockeyRecord r;
  r.name = b.Text(0, 12);
  r.mounts = b.Int(13);
  r.wins = b.Int(15);
  r.seconds = b.Int(17);
  r.thirds = b.Int(19);
  return r;
}

// --- Records with a different value in every field ---------------------------
// So that two fields swapped, shifted or overlapping in a layout cannot read
// back as written.

class Values {
 public:
  // Odd counts give positive numbers and even ones negative: the first call gives 1 * 263 + 7 =
  // 270, the second -(2 * 263 + 7) = -533. Larger counts wrap in the cast to 16 bits, so both
  // bytes and the sign bit get exercised. Values therefore lie far outside the ranges the game can
  // use.
  std::int16_t Int() {
    ++n_;
    return static_cast<std::int16_t>((n_ % 2 ? 1 : -1) * (n_ * 263 + 7));
  }
  // Capital letters that repeat after 26 counts. Beyond E they are no valid class, which is why a
  // record meant for the checked reads goes through Playable first.
  char Char() { return static_cast<char>('A' + (n_++ % 26)); }
  // Lengths cycle through 0..capacity so that empty, short and full texts all
  // occur; the characters include the one-half sign of the lengths texts.
  template <int N>
  Text<N> Str() {
    // The length comes from the count before this call and the characters from the count after it.
    // With N = 3 and a count of 2 the result has two characters: '3' (from '0' + 3) and then the
    // byte 0xAB.
    const int length = n_++ % (N + 1);
    std::string s;
    for (int i = 0; i < length; ++i)
      s += static_cast<char>(i == 1 ? 0xAB : '0' + (n_ + i) % 70);
    return Text<N>(s);
  }
  // The first eight counts, 0..7, give negative amounts (-9000.01 at 0) and later ones positive
  // (876.47 at 8), so both signs occur. The cents have no exact binary form, so these amounts need
  // a comparison with a tolerance.
  double Money() { return (n_++ * 1234.56) - 9000.01; }

 private:
  // One counter serves all the makers, so successive fields and successive records drawn from the
  // same Values differ. A fresh Values starts the same sequence again, which keeps a failing test
  // repeatable.
  int n_ = 0;
};

// A field added to the record needs a line here and one in the raw reader. Left out of both, it
// would no longer be covered by the layout check.
HorsePermanentRecord SampleHorse(Values& v) {
  HorsePermanentRecord r;
  r.horseName = v.Str<15>();
  for (int s = 1; s <= 6; ++s)
    r.segFigure[s] = v.Int();
  for (int i = 1; i <= 4; ++i)
    r.unread[i] = v.Int();
  r.lateFigure = v.Int();
  r.midFigure = v.Int();
  r.classRating = v.Int();
  return r;
}

// One past race is filled completely before the next, while the file puts the three values of a
// field side by side. Neighbours in the file are thus 25 draws apart: their class letters differ,
// and their integers have opposite signs before wrapping, so a wrong step between them shows.
HorseRaceRecord SampleRace(Values& v) {
  HorseRaceRecord r;
  for (int i = 1; i <= 3; ++i) {
    r.ppClass[i] = v.Char();
    r.ppJockeyName[i] = v.Str<5>();
    r.ppJockeyNo[i] = v.Int();
    r.ppWeight[i] = v.Int();
    r.ppRaceLabel[i] = v.Str<5>();
    r.ppTime1[i] = v.Str<4>();
    r.ppTime2[i] = v.Str<6>();
    r.ppTime3[i] = v.Str<6>();
    r.ppOdds[i] = v.Str<4>();
    r.ppPost[i] = v.Int();
    for (int c = 1; c <= CALLS; ++c) {
      r.ppCallPos[c][i] = v.Int();
      r.ppCallLen[c][i] = v.Str<3>();
    }
    r.ppRating[i] = v.Int();
  }
  r.careerStarts = v.Int();
  r.careerWins = v.Int();
  r.careerPlaces = v.Int();
  r.careerShows = v.Int();
  return r;
}

// The slot number and the positions are arbitrary 16-bit values here. That suits the codecs, which
// keep whatever they are given, but ReadHorseCareer checks ranges; samples for the files must pass
// through Playable.
HorseCareerRecord SampleCareer(Values& v) {
  HorseCareerRecord r;
  r.nextSlot = v.Int();
  for (int k = 1; k <= CAREER_SLOTS; ++k) {
    r.entries[k].raceLabel = v.Str<5>();
    r.entries[k].position = v.Int();
    r.entries[k].lengths = v.Str<3>();
    r.entries[k].rating = v.Int();
    r.entries[k].classLetter = v.Char();
  }
  return r;
}

JockeyRecord SampleJockey(Values& v) {
  JockeyRecord r;
  r.name = v.Str<12>();
  r.mounts = v.Int();
  r.wins = v.Int();
  r.seconds = v.Int();
  r.thirds = v.Int();
  return r;
}

// The five amounts lose low bits in the file, so a player sample is compared through
// ExpectSamePlayer and not with ==.
PlayerRecord SamplePlayer(Values& v) {
  PlayerRecord r;
  r.initials = v.Str<3>();
  r.borrowed = v.Money();
  r.bankroll = v.Money();
  r.daysPlayed = v.Int();
  r.racesPlayed = v.Int();
  r.highRace = v.Money();
  r.highSeason = v.Money();
  r.highDay = v.Money();
  return r;
}

// A sample record as a playable set holds it: the fields that index a file
// or a table brought into their ranges, the other values left distinct.
int Within(int value, int low, int high) {
  // Both ends belong to the range: 0..8 has a span of 9. The caller must pass high no lower than
  // low, or the span is not positive and the remainder has no meaning.
  const int span = high - low + 1;
  // In C++ the remainder takes the sign of the dividend, so the span is added and a second
  // remainder taken. Within(-533, 0, 8) has -533 % 9 = -2, then -2 + 9 = 7, and gives 7. A single
  // remainder would give -2, below the range.
  return low + ((value % span) + span) % span;
}
// The letters A to E map to themselves because 'A' is 65, a multiple of the span 5. Others fold
// onto them: 'F' becomes 'A' and 'Z', which is 90, also becomes 'A'.
char Letter(char c) { return static_cast<char>(Within(c, 'A', 'E')); }
// Works on a copy, so the caller's sample stays as drawn. Only the class, jockey, post and call
// positions are bounded; weights, ratings, texts and career totals keep their full 16-bit or text
// values. Zero stays allowed for the jockey, the post and the positions.
HorseRaceRecord Playable(HorseRaceRecord r) {
  for (int i = 1; i <= 3; ++i) {
    r.ppClass[i] = Letter(r.ppClass[i]);
    r.ppJockeyNo[i] = static_cast<std::int16_t>(Within(r.ppJockeyNo[i], 0, JOCKEY_COUNT));
    r.ppPost[i] = static_cast<std::int16_t>(Within(r.ppPost[i], 0, FIELD_SIZE));
    for (int c = 1; c <= CALLS; ++c)
      r.ppCallPos[c][i] = static_cast<std::int16_t>(Within(r.ppCallPos[c][i], 0, FIELD_SIZE));
  }
  return r;
}
// The next slot counts from 1, not 0: 270 becomes 1 + 270 % 50 = 21. A slot number or class letter
// left out of range would be replaced when read, and a position out of range is fatal, so without
// this step a written career would not read back equal.
HorseCareerRecord Playable(HorseCareerRecord r) {
  r.nextSlot = static_cast<std::int16_t>(Within(r.nextSlot, 1, CAREER_SLOTS));
  for (int k = 1; k <= CAREER_SLOTS; ++k) {
    r.entries[k].position = static_cast<std::int16_t>(Within(r.entries[k].position, 0, FIELD_SIZE));
    r.entries[k].classLetter = Letter(r.entries[k].classLetter);
  }
  return r;
}

// Money goes through the 6-byte form: 39 fraction bits, so it comes back
// within a few parts in 10^12.
void ExpectSameMoney(double got, double want, const char* field) {
  // The tolerance is relative, want times 2 to the power -39: for 876.47 it is about 0.0000000016.
  // For a wanted 0 it is 0, so zero must come back exactly.
  EXPECT_NEAR(got, want, std::fabs(want) * std::ldexp(1.0, -39)) << field;
}

// Only the amounts get a tolerance; initials and counts must match exactly. The field name goes
// along because all amounts fail on the same line of the helper and could not be told apart
// otherwise.
void ExpectSamePlayer(const PlayerRecord& got, const PlayerRecord& want) {
  EXPECT_EQ(got.initials, want.initials);
  ExpectSameMoney(got.borrowed, want.borrowed, "borrowed");
  ExpectSameMoney(got.bankroll, want.bankroll, "bankroll");
  EXPECT_EQ(got.daysPlayed, want.daysPlayed);
  EXPECT_EQ(got.racesPlayed, want.racesPlayed);
  ExpectSameMoney(got.highRace, want.highRace, "highRace");
  ExpectSameMoney(got.highSeason, want.highSeason, "highSeason");
  ExpectSameMoney(got.highDay, want.highDay, "highDay");
}

// --- Codecs --------------------------------------------------------------

TEST(RecordLayout, RecordSizesAreThoseOfTheOldFiles) {
  // Each size is the plain sum of its fields. A player is 4 for the initials, 6 + 6 for two
  // amounts, 2 + 2 for the counts and 3 * 6 for the high marks, 38 in all. Record n starts at n
  // times the size, so one byte more or less would shift all records after the first.
  EXPECT_EQ(SettingsBytes{}.size(), 5u);
  EXPECT_EQ(HorsePermanentBytes{}.size(), 42u);
  EXPECT_EQ(HorseRaceBytes{}.size(), 269u);
  EXPECT_EQ(HorseCareerBytes{}.size(), 752u);
  EXPECT_EQ(JockeyBytes{}.size(), 21u);
  EXPECT_EQ(PlayerBytes{}.size(), 38u);
}

// Encodes with the game's codecs and reads back with the raw readers above. An offset that is
// wrong in the same way in encoder and decoder passes a round trip but fails here.
TEST(RecordLayout, EveryFieldSitsAtItsOffset) {
  // Several different samples, so every text length occurs in every field.
  Values v;
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The same Values runs on through the rounds, so each round fills a field from another count
    // and gets other lengths and signs.
    SettingsRecord settings{static_cast<std::int16_t>(v.Int()), v.Char(), v.Char(), v.Char()};
    EXPECT_EQ(ReadRawSettings(RawRecord(EncodeSettings(settings))), settings);

    const HorsePermanentRecord horse = SampleHorse(v);
    EXPECT_EQ(ReadRawHorsePermanent(RawRecord(EncodeHorsePermanent(horse))), horse);

    const HorseRaceRecord race = SampleRace(v);
    EXPECT_EQ(ReadRawHorseRace(RawRecord(EncodeHorseRace(race))), race);

    const HorseCareerRecord career = SampleCareer(v);
    EXPECT_EQ(ReadRawHorseCareer(RawRecord(EncodeHorseCareer(career))), career);

    const JockeyRecord jockey = SampleJockey(v);
    EXPECT_EQ(ReadRawJockey(RawRecord(EncodeJockey(jockey))), jockey);

    const PlayerRecord player = SamplePlayer(v);
    ExpectSamePlayer(ReadRawPlayer(RawRecord(EncodePlayer(player))), player);
  }
}

// Completes the layout test: that one checks the encoders against fixed offsets, and this one
// shows that the decoders undo the encoders. Together they tie the decoders to the same offsets.
TEST(RecordLayout, DecodingGivesBackWhatWasEncoded) {
  Values v;
  for (int round = 0; round < 16; ++round) {
    const HorsePermanentRecord horse = SampleHorse(v);
    EXPECT_EQ(DecodeHorsePermanent(EncodeHorsePermanent(horse)), horse);
    const HorseRaceRecord race = SampleRace(v);
    EXPECT_EQ(DecodeHorseRace(EncodeHorseRace(race)), race);
    const HorseCareerRecord career = SampleCareer(v);
    EXPECT_EQ(DecodeHorseCareer(EncodeHorseCareer(career)), career);
    const JockeyRecord jockey = SampleJockey(v);
    EXPECT_EQ(DecodeJockey(EncodeJockey(jockey)), jockey);
    const PlayerRecord player = SamplePlayer(v);
    ExpectSamePlayer(DecodePlayer(EncodePlayer(player)), player);
  }
  const SettingsRecord settings{37, 'N', 'Y', 'Y'};
  EXPECT_EQ(DecodeSettings(EncodeSettings(settings)), settings);
}

// The eight horses of a card each take their race data into their own
// places of the game state ([r][h], and [c][r][h] for the points of call)
// and give back exactly the record they took.
TEST(HorseOfTheCard, TakesEveryRaceDataFieldAndGivesBackTheSameRecord) {
  Values v;
  GameState gs;
  PerHorse<HorseRaceRecord> records;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    // All eight horses are loaded before any is checked. A load that wrote into another horse's
    // place would spoil a neighbour, and checking each horse right after its own load could miss
    // that.
    records[h] = SampleRace(v);
    LoadHorseRace(gs, h, records[h]);
  }
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    SCOPED_TRACE("horse " + std::to_string(h));
    const HorseRaceRecord& r = records[h];
    // The round trip alone is not enough: load and store could both swap the two indices and still
    // agree. The comparisons below therefore look at the game state itself, where the horse is the
    // last index.
    EXPECT_EQ(StoreHorseRace(gs, h), r);
    for (int past = 1; past <= PAST_RACES; ++past) {
      EXPECT_EQ(gs.ppClass[past][h], r.ppClass[past]);
      EXPECT_EQ(gs.ppJockeyName[past][h], r.ppJockeyName[past]);
      EXPECT_EQ(gs.ppJockeyNo[past][h], r.ppJockeyNo[past]);
      EXPECT_EQ(gs.ppWeight[past][h], r.ppWeight[past]);
      EXPECT_EQ(gs.ppRaceLabel[past][h], r.ppRaceLabel[past]);
      EXPECT_EQ(gs.ppTime1[past][h], r.ppTime1[past]);
      EXPECT_EQ(gs.ppTime2[past][h], r.ppTime2[past]);
      EXPECT_EQ(gs.ppTime3[past][h], r.ppTime3[past]);
      EXPECT_EQ(gs.ppOdds[past][h], r.ppOdds[past]);
      EXPECT_EQ(gs.ppPost[past][h], r.ppPost[past]);
      EXPECT_EQ(gs.ppRating[past][h], r.ppRating[past]);
      for (int c = 1; c <= CALLS; ++c) {
        EXPECT_EQ(gs.ppCallPos[c][past][h], r.ppCallPos[c][past]);
        EXPECT_EQ(gs.ppCallLen[c][past][h], r.ppCallLen[c][past]);
      }
    }
    EXPECT_EQ(gs.careerStarts[h], r.careerStarts);
    EXPECT_EQ(gs.careerWins[h], r.careerWins);
    EXPECT_EQ(gs.careerPlaces[h], r.careerPlaces);
    EXPECT_EQ(gs.careerShows[h], r.careerShows);
  }
}

TEST(RecordLayout, IntegersAreLittleEndianTwosComplement) {
  SettingsRecord s;
  for (std::int16_t day : {std::int16_t{1}, std::int16_t{0x1234}, std::int16_t{-2},
                           std::int16_t{-32768}, std::int16_t{32767}}) {
    s.dayNumber = day;
    const SettingsBytes b = EncodeSettings(s);
    // The unsigned copy makes the expected bytes plain: -2 is 0xFFFE, so 0xFE comes first and then
    // 0xFF. Shifting the negative number itself would give -1, which equals no byte.
    const auto u = static_cast<std::uint16_t>(day);
    EXPECT_EQ(b[0], u & 0xFF);
    EXPECT_EQ(b[1], u >> 8);
    EXPECT_EQ(DecodeSettings(b).dayNumber, day);
  }
}

TEST(RecordLayout, MoneyIsTheSixByteReal) {
  PlayerRecord p;
  p.initials = "ABC";
  p.borrowed = 1000.0;
  p.bankroll = -1000.0;
  const PlayerBytes b = EncodePlayer(p);
  // 1000 is 1.953125 times 2 to the power 9. The first byte is the exponent plus 129, 9 + 129 =
  // 0x8A, and the last holds the top of the fraction, 0.953125 * 128 = 122 = 0x7A, with the
  // leading 1 left out. The sign is the top bit of that last byte, the only difference between the
  // two forms.
  const std::uint8_t thousand[] = {0x8A, 0x00, 0x00, 0x00, 0x00, 0x7A};
  const std::uint8_t minusThousand[] = {0x8A, 0x00, 0x00, 0x00, 0x00, 0xFA};
  // The initials take bytes 0..3, a length byte and three characters, so the first amount starts
  // at 4 and the second at 10.
  EXPECT_EQ(std::memcmp(b.data() + 4, thousand, 6), 0);
  EXPECT_EQ(std::memcmp(b.data() + 10, minusThousand, 6), 0);
  // The three high marks were never set, so this also relies on a new PlayerRecord starting them
  // at 0.0.
  for (std::size_t at : {20u, 26u, 32u}) {
    for (std::size_t i = 0; i < 6; ++i)
      EXPECT_EQ(b[at + i], 0) << "0.0 is six zero bytes";
  }
}

TEST(RecordLayout, TextsAreLengthThenCharactersThenZeros) {
  JockeyRecord j;
  j.name = "R. Okonjo";
  const JockeyBytes b = EncodeJockey(j);
  EXPECT_EQ(b[0], 9);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 1), 9), "R. Okonjo");
  // The name has 9 characters in a field of 12, so bytes 10..12 are the unused end.
  for (int i = 10; i <= 12; ++i)
    EXPECT_EQ(b[static_cast<std::size_t>(i)], 0) << i;

  // A longer value is cut to the capacity on assignment and fills the field.
  j.name = "Thirteen chars";
  const JockeyBytes full = EncodeJockey(j);
  // The assigned text has 14 characters. The length byte must give the 12 that are kept; a 14 here
  // would claim two bytes of the mounts field.
  EXPECT_EQ(full[0], 12);
  EXPECT_EQ(DecodeJockey(full).name, "Thirteen cha");
}

TEST(RecordLayout, AShorterTextOverALongerOneLeavesNoTrace) {
  JockeyRecord j;
  j.name = "ABCDEFGHIJKL";
  j.name = "XY";
  const JockeyBytes b = EncodeJockey(j);
  EXPECT_EQ(b[0], 2);
  // These ten bytes held C to L of the first name. They would still do so if the encoder copied
  // the storage of the text without clearing what lies past its length.
  for (int i = 3; i <= 12; ++i)
    EXPECT_EQ(b[static_cast<std::size_t>(i)], 0) << i;
  EXPECT_EQ(DecodeJockey(b).name, "XY");
}

TEST(RecordLayout, AReaderUsesOnlyTheCharactersTheLengthCounts) {
  // The old program left whatever was in memory after a text.
  JockeyBytes b{};
  // The literal is in two parts because a hex escape takes every hex digit that follows. Written
  // as one, the B of BOBBY would become part of the escape.
  const char stale[] =
      "\x03"
      "BOBBY JONES!";
  // 13 bytes are the length byte and the 12 characters; the terminating zero of the literal stays
  // out, as it would fall on the mounts field.
  std::memcpy(b.data(), stale, 13);
  EXPECT_EQ(DecodeJockey(b).name, "BOB");

  HorseRaceBytes race{};
  race[3] = 2;  // ppJockeyName[1]
  std::memcpy(race.data() + 4, "ABCDE", 5);
  // The five characters are all present in the bytes, but the length of 2 admits only the first
  // two.
  EXPECT_EQ(DecodeHorseRace(race).ppJockeyName[1], "AB");
}

TEST(RecordLayout, ALengthByteBeyondTheCapacityReadsAsTheCapacity) {
  // A damaged length must be limited to the capacity and must not move the next field, which is
  // found by its fixed offset and not by the length. Here 200 reads as 12 and mounts is still
  // taken from byte 13.
  JockeyBytes jockey{};
  jockey[0] = 200;
  std::memcpy(jockey.data() + 1, "ABCDEFGHIJKL", 12);
  jockey[13] = 5;  // mounts, right after the text
  const JockeyRecord j = DecodeJockey(jockey);
  EXPECT_EQ(j.name, "ABCDEFGHIJKL");
  EXPECT_EQ(j.mounts, 5) << "the text must not swallow the next field";

  PlayerBytes player{};
  // One more than the capacity of 3, the smallest length that is too long.
  player[0] = 4;
  std::memcpy(player.data() + 1, "XYZ", 3);
  EXPECT_EQ(DecodePlayer(player).initials, "XYZ");

  HorseCareerBytes career{};
  // The lengths texts follow each other every 4 bytes, so an unlimited 255 would run from slot 1
  // through many later slots.
  career[402] = 255;  // lengths of slot 1, capacity 3
  std::memcpy(career.data() + 403, "-2 ", 3);
  career[406] = 2;  // lengths of slot 2 follow at once
  std::memcpy(career.data() + 407, "hd", 2);
  const HorseCareerRecord c = DecodeHorseCareer(career);
  EXPECT_EQ(c.entries[1].lengths, "-2 ");
  EXPECT_EQ(c.entries[2].lengths, "hd");
}

TEST(RecordLayout, CodePage437CharactersPassThroughUnchanged) {
  HorseRaceRecord r;
  r.ppCallLen[7][3] = "-9\xAB";
  const HorseRaceBytes b = EncodeHorseRace(r);
  // Call 7 starts at 129 + 108 = 237, its three positions take 6 bytes, and two earlier lengths
  // texts take 8: the text is at 251. Its third character is at 254, the last byte before the
  // ratings.
  const std::size_t at = 129 + 18 * 6 + 6 + 4 * 2;
  EXPECT_EQ(b[at], 3);
  // The stored byte is compared as an unsigned number. A conversion to another character set, or a
  // mask to 7 bits, would change 0xAB.
  EXPECT_EQ(b[at + 3], 0xAB);
  EXPECT_EQ(DecodeHorseRace(b).ppCallLen[7][3], "-9\xAB");
}

// --- File access -----------------------------------------------------------

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
  // The stream buffer iterators take each byte as it is; formatted input would skip bytes that
  // look like white space. A file that cannot be opened gives an empty vector, not an error.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A fatal assertion in a helper leaves only the helper. The test is marked as failed but carries
  // on in the caller.
  ASSERT_TRUE(out.good()) << path;
}

// Builds a file image of equal records, so record n starts at n times the record size.
template <class Bytes>
std::vector<std::uint8_t> Repeat(const Bytes& record, int count) {
  std::vector<std::uint8_t> out;
  for (int i = 0; i < count; ++i)
    out.insert(out.end(), record.begin(), record.end());
  return out;
}

// Gives the names as they are spelled in the folder, which the tests on upper and lower case
// depend on. It does not look into subfolders.
std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.insert(e.path().filename().string());
  return names;
}

// The action is a plain function pointer, so its lambda can capture nothing; each one works on
// whatever data folder is set at the time it runs.
struct Access {
  const char* what;
  const char* file;
  void (*run)();
};

// The record numbers all exist in a complete set, so the missing file is the only reason to fail.
// WriteSettings is not in the table because it creates its file when there is none.
const Access ACCESSES[] = {
    {"ReadSettings", SETTINGS_FILE, [] { ReadSettings(); }},
    {"ReadHorsePermanent", HORSE_PERMANENT_FILE, [] { ReadHorsePermanent(0); }},
    {"ReadHorseRace", HORSE_RACE_FILE, [] { ReadHorseRace(0); }},
    {"WriteHorseRace", HORSE_RACE_FILE, [] { WriteHorseRace(0, HorseRaceRecord{}); }},
    {"ReadHorseCareer", HORSE_CAREER_FILE, [] { ReadHorseCareer(0); }},
    {"WriteHorseCareer", HORSE_CAREER_FILE, [] { WriteHorseCareer(0, HorseCareerRecord{}); }},
    {"ReadJockey", JOCKEY_FILE, [] { ReadJockey(1); }},
    {"WriteJockey", JOCKEY_FILE, [] { WriteJockey(1, JockeyRecord{}); }},
    {"ReadPlayer", PLAYER_FILE, [] { ReadPlayer(5); }},
    {"WritePlayer", PLAYER_FILE, [] { WritePlayer(5, PlayerRecord{}); }},
};

TEST(DataFileAccess, AMissingFileIsFatalAndSaysHowToMakeASet) {
  TempDataFolder folder;
  // One folder serves all the accesses, since each must leave it empty for the next.
  for (const Access& a : ACCESSES) {
    SCOPED_TRACE(a.what);
    const std::string message = FatalMessage(a.run);
    EXPECT_NE(message.find(a.file), std::string::npos) << message;
    EXPECT_NE(message.find("torvale-newdata"), std::string::npos) << message;
    // The game never creates these files: a write to a missing file is no way
    // to start a set.
    EXPECT_TRUE(Listing(folder.path()).empty()) << a.file;
  }
}

TEST(DataFileAccess, ARecordBeyondTheEndOfAShortFileIsFatal) {
  TempDataFolder folder;
  Values v;
  std::vector<std::uint8_t> bytes;
  std::vector<HorsePermanentRecord> horses;
  for (int n = 0; n < 3; ++n) {
    horses.push_back(SampleHorse(v));
    const HorsePermanentBytes b = EncodeHorsePermanent(horses.back());
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  bytes.resize(bytes.size() + 20, 0x55);  // a fourth record cut short
  PutFile(folder.path() / HORSE_PERMANENT_FILE, bytes);

  // Whole records stay readable in a file that is too short; only the access to a missing one
  // fails.
  EXPECT_EQ(ReadHorsePermanent(0), horses[0]);
  EXPECT_EQ(ReadHorsePermanent(2), horses[2]);
  // The file is 3 * 42 + 20 = 146 bytes long. Record 3 starts inside it, at 126, but needs bytes
  // up to 167; record 4 starts beyond the end, at 168; 109 is the last record of a full set.
  for (int recordNo : {3, 4, 109}) {
    const std::string message = FatalMessage([&] { ReadHorsePermanent(recordNo); });
    EXPECT_NE(message.find(HORSE_PERMANENT_FILE), std::string::npos) << message;
    EXPECT_NE(message.find("record " + std::to_string(recordNo)), std::string::npos) << message;
  }

  // Three of the five bytes. The settings file holds a single record, which the message numbers 0.
  PutFile(folder.path() / SETTINGS_FILE, {0x01, 0x00, 'Y'});
  const std::string message = FatalMessage([] { ReadSettings(); });
  EXPECT_NE(message.find(SETTINGS_FILE), std::string::npos) << message;
  EXPECT_NE(message.find("record 0"), std::string::npos) << message;
}

TEST(DataFileAccess, NamesMatchExactlyFirstThenWithoutRegardToCase) {
  TempDataFolder folder;
  JockeyRecord jockey;
  jockey.name = "Lower Case";
  for (const char* spelling : {"hpd.dat", "HPD.DAT", "Hpd.dAT"}) {
    SCOPED_TRACE(spelling);
    // Without a clean folder the spelling of the round before would still be there and could be
    // the one found. The folder is made again under the same path, so the data folder setting
    // stays valid.
    fs::remove_all(folder.path());
    fs::create_directories(folder.path());
    HorsePermanentRecord horse;
    // The horse carries the spelling of its file as its name, so the read below shows which file
    // was used.
    horse.horseName = spelling;
    PutFile(folder.path() / spelling, Repeat(EncodeHorsePermanent(horse), HORSE_RECORDS));
    EXPECT_EQ(DataFilePath(HORSE_PERMANENT_FILE), folder.path() / spelling);
    EXPECT_EQ(ReadHorsePermanent(109).horseName, spelling);
  }

  // Both spellings present: the game's own wins.
  HorsePermanentRecord exact;
  exact.horseName = "Exact";
  PutFile(folder.path() / HORSE_PERMANENT_FILE, Repeat(EncodeHorsePermanent(exact), 1));
  EXPECT_EQ(ReadHorsePermanent(0).horseName, "Exact");

  // Writes go to the file as it is spelled in the folder; none is added.
  PutFile(folder.path() / "j1.DAT", Repeat(EncodeJockey(JockeyRecord{}), JOCKEY_RECORDS));
  WriteJockey(3, jockey);
  EXPECT_EQ(ReadJockey(3).name, "Lower Case");
  EXPECT_EQ(Listing(folder.path()).count(JOCKEY_FILE), 0u);
  const std::vector<std::uint8_t> raw = FileBytes(folder.path() / "j1.DAT");
  ASSERT_EQ(raw.size(), std::size_t{JOCKEY_RECORDS} * JOCKEY_RECORD_SIZE);
  // Record 3 starts at 3 * 21 = 63. Reading the raw bytes shows that the write reached this file,
  // which a read through the game's own lookup could not prove by itself.
  EXPECT_EQ(RawRecord(raw.data() + 3 * JOCKEY_RECORD_SIZE, JOCKEY_RECORD_SIZE).Text(0, 12),
            "Lower Case");
}

TEST(DataFileAccess, AWriteChangesOnlyItsOwnRecord) {
  TempDataFolder folder;
  Values v;
  std::vector<HorseCareerRecord> careers;
  std::vector<std::uint8_t> bytes;
  for (int n = 0; n < HORSE_RECORDS; ++n) {
    // Playable is needed because the reads at the end check ranges; a raw sample would be refused
    // or come back altered.
    careers.push_back(Playable(SampleCareer(v)));
    const HorseCareerBytes b = EncodeHorseCareer(careers.back());
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  PutFile(folder.path() / HORSE_CAREER_FILE, bytes);

  const HorseCareerRecord replacement = Playable(SampleCareer(v));
  WriteHorseCareer(57, replacement);
  const std::vector<std::uint8_t> after = FileBytes(folder.path() / HORSE_CAREER_FILE);
  ASSERT_EQ(after.size(), bytes.size()) << "a write neither grows nor truncates the file";
  const std::size_t at = 57u * HORSE_CAREER_RECORD_SIZE;
  // Everything before byte 57 * 752 = 42864 and everything after the 752 bytes of the record must
  // be as it was, so a wrong offset or a write that is too long shows up at once.
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + at, after.begin()));
  EXPECT_TRUE(std::equal(bytes.begin() + at + HORSE_CAREER_RECORD_SIZE, bytes.end(),
                         after.begin() + at + HORSE_CAREER_RECORD_SIZE));
  EXPECT_EQ(ReadHorseCareer(57), replacement);
  EXPECT_EQ(ReadHorseCareer(56), careers[56]);
  EXPECT_EQ(ReadHorseCareer(58), careers[58]);

  // The same for the other written files, at their first and last records.
  HorseRaceRecord unraced;  // as a fresh set holds it: the empty races' classes blank
  // A class other than A to E is read back as a blank, so only a record that already holds blanks
  // compares equal after the read.
  unraced.ppClass.Fill(' ');
  PutFile(folder.path() / HORSE_RACE_FILE, Repeat(EncodeHorseRace(unraced), HORSE_RECORDS));
  PutFile(folder.path() / PLAYER_FILE, Repeat(EncodePlayer({}), PLAYER_RECORDS));
  const HorseRaceRecord race = Playable(SampleRace(v));
  const PlayerRecord player = SamplePlayer(v);
  WriteHorseRace(109, race);
  WritePlayer(99, player);
  WritePlayer(1, player);
  EXPECT_EQ(ReadHorseRace(109), race);
  EXPECT_EQ(ReadHorseRace(108), unraced);
  ExpectSamePlayer(ReadPlayer(99), player);
  ExpectSamePlayer(ReadPlayer(1), player);
  EXPECT_EQ(ReadPlayer(98), PlayerRecord{});
  // The last record was written, so a record placed one too far would show here as a longer file.
  EXPECT_EQ(fs::file_size(folder.path() / HORSE_RACE_FILE), 110u * HORSE_RACE_RECORD_SIZE);
  EXPECT_EQ(fs::file_size(folder.path() / PLAYER_FILE), 100u * PLAYER_RECORD_SIZE);
}

TEST(DataFileAccess, WriteSettingsReplacesTheFileWhole) {
  TempDataFolder folder;
  // Created anew when there is none.
  WriteSettings(SettingsRecord{2, 'N', 'Y', 'Y'});
  EXPECT_EQ(Listing(folder.path()), std::set<std::string>{SETTINGS_FILE});
  EXPECT_EQ(ReadSettings(), (SettingsRecord{2, 'N', 'Y', 'Y'}));

  // An old, longer file shrinks to exactly the one new record.
  SettingsBytes junk{};
  junk.fill(0x77);
  // Three records of 5 bytes. Overwriting only the start of the file would leave ten old bytes
  // behind the new record.
  PutFile(folder.path() / SETTINGS_FILE, Repeat(junk, 3));
  const SettingsRecord next{41, 'Y', 'N', 'Y'};
  WriteSettings(next);
  const SettingsBytes want = EncodeSettings(next);
  EXPECT_EQ(FileBytes(folder.path() / SETTINGS_FILE),
            std::vector<std::uint8_t>(want.begin(), want.end()));
  EXPECT_EQ(Listing(folder.path()), std::set<std::string>{SETTINGS_FILE}) << "no temporary left";
}

// A write that puts only part of the bytes (a disk nearly full, a signal)
// is carried on, not taken for a failure.
TEST(DataFileAccess, WriteSettingsGoesOnAfterAShortWrite) {
  if (!fileops::HooksBuilt()) GTEST_SKIP() << "built without the fault hooks";
  TempDataFolder folder;
  const SettingsRecord next{41, 'Y', 'N', 'Y'};
  fileops::ArmShortWrite(1, 3);
  WriteSettings(next);
  // The armed fault is taken away before the read, so it cannot touch later file operations or
  // other tests.
  fileops::Disarm();
  EXPECT_EQ(ReadSettings(), next);
  EXPECT_EQ(Listing(folder.path()), std::set<std::string>{SETTINGS_FILE}) << "no temporary left";
}

TEST(DataFileAccess, WriteSettingsKeepsTheSpellingOfAnExistingFile) {
  TempDataFolder folder;
  PutFile(folder.path() / "r1.dat", Repeat(EncodeSettings({9, 'Y', 'Y', 'Y'}), 1));
  EXPECT_EQ(ReadSettings().dayNumber, 9);
  WriteSettings(SettingsRecord{10, 'N', 'N', 'Y'});
  // The rewrite must end under the name already in the folder. Had it used the game's own
  // spelling, there would be two settings files, and the next read would have to choose between
  // them.
  EXPECT_EQ(Listing(folder.path()), std::set<std::string>{"r1.dat"});
  EXPECT_EQ(ReadSettings(), (SettingsRecord{10, 'N', 'N', 'Y'}));
}

TEST(DataFileAccess, WriteSettingsIntoAFolderThatCannotTakeFilesIsFatal) {
  TempDataFolder folder;
  // A plain file used as the folder makes the creation of a file fail for any user, even one whom
  // permissions do not stop.
  const fs::path notAFolder = folder.path() / "plain-file";
  PutFile(notAFolder, {1, 2, 3});
  SetDataFolder(notAFolder);
  const std::string message = FatalMessage([] { WriteSettings(SettingsRecord{}); });
  // The data folder is a setting of the whole program, so it is put back before the checks,
  // whatever their outcome.
  SetDataFolder(folder.path());
  EXPECT_NE(message.find("plain-file"), std::string::npos) << message;
}

TEST(DataFileAccess, CheckDataSetAcceptsACompleteSet) {
  TempDataFolder folder;
  testing::WriteTestDataSet();
  EXPECT_NO_THROW(CheckDataSet());
}

TEST(DataFileAccess, CheckDataSetNamesAMissingOrShortFile) {
  struct Record {
    const char* file;
    std::size_t size;
  };
  const Record files[] = {
      {SETTINGS_FILE, SETTINGS_RECORD_SIZE},
      {HORSE_PERMANENT_FILE, HORSE_PERMANENT_RECORD_SIZE},
      {HORSE_RACE_FILE, HORSE_RACE_RECORD_SIZE},
      {HORSE_CAREER_FILE, HORSE_CAREER_RECORD_SIZE},
      {JOCKEY_FILE, JOCKEY_RECORD_SIZE},
      {PLAYER_FILE, PLAYER_RECORD_SIZE},
  };
  for (const Record& f : files) {
    SCOPED_TRACE(f.file);
    {
      // Every case has a fresh, complete set, so the file named in the message can only be the one
      // removed here.
      TempDataFolder folder;
      testing::WriteTestDataSet();
      fs::remove(folder.path() / f.file);
      const std::string message = FatalMessage([] { CheckDataSet(); });
      EXPECT_NE(message.find(f.file), std::string::npos) << message;
      EXPECT_NE(message.find("torvale-newdata"), std::string::npos) << message;
    }
    {
      TempDataFolder folder;
      testing::WriteTestDataSet();
      const fs::path path = folder.path() / f.file;
      fs::resize_file(path, fs::file_size(path) - 1);  // one byte short of the last record
      const std::string message = FatalMessage([] { CheckDataSet(); });
      EXPECT_NE(message.find(f.file), std::string::npos) << message;
      EXPECT_NE(message.find("torvale-newdata"), std::string::npos) << message;
    }
  }
}

// The program says how it was started; the message then names the tool
// the player can run from there.
TEST(DataFileAccess, TheMessageNamesTheToolAsTheProgramSaysToRunIt) {
  TempDataFolder folder;
  // The folder is empty, so the check is sure to fail and print its advice. The command is a
  // setting of the whole program and is put back at once, as other tests look for the short name.
  SetNewDataCommand("/home/p/torvale/build/tools/torvale-newdata");
  const std::string message = FatalMessage([] { CheckDataSet(); });
  SetNewDataCommand("torvale-newdata");
  EXPECT_NE(message.find("A fresh data set is made with: "
                         "/home/p/torvale/build/tools/torvale-newdata DIR (then play in DIR)."),
            std::string::npos)
      << message;
}

TEST(DataFileAccess, CheckDataSetFindsFilesWhateverTheirCase) {
  TempDataFolder folder;
  testing::WriteTestDataSet();
  for (const char* name : {SETTINGS_FILE, HORSE_PERMANENT_FILE, HORSE_RACE_FILE, HORSE_CAREER_FILE,
                           JOCKEY_FILE, PLAYER_FILE}) {
    std::string lower = name;
    for (char& c : lower)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    fs::rename(folder.path() / name, folder.path() / lower);
  }
  EXPECT_NO_THROW(CheckDataSet());
  // The test set starts on day 1, so this shows that the renamed settings file is really read and
  // not merely found.
  EXPECT_EQ(ReadSettings().dayNumber, 1);
}

TEST(DataFileAccess, OnlyOneGameAtATimeHoldsTheFolder) {
  TempDataFolder folder;
  testing::WriteTestDataSet();
  {
    // The lock lasts as long as this object, so the block marks the life of the first game.
    FolderLock first = LockDataFolder();
    // A second open of the file is a second holder, as another game would be.
    const std::string message = FatalMessage([] { LockDataFolder(); });
    EXPECT_NE(message.find("another game"), std::string::npos) << message;
    EXPECT_NE(message.find(folder.path().string()), std::string::npos) << message;

    // The held lock does not stop the game's own record access.
    WritePlayer(7, PlayerRecord{});
    EXPECT_EQ(ReadPlayer(7), PlayerRecord{});

    // After the move the lock must have one owner: the moved-from object must not release it, and
    // the end of the block must release it through the new one.
    FolderLock moved = std::move(first);  // handing the lock on keeps it held
    EXPECT_THROW(LockDataFolder(), FatalError);
  }
  // Released with its holder: the next game may start.
  EXPECT_NO_THROW({ FolderLock again = LockDataFolder(); });
}

// A game started in its folder knows it as "."; the second one is told
// which folder that is.
TEST(DataFileAccess, TheSecondGameIsToldTheFolderByItsFullPath) {
  TempDataFolder folder;
  testing::WriteTestDataSet();
  // The working folder belongs to the whole process. It is saved here and put back before the
  // checks, and before the temporary folder goes away.
  const fs::path before = fs::current_path();
  fs::current_path(folder.path());
  SetDataFolder(".");
  std::string message;
  {
    FolderLock first = LockDataFolder();
    // Kept in a variable from outside the block, so the text is compared only after the lock is
    // gone and the working folder is restored.
    message = FatalMessage([] { LockDataFolder(); });
  }
  // The system's own name for the folder is taken while still in it. It can differ from
  // folder.path() when the path to the temporary folder leads through a link.
  const fs::path here = fs::current_path();
  fs::current_path(before);
  EXPECT_EQ(message, "another game is already playing in " + here.string() +
                         "; two at once would spoil the player file.");
}

TEST(DataFileAccess, LockingAFolderWithoutAPlayerFileIsFatal) {
  TempDataFolder folder;
  const std::string message = FatalMessage([] { LockDataFolder(); });
  EXPECT_NE(message.find(PLAYER_FILE), std::string::npos) << message;
  EXPECT_NE(message.find("torvale-newdata"), std::string::npos) << message;
}

// Rewrites record 17 of a horse file with one change, as a damaged disk
// might have left it (the game's writes check nothing).
template <class Bytes, class Decode, class Write, class Change>
void Spoil(const char* file, Decode decode, Write write, Change change) {
  // Takes the raw bytes and decodes them here, because the game's reads would refuse or replace
  // damaged values. A record can thus be damaged more than once, each time from what is really in
  // the file.
  const std::vector<std::uint8_t> bytes = FileBytes(DataFolder() / file);
  Bytes b{};
  // For the race data, record 17 starts at 17 * 269 = 4573. The file must hold at least 18
  // records, or the copy would run past the bytes read.
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(17 * b.size()), b.size(), b.begin());
  auto r = decode(b);
  change(r);
  write(17, r);
}
template <class Change>
void SpoilRace(Change change) {
  Spoil<HorseRaceBytes>(HORSE_RACE_FILE, DecodeHorseRace, WriteHorseRace, change);
}
template <class Change>
void SpoilCareer(Change change) {
  Spoil<HorseCareerBytes>(HORSE_CAREER_FILE, DecodeHorseCareer, WriteHorseCareer, change);
}

const char* const SIX_FILES[] = {SETTINGS_FILE,     HORSE_PERMANENT_FILE, HORSE_RACE_FILE,
                                 HORSE_CAREER_FILE, JOCKEY_FILE,          PLAYER_FILE};

TEST(DataFileAccess, CheckDataSetRefusesWhatIsNoDataFileBeforeAnythingIsRead) {
  struct Case {
    const char* what;
    void (*spoil)(const fs::path& file);
    const char* says;
  };
  // Each case creates something under the name of a file that was just removed, and gives the
  // words the message must contain.
  const Case cases[] = {
      // A folder of the name: its size says nothing about records.
      {"a folder", [](const fs::path& f) { fs::create_directory(f); },
       "it is a folder, not a data file"},
      {"a folder with files in it",
       [](const fs::path& f) {
         fs::create_directories(f / "inside");
         PutFile(f / "inside" / "big", std::vector<std::uint8_t>(100000, 1));
       },
       "it is a folder, not a data file"},
      // A pipe would hold the game up at its first read.
      {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
       "it is not a regular file"},
      {"a link to nothing", [](const fs::path& f) { fs::create_symlink("gone", f); },
       "cannot open"},
  };
  for (const Case& c : cases) {
    // Each case is tried in place of each of the six files, in a fresh set each time, so no kind
    // of file can miss a check that the others get.
    for (const char* name : SIX_FILES) {
      SCOPED_TRACE(std::string(c.what) + " named " + name);
      TempDataFolder folder;
      testing::WriteTestDataSet();
      fs::remove(folder.path() / name);
      c.spoil(folder.path() / name);
      const std::string message = FatalMessage([] { CheckDataSet(); });
      EXPECT_NE(message.find(name), std::string::npos) << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
  }
}

TEST(DataFileAccess, CheckDataSetOpensEachFileAsTheGameWillUseIt) {
  for (const char* name : SIX_FILES) {
    SCOPED_TRACE(name);
    TempDataFolder folder;
    testing::WriteTestDataSet();
    const fs::path path = folder.path() / name;
    // A link to a complete file elsewhere is that file.
    const fs::path elsewhere = folder.path() / "kept" / name;
    // The real file moves to a subfolder of the data folder. It is removed with the rest at the
    // end, and the check must not mind the extra entry.
    fs::create_directory(elsewhere.parent_path());
    fs::rename(path, elsewhere);
    fs::create_symlink(elsewhere, path);
    EXPECT_NO_THROW(CheckDataSet());

    // Read-only: only the horses' permanent data is never written.
    fs::permissions(elsewhere,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The name is turned into a std::string so that == compares the characters; on two const char
    // pointers it would compare addresses.
    if (std::string(name) == HORSE_PERMANENT_FILE) {
      EXPECT_NO_THROW(CheckDataSet());
    } else {
      const std::string message = FatalMessage([] { CheckDataSet(); });
      EXPECT_NE(message.find(name), std::string::npos) << message;
      EXPECT_NE(message.find("read-only"), std::string::npos) << message;
    }
  }
}

// Follows a link and gives the permissions of the file it leads to.
fs::perms ModeOf(const fs::path& path) { return fs::status(path).permissions(); }

TEST(DataFileAccess, WriteSettingsKeepsTheFilesPermissionsAndRefusesAReadOnlyOne) {
  using P = fs::perms;
  // In octal these are 0600, 0664 and 0740. A new file made under the usual umask of 022 would get
  // 0644, which is none of them, so the rewrite has to carry the old permissions over.
  const P modes[] = {
      P::owner_read | P::owner_write,
      P::owner_read | P::owner_write | P::group_read | P::group_write | P::others_read,
      P::owner_all | P::group_read};
  for (P mode : modes) {
    SCOPED_TRACE(static_cast<int>(mode));
    TempDataFolder folder;
    const fs::path path = folder.path() / SETTINGS_FILE;
    PutFile(path, Repeat(EncodeSettings({5, 'Y', 'Y', 'Y'}), 1));
    fs::permissions(path, mode);
    WriteSettings(SettingsRecord{6, 'Y', 'N', 'Y'});
    EXPECT_EQ(ReadSettings().dayNumber, 6);
    EXPECT_EQ(ModeOf(path), mode);
  }

  TempDataFolder folder;
  const fs::path path = folder.path() / SETTINGS_FILE;
  const SettingsBytes old = EncodeSettings({5, 'Y', 'Y', 'Y'});
  PutFile(path, Repeat(old, 1));
  // Replacing a file by renaming another over it needs write permission on the folder only, not on
  // the file. The refusal must therefore come from a check of the file itself.
  fs::permissions(path, P::owner_read | P::group_read | P::others_read);
  const std::string message = FatalMessage([] { WriteSettings(SettingsRecord{6, 'Y', 'N', 'Y'}); });
  EXPECT_NE(message.find(SETTINGS_FILE), std::string::npos) << message;
  EXPECT_NE(message.find("read-only"), std::string::npos) << message;
  // A refusal leaves no mark: the old bytes, the old permissions, and no second file in the
  // folder.
  EXPECT_EQ(FileBytes(path), std::vector<std::uint8_t>(old.begin(), old.end()));
  EXPECT_EQ(ModeOf(path), P::owner_read | P::group_read | P::others_read);
  EXPECT_EQ(Listing(folder.path()), std::set<std::string>{SETTINGS_FILE});
}

TEST(DataFileAccess, ASettingsRewriteThatFailsTakesItsTemporaryFileWithIt) {
  TempDataFolder folder;
  const fs::path path = folder.path() / SETTINGS_FILE;
  const SettingsBytes old = EncodeSettings({5, 'Y', 'Y', 'Y'});
  PutFile(path, Repeat(old, 1));
  // A full disk, as far as this process can tell: no file may grow.
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Only the soft limit goes to 0. The hard limit is kept, since a process without special rights
  // could not raise it again afterwards.
  const struct rlimit none = {0, limit.rlim_max};
  // By default this signal ends the process when a write passes the size limit. Ignored, it lets
  // the write fail with an error that the code under test can report.
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
  const std::string message = FatalMessage([] { WriteSettings(SettingsRecord{6, 'Y', 'N', 'Y'}); });
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, previous);
  // The failure hits the new file beside the settings, before it could take the place of the old
  // one, which is why the old bytes must still be there.
  EXPECT_NE(message.find("R1.DAT.new"), std::string::npos) << message;
  EXPECT_EQ(FileBytes(path), std::vector<std::uint8_t>(old.begin(), old.end()));
  EXPECT_EQ(Listing(folder.path()), std::set<std::string>{SETTINGS_FILE}) << "no temporary left";
}

TEST(FieldBounds, AnIndexOutOfItsRangeNamesTheFileTheRecordAndTheField) {
  struct Case {
    const char* what;
    void (*spoil)();  // damages record 17 of one file
    const char* file;
    const char* field;
  };
  // Each text gives the field with its index, the value found and the range allowed. 25 and 9 are
  // the first values past the ranges of jockeys and posts. For ppCallPos the first index is the
  // point of call and the second the past race.
  const Case cases[] = {
      {"a jockey past the last",
       [] { SpoilRace([](HorseRaceRecord& r) { r.ppJockeyNo[3] = 25; }); }, HORSE_RACE_FILE,
       "ppJockeyNo [3] holds 25, outside 0..24"},
      {"a negative jockey", [] { SpoilRace([](HorseRaceRecord& r) { r.ppJockeyNo[1] = -1; }); },
       HORSE_RACE_FILE, "ppJockeyNo [1] holds -1, outside 0..24"},
      {"a post past the field", [] { SpoilRace([](HorseRaceRecord& r) { r.ppPost[2] = 9; }); },
       HORSE_RACE_FILE, "ppPost [2] holds 9, outside 0..8"},
      {"a past position", [] { SpoilRace([](HorseRaceRecord& r) { r.ppCallPos[4][3] = -3; }); },
       HORSE_RACE_FILE, "ppCallPos [4][3] holds -3, outside 0..8"},
      {"a career position",
       [] { SpoilCareer([](HorseCareerRecord& r) { r.entries[7].position = 12; }); },
       HORSE_CAREER_FILE, "finishing position of slot [7] holds 12, outside 0..8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDataFolder folder;
    testing::WriteTestDataSet();
    c.spoil();
    // All three reads run for every case, though only one horse file is damaged. The lambdas have
    // different types, so std::function gives the list a single one.
    for (const auto& read : {std::function<void()>([] { ReadHorseRace(17); }),
                             std::function<void()>([] { ReadHorseCareer(17); }),
                             std::function<void()>([] { CheckDataSet(); })}) {
      std::string message;
      // Caught by hand because the read of the undamaged file is expected to succeed; an empty
      // message means that nothing was thrown.
      try {
        read();
      } catch (const FatalError& e) {
        message = e.what();
      }
      if (message.empty()) continue;  // the other horse file, which is sound
      EXPECT_NE(message.find(std::string("record 17 of ") + (folder.path() / c.file).string()),
                std::string::npos)
          << message;
      EXPECT_NE(message.find(c.field), std::string::npos) << message;
    }
    // The loop passes over reads that throw nothing, so this makes sure the check of the whole set
    // did refuse the damage.
    EXPECT_THROW(CheckDataSet(), FatalError);
  }
}

TEST(FieldBounds, WhereASoundValueExistsTheReadCarriesOnWithIt) {
  TempDataFolder folder;
  testing::WriteTestDataSet();
  SpoilRace([](HorseRaceRecord& r) {
    // The three stand for a letter past the range, a zero byte and a lower-case letter; the last
    // shows that the read does not turn small letters into capitals.
    r.ppClass[1] = 'Z';
    r.ppClass[2] = '\0';
    r.ppClass[3] = 'c';
  });
  EXPECT_NO_THROW(CheckDataSet());
  const HorseRaceRecord race = ReadHorseRace(17);
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(race.ppClass[i], ' ') << i;  // no class, as the screens show it

  // 0 and 51 lie just outside the ring of 1..50; the others are far out on either side.
  for (std::int16_t slot : {0, 51, -5, 32767}) {
    SCOPED_TRACE(slot);
    SpoilCareer([slot](HorseCareerRecord& r) {
      r.nextSlot = slot;
      r.entries[3].classLetter = 'x';
      // A valid letter next to a bad one: only the bad one may be replaced.
      r.entries[4].classLetter = 'D';
    });
    EXPECT_NO_THROW(CheckDataSet());
    const HorseCareerRecord career = ReadHorseCareer(17);
    EXPECT_EQ(career.nextSlot, 1);  // where the ring starts
    EXPECT_EQ(career.entries[3].classLetter, ' ');
    EXPECT_EQ(career.entries[4].classLetter, 'D');
  }
}

TEST(DataFileAccess, TheGameThatHoldsTheFolderRemovesAStaleSettingsTemporary) {
  TempDataFolder folder;
  testing::WriteTestDataSet();
  const fs::path stale = folder.path() / "R1.DAT.new";
  {
    FolderLock first = LockDataFolder();
    // A rewrite in progress of the game that holds the folder is not touched
    // by a second game that fails to start.
    PutFile(stale, {1, 2, 3});
    // The removal must come after the lock is won. A second game that cleared first would delete
    // the file the running game is about to put in place.
    EXPECT_THROW(LockDataFolder(), FatalError);
    EXPECT_TRUE(fs::exists(stale));
  }
  // Left by a game killed in its rewrite: gone when the next game starts.
  FolderLock next = LockDataFolder();
  EXPECT_FALSE(fs::exists(stale));
  // Only the temporary file goes; the settings themselves still hold the day of the test set.
  EXPECT_EQ(ReadSettings().dayNumber, 1);
}

}  // namespace
}  // namespace torvale
