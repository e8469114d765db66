// The program: rows 1 to 8 of the betting and results screens, with the
// morning line fixed when the card was set up.
#include <string>

#include "shell/colours.h"
#include "shell/console.h"
#include "tote/tote.h"

namespace torvale {

void ShowProgram(const Settings& settings, const DayProgress& day, const Card& card,
                 const Tote& tote) {
  ClearRows1to8();
  GotoXY(1, 1);
  InColour(settings, colour::TITLE);
  WriteLine("   DAY " + Num(day.dayNumber) + "                           PROGRAM          CLASS " +
            std::string(1, card.raceClass) + "         RACE " + Num(day.raceNumber));
  WriteLine("");
  InColour(settings, colour::LABEL);
  WriteLine("Post       Horses Name       Probable Odds       Record  Races = W P S");
  WriteLine("");
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const int column = h <= 4 ? 1 : 41;
    const int row = 5 + (h - 1) % 4;
    GotoXY(column, row);
    WriteHorseNumber(settings, h);
    SetTextColor(colour::TEXT);
    Write(" " + card.horseName[h].str() + " " + tote.morningLineText[h].str() + " " +
          Num(card.careerStarts[h]) + " = " + Num(card.careerWins[h]) + " " +
          Num(card.careerPlaces[h]) + " " + Num(card.careerShows[h]));
  }
}

}  // namespace torvale
