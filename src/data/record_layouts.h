// The layouts of the six records, each written once as the order of its
// fields, with the byte codecs that walk them and the bounds of the fields
// that index another file or a table. Only the data files' own code reads
// this header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/data_files.h"
#include "data/real48.h"

namespace torvale::records {

// A record's layout is written once, as the order in which its Transfer
// function hands the fields to a codec; the same function then encodes
// (ByteWriter) and decodes (ByteReader), so the two can never drift apart.
// The layouts have no gaps.

// What a field may hold where its value indexes another file or a table.
// Outside its range a field either has a sound value
// that it is read as, because nothing is lost by it, or it makes the record
// unusable: reading it then fails, naming the file, the record and the
// field. The byte codecs pass such fields on as they are; only reading a
// record from its file applies the bounds (CheckBounds below).
struct Bounds {
  const char* name;
  int low;
  int high;
  bool hasSoundValue = false;
  int soundValue = 0;
  int call = 0;  // the point of call of a [c][r] field
};
constexpr Bounds Checked(const char* name, int low, int high) { return {name, low, high}; }
constexpr Bounds ReadAs(const char* name, int low, int high, int soundValue) {
  return {name, low, high, true, soundValue};
}
constexpr Bounds AtCall(Bounds b, int call) {
  b.call = call;
  return b;
}

// Jockey numbers index "J1.dat" (0 for no such race); positions and posts
// are places in a field of eight (0 for no such race). A class letter outside 'A'..'E' reads as a
// blank, which every screen takes for no class, and a career ring's next slot outside 1..50 reads
// as 1, where the ring starts.
inline constexpr Bounds JOCKEY_NUMBER = Checked("ppJockeyNo", 0, JOCKEY_COUNT);
inline constexpr Bounds POST = Checked("ppPost", 0, FIELD_SIZE);
inline constexpr Bounds CALL_POSITION = Checked("ppCallPos", 0, FIELD_SIZE);
inline constexpr Bounds PAST_CLASS = ReadAs("ppClass", 'A', 'E', ' ');
inline constexpr Bounds NEXT_SLOT = ReadAs("next slot", 1, CAREER_SLOTS, 1);
inline constexpr Bounds SLOT_POSITION = Checked("finishing position of slot", 0, FIELD_SIZE);
inline constexpr Bounds SLOT_CLASS = ReadAs("class letter of slot", 'A', 'E', ' ');

class ByteWriter {
 public:
  static constexpr bool WRITES = true;
  explicit ByteWriter(std::uint8_t* out) : out_(out) {}
  template <class T>
  void Field(const T& v, const Bounds&, int) {
    Field(v);
  }
  void Field(std::int16_t v) {
    auto u = static_cast<std::uint16_t>(v);
    out_[pos_++] = static_cast<std::uint8_t>(u & 0xFF);
    out_[pos_++] = static_cast<std::uint8_t>(u >> 8);
  }
  void Field(char c) { out_[pos_++] = static_cast<std::uint8_t>(c); }
  template <int N>
  void Field(const Text<N>& t) {
    out_[pos_++] = static_cast<std::uint8_t>(t.size());
    for (int i = 0; i < N; ++i)
      out_[pos_++] = i < t.size() ? static_cast<std::uint8_t>(t[i]) : 0;
  }
  void Field(double v) {
    for (std::uint8_t b : EncodeReal48(v))
      out_[pos_++] = b;
  }

 private:
  std::uint8_t* out_;
  std::size_t pos_ = 0;
};

class ByteReader {
 public:
  static constexpr bool WRITES = false;
  explicit ByteReader(const std::uint8_t* in) : in_(in) {}
  template <class T>
  void Field(T& v, const Bounds&, int) {
    Field(v);
  }
  void Field(std::int16_t& v) {
    auto u = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
    pos_ += 2;
    v = static_cast<std::int16_t>(u);
  }
  void Field(char& c) { c = static_cast<char>(in_[pos_++]); }
  template <int N>
  void Field(Text<N>& t) {
    int length = in_[pos_];
    if (length > N) length = N;  // a length byte beyond the capacity reads as the capacity
    t = Text<N>(std::string_view(reinterpret_cast<const char*>(in_ + pos_ + 1),
                                 static_cast<std::size_t>(length)));
    pos_ += N + 1;
  }
  void Field(double& v) {
    v = DecodeReal48(in_ + pos_);
    pos_ += 6;
  }

