// Race card set-up: eight fresh horses, their weights and jockeys, the class
// of the race.
#include "data/race_card.h"

#include <array>
#include <string_view>

#include "data/data_files.h"
#include "data/real_card.h"
#include "shell/ranking.h"
#include "shell/track_rules.h"

namespace torvale {

namespace {

inline constexpr int NO_HORSE = 110;   // no horse record has this number
inline constexpr int FREE_DRAWS = 10;  // draws within the band before all 110 are open

// The record numbers a race of each band draws from. Bands 0 and 15 keep
// the first draw from all 110; the others narrow the field to a part of the
// files so that a card tends to hold horses of one kind.
struct Band {
  int first;
  int last;
};
// clang-format off
inline constexpr std::array<Band, 16> BANDS = {{
    {0, 109},  // 0: the first draw stands
    {44, 65},  {22, 43}, {0, 21},  {66, 87}, {88, 109},
    {0, 43},   {22, 65}, {44, 87}, {66, 109},
    {0, 65},   {22, 87}, {44, 109},
    {0, 87},   {22, 109},
    {0, 109},  // 15: the first draw stands
}};
// clang-format on

int DrawRecordNo(DayProgress& day, int band, int draws) {
  auto n = static_cast<int>(Random(day, HORSE_RECORDS));
  if (band != 0 && band != 15) {
    const Band& b = BANDS[static_cast<std::size_t>(band)];
    n = b.first + static_cast<int>(Random(day, b.last - b.first + 1));
  }
  // A band that has run out of fresh horses must not stall the card.
  if (draws >= FREE_DRAWS) n = static_cast<int>(Random(day, HORSE_RECORDS));
  return n;
}

// The record numbers carded today, each looked up at once: late in a day a
// band has few fresh horses left and the card draws again and again, where
// every draw used to go through the whole day's list.
std::array<bool, HORSE_RECORDS> RanToday(const Card& card) {
  std::array<bool, HORSE_RECORDS> ran{};
  for (int u = 1; u <= card.usedHorseCount; ++u) {
    const int n = card.usedHorses[u];
    if (n >= 0 && n < HORSE_RECORDS) ran[static_cast<std::size_t>(n)] = true;
  }
  return ran;
}

// Cut at the first double blank; a full-length name then loses a last
// blank too. Cut on a view: no string is made for it, card after card.
Text<15> TrimmedName(const Text<15>& name) {
  std::string_view s = name.view();
  s = s.substr(0, s.find("  "));
  if (s.size() == 15 && s[14] == ' ') s.remove_suffix(1);
  return Text<15>(s);
}

std::int16_t WeightFor(DayProgress& day, const Card& card, int h) {
  std::int64_t w = 116 + Random(day, 2);
  const int wins = card.careerWins[h];
  if (wins == 0) {
    w = w - Random(day, 4) - 2;
  } else if (wins > 0) {
    std::int64_t m = wins + 1;
    if (m > 5) m = 5 + Random(day, 4);
    w = w + m + Random(day, 4);
  }
  const int last = card.ppWeight[3][h];
  if (last > 0) w = Nearest(static_cast<double>(w + last) / 2);  // halves up
  return static_cast<std::int16_t>(w);
}

}  // namespace

void DrawField(const Settings& settings, DayProgress& day, Card& card) {
  for (int h = 1; h <= FIELD_SIZE; ++h)
    card.horseRecordNo[h] = NO_HORSE;
  ++day.raceNumber;
  if (RulesFor(settings.track).fieldByClass) {
    DrawRealField(day, card);
  } else {
    const auto band = static_cast<int>(Random(day, 16));
    const std::array<bool, HORSE_RECORDS> ranToday = RanToday(card);
    int draws = 0;
    int i = 1;
    while (i <= FIELD_SIZE) {
      const int n = DrawRecordNo(day, band, draws);
      ++draws;
      card.horseRecordNo[i] = static_cast<std::int16_t>(n);
      if (ranToday[static_cast<std::size_t>(n)]) continue;
      bool onCard = false;
      for (int j = 1; j < i; ++j)
        onCard = onCard || card.horseRecordNo[j] == n;
      if (onCard) continue;
      ++i;
    }
  }
  if (RulesFor(settings.track).postsByLot) DrawPostsByLot(day, card);
  for (int h = 1; h <= FIELD_SIZE; ++h)
    card.usedHorses[card.usedHorseCount + h] = card.horseRecordNo[h];
  card.usedHorseCount = static_cast<std::int16_t>(card.usedHorseCount + FIELD_SIZE);

  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const HorsePermanentRecord r = ReadHorsePermanent(card.horseRecordNo[h]);
    card.horseName[h] = r.horseName;
    for (int s = 1; s <= 6; ++s)
      card.segFigure[s][h] = r.segFigure[s];
    card.lateFigure[h] = r.lateFigure;
    card.midFigure[h] = r.midFigure;
    card.classRating[h] = r.classRating;
  }
  for (int h = 1; h <= FIELD_SIZE; ++h)
    LoadHorseRace(card, h, ReadHorseRace(card.horseRecordNo[h]));

  for (int h = 1; h <= FIELD_SIZE; ++h) {
    card.horseNameTrim[h] = TrimmedName(card.horseName[h]);
    card.weightCarried[h] = WeightFor(day, card, h);
  }
}

void AssignJockeys(DayProgress& day, Card& card) {
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    card.jockeyRecordNo[h] = card.ppJockeyNo[3][h];
    if (card.jockeyRecordNo[h] == 0) {
      card.jockeyRecordNo[h] = static_cast<std::int16_t>(Random(day, 23) + 1);
    }
  }
  // The horse whose turn it is gives way on every clash, with the earlier
  // or the later horse alike; once it has a clean pass it keeps its jockey.
  for (int k = 1; k <= FIELD_SIZE; ++k) {
    bool clashed = true;
    while (clashed) {
      clashed = false;
      for (int j = 1; j <= FIELD_SIZE; ++j) {
        if (j == k || card.jockeyRecordNo[j] != card.jockeyRecordNo[k]) continue;
        card.jockeyRecordNo[k] = static_cast<std::int16_t>(Random(day, JOCKEY_COUNT) + 1);
        clashed = true;
      }
    }
  }
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const JockeyRecord r = ReadJockey(card.jockeyRecordNo[h]);
    card.jockeyName[h] = r.name;
    card.jockeyStarts[h] = r.mounts;
    card.jockeyWins[h] = r.wins;
    card.jockeyPlaces[h] = r.seconds;
    card.jockeyShows[h] = r.thirds;
  }
}

void SetRaceClass(Card& card, TodaysRace& today) {
  const PerHorse<int> order = OrderOfStandings(RankByValue(card.classRating));
  // The race overwrites this scratch order with the official one.
  for (int r = 1; r <= FIELD_SIZE; ++r)
    today.finishOrder[r] = static_cast<std::int16_t>(order[r]);
  // Leave out the three best and the worst.
  double a = 0;
  for (int r = 4; r <= 7; ++r)
    a += card.classRating[order[r]];
  a /= 4;
  if (a < 0) return;
  char c = 'A';
  if (a >= 22) c = 'B';
  if (a >= 44) c = 'C';
  if (a >= 66) c = 'D';
  if (a >= 88) c = 'E';
  card.raceClass = c;
}

}  // namespace torvale
