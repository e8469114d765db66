// What the handicapping screens share among themselves.
#pragma once

#include <string>
#include <string_view>

#include "shell/game_state.h"

namespace torvale {

// The column headings over the horse lines of the form and the career data.
inline constexpr const char* FORM_HORSE_HEADING =
    " Post   Horses Name   Weight   Jockey   Prob Odds   [Races = Wins Places Shows]";
inline constexpr const char* FORM_PAST_RACE_HEADING =
    "LastRace  Time  Jockey  Lbs  Odds  CL  PP  Start 1/4 1/2 Far 3/4  Finish  Rating";

// The legend of the form's columns and marks, until a key is pressed.
void ShowFormLegend(const Settings& settings, ScreenScratch& screen);

// A name padded with blanks to the width of its column. Horse names are
// stored padded; jockey names need not be (a fresh data set stores them
// bare), and the standings and the printed form line them up in columns.
std::string PaddedName(std::string_view name, int width);

// Horse h's line of the form on `row`: its number in its colour, then name,
// weight, jockey, morning line and career counts in 11; colour 14 after.
void WriteFormHorseLine(const Settings& settings, const Card& card, const Tote& tote, int h,
                        int row);
// "starts = wins places shows"
std::string CareerCounts(const Card& card, int h);
// Position and lengths of past race r at the calls the form shows (the
// driving call is left out), each after a blank.
std::string FormCalls(const Card& card, int r, int h);

}  // namespace torvale
