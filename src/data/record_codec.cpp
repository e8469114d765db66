// The byte codecs of the six records, and a horse's race data copied between
// its record and the card.
#include "data/data_files.h"
#include "data/record_layouts.h"

namespace torvale {

using records::Decode;
using records::Encode;

SettingsBytes EncodeSettings(const SettingsRecord& r) { return Encode<SettingsBytes>(r); }
SettingsRecord DecodeSettings(const SettingsBytes& b) { return Decode<SettingsRecord>(b); }
HorsePermanentBytes EncodeHorsePermanent(const HorsePermanentRecord& r) {
  return Encode<HorsePermanentBytes>(r);
}
HorsePermanentRecord DecodeHorsePermanent(const HorsePermanentBytes& b) {
  return Decode<HorsePermanentRecord>(b);
}
HorseRaceBytes EncodeHorseRace(const HorseRaceRecord& r) { return Encode<HorseRaceBytes>(r); }
HorseRaceRecord DecodeHorseRace(const HorseRaceBytes& b) { return Decode<HorseRaceRecord>(b); }
HorseCareerBytes EncodeHorseCareer(const HorseCareerRecord& r) {
  return Encode<HorseCareerBytes>(r);
}
HorseCareerRecord DecodeHorseCareer(const HorseCareerBytes& b) {
  return Decode<HorseCareerRecord>(b);
}
JockeyBytes EncodeJockey(const JockeyRecord& r) { return Encode<JockeyBytes>(r); }
JockeyRecord DecodeJockey(const JockeyBytes& b) { return Decode<JockeyRecord>(b); }
PlayerBytes EncodePlayer(const PlayerRecord& r) { return Encode<PlayerBytes>(r); }
PlayerRecord DecodePlayer(const PlayerBytes& b) { return Decode<PlayerRecord>(b); }

namespace {

using records::Bounds;
using records::HorseRaceFields;
using records::IsTable;

// Horse h of the card takes each race-data field from the record (LOAD), or
// gives it back: a past-race field is one table per race, [r][h] in the
// card; a point-of-call field one level more, [c][r][h].
template <class CardPart, bool LOAD>
struct HorseRaceCopy {
  CardPart& card;
  int h;
  template <class Field, class Member>
  void operator()(Field& field, Member member) const {
    auto& table = card.*member;
    if constexpr (IsTable<std::remove_const_t<Field>>::value) {
      for (int r = 1; r <= PAST_RACES; ++r)
        Copy(field[r], table[r][h]);
    } else {
      Copy(field, table[h]);
    }
  }
  template <class Field, class Member>
  void operator()(Field& field, Member member, int c) const {
    auto& table = card.*member;
    for (int r = 1; r <= PAST_RACES; ++r)
      Copy(field[r], table[c][r][h]);
  }
  // The bounds were applied when the record was read.
  template <class Field, class Member>
  void operator()(Field& field, Member member, const Bounds&) const {
    (*this)(field, member);
  }
  template <class Field, class Member>
  void operator()(Field& field, Member member, int c, const Bounds&) const {
    (*this)(field, member, c);
  }
  template <class InRecord, class InState>
  static void Copy(InRecord& inRecord, InState& inState) {
    if constexpr (LOAD) {
      inState = inRecord;
    } else {
      inRecord = inState;
    }
  }
};

}  // namespace

void LoadHorseRace(Card& card, int h, const HorseRaceRecord& r) {
  HorseRaceFields(r, HorseRaceCopy<Card, true>{card, h});
}

HorseRaceRecord StoreHorseRace(const Card& card, int h) {
  HorseRaceRecord r;
  HorseRaceFields(r, HorseRaceCopy<const Card, false>{card, h});
  return r;
}

}  // namespace torvale
