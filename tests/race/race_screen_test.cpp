// The race screen on the virtual screen: the track, the horse list, the start
// at the gate, the commentary line and the field moving round the track.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "race/race.h"
#include "race/race_internal.h"
#include "shell/console.h"
#include "support/test_support.h"
#include "tote/tote.h"

namespace torvale {
namespace {

using testing::MakeGameState;
using testing::ScreenTest;

using Spot = TrackSpot;

// A card as the race finds it: names, pools and odds, betting closed.
void SetUpCard(GameState& gs) {
  gs.raceNumber = 3;
  const char* names[] = {"Alpha Dancer", "Blue Moon", "Cold Steel", "Dry Gulch",
                         "Easy Money",   "Fair Wind", "Gold Rush",  "High Noon"};
  double net = 0;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    std::string name = names[h - 1];
    gs.horseNameTrim[h] = name;
    name.resize(15, ' ');
    gs.horseName[h] = name;
    gs.toteRating[h] = 20.0 + 5 * h;
    gs.winPool[h] = 40.0 + 30 * ((h * 5) % 8);
    gs.placePool[h] = gs.winPool[h] / 2;
    gs.showPool[h] = gs.winPool[h] / 3;
    net += gs.winPool[h];
  }
  gs.winPoolNet = net * gs.wpsPayoutRate;
  ComputeOdds(gs, gs);
  gs.bettingClosed = 1;
  gs.oddsFinal = 1;
}

class RaceScreenTest : public ::testing::Test {
 protected:
  void Start(char colorMonitor = 'Y') {
    gs = MakeGameState(colorMonitor);
    SetUpCard(gs);
  }
  void SetUp() override { Start(); }

  // How many cells of a region hold a digit: the numbers of the field.
  int DigitsOnTrack() const {
    int n = 0;
    for (int row = 1; row <= 11; ++row)
      for (int col = 23; col <= 80; ++col) {
        const char ch = static_cast<char>(screen.CellAt(col, row).ch);
        if (ch >= '1' && ch <= '8') ++n;
      }
    return n;
  }
  char At(Spot s) const { return static_cast<char>(screen.CellAt(s.x, s.y).ch); }

