// The racing form's legend: what each column and each mark of the form
// means, one page over the form (key ?), as the wager menu has its help.
#include <array>
#include <string_view>

#include "handicapping/handicapping.h"
#include "handicapping/handicapping_internal.h"
#include "shell/colours.h"
#include "shell/console.h"

namespace torvale {

namespace {

// A mark at the left, in the headings' colour, and what it means beside it;
// a row without a mark goes on with the one above.
struct Entry {
  int row;
  std::string_view mark;
  std::string_view meaning;
};
constexpr int MARK_COLUMN = 1;
constexpr int MEANING_COLUMN = 13;

// The marks are the ones the race writes into the past performances: the
// lengths of the chart's tables (a half as the half sign, 0xAB), the
// favourite's caret, the stewards' and the lost jockey's marks.
// clang-format off
constexpr auto LEGEND = std::to_array<Entry>({
    {3, "HORSE", "Post: its number today.  Prob Odds: the morning line, to one."},
    {4, "", "[Races = Wins Places Shows]: its starts; how often 1st, 2nd, 3rd."},
    {6, "PAST RACES", "the last three, the most recent first"},
    {7, "LastRace", "11-4: day 11 of the season, race 4."},
    {8, "Time", "the leader at the half mile, the leader at the stretch, the winner."},
    {9, "Jockey Lbs", "who rode it, and the weight it carried in pounds."},
    {10, "Odds", "its final odds to one: at 4.1 a $1 win ticket won $4.10 and its $1."},
    {11, "", "^4.1: the caret marks the race's favourite, the most money to win."},
    {12, "CL  PP", "the race's class, A the best to E the lowest; its post position."},
    {13, "Start...", "the start, the calls round the track and the finish: at each its"},
    {14, "", "place, then the lengths behind the leader (the leader's: its lead)."},
    {15, "", "8-9\xAB: 8th, 9\xAB lengths behind.  1-2: 1st, 2 lengths clear."},
    {16, "", "ns a nose  hd a head  nk a neck  hf half a length  -20 20 or more"},
    {17, "", "inq: placed back by the stewards after an inquiry."},
    {18, "", "-dq: lost its jockey and came in last."},
    {19, "Rating", "its speed rating in that race, 0 to 99: the higher, the faster."},
    {21, "KEYS", "<ANY> the other page  <D> career data  <P> print the form"},
    {22, "", "<J> jockeys & consensus  <X> leave the form  <?> this page"},
});
// clang-format on

constexpr std::string_view LEGEND_BAR = "                          Press <Any> Key To Continue";
constexpr int LEGEND_BAR_CURSOR = 55;

}  // namespace

void ShowFormLegend(const Settings& settings, ScreenScratch& screen) {
  SetCursorVisible(false);
  SetTextColor(colour::TEXT);
  SetBackground(colour::SCREEN);
  ClearScreen();
  InColour(settings, colour::HEADING);
  WriteAt(25, 1, "THE MARKS OF THE RACING FORM");
  for (const Entry& entry : LEGEND) {
    InColour(settings, colour::LABEL);
    WriteAt(MARK_COLUMN, entry.row, entry.mark);
    SetTextColor(colour::TEXT);
    WriteAt(MEANING_COLUMN, entry.row, entry.meaning);
  }
  ReadKeyBar(settings, screen, LEGEND_BAR, LEGEND_BAR_CURSOR);
}

}  // namespace torvale
