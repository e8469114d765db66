// The race call: a line per horse at every point of call, the horses making
// a move, the close finishes, the lengths column, and the margin phrases the
// results screen reads after the race.
#include <array>
#include <string>

#include "race/race.h"
#include "race/race_internal.h"
#include "shell/console.h"

namespace torvale {

namespace {

using enum MarginTest;
using namespace std::string_literals;

constexpr std::array<std::string_view, FIELD_SIZE> POSITION_PHRASES = {
    " out in front", " second", " third",        " fourth",
    " fifth",        " sixth,", " seventh, and", " trails."};

// clang-format off
constexpr auto RUNNING_MARGIN_ROWS = std::to_array<MarginRow>({
    {Above, 34, " and draws aways from the rest,"},
    {AtMost, 34, " by 3 lenghts, "},
    {AtMost, 29, " by 2 1/2 lenghts, "},
    {AtMost, 24, " by 2 lenghts, "},
    {AtMost, 19, " by 1 1/2 lenghts, "},
    {AtMost, 14, " by 1 lenght, "},
    {AtMost, 6, " by half a lenght, "},
    {AtMost, 4, " by a head, "},
    {AtMost, 2, " by a nose, "},
});

constexpr auto FINAL_MARGIN_ROWS = std::to_array<MarginRow>({
    {Above, 34, " easily"},
    {AtMost, 34, " by 3  "},
    {AtMost, 29, " by 2 1/2"},
    {AtMost, 24, " by 2 "},
    {AtMost, 19, " by 1 1/2"},
    {AtMost, 14, " by 1  "},
    {AtMost, 9, " by a half"},
    {AtMost, 6, " by a neck"},
    {AtMost, 4, " by a head,"},
    {AtMost, 2, " by a nose,"},
});

// The lengths column, in tenths behind the leader.
constexpr auto LENGTHS_ROWS = std::to_array<MarginRow>({
    {AtMost, 9, "Half"},
    {AtMost, 6, "Neck"},
    {AtMost, 4, "Head"},
    {AtMost, 2, "Nose"},
});
// clang-format on

constexpr std::string_view CLOSE_FINISH_AND = " and";
constexpr std::string_view NOSE_AND_NOSE = " nose and nose, its going to be close !";
constexpr std::string_view THREE_ACROSS = " three across, its going to be close !";

constexpr int PANEL_TOP = 17;
constexpr int PANEL_BOTTOM = 25;
constexpr int PANEL_DIVIDER_COLUMN = 67;

using PhraseLines = PerHorse<Text<50>>;

// The close finish: the first pair within a nose is called nose and nose,
// and a third horse right with them makes it three across.
void CallCloseFinish(GameState& gs, const RaceState& race, PhraseLines& line) {
  const auto& f = gs.finishOrder;
  const int d2 = Tenths(race.lengthsBehind[f[2]]);
  const int d3 = Tenths(race.lengthsBehind[f[3]]) - d2;
  const int d4 = Tenths(race.lengthsBehind[f[4]]) - Tenths(race.lengthsBehind[f[3]]);
  if (d2 <= 2) {
    line[f[1]] = CLOSE_FINISH_AND;
    line[f[2]] = NOSE_AND_NOSE;
    if (d3 <= 1) {
      line[f[2]] = CLOSE_FINISH_AND;
      line[f[3]] = THREE_ACROSS;
    }
  } else if (d3 <= 2) {
    line[f[2]] = CLOSE_FINISH_AND;
    line[f[3]] = NOSE_AND_NOSE;
    if (d4 <= 1) {
      line[f[3]] = CLOSE_FINISH_AND;
      line[f[4]] = THREE_ACROSS;
    }
  } else if (d4 <= 2) {
    line[f[3]] = CLOSE_FINISH_AND;
    line[f[4]] = NOSE_AND_NOSE;
  }
}

void ShowRaceTime(GameState& gs, int c) {
  if (c < 3) return;
  GotoXY(48, 15);
  InColour(gs, 10);
  Write("RACE TIME|  "s + gs.halfMileTime[1]);
  if (c >= 5) Write("  "s + gs.stretchTime[1]);
  if (c == CALLS) Write("  "s + gs.winningTime[1]);
  SetTextColor(14);
}

std::string PanelLengths(const GameState& gs, const RaceState& race, int k) {
  if (k == 1) return "----";
  if (k == FIELD_SIZE && race.jockeyLost) return "disq";
  return LengthsColumnText(race.lengthsBehind[gs.finishOrder[k]]);
}

void ShowCallPanel(GameState& gs, const RaceState& race, int c, const PhraseLines& line) {
  if (c == 1) {
    GotoXY(1, 16);
    InColour(gs, 3);
    Write(std::string(SCREEN_COLUMNS, '\xD1'));
  }
  Delay(1000);
  for (int row = PANEL_TOP; row <= PANEL_BOTTOM; ++row)
    ClearColumns(row, 1, 65);
  Delay(1000);

  for (int k = 1; k <= FIELD_SIZE; ++k) {
    const int h = gs.finishOrder[k];
    GotoXY(3, PANEL_TOP + k);
    SetTextColor(14);
    Write("# ");
    WriteHorseNumber(gs, h);
    SetTextColor(14);
    Write("  ");
    InColour(gs, 11);
    Write(gs.horseNameTrim[h]);
    SetTextColor(14);
    Write(line[h]);
    Delay(500);
  }

  ClearColumns(PANEL_TOP, 71, SCREEN_COLUMNS);
  InColour(gs, 12);
  Write(CALL_LABELS[static_cast<std::size_t>(c - 1)]);
  InColour(gs, 3);
  for (int row = PANEL_TOP; row <= PANEL_BOTTOM; ++row)
    WriteAt(PANEL_DIVIDER_COLUMN, row, "\xB3");

  for (int k = 1; k <= FIELD_SIZE; ++k) {
    GotoXY(70, PANEL_TOP + k);
    WriteHorseNumber(gs, gs.finishOrder[k]);
    SetTextColor(14);
    WriteAt(73, PANEL_TOP + k, "- " + PanelLengths(gs, race, k));
  }

  Delay(CALL_DELAY_MS);
  ClearColumns(14, 1, SCREEN_COLUMNS);
  ClearColumns(15, 1, 32);  // the race-time line stays
}

}  // namespace

std::string_view PositionPhrase(int k) { return POSITION_PHRASES[static_cast<std::size_t>(k - 1)]; }

std::string_view RunningMarginText(int m) { return LastMatchingRow(RUNNING_MARGIN_ROWS, m, ""); }

std::string_view FinalMarginPhrase(int m) { return LastMatchingRow(FINAL_MARGIN_ROWS, m, ""); }

std::string LengthsColumnText(double lengths) {
  const int tenths = Tenths(lengths);
  return std::string(LastMatchingRow(LENGTHS_ROWS, tenths, Real(tenths / 10.0, 4, 1)));
}

void CallMovers(GameState& gs, RaceState& race) {
  if (race.callIndex <= 3) return;
  int count = 0;
  int row = 14;
  const int lead = race.progress[gs.finishOrder[1]];
  for (int k = 2; k <= 7 && count < 2; ++k) {
    const int h = gs.finishOrder[k];
    const int gained = Tenths(race.lengthsBehind[h]) - (lead - race.progress[h]);
    if (gained > 15 && race.prevRank[h] > k) {
      GotoXY(3, row);
      InColour(gs, 11);
      Write("Here Comes "s + gs.horseNameTrim[h] + " !");
      ++count;
      ++row;
      Delay(CALL_DELAY_MS);
    }
  }
  SetTextColor(14);
}

void CallRace(GameState& gs, RaceState& race, int c) {
  const auto& f = gs.finishOrder;
  if (c == FINAL_PASS) {
    for (int k = 1; k <= 3; ++k) {
      const int h = f[k];
      gs.callPhrase[h] = FinalMarginPhrase(race.progress[h] - race.progress[f[k + 1]]);
    }
    return;
  }

  for (int k = 1; k <= FIELD_SIZE; ++k)
    gs.callPhrase[f[k]] = PositionPhrase(k);
  if (c < CALLS) {
    if (race.prevRank[f[1]] != 1) gs.callPhrase[f[1]] = " takes the lead";
    if (c == 1) gs.callPhrase[f[1]] = " breaks on top";
    if (c > 1) {
      for (int k = 2; k <= 4; ++k) {
        if (race.prevRank[f[k]] != k) gs.callPhrase[f[k]] = " is now"s + gs.callPhrase[f[k]];
      }
    }
  }

  PhraseLines line;
  if (c == CALLS) {
    for (int k = 1; k < FIELD_SIZE; ++k)
      line[f[k]] = gs.callPhrase[f[k]];
    line[f[FIELD_SIZE]] = " is last.";
    CallCloseFinish(gs, race, line);
  } else {
    for (int k = 1; k < FIELD_SIZE; ++k) {
      const int h = f[k];
      line[h] = gs.callPhrase[h] + RunningMarginText(race.progress[h] - race.progress[f[k + 1]]);
    }
    // The back of the field is called without margins.
    for (int k = 6; k <= FIELD_SIZE; ++k)
      line[f[k]] = gs.callPhrase[f[k]];
  }
  if (race.jockeyLost) {
    line[f[FIELD_SIZE]] = c == CALLS ? " was disqualified." : " has been disqualified.";
  }

  Delay(CALL_DELAY_MS);
  AnimateField(gs, c);
  ShowRaceTime(gs, c);
  ShowCallPanel(gs, race, c, line);
}

}  // namespace torvale
