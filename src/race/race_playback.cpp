// The race stage: the race screen and the start, the race decided, then
// played back call by call with the commentary, the incidents as they came
// up, the photo and the inquiry.
#include <array>
#include <string_view>

#include "race/race.h"
#include "race/race_internal.h"
#include "shell/colours.h"
#include "shell/console.h"

namespace torvale {

namespace {

// The commentary line before each call.
constexpr std::array<std::string_view, CALLS> COMMENTARY = {
    "AND THERE THEY GO...",   "AROUND THE FIRST TURN",       "DOWN THE BACK STRETCH...",
    "AROUND THE FAR TURN...", "TURNING INTO THE STRETCH...", "TORVALE...",
    "AND AT THE WIRE..."};

constexpr std::string_view HOLD_TICKETS = "PLEASE HOLD ALL TICKETS...  ";

// The race screen up to the start, the first time and every time again:
// the race starts at the day's pace, the bugle with it, and F between the
// bugle's bars switches the pace of both.
void ShowTrackAndBugle(Settings& settings, const DayProgress& day, const Card& card,
                       ScreenScratch& screen, const PerHorse<Text<4>>& odds) {
  screen.raceHurried = settings.hurryEveryRace;
  DrawTrack(settings, day, card, odds);
  if (settings.soundOn == 'Y') {
    screen.key = ' ';
    PlayBugleCall(settings, screen);
  }
}

}  // namespace

RaceRecord RunRace(GameState& gs) {
  StartRace(gs);
  const PerHorse<Text<4>> oddsAtTheGate = gs.oddsText;
  ShowTrackAndBugle(gs, gs, gs, gs.screen, oddsAtTheGate);
  RunStartSequence(gs, gs, gs, gs, gs.screen);

  RaceState race;
  race.record.oddsAtTheGate = oddsAtTheGate;
  DecideRace(gs, gs, gs, gs, gs, race);
  PlayRace(gs, gs, gs.screen, race.record);
  return race.record;
}

// The start as it was: the late money is in the record's final odds.
void ShowRaceAgain(GameState& gs, const RaceRecord& record) {
  ShowTrackAndBugle(gs, gs, gs, gs.screen, record.oddsAtTheGate);
  ShowApproachAndFlag(gs, gs.screen);
  ShowFinalOdds(gs, gs.screen, record.finalOdds);
  PlayRace(gs, gs, gs.screen, record);
}

void PlayRace(const Settings& settings, const Card& card, ScreenScratch& screen,
              const RaceRecord& record) {
  for (int c = 1; c <= CALLS; ++c) {
    const CallRecord& call = record.calls[c];
    ShowCommentary(settings, screen, COMMENTARY[static_cast<std::size_t>(c - 1)], c > 1);
    if (c == 1) {
      WriteAt(48, 9, " ");  // the flag comes down
      WriteAt(48, 10, " ");
      if (call.slowBreak != 0) ShowSlowBreak(settings, card, call.slowBreak);
    }
    if (call.lostJockey != 0) ShowLostJockey(settings, card, screen, call.lostJockey);
    ShowCall(settings, card, screen, call, c);
  }

  ShowHoldTickets(settings, screen);
  ShowPhoto(settings, screen, record.photo);
  ShowInquiry(settings, card, screen, record.inquiry);

  // The official result is in.
  ClearColumns(13, 3, SCREEN_COLUMNS);
  RaceWait(settings, screen, CALL_DELAY_MS);
  CloseRacePace(settings, screen);
}

// The wait after the FINISH call: the field pulls up, and the stewards
// ask the crowd to keep its tickets.
void ShowHoldTickets(const Settings& settings, ScreenScratch& screen) {
  ClearColumns(14, 1, SCREEN_COLUMNS);
  ClearColumns(15, 1, 32);
  RaceWait(settings, screen, CALL_DELAY_MS);
  RaceWait(settings, screen, CALL_DELAY_MS);
  ClearColumns(13, 3, SCREEN_COLUMNS);
  RaceWait(settings, screen, 250);
  GotoXY(3, 13);
  InColour(settings, colour::HEADING);
  Write(HOLD_TICKETS);
  SetTextColor(colour::TEXT);
  RaceWait(settings, screen, CALL_DELAY_MS);
}

}  // namespace torvale
