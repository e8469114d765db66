// Career data: a horse's last races from its career ring, most recent
// first, with the averages a handicapper reads off them (worked out in
// career_averages.cpp).
#include <string>
#include <vector>

#include "data/data_files.h"
#include "handicapping/career_averages.h"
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

// The races from row 9 on, five to a row.
void WriteCareerRaces(const std::vector<CareerEntry>& races) {
  int column = 1;
  int row = 9;
  for (const CareerEntry& e : races) {
    WriteAt(column, row,
            e.raceLabel + " " + std::string(1, e.classLetter) + " " + Num(e.position) + e.lengths +
                " " + Num(e.rating));
    column += ENTRY_WIDTH;
    // Entries start at columns 1, 17, 33, 49 and 65; the next step gives 81, which wraps to column
    // 1 a row down. The 49 races a full ring yields so fill rows 9 to 18, clear of the averages on
    // row 23.
    if (column >= 79) {
      column = 1;
      ++row;
    }
  }
}

void DrawCareerPage(const Settings& settings, const DayProgress& day, const Card& card,
                    const Tote& tote, int post, const HorseCareerRecord& career) {
  ClearScreen();
  SetTextColor(colour::TEXT);
  InColour(settings, colour::TITLE);
  GotoXY(1, 1);
  WriteLine("   DAY " + Num(day.dayNumber) + "      POST " + Num(post) +
            "             CAREER DATA        CLASS " + std::string(1, card.raceClass) +
            "          RACE " + Num(day.raceNumber));
  WriteLine("");
  InColour(settings, colour::LABEL);
  WriteLine(FORM_HORSE_HEADING);
  WriteLine("");
  WriteFormHorseLine(settings, card, tote, post, 5);
  InColour(settings, colour::LABEL);
  WriteAt(1, 7, "  Last Race   Position / Lenghts Behind Leader   Speed Rating");
  SetTextColor(colour::TEXT);

  const std::vector<CareerEntry> races = CareerRaces(career);
  WriteCareerRaces(races);
  // A race rated 0 is listed above but counts only towards the class, so a horse with no rated
  // race shows 0.00 for both averages.
  const CareerAverages a = AverageCareer(races);
  InColour(settings, colour::TITLE);
  WriteAt(2, 23,
          "Average Finish = " + Real(a.finish, 5, 2) + "    Average Speed Rating = " +
              Real(a.rating, 5, 2) + "    Average Class =  " + std::string(1, a.classLetter));
}

}  // namespace

// Reads the whole field's careers before the first page, so paging either way reads no file again,
// and leaves each ring's next slot in the game state.
void ShowCareerData(GameState& gs) {
  PerHorse<HorseCareerRecord> careers;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    careers[h] = ReadHorseCareer(gs.horseRecordNo[h]);
    gs.careerNextSlot[h] = careers[h].nextSlot;
  }
  int post = 1;
  for (;;) {
    DrawCareerPage(gs, gs, gs, gs, post, careers[post]);
    // Moves on before the key is read, so any key but B or X pages forward, and the last horse
    // leads back to 1.
    post = post % FIELD_SIZE + 1;
    const char k = ReadKeyBar(gs, gs.screen, CAREER_KEY_BAR, CAREER_KEY_COLUMN);
    if (k == 'X') return;
    // Here post is already one past the horse on screen, so B goes back two. From horse 3, post is
    // 4 and becomes 2; from horse 1, post is 2 and becomes FIELD_SIZE. Adding FIELD_SIZE first
    // keeps the remainder from going negative.
    if (k == 'B') post = (post + FIELD_SIZE - 3) % FIELD_SIZE + 1;  // the horse before
  }
}

}  // namespace torvale