  ScreenTest st;
  VirtualConsole& screen = st.screen;
  GameState gs;
};

// --- The track and the horse list ----------------------------------------

// The track from column 23 as the player sees it, row by row, and the colour
// of every cell drawn there (a hexadecimal digit; '.' where it is blank).
const char* const TRACK_ROWS[] = {
    "│      ╔╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤ ",
    "│     ╔╝                                                  ",
    "│    ╔╝                                                   ",
    "│    ║        ╔╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╗        ╔╤╤╤╤╤╤ ",
    "│   ╔╝       ╔░░░░░░░░░░░░░░░░░░░░░░░░░░░░╗       ╚╗      ",
    "│   ║        ╟░░░░░░░░░░░░░░░░░░░░░░░░░░░░╢        ║      ",
    "│   ╚╗       ╚░░░░░░░░░░░░░░░░░░░░░░░░░░░░╝       ╔╝      ",
    "╞╤╤╤╤╝        ╚╤╤═╤╤╤╤╤╤╤╤╤═╤╤╤╤╤╤╤╤╤╤╤╤╤╝        ║       ",
    "│                ▓         │                     ╔╝       ",
    "│                ▓         │                    ╔╝        ",
    "╧╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤═╤╤╤╤╤╤╤╤╤═╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╩╤╤╤╤╤╤╤╤╤",
};
const char* const TRACK_COLOURS[] = {
    "3......33333333333333333333333333333333333333333333333333.",
    "3.....33..................................................",
    "3....33...................................................",
    "3....3........3333333333333333333333333333........3333333.",
    "3...33.......322222222222222222222222222223.......33......",
    "3...3........322222222222222222222222222223........3......",
    "3...33.......322222222222222222222222222223.......33......",
    "333333........3333333333333333333333333333........3.......",
    "3................F.........F.....................33.......",
    "3................F.........F....................33........",
    "3333333333333333333333333333333333333333333333333333333333",
};

// The colour a cell of TRACK_COLOURS names.
int NamedColour(char digit) { return digit <= '9' ? digit - '0' : digit - 'A' + 10; }

TEST_F(RaceScreenTest, TrackPictureHasEveryCharacterInItsColour) {
  DrawTrack(gs, gs, gs, gs);
  for (int row = 1; row <= 11; ++row) {
    SCOPED_TRACE(::testing::Message() << "row " << row);
    EXPECT_EQ(Cp437ToUtf8(screen.TextAt(23, row, 58)), TRACK_ROWS[row - 1]);
    const std::string_view colours = TRACK_COLOURS[row - 1];
    for (int col = 23; col <= 80; ++col) {
      const char named = colours[static_cast<std::size_t>(col - 23)];
      EXPECT_EQ(screen.CellAt(col, row).ch == ' ', named == '.') << "column " << col;
      if (named != '.') {
        EXPECT_EQ(screen.ColourAt(col, row), NamedColour(named)) << "column " << col;
      }
    }
  }
  // The bottom rail runs the full width; nothing below it yet.
  EXPECT_EQ(screen.RowText(11), std::string(22, '\xD1') + "\xCF" + std::string(16, '\xD1') +
                                    "\xCD" + std::string(9, '\xD1') + "\xCD" +
                                    std::string(20, '\xD1') + "\xCA" + std::string(9, '\xD1'));
  for (int row = 12; row <= 25; ++row)
    EXPECT_EQ(screen.RowText(row), std::string(80, ' ')) << "row " << row;
  EXPECT_FALSE(screen.cursorVisible());
}

TEST_F(RaceScreenTest, HeadingAndHorseListOnTheLeft) {
  DrawTrack(gs, gs, gs, gs);
  EXPECT_EQ(screen.TextAt(1, 1, 22),
            "RACE 3      "
            "      ODDS");
  EXPECT_EQ(screen.ColourAt(1, 1), 12);
  EXPECT_EQ(screen.ColourAt(22, 1), 12);
  const int colours[] = {5, 9, 10, 11, 12, 13, 2, 15};
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    SCOPED_TRACE(::testing::Message() << "horse " << h);
    const int row = h + 2;
    EXPECT_EQ(screen.TextAt(1, row, 22),
              std::to_string(h) + " " + gs.horseName[h] + " " + gs.oddsText[h]);
    EXPECT_EQ(screen.ColourAt(1, row), colours[h - 1]);
    for (int col = 2; col <= 22; ++col)
      EXPECT_EQ(screen.ColourAt(col, row), 14) << "column " << col;
  }
  // The horse list ends at column 22, over the rail's first cell on row 8.
  EXPECT_EQ(screen.TextAt(22, 8, 2), std::string(1, gs.oddsText[6][3]) + "\xC6");
}

TEST_F(RaceScreenTest, MonochromeDrawsEverythingInYellow) {
  Start('N');
  SetTextColor(7);  // whatever the screen before left; the race sets 14 itself
  DrawTrack(gs, gs, gs, gs);
  for (int row = 1; row <= 11; ++row)
    for (int col = 1; col <= 80; ++col)
      if (screen.CellAt(col, row).ch != ' ') {
        EXPECT_EQ(screen.ColourAt(col, row), 14) << "column " << col << " row " << row;
      }
  EXPECT_EQ(screen.TextAt(40, 9, 1), "\xB2");
  EXPECT_EQ(screen.TextAt(1, 3, 3), "1 A");
}

// --- The start -------------------------------------------------------------

const Spot APPROACH[] = {{35, 9}, {34, 10}, {33, 9}, {32, 10},
                         {31, 9}, {30, 10}, {29, 9}, {28, 10}};

