// What the racing chart on the screen and the printed one share.
#pragma once

#include <string>

#include "shell/game_state.h"

namespace torvale {

// Horse h's position and margin at each of the seven points of call, each
// followed by a blank.
std::string ChartCalls(const TodaysRace& todaysRace, int h);
// The first five letters of horse h's jockey, as the chart has room for.
std::string ChartJockey(const Card& card, int h);

}  // namespace torvale
