// The races of a horse's career ring that a handicapper reads, and their
// averages: worked out apart from the career data screen that shows them.
#pragma once

#include <vector>

#include "data/data_files.h"

namespace torvale {

struct CareerAverages {
  double finish = 0.0;     // of the rated races only
  double rating = 0.0;     // of the rated races only
  char classLetter = ' ';  // of every race shown; blank when none has a class
};

// The ring's races, most recent first. The slot at nextSlot itself is the
// oldest once the ring is full and is never read, so at most 49; a slot
// whose position is 0 holds no race.
std::vector<CareerEntry> CareerRaces(const HorseCareerRecord& career);

CareerAverages AverageCareer(const std::vector<CareerEntry>& races);

}  // namespace torvale
