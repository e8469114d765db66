// The program: rows 1 to 8 of the betting and results screens, with the
// morning line fixed when the card was set up.
#include <string>

#include "shell/colours.h"
#include "shell/console.h"
#include "tote/tote.h"

namespace torvale {

void ShowProgram(GameState& gs) {
  ClearRows1to8();
  GotoXY(1, 1);
  InColour(gs, colour::TITLE);
  WriteLine("   DAY " + Num(gs.dayNumber) + "                           PROGRAM          CLASS " +
            std::string(1, gs.raceClass) + "         RACE " + Num(gs.raceNumber));
  WriteLine("");
  InColour(gs, colour::LABEL);
  WriteLine("Post       Horses Name       Probable Odds       Record  Races = W P S");
  WriteLine("");
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const int column = h <= 4 ? 1 : 41;
    const int row = 5 + (h - 1) % 4;
    GotoXY(column, row);
    WriteHorseNumber(gs, h);
    SetTextColor(colour::TEXT);
    Write(" " + gs.horseName[h].str() + " " + gs.morningLineText[h].str() + " " +
          Num(gs.careerStarts[h]) + " = " + Num(gs.careerWins[h]) + " " + Num(gs.careerPlaces[h]) +
          " " + Num(gs.careerShows[h]));
  }
}

}  // namespace torvale