TEST_F(RaceScreenTest, StartSequenceStepByStep) {
  DrawTrack(gs, gs, gs, gs);
  std::vector<std::string> seen;
  int loadingWaits = 0;
  screen.onDelay = [&](int ms) {
    if (ms == 800) {
      // Horse h waits in the loading square; those before it have gone in,
      // those after it still stand in the approach.
      const int h = ++loadingWaits;
      const Spot square = h <= 4 ? Spot{39, 9} : Spot{39, 10};
      EXPECT_EQ(At(square), '0' + h) << "horse " << h;
      for (int j = 1; j <= FIELD_SIZE; ++j)
        EXPECT_EQ(At(APPROACH[j - 1]), j > h ? '0' + j : ' ') << "horse " << h << ", " << j;
      EXPECT_EQ(At(h <= 4 ? Spot{39, 10} : Spot{39, 9}), ' ');
    }
    if (ms == 1000 && loadingWaits == 0) {
      // The field has walked up behind the gate in numbers 1..8, in yellow.
      for (int h = 1; h <= FIELD_SIZE; ++h) {
        EXPECT_EQ(At(APPROACH[h - 1]), '0' + h);
        EXPECT_EQ(screen.ColourAt(APPROACH[h - 1].x, APPROACH[h - 1].y), 14);
      }
      seen.push_back(screen.TextAt(3, 13, 60));
    }
    if (ms == 1500) {
      seen.push_back(screen.TextAt(3, 13, 60));
      EXPECT_EQ(screen.TextAt(48, 9, 1), "\xDC");
      EXPECT_EQ(screen.ColourAt(48, 9), 12);
      EXPECT_EQ(screen.TextAt(48, 10, 1), "\xDD");
      EXPECT_EQ(screen.ColourAt(48, 10), 15);
      EXPECT_EQ(screen.TextAt(39, 9, 1), " ");
      EXPECT_EQ(screen.TextAt(39, 10, 1), " ");
    }
  };
  // What the first line looks like before anything else happens to it.
  bool firstLineChecked = false;
  auto outer = screen.onDelay;
  screen.onDelay = [&](int ms) {
    if (ms == 2000 && screen.clockMs() == 2000 && !firstLineChecked) {
      firstLineChecked = true;
      EXPECT_EQ(screen.TextAt(3, 13, 48), "THE HORSES ARE APPROACHING THE STARTING GATE... ");
      EXPECT_EQ(screen.ColourAt(3, 13), 12);
    }
    outer(ms);
  };

  RunStartSequence(gs, gs, gs, gs, gs.screen);

  EXPECT_TRUE(firstLineChecked);
  EXPECT_EQ(loadingWaits, 8);
  ASSERT_EQ(seen.size(), 2U);
  EXPECT_EQ(seen[0], "THE HORSES ARE ENTERING THE STARTING GATE..." + std::string(16, ' '));
  EXPECT_EQ(seen[1], "THE FLAG IS UP..." + std::string(43, ' '));
  EXPECT_EQ(screen.ColourAt(3, 13), 12);
  for (const Spot& s : APPROACH)
    EXPECT_EQ(At(s), ' ');
}

TEST_F(RaceScreenTest, FinalOddsComeInOneByOneAfterTheLateMoney) {
  DrawTrack(gs, gs, gs, gs);
  const PerHorse<Text<4>> before = gs.oddsText;
  auto totalWinPool = [&] {
    double sum = 0;
    for (int h = 1; h <= FIELD_SIZE; ++h)
      sum += gs.winPool[h];
    return sum;
  };
  const double poolBefore = totalWinPool();
  int oddsWaits = 0;
  screen.onDelay = [&](int ms) {
    if (ms != 200) return;
    const int h = ++oddsWaits;
    EXPECT_EQ(screen.TextAt(13, 1, 10), "FINAL ODDS");
    EXPECT_EQ(screen.ColourAt(13, 1), 12);
    EXPECT_EQ(screen.TextAt(19, h + 2, 4), "    ") << "horse " << h;
    if (h > 1) {
      EXPECT_EQ(screen.TextAt(19, h + 1, 4), gs.oddsText[h - 1]);
    }
    if (h < 8) {
      EXPECT_EQ(screen.TextAt(19, h + 3, 4), before[h + 1]);
    }
  };

  RunStartSequence(gs, gs, gs, gs, gs.screen);

  EXPECT_EQ(oddsWaits, 8);
  EXPECT_GT(totalWinPool(), poolBefore);  // the late money went in
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    EXPECT_EQ(screen.TextAt(19, h + 2, 4), gs.oddsText[h]) << "horse " << h;
    EXPECT_EQ(screen.ColourAt(19, h + 2), 10);
  }
  EXPECT_EQ(screen.textColour(), 14);
}