 private:
  const std::uint8_t* in_;
  std::size_t pos_ = 0;
};

// The record as the codec sees it: read-only while writing bytes.
template <class Codec, class Record>
using RecordOf = std::conditional_t<Codec::WRITES, const Record&, Record&>;

template <class T>
struct IsTable : std::false_type {};
template <class T, int N>
struct IsTable<Table<T, N>> : std::true_type {};

// A field, or every entry of a table of fields in index order.
template <class Codec, class Field>
void Walk(Codec& codec, Field& field) {
  if constexpr (IsTable<std::remove_const_t<Field>>::value) {
    for (int i = 1; i <= field.size(); ++i)
      Walk(codec, field[i]);
  } else {
    codec.Field(field);
  }
}

// A bounded field, or every entry of a table of them (index = its entry).
template <class Codec, class Field>
void Walk(Codec& codec, Field& field, const Bounds& bounds, int index = 0) {
  if constexpr (IsTable<std::remove_const_t<Field>>::value) {
    for (int i = 1; i <= field.size(); ++i)
      Walk(codec, field[i], bounds, i);
  } else {
    codec.Field(field, bounds, index);
  }
}

// Fields that lie one after the other, in the order given.
template <class Codec, class... Fields>
void WalkInOrder(Codec& codec, Fields&... fields) {
  (Walk(codec, fields), ...);
}

// One field of every career slot, slots 1..50 in turn; with bounds, each
// checked as that slot's (index = the slot).
template <class Codec, class Record, class Field>
void EverySlot(Codec& codec, Record& r, Field CareerEntry::*field) {
  for (int k = 1; k <= CAREER_SLOTS; ++k)
    Walk(codec, r.entries[k].*field);
}
template <class Codec, class Record, class Field>
void EverySlot(Codec& codec, Record& r, Field CareerEntry::*field, const Bounds& bounds) {
  for (int k = 1; k <= CAREER_SLOTS; ++k)
    Walk(codec, r.entries[k].*field, bounds, k);
}

// Applies the bounds of a record just read: sound values where they exist,
// and the first field that has none is kept for the message.
class CheckBounds {
 public:
  static constexpr bool WRITES = false;
  template <class T>
  void Field(T&) {}
  template <class T>
  void Field(T& v, const Bounds& b, int index) {
    const int value = std::is_same_v<T, char> ? static_cast<unsigned char>(v) : static_cast<int>(v);
    if (value >= b.low && value <= b.high) return;
    if (b.hasSoundValue) {
      v = static_cast<T>(b.soundValue);
      return;
    }
    if (!fault_.empty()) return;
    fault_ = std::string("its field ") + b.name;
    if (b.call != 0) fault_ += " [" + std::to_string(b.call) + "]";
    if (index != 0) fault_ += (b.call != 0 ? "[" : " [") + std::to_string(index) + "]";
    fault_ += " holds " + std::to_string(value) + ", outside " + std::to_string(b.low) + ".." +
              std::to_string(b.high);
  }
  const std::string& fault() const { return fault_; }

