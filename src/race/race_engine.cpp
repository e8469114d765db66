// The race stage: the start, seven segments each ranked at a point of call,
// the photo and the inquiry, and the final pass that makes the result
// official. With the null console the same code runs headless.
#include <array>
#include <string>
#include <string_view>

#include "race/race.h"
#include "race/race_internal.h"
#include "shell/console.h"
#include "shell/ranking.h"

namespace torvale {

namespace {

// The commentary line before each call.
constexpr std::array<std::string_view, CALLS> COMMENTARY = {
    "AND THERE THEY GO...",   "AROUND THE FIRST TURN",       "DOWN THE BACK STRETCH...",
    "AROUND THE FAR TURN...", "TURNING INTO THE STRETCH...", "TORVALE...",
    "AND AT THE WIRE..."};

constexpr std::string_view HOLD_TICKETS = "PLEASE HOLD ALL TICKETS...  ";
constexpr std::string_view BLANK_LENGTHS = "   ";

// The distances, in tenths, at which the fractions are timed: the leader's
// half mile and stretch, everybody's finish. Fifty tenths are one second.
constexpr int HALF_MILE_MARK = 4500;
constexpr int STRETCH_MARK = 7750;
constexpr int FINISH_MARK = 10500;
constexpr double TENTHS_PER_SECOND = 50.0;

// Tenths behind the leader of the horse at position k; the leader's own is
// its lead over the second horse.
int MarginBehindLeader(const GameState& gs, const RaceState& race, int k) {
  const int lead = race.progress[gs.finishOrder[1]];
  return lead - race.progress[gs.finishOrder[k > 1 ? k : 2]];
}

bool CountsForClosingBonus(int c) { return c >= 2 && c <= 4; }
bool JockeyCanBeLostBefore(int c) { return c == 2 || c == 4 || c == 6; }

// The wait after the FINISH call: the field pulls up, and the stewards
// ask the crowd to keep its tickets.
void ShowHoldTickets(GameState& gs) {
  ClearColumns(14, 1, SCREEN_COLUMNS);
  ClearColumns(15, 1, 32);
  Delay(CALL_DELAY_MS);
  Delay(CALL_DELAY_MS);
  ClearColumns(13, 3, SCREEN_COLUMNS);
  Delay(250);
  GotoXY(3, 13);
  InColour(gs, 12);
  Write(HOLD_TICKETS);
  SetTextColor(14);
  Delay(CALL_DELAY_MS);
}

}  // namespace

int Tenths(double lengths) { return static_cast<int>(Nearest(lengths * 10)); }

std::string Fmt(double seconds) { return Real(seconds, 2, 1); }

void RunRace(GameState& gs) {
  RaceState race;
  gs.currentPlayer = 1;
  gs.turnsTaken = 1;
  gs.cashScreensShown = 0;
  race.callIndex = 1;
  race.jockeyLost = false;
  race.behindLeaderText.Fill(BLANK_LENGTHS);

  DrawTrack(gs);
  if (gs.soundOn == 'Y') PlayBugleCall(gs);
  RunStartSequence(gs);

  RunSegment(gs, race, 1);
  ShowCommentary(gs, COMMENTARY[0], false);
  WriteAt(48, 9, " ");  // the flag comes down
  WriteAt(48, 10, " ");
  BreakSlowly(gs, race);
  RankField(gs, race);
  RecordCall(gs, race, 1);

  for (int c = 2; c <= CALLS; ++c) {
    race.callIndex = c;
    RunSegment(gs, race, c);
    ShowCommentary(gs, COMMENTARY[static_cast<std::size_t>(c - 1)]);
    if (JockeyCanBeLostBefore(c)) CheckLostJockey(gs, race);
    RankField(gs, race);
    if (c == CALLS) break;  // the FINISH call is recorded by the final pass
    RecordCall(gs, race, c);
    if (CountsForClosingBonus(c)) {
      for (int h = 1; h <= FIELD_SIZE; ++h)
        race.positionSum[h] =
            static_cast<std::int16_t>(race.positionSum[h] + gs.todayCallPos[c][h]);
    }
  }

  ShowHoldTickets(gs);
  JudgePhoto(gs, race);
  HoldInquiry(gs, race);

  race.callIndex = FINAL_PASS;
  RankField(gs, race);
  RecordCall(gs, race, CALLS);
  race.behindLeaderText.Fill(BLANK_LENGTHS);
  CallRace(gs, race, FINAL_PASS);

  ClearColumns(13, 3, SCREEN_COLUMNS);
  Delay(CALL_DELAY_MS);
}

void RankField(GameState& gs, RaceState& race) {
  if (race.callIndex < FINAL_PASS) {
    // Equal progress puts the higher program number ahead, so there is never
    // a dead heat in the order.
    const auto order = OrderOfStandings(RankByValue(race.progress));
    for (int k = 1; k <= FIELD_SIZE; ++k)
      gs.finishOrder[k] = static_cast<std::int16_t>(order[k]);

    CallMovers(gs, race);

    for (int k = 1; k <= FIELD_SIZE; ++k)
      race.lengthsBehind[gs.finishOrder[k]] = MarginBehindLeader(gs, race, k) / 10.0;

    const int c = race.callIndex;
    if (c == 3 || c == 5 || c == CALLS) ComputeFractions(gs, race);
    CallRace(gs, race, c);

    for (int k = 1; k <= FIELD_SIZE; ++k)
      race.prevRank[gs.finishOrder[k]] = static_cast<std::int16_t>(k);
  }

  for (int k = 1; k <= FIELD_SIZE; ++k) {
    const int h = gs.finishOrder[k];
    if (race.behindLeaderText[h] == "inq") continue;
    race.behindLeaderText[h] =
        BehindLeaderText(MarginBehindLeader(gs, race, k), race.behindLeaderText[h]);
  }
  const int last = gs.finishOrder[FIELD_SIZE];
  if (race.jockeyLost) race.behindLeaderText[last] = "-dq";

  const int r = race.callIndex < FINAL_PASS ? race.callIndex : CALLS;
  for (int k = 1; k < FIELD_SIZE; ++k) {
    const int h = gs.finishOrder[k];
    if (race.behindLeaderText[h] == "inq") continue;
    gs.callMargin[r][h] =
        NextHorseMarginText(race.progress[h] - race.progress[gs.finishOrder[k + 1]]);
  }
  gs.callMargin[r][last] = race.jockeyLost ? "-dq" : "   ";
}

void ComputeFractions(GameState& gs, RaceState& race) {
  const int leader = gs.finishOrder[1];
  switch (race.callIndex) {
    case 3: {
      const Text<4> time = Fmt((HALF_MILE_MARK - race.progress[leader]) / TENTHS_PER_SECOND);
      gs.halfMileTime.Fill(time);
      // The favourite, the horse with the most win money, is marked on
      // the board.
      const int favourite = OrderOfStandings(RankByValue(gs.winPool))[1];
      const std::string_view odds = gs.oddsDecimalText[favourite].view();
      std::string marked(1, '^');
      if (!odds.empty()) marked += odds.substr(1);
      gs.oddsDecimalText[favourite] = marked;
      break;
    }
    case 5: {
      const double t = (STRETCH_MARK - race.progress[leader]) / TENTHS_PER_SECOND - 60;
      gs.stretchTime.Fill(Text<6>("1:" + Fmt(t)));
      break;
    }
    case CALLS: {
      for (int k = 1; k <= FIELD_SIZE; ++k) {
        const int h = gs.finishOrder[k];
        const double t = (FINISH_MARK - race.progress[h]) / TENTHS_PER_SECOND - 60;
        gs.finalTime[h] = "1:" + Fmt(t);
        double x = 100 - ((60 + t) * 10 - 1000);
        if (x <= 0) x = 0;
        std::int64_t rating = Nearest(x);
        if (rating > 99) rating = 99;
        gs.todayRating[h] = static_cast<std::int16_t>(rating);
      }
      if (race.jockeyLost) gs.finalTime[gs.finishOrder[FIELD_SIZE]] = " fell ";
      gs.winningTime.Fill(gs.finalTime[leader]);
      break;
    }
    default:
      break;
  }
}

void RecordCall(GameState& gs, const RaceState& race, int c) {
  for (int k = 1; k <= FIELD_SIZE; ++k) {
    const int h = gs.finishOrder[k];
    gs.todayCallPos[c][h] = static_cast<std::int16_t>(k);
    gs.todayCallLen[c][h] = race.behindLeaderText[h];
  }
}

}  // namespace torvale
