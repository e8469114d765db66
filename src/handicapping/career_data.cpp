// Career data: a horse's last races from its career ring, most recent
// first, with the averages a handicapper reads off them.
#include <string>

#include "data/data_files.h"
#include "handicapping/handicapping.h"
#include "handicapping/handicapping_internal.h"
#include "shell/colours.h"
#include "shell/console.h"

namespace torvale {

namespace {

constexpr const char* CAREER_KEY_BAR =
    "                   <ANY> Page  <B> Back  <X> Exit To Form                     ";
constexpr int CAREER_KEY_COLUMN = 55;
constexpr int ENTRY_WIDTH = 16;  // five entries to a row

struct CareerAverages {
  double finish = 0.0;
  double rating = 0.0;
  char classLetter = ' ';
};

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

// Writes the shown entries from row 9 on and returns their averages.
CareerAverages WriteCareerEntries(const HorseCareerRecord& career) {
  int column = 1;
  int row = 9;
  int shown = 0;
  int classPoints = 0;
  int rated = 0;
  long ratingSum = 0;
  long finishSum = 0;
  // The slot at nextSlot itself is the oldest once the ring is full and is
  // never shown, so at most 49 entries.
  for (int back = 1; back < CAREER_SLOTS; ++back) {
    const CareerEntry& e = career.entries[SlotBefore(career.nextSlot, back)];
    if (e.position == 0) continue;
    WriteAt(column, row,
            e.raceLabel + " " + std::string(1, e.classLetter) + " " + Num(e.position) + e.lengths +
                " " + Num(e.rating));
    column += ENTRY_WIDTH;
    if (column >= 79) {
      column = 1;
      ++row;
    }
    ++shown;
    classPoints += ClassPoints(e.classLetter);
    if (e.rating != 0) {
      ++rated;
      ratingSum += e.rating;
      finishSum += e.position;
    }
  }
  CareerAverages a;
  a.classLetter = AverageClassLetter(classPoints, shown);
  if (rated > 0) {
    a.finish = static_cast<double>(finishSum) / rated;
    a.rating = static_cast<double>(ratingSum) / rated;
  }
  return a;
}

void DrawCareerPage(GameState& gs, int post, const HorseCareerRecord& career) {
  ClearScreen();
  SetTextColor(colour::TEXT);
  InColour(gs, colour::TITLE);
  GotoXY(1, 1);
  WriteLine("   DAY " + Num(gs.dayNumber) + "      POST " + Num(post) +
            "             CAREER DATA        CLASS " + std::string(1, gs.raceClass) +
            "          RACE " + Num(gs.raceNumber));
  WriteLine("");
  InColour(gs, colour::LABEL);
  WriteLine(FORM_HORSE_HEADING);
  WriteLine("");
  WriteFormHorseLine(gs, post, 5);
  InColour(gs, colour::LABEL);
  WriteAt(1, 7, "  Last Race   Position / Lenghts Behind Leader   Speed Rating");
  SetTextColor(colour::TEXT);

  const CareerAverages a = WriteCareerEntries(career);
  InColour(gs, colour::TITLE);
  WriteAt(2, 23,
          "Average Finish = " + Real(a.finish, 5, 2) + "    Average Speed Rating = " +
              Real(a.rating, 5, 2) + "    Average Class =  " + std::string(1, a.classLetter));
}

}  // namespace

void ShowCareerData(GameState& gs) {
  PerHorse<HorseCareerRecord> careers;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    careers[h] = ReadHorseCareer(gs.horseRecordNo[h]);
    gs.careerNextSlot[h] = careers[h].nextSlot;
  }
  int post = 1;
  for (;;) {
    DrawCareerPage(gs, post, careers[post]);
    post = post % FIELD_SIZE + 1;
    const char k = ReadKeyBar(gs, CAREER_KEY_BAR, CAREER_KEY_COLUMN);
    if (k == 'X') return;
    if (k == 'B') post = (post + FIELD_SIZE - 3) % FIELD_SIZE + 1;  // the horse before
  }
}

}  // namespace torvale
