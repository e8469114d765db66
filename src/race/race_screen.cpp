// Race screen: the oval track, the field's numbers going round it, the horse
// list with its odds, the commentary line and the start at the gate.
//
// Everything here is in the race's own colour (TEXT, yellow) unless a colour
// is named; the named ones show on a colour monitor only, so a monochrome
// screen draws the race in yellow.
#include <cstdint>
#include <span>
#include <string>

#include "race/race.h"
#include "race/race_internal.h"
#include "shell/colours.h"
#include "shell/console.h"
#include "shell/sound.h"
#include "shell/track_picture.h"

namespace torvale {

namespace {

constexpr int NORMAL = colour::TEXT;       // the race's own colour, set always
constexpr int HEADLINE = colour::HEADING;  // "RACE n", the odds heading, the commentary
constexpr int ODDS_BOARD = colour::LABEL;  // the final odds as they come in

// The field starts at the gate on the home stretch, runs right past the
// finish line into the first turn, back along the top from right to left,
// round the far turn on the left and down the stretch to the wire. Round
// the horse list the race screen has a rail of its own: down column 23,
// joining the track at rows 8 and 11, and the home rail carried on to the
// left edge. Drawn over the track, it changes two of its cells.
// clang-format off
constexpr PictureRun HORSE_LIST_RAIL[] = {
    {1, 23, 23, 0xB3, RAILS}, {2, 23, 23, 0xB3, RAILS}, {3, 23, 23, 0xB3, RAILS},
    {4, 23, 23, 0xB3, RAILS}, {5, 23, 23, 0xB3, RAILS}, {6, 23, 23, 0xB3, RAILS},
    {7, 23, 23, 0xB3, RAILS}, {8, 22, 23, 0xC6, RAILS}, {9, 23, 23, 0xB3, RAILS},
    {10, 23, 23, 0xB3, RAILS}, {11, 1, 22, 0xD1, RAILS}, {11, 23, 23, 0xCF, RAILS},
};
// clang-format on

constexpr char FINISH_LINE = '\xB3';
constexpr char FLAG_TOP = '\xDC';
constexpr char FLAG_POLE = '\xDD';

using Spot = TrackSpot;

// Where each display slot stands, slot 1 the front of the field: at each
// point of call (P) and halfway there from the call before (M).
// clang-format off
constexpr PerHorse<Spot> P1 = {{{{45, 9}, {45, 10}, {44, 9}, {44, 10}, {43, 9}, {43, 10}, {42, 9}, {42, 10}}}};
constexpr PerHorse<Spot> M2 = {{{{53, 9}, {53, 10}, {52, 9}, {52, 10}, {51, 9}, {51, 10}, {50, 9}, {50, 10}}}};
constexpr PerHorse<Spot> P2 = {{{{66, 5}, {66, 6}, {66, 7}, {66, 8}, {65, 9}, {64, 9}, {63, 9}, {62, 9}}}};
constexpr PerHorse<Spot> M3 = {{{{58, 3}, {58, 2}, {59, 3}, {59, 2}, {60, 3}, {60, 2}, {61, 3}, {61, 2}}}};
constexpr PerHorse<Spot> P3 = {{{{51, 3}, {51, 2}, {52, 3}, {52, 2}, {53, 3}, {53, 2}, {54, 3}, {54, 2}}}};
constexpr PerHorse<Spot> M4 = {{{{45, 3}, {45, 2}, {46, 3}, {46, 2}, {47, 3}, {47, 2}, {48, 3}, {48, 2}}}};
constexpr PerHorse<Spot> P4 = {{{{36, 4}, {37, 3}, {38, 3}, {39, 3}, {40, 3}, {41, 3}, {42, 3}, {43, 3}}}};
constexpr PerHorse<Spot> M5 = {{{{35, 7}, {34, 7}, {35, 6}, {34, 6}, {35, 5}, {34, 5}, {36, 4}, {35, 4}}}};
constexpr PerHorse<Spot> P5 = {{{{39, 9}, {38, 9}, {37, 9}, {36, 8}, {35, 8}, {35, 7}, {34, 7}, {35, 6}}}};
constexpr PerHorse<Spot> M6 = {{{{43, 9}, {43, 10}, {42, 9}, {42, 10}, {41, 9}, {41, 10}, {40, 9}, {40, 10}}}};
constexpr PerHorse<Spot> P6 = {{{{45, 9}, {45, 10}, {44, 9}, {44, 10}, {43, 9}, {43, 10}, {42, 9}, {42, 10}}}};
constexpr PerHorse<Spot> M7 = {{{{48, 9}, {48, 10}, {47, 9}, {47, 10}, {46, 9}, {46, 10}, {45, 9}, {45, 10}}}};
constexpr PerHorse<Spot> P7 = {{{{50, 9}, {50, 10}, {49, 9}, {49, 10}, {48, 9}, {48, 10}, {47, 9}, {47, 10}}}};
// clang-format on

constexpr PerCall<PerHorse<Spot>> AT_CALL = {{{P1, P2, P3, P4, P5, P6, P7}}};
// Nobody moves to the start, so call 1 has no halfway spots.
constexpr PerCall<PerHorse<Spot>> HALFWAY = {{{{}, M2, M3, M4, M5, M6, M7}}};

// The start: horses 1..8 walk up behind the gate, go one by one through
// the loading square (1..4 on the inside row, 5..8 on the outside) and the
// starter's flag goes up past the gate.
// clang-format off
constexpr PerHorse<Spot> APPROACH = {{{{35, 9}, {34, 10}, {33, 9}, {32, 10}, {31, 9}, {30, 10}, {29, 9}, {28, 10}}}};
// clang-format on
constexpr Spot LOADING_INSIDE = {39, 9};
constexpr Spot LOADING_OUTSIDE = {39, 10};
constexpr Spot FLAG_AT = {48, 9};
constexpr Spot FLAG_POLE_AT = {48, 10};

constexpr int MOVE_STEP_MS = 150;
constexpr int HALFWAY_WAIT_MS = 3000;
constexpr int HALFWAY_WAIT_FINISH_MS = 4000;
constexpr int LOADING_PAUSE_MS = 1000;
constexpr int LOADING_STEP_MS = 800;
constexpr int FLAG_WAIT_MS = 1500;
constexpr int FLAG_TONE_HZ = 235;
constexpr int FLAG_TONE_MS = 1200;
constexpr int ODDS_STEP_MS = 200;
constexpr int COMMENTARY_PAUSE_MS = 250;

void WriteAt(Spot at, std::string_view text) { torvale::WriteAt(at.x, at.y, text); }

void DrawRuns(const Settings& settings, std::span<const PictureRun> runs) {
  for (const PictureRun& run : runs) {
    InColour(settings, run.colour);
    GotoXY(run.firstColumn, run.row);
    Write(std::string(static_cast<std::size_t>(run.lastColumn - run.firstColumn + 1),
                      static_cast<char>(run.ch)));
  }
}

void DrawTrackPicture(const Settings& settings) {
  DrawRuns(settings, TRACK_PICTURE);
  DrawRuns(settings, HORSE_LIST_RAIL);
  SetTextColor(NORMAL);
}

// Blank where the slot's number stood, let the eye catch up, and write its
// horse at the new spot.
void MoveSlot(const Settings& settings, ScreenScratch& screen, Spot from, Spot to, int horse) {
  WriteAt(from, " ");
  RaceWait(settings, screen, MOVE_STEP_MS);
  WriteAt(to, Num(horse));
}

}  // namespace

void DrawTrack(const Settings& settings, const DayProgress& day, const Card& card,
               const Tote& tote) {
  DrawTrack(settings, day, card, tote.oddsText);
}

void DrawTrack(const Settings& settings, const DayProgress& day, const Card& card,
               const PerHorse<Text<4>>& odds) {
  SetCursorVisible(false);
  SetTextColor(NORMAL);
  ClearScreen();
  DrawTrackPicture(settings);

  InColour(settings, HEADLINE);
  WriteAt(1, 1, "RACE " + Num(day.raceNumber));
  WriteAt(13, 1, "      ODDS");
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    GotoXY(1, h + 2);
    WriteHorseNumber(settings, h);
    SetTextColor(NORMAL);
    Write(std::string(" ") + card.horseName[h] + " " + odds[h]);
  }
}