TEST_F(RaceScreenTest, FlagToneOnlyWithSoundOn) {
  DrawTrack(gs, gs, gs, gs);
  RunStartSequence(gs, gs, gs, gs, gs.screen);
  // Call delay, commentary, the loading, commentary, the flag's wait.
  const std::int64_t flagUp = 2000 + 2250 + 1000 + 8 * 800 + 2250 + 1500;
  ASSERT_EQ(screen.tones().size(), 2U);
  EXPECT_EQ(screen.tones()[0].atMs, flagUp);
  EXPECT_EQ(screen.tones()[0].hz, 235);
  EXPECT_EQ(screen.tones()[1].atMs, flagUp + 1200);
  EXPECT_EQ(screen.tones()[1].hz, 0);
  EXPECT_EQ(screen.clockMs(), flagUp + 1200 + 8 * 200);
  // The flag tone is the race's last sound: the speaker rests as it ends,
  // so the rest of the race and the results after it cost no sound device.
  EXPECT_EQ(screen.speakerRests(), std::vector<std::int64_t>{flagUp + 1200});
}

TEST_F(RaceScreenTest, NoToneAtAllWithSoundOff) {
  gs.soundOn = 'N';
  DrawTrack(gs, gs, gs, gs);
  PlayBugleCall(gs, gs.screen);
  RunStartSequence(gs, gs, gs, gs, gs.screen);
  EXPECT_TRUE(screen.tones().empty());
  EXPECT_EQ(screen.TextAt(13, 1, 10), "FINAL ODDS");
}

// --- Commentary --------------------------------------------------------------

TEST_F(RaceScreenTest, CommentaryReplacesTheLineAfterTheCallDelay) {
  DrawTrack(gs, gs, gs, gs);
  WriteAt(3, 13, "THE HORSES ARE ENTERING THE STARTING GATE...");
  WriteAt(1, 13, "xx");  // columns 1 and 2 are not the commentary's
  std::vector<std::string> during;
  screen.onDelay = [&](int) { during.push_back(screen.TextAt(1, 13, 30)); };

  ShowCommentary(gs, gs.screen, "AROUND THE FIRST TURN");

  EXPECT_EQ(screen.delays(), (std::vector<int>{2000, 250}));
  ASSERT_EQ(during.size(), 2U);
  EXPECT_EQ(during[0], "xxTHE HORSES ARE ENTERING THE ");  // still there in the call delay
  EXPECT_EQ(during[1], "xx" + std::string(28, ' '));       // cleared for the pause
  EXPECT_EQ(screen.RowText(13), "xxAROUND THE FIRST TURN" + std::string(57, ' '));
  EXPECT_EQ(screen.ColourAt(3, 13), 12);
  EXPECT_EQ(screen.textColour(), 14);
}

TEST_F(RaceScreenTest, FirstCommentaryComesWithoutTheCallDelay) {
  ShowCommentary(gs, gs.screen, "AND THERE THEY GO...", false);
  EXPECT_EQ(screen.delays(), (std::vector<int>{250}));
  EXPECT_EQ(screen.TextAt(3, 13, 20), "AND THERE THEY GO...");
}

TEST_F(RaceScreenTest, MonochromeCommentaryStaysYellow) {
  Start('N');
  SetTextColor(14);
  ShowCommentary(gs, gs.screen, "TORVALE...", false);
  EXPECT_EQ(screen.ColourAt(3, 13), 14);
}

// --- The field on the track ------------------------------------------------

void SetOrder(GameState& gs, const std::string& order) {  // "41235678": horse per position
  for (int k = 1; k <= FIELD_SIZE; ++k)
    gs.finishOrder[k] = static_cast<std::int16_t>(order[static_cast<std::size_t>(k - 1)] - '0');
}

std::string Shown(const GameState& gs) {
  std::string s;
  for (int k = 1; k <= FIELD_SIZE; ++k)
    s.push_back(static_cast<char>('0' + gs.screen.shownOrder[k]));
  return s;
}