 private:
  std::string fault_;
};

template <class Codec>
void Transfer(Codec& c, RecordOf<Codec, SettingsRecord> r) {
  WalkInOrder(c, r.dayNumber, r.colorMonitor, r.soundOn, r.lastField);
}

template <class Codec>
void Transfer(Codec& c, RecordOf<Codec, HorsePermanentRecord> r) {
  WalkInOrder(c, r.horseName, r.segFigure, r.unread, r.lateFigure, r.midFigure, r.classRating);
}

// The race-data fields in layout order, each beside the card's table that
// holds it for a horse of the card: each past-race field for races 1,
// 2, 3 in turn; each point of call holds its positions, then its lengths
// texts. The codecs and the card's load and store all walk this one list.
template <class Record, class Visit>
void HorseRaceFields(Record& r, Visit&& v) {
  v(r.ppClass, &Card::ppClass, PAST_CLASS);
  v(r.ppJockeyName, &Card::ppJockeyName);
  v(r.ppJockeyNo, &Card::ppJockeyNo, JOCKEY_NUMBER);
  v(r.ppWeight, &Card::ppWeight);
  v(r.ppRaceLabel, &Card::ppRaceLabel);
  v(r.ppTime1, &Card::ppTime1);
  v(r.ppTime2, &Card::ppTime2);
  v(r.ppTime3, &Card::ppTime3);
  v(r.ppOdds, &Card::ppOdds);
  v(r.ppPost, &Card::ppPost, POST);
  for (int c = 1; c <= CALLS; ++c) {
    v(r.ppCallPos[c], &Card::ppCallPos, c, AtCall(CALL_POSITION, c));
    v(r.ppCallLen[c], &Card::ppCallLen, c);
  }
  v(r.ppRating, &Card::ppRating);
  v(r.careerStarts, &Card::careerStarts);
  v(r.careerWins, &Card::careerWins);
  v(r.careerPlaces, &Card::careerPlaces);
  v(r.careerShows, &Card::careerShows);
}

// The codec's view of a race-data field: its bounds where it has some; the
// card's table and point of call are for the card's load and store.
template <class Codec>
struct HorseRaceWalk {
  Codec& c;
  template <class Field, class Member>
  void operator()(Field& field, Member) const {
    Walk(c, field);
  }
  template <class Field, class Member>
  void operator()(Field& field, Member, int) const {
    Walk(c, field);
  }
  template <class Field, class Member>
  void operator()(Field& field, Member, const Bounds& bounds) const {
    Walk(c, field, bounds);
  }
  template <class Field, class Member>
  void operator()(Field& field, Member, int, const Bounds& bounds) const {
    Walk(c, field, bounds);
  }
};

template <class Codec>
void Transfer(Codec& c, RecordOf<Codec, HorseRaceRecord> r) {
  HorseRaceFields(r, HorseRaceWalk<Codec>{c});
}

// The next slot, then each field for slots 1..50 in turn.
template <class Codec>
void Transfer(Codec& c, RecordOf<Codec, HorseCareerRecord> r) {
  Walk(c, r.nextSlot, NEXT_SLOT);
  EverySlot(c, r, &CareerEntry::raceLabel);
  EverySlot(c, r, &CareerEntry::position, SLOT_POSITION);
  EverySlot(c, r, &CareerEntry::lengths);
  EverySlot(c, r, &CareerEntry::rating);
  EverySlot(c, r, &CareerEntry::classLetter, SLOT_CLASS);
}

template <class Codec>
void Transfer(Codec& c, RecordOf<Codec, JockeyRecord> r) {
  WalkInOrder(c, r.name, r.mounts, r.wins, r.seconds, r.thirds);
}

template <class Codec>
void Transfer(Codec& c, RecordOf<Codec, PlayerRecord> r) {
  WalkInOrder(c, r.initials, r.borrowed, r.bankroll, r.daysPlayed, r.racesPlayed, r.highRace,
              r.highSeason, r.highDay);
}

template <class Bytes, class Record>
Bytes Encode(const Record& r) {
  Bytes b{};
  ByteWriter w(b.data());
  Transfer(w, r);
  return b;
}

template <class Record, class Bytes>
Record Decode(const Bytes& b) {
  Record r;
  ByteReader rd(b.data());
  Transfer(rd, r);
  return r;
}

}  // namespace torvale::records