void RunStartSequence(const Settings& settings, const Chances& chances, DayProgress& day,
                      Tote& tote, ScreenScratch& screen) {
  ShowApproachAndFlag(settings, screen);
  TakeLateMoney(settings, chances, day, tote);
  ShowFinalOdds(settings, screen, tote);
}

void ShowApproachAndFlag(const Settings& settings, ScreenScratch& screen) {
  // Up to the gate. The first line of the race comes straight after the
  // call delay; there is nothing on row 13 yet to clear.
  Delay(CALL_DELAY_MS);
  InColour(settings, HEADLINE);
  WriteAt(3, 13, "THE HORSES ARE APPROACHING THE STARTING GATE...");
  SetTextColor(NORMAL);
  for (int h = 1; h <= FIELD_SIZE; ++h)
    WriteAt(APPROACH[h], Num(h));
  OpenRacePace(settings, screen);

  // Into the gate, one at a time through the loading square.
  ShowCommentary(settings, screen, "THE HORSES ARE ENTERING THE STARTING GATE...");
  RaceWait(settings, screen, LOADING_PAUSE_MS);
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const Spot square = h <= 4 ? LOADING_INSIDE : LOADING_OUTSIDE;
    WriteAt(APPROACH[h], " ");
    WriteAt(square, Num(h));
    RaceWait(settings, screen, LOADING_STEP_MS);
    WriteAt(square, " ");
  }

  ShowCommentary(settings, screen, "THE FLAG IS UP...");
  InColour(settings, HEADLINE);
  WriteAt(FLAG_AT, std::string(1, FLAG_TOP));
  InColour(settings, POSTS);
  WriteAt(FLAG_POLE_AT, std::string(1, FLAG_POLE));
  SetTextColor(NORMAL);
  RaceWait(settings, screen, FLAG_WAIT_MS);
  if (settings.soundOn == 'Y') {
    Tone(FLAG_TONE_HZ);
    RaceWait(settings, screen, FLAG_TONE_MS);
    ToneOff();
    RestSpeaker();  // the race's last sound
  }
}