// The orders of a whole race, call by call, and the order shown halfway to
// each call: from the slots of the call before, drifting towards the new one.
struct CallCase {
  const char* order;
  const char* halfway;  // nullptr at the start, where nobody moves
};
const CallCase RACE[] = {
    {"12345678", nullptr},    {"41235678", "12435678"},  // 4 creeps up one slot; 1, 2, 3 drop back
    {"41253678", "41235678"},  // no drift before the half mile: the last call's order
    {"41253678", "41253678"},  // unchanged: everyone keeps their slot
    {"14253678", "14253678"},  // a swap at the front
    {"81425367", "14253687"},  // the last horse comes from nowhere
    {"18425367", "18425367"},
};

// Every spot a slot stands on, at a call or halfway to it, lies on the
// running surface of the drawn track (a blank cell, or the gate and the
// finish line the field runs over); no two slots of one moment share a
// cell; and the field runs as a pack, each slot within two cells of the one
// in front of it.
TEST_F(RaceScreenTest, EverySlotIsOnTheTrackApartFromTheOthersAndInThePack) {
  DrawTrack(gs, gs, gs, gs);
  auto onTheSurface = [&](Spot at) {
    if (at.x < 23 || at.x > 80 || at.y < 1 || at.y > 11) return false;
    const bool post = (at.x == 40 || at.x == 50) && (at.y == 9 || at.y == 10);
    return post || screen.CellAt(at.x, at.y).ch == ' ';
  };
  for (int c = 1; c <= CALLS; ++c) {
    for (bool halfway : {false, true}) {
      if (halfway && c == 1) continue;  // nobody moves to the start
      SCOPED_TRACE(::testing::Message() << (halfway ? "halfway to call " : "call ") << c);
      std::set<std::pair<int, int>> taken;
      for (int s = 1; s <= FIELD_SIZE; ++s) {
        const Spot at = halfway ? SlotHalfway(c, s) : SlotAtCall(c, s);
        EXPECT_TRUE(onTheSurface(at)) << "slot " << s << " at " << at.x << "," << at.y;
        EXPECT_TRUE(taken.insert({at.x, at.y}).second) << "slot " << s << " shares a cell";
        if (s == 1) continue;
        const Spot ahead = halfway ? SlotHalfway(c, s - 1) : SlotAtCall(c, s - 1);
        EXPECT_LE(std::max(std::abs(at.x - ahead.x), std::abs(at.y - ahead.y)), 2)
            << "slot " << s << " is not with slot " << s - 1;
      }
    }
  }
}

