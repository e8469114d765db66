// Career averages: the walk round a horse's career ring, most recent race
// first, and the finish, rating and class a handicapper reads off it.
#include "handicapping/career_averages.h"

#include <vector>

namespace torvale {

namespace {

int ClassPoints(char letter) {
  switch (letter) {
    case 'A':
      return 1;
    case 'B':
      return 2;
    case 'C':
      return 3;
    case 'D':
      return 4;
    case 'E':
      return 5;
    default:
      return 0;
  }
}

char AverageClassLetter(int points, int entries) {
  if (points == 0 || entries == 0) return ' ';
  const double average = static_cast<double>(points) / entries;
  if (average > 4.5) return 'E';
  if (average > 3.5) return 'D';
  if (average > 2.5) return 'C';
  if (average > 1.5) return 'B';
  return 'A';
}

// The ring's slot `back` races before the next one, 1..CAREER_SLOTS. Taken
// modulo the ring so that a next slot outside 1..50 in a damaged file still
// walks real slots and the walk always ends.
int SlotBefore(int nextSlot, int back) {
  const int zeroBased = ((nextSlot - 1 - back) % CAREER_SLOTS + CAREER_SLOTS) % CAREER_SLOTS;
  return zeroBased + 1;
}

}  // namespace

std::vector<CareerEntry> CareerRaces(const HorseCareerRecord& career) {
  std::vector<CareerEntry> races;
  for (int back = 1; back < CAREER_SLOTS; ++back) {
    const CareerEntry& e = career.entries[SlotBefore(career.nextSlot, back)];
    if (e.position != 0) races.push_back(e);
  }
  return races;
}

CareerAverages AverageCareer(const std::vector<CareerEntry>& races) {
  int classPoints = 0;
  int rated = 0;
  long ratingSum = 0;
  long finishSum = 0;
  for (const CareerEntry& e : races) {
    classPoints += ClassPoints(e.classLetter);
    if (e.rating != 0) {
      ++rated;
      ratingSum += e.rating;
      finishSum += e.position;
    }
  }
  CareerAverages a;
  a.classLetter = AverageClassLetter(classPoints, static_cast<int>(races.size()));
  if (rated > 0) {
    a.finish = static_cast<double>(finishSum) / rated;
    a.rating = static_cast<double>(ratingSum) / rated;
  }
  return a;
}

}  // namespace torvale