// Betting is closed and the late money is in: these are the prices the
// race is run at.
void ShowFinalOdds(const Settings& settings, ScreenScratch& screen, const Tote& tote) {
  ShowFinalOdds(settings, screen, tote.oddsText);
}

void ShowFinalOdds(const Settings& settings, ScreenScratch& screen, const PerHorse<Text<4>>& odds) {
  InColour(settings, HEADLINE);
  WriteAt(13, 1, "FINAL ODDS");
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    InColour(settings, ODDS_BOARD);
    WriteAt(19, h + 2, "    ");
    RaceWait(settings, screen, ODDS_STEP_MS);
    WriteAt(19, h + 2, odds[h]);
  }
  SetTextColor(NORMAL);
}

void ShowCommentary(const Settings& settings, ScreenScratch& screen, std::string_view text,
                    bool callDelayFirst) {
  if (callDelayFirst) RaceWait(settings, screen, CALL_DELAY_MS);
  GotoXY(3, 13);
  ClearToEol();
  RaceWait(settings, screen, COMMENTARY_PAUSE_MS);
  InColour(settings, HEADLINE);
  WriteAt(3, 13, text);
  SetTextColor(NORMAL);
}

void AnimateField(const Settings& settings, ScreenScratch& screen, int c,
                  const PerHorse<std::int16_t>& order) {
  SetTextColor(NORMAL);
  if (c == 1) {
    for (int s = 1; s <= FIELD_SIZE; ++s)
      WriteAt(P1[s], Num(order[s]));
  } else {
    // The first half of the move shows the field as it stood, drifting
    // towards the new order; the second half lands on the order of the call.
    // On the way down the back stretch to the half mile the field is still
    // shown as it stood at the first turn, with no drift at all.
    if (c != 3) AssignShownSlots(screen, order);
    if (c == 2) {
      WriteAt(40, 9, " ");
      WriteAt(40, 10, " ");
    }
    for (int s = 1; s <= FIELD_SIZE; ++s)
      MoveSlot(settings, screen, AT_CALL[c - 1][s], HALFWAY[c][s], screen.shownOrder[s]);
    RaceWait(settings, screen, c == CALLS ? HALFWAY_WAIT_FINISH_MS : HALFWAY_WAIT_MS);
    for (int s = 1; s <= FIELD_SIZE; ++s)
      MoveSlot(settings, screen, HALFWAY[c][s], AT_CALL[c][s], order[s]);
    if (c == 2) {
      // The field has just run over the finish line on its way out; put the
      // post back up, in white even on a monochrome screen.
      SetTextColor(POSTS);
      WriteAt(50, 9, std::string(1, FINISH_LINE));
      WriteAt(50, 10, std::string(1, FINISH_LINE));
      SetTextColor(NORMAL);
    }
  }
  for (int s = 1; s <= FIELD_SIZE; ++s) {
    screen.shownOrder[s] = order[s];
    screen.shownSlot[order[s]] = static_cast<std::int16_t>(s);
  }
}

TrackSpot SlotAtCall(int c, int s) { return AT_CALL[c][s]; }
TrackSpot SlotHalfway(int c, int s) { return HALFWAY[c][s]; }

void AssignShownSlots(ScreenScratch& screen, const PerHorse<std::int16_t>& order) {
  PerHorse<std::int16_t> given{};  // horse in slot s; 0 = still empty

  // A horse that holds its place keeps its slot.
  for (int s = 1; s <= FIELD_SIZE; ++s)
    if (order[s] == screen.shownOrder[s]) given[s] = order[s];

  // A horse that moved up creeps one free slot ahead of where it was shown;
  // one that dropped back fills the first free slot, front first. A horse
  // that moved up from slot o always finds a free slot in front of it: at
  // most k - 1 horses ahead of it in the new order and the o - k - 1 keepers
  // between can have taken the o - 1 slots.
  for (int k = 1; k <= FIELD_SIZE; ++k) {
    const std::int16_t h = order[k];
    const int o = screen.shownSlot[h];
    if (o > k) {
      for (int t = o - 1; t >= 1; --t)
        if (given[t] == 0) {
          given[t] = h;
          break;
        }
    } else if (o < k) {
      for (int t = 1; t <= FIELD_SIZE; ++t)
        if (given[t] == 0) {
          given[t] = h;
          break;
        }
    }
  }

  for (int s = 1; s <= FIELD_SIZE; ++s)
    screen.shownOrder[s] = given[s];
}

}  // namespace torvale