TEST_F(RaceScreenTest, FieldGoesRoundTheTrackCallByCall) {
  DrawTrack(gs, gs, gs, gs);
  std::vector<std::string> track;
  for (int row = 1; row <= 11; ++row)
    track.push_back(screen.RowText(row));
  for (int c = 1; c <= CALLS; ++c) {
    SCOPED_TRACE(::testing::Message() << "call " << c);
    const CallCase& cc = RACE[c - 1];
    SetOrder(gs, cc.order);
    bool halfwaySeen = false;
    screen.onDelay = [&](int ms) {
      if (ms < 3000) return;
      halfwaySeen = true;
      EXPECT_EQ(ms, c == 7 ? 4000 : 3000);
      for (int s = 1; s <= FIELD_SIZE; ++s) {
        // Every horse where its place in the shown order puts it.
        EXPECT_EQ(At(SlotHalfway(c, s)), cc.halfway[s - 1]) << "halfway slot " << s;
      }
      EXPECT_EQ(DigitsOnTrack(), 8);
    };
    const std::int64_t before = screen.clockMs();

    AnimateField(gs, gs.screen, c, gs.finishOrder);

    EXPECT_EQ(halfwaySeen, c > 1);
    EXPECT_EQ(screen.clockMs() - before, c == 1 ? 0 : 16 * 150 + (c == 7 ? 4000 : 3000));
    for (int s = 1; s <= FIELD_SIZE; ++s) {
      const Spot at = SlotAtCall(c, s);
      EXPECT_EQ(At(at), cc.order[s - 1]) << "slot " << s;
      EXPECT_EQ(screen.ColourAt(at.x, at.y), 14);
      EXPECT_EQ(gs.screen.shownOrder[s], gs.finishOrder[s]);
      EXPECT_EQ(gs.screen.shownSlot[gs.finishOrder[s]], s);
    }
    EXPECT_EQ(DigitsOnTrack(), 8);
    if (c >= 2) {
      // The gate is gone once they are off; the finish line stands again
      // after the field has run over it, until they reach it at the wire.
      EXPECT_EQ(screen.TextAt(40, 9, 1), " ");
      EXPECT_EQ(screen.TextAt(40, 10, 1), " ");
    }
    if (c >= 2 && c <= 6) {
      EXPECT_EQ(screen.TextAt(50, 9, 1), "\xB3");
      EXPECT_EQ(screen.TextAt(50, 10, 1), "\xB3");
      EXPECT_EQ(screen.ColourAt(50, 9), 15);
    }
  }
  // At the wire the two leaders stand on the finish line.
  EXPECT_EQ(screen.TextAt(50, 9, 1), "1");
  EXPECT_EQ(screen.TextAt(50, 10, 1), "8");
  // The rest of the track came through the race untouched.
  for (int row = 1; row <= 11; ++row)
    for (int col = 23; col <= 80; ++col) {
      const char drawn =
          track[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
      if (drawn == ' ' || (row >= 9 && row <= 10 && (col == 40 || col == 50))) continue;
      EXPECT_EQ(screen.TextAt(col, row, 1), std::string(1, drawn)) << col << "," << row;
    }
}

TEST_F(RaceScreenTest, EachMoveBlanksWaitsAndWrites) {
  SetOrder(gs, "12345678");
  AnimateField(gs, gs.screen, 1, gs.finishOrder);
  SetOrder(gs, "21345678");
  // During the wait of slot s: its old spot is blank, its new spot not yet
  // written, and the slot before it has already arrived.
  std::vector<std::string> waits;
  screen.onDelay = [&](int ms) {
    const std::size_t s = waits.size();
    if (ms == 150 && s < 3)
      waits.push_back(std::string{At(SlotAtCall(1, static_cast<int>(s) + 1)),
                                  At(SlotHalfway(2, static_cast<int>(s) + 1)),
                                  s > 0 ? At(SlotHalfway(2, static_cast<int>(s))) : '-'});
  };
  AnimateField(gs, gs.screen, 2, gs.finishOrder);
  // Halfway the new leader 2 has crept into slot 1 and 1 dropped to slot 2.
  EXPECT_EQ(waits, (std::vector<std::string>{"  -", "  2", "  1"}));
}

TEST_F(RaceScreenTest, FinishLineIsRedrawnInWhiteOnMonochromeToo) {
  Start('N');
  DrawTrack(gs, gs, gs, gs);
  SetOrder(gs, "12345678");
  AnimateField(gs, gs.screen, 1, gs.finishOrder);
  AnimateField(gs, gs.screen, 2, gs.finishOrder);
  EXPECT_EQ(screen.TextAt(50, 9, 1), "\xB3");
  EXPECT_EQ(screen.ColourAt(50, 9), 15);
  EXPECT_EQ(screen.ColourAt(50, 10), 15);
  EXPECT_EQ(screen.textColour(), 14);
  EXPECT_EQ(screen.ColourAt(66, 5), 14);  // the leader at the first turn
}

// On a monochrome screen nothing of the race may come out in another colour
// than 14, from the first picture to the wire, except the finish line that
// the field has run over and that is put back in white whatever the monitor.
TEST_F(RaceScreenTest, MonochromeRaceStaysYellowButForTheFinishLine) {
  Start('N');
  SetTextColor(7);  // whatever the screen before left
  auto expectYellow = [&](const char* when) {
    for (int row = 1; row <= 13; ++row)
      for (int col = 1; col <= 80; ++col) {
        if (screen.CellAt(col, row).ch == ' ') continue;
        const int colour = screen.ColourAt(col, row);
        const bool finishLine = col == 50 && (row == 9 || row == 10);
        if (colour == 14 || (finishLine && colour == 15)) continue;
        ADD_FAILURE() << when << ": colour " << colour << " at column " << col << " row " << row;
        return;
      }
  };
  screen.onDelay = [&](int) { expectYellow("during the start"); };
  DrawTrack(gs, gs, gs, gs);
  expectYellow("the track");
  RunStartSequence(gs, gs, gs, gs, gs.screen);
  screen.onDelay = [&](int) { expectYellow("on the track"); };
  for (int c = 1; c <= CALLS; ++c) {
    SetOrder(gs, RACE[c - 1].order);
    AnimateField(gs, gs.screen, c, gs.finishOrder);
  }
  expectYellow("at the wire");
}

// --- The order shown halfway -------------------------------------------------

struct ShownCase {
  const char* name;
  const char* shown;   // horse per slot before the call
  const char* order;   // the order at the call
  const char* result;  // the order shown halfway
};

const ShownCase SHOWN_CASES[] = {
    // The fourth horse takes the lead: it creeps up one slot, the three it
    // passed drop back to the first free slots.
    {"fourth takes the lead", "12345678", "41235678", "12435678"},
    {"unchanged order", "12345678", "12345678", "12345678"},
    {"unchanged shuffled order", "73518264", "73518264", "73518264"},
    // Everyone moves up one as the leader fades: they go straight there.
    {"leader fades to last", "12345678", "23456781", "23456781"},
    {"last takes the lead", "12345678", "81234567", "12345687"},
    {"field reverses", "12345678", "87654321", "43256781"},
};

TEST(AssignShownSlots, LagsBehindTheTrueOrder) {
  GameState gs = MakeGameState();
  for (const ShownCase& c : SHOWN_CASES) {
    SCOPED_TRACE(c.name);
    for (int s = 1; s <= FIELD_SIZE; ++s) {
      gs.screen.shownOrder[s] = static_cast<std::int16_t>(c.shown[s - 1] - '0');
      gs.screen.shownSlot[gs.screen.shownOrder[s]] = static_cast<std::int16_t>(s);
    }
    SetOrder(gs, c.order);
    const PerHorse<std::int16_t> slotsBefore = gs.screen.shownSlot;
    AssignShownSlots(gs.screen, gs.finishOrder);
    EXPECT_EQ(Shown(gs), c.result);
    EXPECT_EQ(gs.screen.shownSlot, slotsBefore);  // left for the end of the call
  }
}

TEST(AssignShownSlots, AlwaysShowsEveryHorseOnce) {
  GameState gs = MakeGameState();
  std::mt19937 rng(20240611);
  std::array<int, 8> shown{}, order{};
  std::iota(shown.begin(), shown.end(), 1);
  std::iota(order.begin(), order.end(), 1);
  for (int trial = 0; trial < 2000; ++trial) {
    std::shuffle(shown.begin(), shown.end(), rng);
    std::shuffle(order.begin(), order.end(), rng);
    for (int s = 1; s <= FIELD_SIZE; ++s) {
      gs.screen.shownOrder[s] = static_cast<std::int16_t>(shown[s - 1]);
      gs.screen.shownSlot[shown[s - 1]] = static_cast<std::int16_t>(s);
      gs.finishOrder[s] = static_cast<std::int16_t>(order[s - 1]);
    }
    AssignShownSlots(gs.screen, gs.finishOrder);
    std::array<int, 8> result{};
    for (int s = 1; s <= FIELD_SIZE; ++s)
      result[s - 1] = gs.screen.shownOrder[s];
    std::array<int, 8> sorted = result;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, (std::array<int, 8>{1, 2, 3, 4, 5, 6, 7, 8})) << "trial " << trial;
    for (int k = 1; k <= FIELD_SIZE; ++k) {
      const int h = order[k - 1];
      const int oldSlot = gs.screen.shownSlot[h];
      const int newSlot =
          static_cast<int>(std::find(result.begin(), result.end(), h) - result.begin()) + 1;
      if (oldSlot == k) {
        EXPECT_EQ(newSlot, k) << "a horse that held its place moved";
      }
      if (oldSlot > k) {
        EXPECT_LT(newSlot, oldSlot) << "a horse that moved up was not shown gaining";
      }
    }
  }
}

}  // namespace
}  // namespace torvale
