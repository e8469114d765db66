// The call panel below the track: every horse's line of the call in running
// order, the call's label, the lengths column, and before it the horses on
// the move and the race-time line.
#include <array>
#include <string>

#include "race/race.h"
#include "race/race_internal.h"
#include "shell/colours.h"
#include "shell/console.h"

namespace torvale {

namespace {

using enum MarginTest;
using namespace std::string_literals;

// The lengths column, in tenths behind the leader.
// clang-format off
constexpr auto LENGTHS_ROWS = std::to_array<MarginRow>({
    {AtMost, 9, "Half"},
    {AtMost, 6, "Neck"},
    {AtMost, 4, "Head"},
    {AtMost, 2, "Nose"},
});
// clang-format on
constexpr MarginTable<std::string_view, LENGTHS_ROWS.size()> LENGTHS{LENGTHS_ROWS};
static_assert(LENGTHS.AgreesWithItsRows());

// The panel's own colours: cyan lines, names in light cyan, the call's label
// as a heading, the race time in the figures' colour.
constexpr int PANEL_LINES = colour::CYAN;
constexpr int NAMES = colour::LIGHT_CYAN;

constexpr int PANEL_TOP = 17;
constexpr int PANEL_BOTTOM = 25;
constexpr int PANEL_DIVIDER_COLUMN = 67;
// The longest line, a fifteen-letter name that takes the lead and draws
// away, runs from column 3 over the divider to column 68. The divider is
// drawn again after the lines, so the whole width is blanked before them.
constexpr int PANEL_LINE_COLUMN = 3;
constexpr int PANEL_LAST_LINE_COLUMN = 68;
constexpr int MOVERS_ROW = 14;

void ShowRaceTime(const Settings& settings, const CallRecord& call, int c) {
  if (c < 3) return;
  GotoXY(48, 15);
  InColour(settings, colour::LABEL);
  Write("RACE TIME|  "s + call.halfMileTime);
  if (c >= 5) Write("  "s + call.stretchTime);
  if (c == CALLS) Write("  "s + call.winningTime);
  SetTextColor(colour::TEXT);
}

Text<8> PanelLengths(const CallRecord& call, int k) {
  if (k == 1) return "----";
  if (k == FIELD_SIZE && call.jockeyLost) return "disq";
  return LengthsColumnText(call.tenthsBehind[k]);
}

void ShowCallPanel(const Settings& settings, const Card& card, ScreenScratch& screen,
                   const CallRecord& call, int c) {
  if (c == 1) {
    GotoXY(1, 16);
    InColour(settings, PANEL_LINES);
    Write(std::string(SCREEN_COLUMNS, '\xD1'));
  }
  RaceWait(settings, screen, 1000);
  for (int row = PANEL_TOP; row <= PANEL_BOTTOM; ++row)
    ClearColumns(row, 1, PANEL_LAST_LINE_COLUMN);
  RaceWait(settings, screen, 1000);

  for (int k = 1; k <= FIELD_SIZE; ++k) {
    const int h = call.order[k];
    GotoXY(PANEL_LINE_COLUMN, PANEL_TOP + k);
    SetTextColor(colour::TEXT);
    Write("# ");
    WriteHorseNumber(settings, h);
    SetTextColor(colour::TEXT);
    Write("  ");
    InColour(settings, NAMES);
    Write(card.horseNameTrim[h]);
    SetTextColor(colour::TEXT);
    Write(std::string(call.phrase[k]) + std::string(call.margin[k]));
    RaceWait(settings, screen, 500);
  }

  ClearColumns(PANEL_TOP, 71, SCREEN_COLUMNS);
  InColour(settings, colour::HEADING);
  Write(CALL_LABELS[static_cast<std::size_t>(c - 1)]);
  InColour(settings, PANEL_LINES);
  for (int row = PANEL_TOP; row <= PANEL_BOTTOM; ++row)
    WriteAt(PANEL_DIVIDER_COLUMN, row, "\xB3");

  for (int k = 1; k <= FIELD_SIZE; ++k) {
    GotoXY(70, PANEL_TOP + k);
    WriteHorseNumber(settings, call.order[k]);
    SetTextColor(colour::TEXT);
    WriteAt(73, PANEL_TOP + k, "- "s + PanelLengths(call, k));
  }

  RaceWait(settings, screen, CALL_DELAY_MS);
  ClearColumns(14, 1, SCREEN_COLUMNS);
  ClearColumns(15, 1, 32);  // the race-time line stays
}

}  // namespace

Text<8> LengthsColumnText(int tenths) {
  const std::string_view word = LENGTHS.Read(tenths, "");
  return word.empty() ? OneDecimal(tenths, 4) : Text<8>(word);
}

void ShowMovers(const Settings& settings, const Card& card, ScreenScratch& screen,
                const CallRecord& call, int c) {
  if (c <= 3) return;
  int row = MOVERS_ROW;
  for (const std::int16_t h : call.movers) {
    if (h == 0) break;
    GotoXY(3, row);
    InColour(settings, NAMES);
    Write("Here Comes "s + card.horseNameTrim[h] + " !");
    ++row;
    RaceWait(settings, screen, CALL_DELAY_MS);
  }
  SetTextColor(colour::TEXT);
}

void ShowCall(const Settings& settings, const Card& card, ScreenScratch& screen,
              const CallRecord& call, int c) {
  ShowMovers(settings, card, screen, call, c);
  RaceWait(settings, screen, CALL_DELAY_MS);
  AnimateField(settings, screen, c, call.order);
  ShowRaceTime(settings, call, c);
  ShowCallPanel(settings, card, screen, call, c);
}

}  // namespace torvale
