// The real track's field: written for a class, posts by lot.
#include "data/real_card.h"

#include <array>
#include <utility>
#include <vector>

#include "data/data_files.h"

namespace torvale {

namespace {

// The data set keeps one class to each band of 22 records, best first.
constexpr int CLASS_BAND = 22;
constexpr int CLASSES = HORSE_RECORDS / CLASS_BAND;

bool RanToday(const Card& card, int n) {
  for (int u = 1; u <= card.usedHorseCount; ++u)
    if (card.usedHorses[u] == n) return true;
  return false;
}

}  // namespace

void DrawRealField(DayProgress& day, Card& card) {
  std::array<bool, HORSE_RECORDS> fresh{};
  std::array<int, CLASSES> freshInClass{};
  int freshInAll = 0;
  for (int n = 0; n < HORSE_RECORDS; ++n) {
    fresh[static_cast<std::size_t>(n)] = !RanToday(card, n);
    if (fresh[static_cast<std::size_t>(n)]) {
      ++freshInClass[static_cast<std::size_t>(n / CLASS_BAND)];
      ++freshInAll;
    }
  }
  // The class the race is written for: a class with more fresh horses is
  // more likely, so the classes take their turns through the day.
  int pick = static_cast<int>(Random(day, freshInAll));
  int first = 0;
  while (pick >= freshInClass[static_cast<std::size_t>(first)]) {
    pick -= freshInClass[static_cast<std::size_t>(first)];
    ++first;
  }
  // The class next to it comes in too, above it or below.
  int last = first;
  const bool above = first == CLASSES - 1 || (first > 0 && Random(day, 2) == 0);
  if (above) {
    --first;
  } else {
    ++last;
  }
  // Too few fresh horses in those classes: the next ones are let in too.
  const auto freshIn = [&](int a, int b) {
    int sum = 0;
    for (int c = a; c <= b; ++c)
      sum += freshInClass[static_cast<std::size_t>(c)];
    return sum;
  };
  while (freshIn(first, last) < FIELD_SIZE) {
    if (first > 0) --first;
    if (last < CLASSES - 1) ++last;
  }
  std::vector<int> entries;
  for (int n = first * CLASS_BAND; n < (last + 1) * CLASS_BAND; ++n)
    if (fresh[static_cast<std::size_t>(n)]) entries.push_back(n);
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const auto k =
        static_cast<std::size_t>(h - 1) +
        static_cast<std::size_t>(Random(day, static_cast<std::int64_t>(entries.size()) - h + 1));
    std::swap(entries[static_cast<std::size_t>(h - 1)], entries[k]);
    card.horseRecordNo[h] = static_cast<std::int16_t>(entries[static_cast<std::size_t>(h - 1)]);
  }
}

void DrawPostsByLot(DayProgress& day, Card& card) {
  for (int h = FIELD_SIZE; h > 1; --h) {
    const auto k = static_cast<int>(Random(day, h)) + 1;
    std::swap(card.horseRecordNo[h], card.horseRecordNo[k]);
  }
}

}  // namespace torvale
