// The race call: a line per horse at every point of call, the horses making
// a move, the close finishes, and the margin phrases the results screen
// reads after the race. Composed here, shown by the call panel.
#include <array>
#include <string_view>
#include <type_traits>

#include "race/race.h"
#include "race/race_internal.h"

namespace torvale {

namespace {

using enum MarginTest;

// A phrase of the running call both as the record keeps it and as today's
// race holds the phrase of the horse, made once: copying the held
// text is cheaper than cutting the phrase anew for every horse at every
// call.
using HeldPhrase = std::remove_cvref_t<decltype(TodaysRace{}.callPhrase[1])>;
struct RunningPhrase {
  constexpr RunningPhrase(std::string_view text) : view(text), held(text) {}  // NOLINT
  std::string_view view;
  HeldPhrase held;
};

constexpr std::array<RunningPhrase, FIELD_SIZE> POSITION_PHRASES = {{
    {" out in front"},
    {" second"},
    {" third"},
    {" fourth"},
    {" fifth"},
    {" sixth,"},
    {" seventh, and"},
    {" trails."},
}};

// A horse that has just moved into second, third or fourth.
constexpr std::string_view IS_NOW = " is now";
constexpr std::array<RunningPhrase, 3> IS_NOW_PHRASES = {
    {{" is now second"}, {" is now third"}, {" is now fourth"}}};
static_assert(IS_NOW_PHRASES[0].view.substr(IS_NOW.size()) == POSITION_PHRASES[1].view &&
              IS_NOW_PHRASES[1].view.substr(IS_NOW.size()) == POSITION_PHRASES[2].view &&
              IS_NOW_PHRASES[2].view.substr(IS_NOW.size()) == POSITION_PHRASES[3].view &&
              IS_NOW_PHRASES[0].view.starts_with(IS_NOW) &&
              IS_NOW_PHRASES[1].view.starts_with(IS_NOW) &&
              IS_NOW_PHRASES[2].view.starts_with(IS_NOW));

constexpr RunningPhrase TAKES_THE_LEAD{" takes the lead"};
constexpr RunningPhrase BREAKS_ON_TOP{" breaks on top"};
constexpr std::string_view IS_LAST = " is last.";
constexpr std::string_view HAS_BEEN_DISQUALIFIED = " has been disqualified.";
constexpr std::string_view WAS_DISQUALIFIED = " was disqualified.";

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
// clang-format on

constexpr MarginTable<std::string_view, RUNNING_MARGIN_ROWS.size()> RUNNING_MARGINS{
    RUNNING_MARGIN_ROWS};
constexpr MarginTable<std::string_view, FINAL_MARGIN_ROWS.size()> FINAL_MARGINS{FINAL_MARGIN_ROWS};
static_assert(RUNNING_MARGINS.AgreesWithItsRows());
static_assert(FINAL_MARGINS.AgreesWithItsRows());

constexpr std::string_view CLOSE_FINISH_AND = " and";
constexpr std::string_view NOSE_AND_NOSE = " nose and nose, its going to be close !";
constexpr std::string_view THREE_ACROSS = " three across, its going to be close !";

// The last horse to get a margin text in a running call; the back of the
// field is called without one.
constexpr int LAST_WITH_MARGIN = 5;

// The close finish: the first pair within a nose is called nose and nose,
// and a third horse right with them makes it three across.
void CallCloseFinish(const TodaysRace& today, const RaceState& race, CallRecord& call) {
  const auto& f = today.finishOrder;
  const int d2 = race.lengthsBehind[f[2]];
  const int d3 = race.lengthsBehind[f[3]] - d2;
  const int d4 = race.lengthsBehind[f[4]] - race.lengthsBehind[f[3]];
  auto& line = call.phrase;
  if (d2 <= 2) {
    line[1] = CLOSE_FINISH_AND;
    line[2] = NOSE_AND_NOSE;
    if (d3 <= 1) {
      line[2] = CLOSE_FINISH_AND;
      line[3] = THREE_ACROSS;
    }
  } else if (d3 <= 2) {
    line[2] = CLOSE_FINISH_AND;
    line[3] = NOSE_AND_NOSE;
    if (d4 <= 1) {
      line[3] = CLOSE_FINISH_AND;
      line[4] = THREE_ACROSS;
    }
  } else if (d4 <= 2) {
    line[3] = CLOSE_FINISH_AND;
    line[4] = NOSE_AND_NOSE;
  }
}

}  // namespace

std::string_view PositionPhrase(int k) {
  return POSITION_PHRASES[static_cast<std::size_t>(k - 1)].view;
}

std::string_view RunningMarginText(int m) { return RUNNING_MARGINS.Read(m, ""); }

std::string_view FinalMarginPhrase(int m) { return FINAL_MARGINS.Read(m, ""); }

void CallMovers(const TodaysRace& today, RaceState& race) {
  if (race.callIndex <= 3) return;
  CallRecord& call = race.record.calls[race.callIndex];
  call.movers = {};
  std::size_t count = 0;
  const int lead = race.progress[today.finishOrder[1]];
  for (int k = 2; k <= 7 && count < call.movers.size(); ++k) {
    const int h = today.finishOrder[k];
    const int gained = race.lengthsBehind[h] - (lead - race.progress[h]);
    if (gained > 15 && race.prevRank[h] > k) call.movers[count++] = static_cast<std::int16_t>(h);
  }
}

void CallRace(TodaysRace& today, RaceState& race, int c) {
  const auto& f = today.finishOrder;
  if (c == FINAL_PASS) {
    for (int k = 1; k <= 3; ++k) {
      const int h = f[k];
      today.callPhrase[h] = FinalMarginPhrase(race.progress[h] - race.progress[f[k + 1]]);
    }
    return;
  }

  CallRecord& call = race.record.calls[c];
  call.order = f;
  PerHorse<const RunningPhrase*> said;
  for (int k = 1; k <= FIELD_SIZE; ++k)
    said[k] = &POSITION_PHRASES[static_cast<std::size_t>(k - 1)];
  if (c < CALLS) {
    if (race.prevRank[f[1]] != 1) said[1] = &TAKES_THE_LEAD;
    if (c == 1) said[1] = &BREAKS_ON_TOP;
    if (c > 1) {
      for (int k = 2; k <= 4; ++k) {
        if (race.prevRank[f[k]] != k) said[k] = &IS_NOW_PHRASES[static_cast<std::size_t>(k - 2)];
      }
    }
  }
  auto& phrase = call.phrase;
  for (int k = 1; k <= FIELD_SIZE; ++k) {
    phrase[k] = said[k]->view;
    today.callPhrase[f[k]] = said[k]->held;
  }

  call.margin.Fill({});
  if (c == CALLS) {
    phrase[FIELD_SIZE] = IS_LAST;
    CallCloseFinish(today, race, call);
  } else {
    for (int k = 1; k <= LAST_WITH_MARGIN; ++k)
      call.margin[k] = RunningMarginText(race.progress[f[k]] - race.progress[f[k + 1]]);
  }
  if (race.jockeyLost) phrase[FIELD_SIZE] = c == CALLS ? WAS_DISQUALIFIED : HAS_BEEN_DISQUALIFIED;

  call.jockeyLost = race.jockeyLost;
  for (int k = 1; k <= FIELD_SIZE; ++k)
    call.tenthsBehind[k] = race.lengthsBehind[f[k]];
  if (c >= 3) call.halfMileTime = today.halfMileTime[1];
  if (c >= 5) call.stretchTime = today.stretchTime[1];
  if (c == CALLS) call.winningTime = today.winningTime[1];
}

}  // namespace torvale
