/*
 * Builds the states, players and tickets that settlement tests start from, and holds a few checks
 * they share. RaceOverState gives a finished race in memory, with pools that can be worked by
 * hand; DayWithANewPlayer also writes the data files, and ARaceToRecord adds a card and a finish
 * to it for the post-race update. PostRaceUpdateKilledAt runs that update in a child process that
 * dies at a chosen write, leaving the files for the caller to examine.
 */
#include "settlement_fixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "shell/console.h"
#include "support/game_setup.h"
#include "support/test_support.h"
#include "tote/tote.h"

namespace torvale::testing {

GameState RaceOverState(char colorMonitor) {
  GameState gs = MakeGameState(colorMonitor);
  gs.dayNumber = 7;
  gs.raceNumber = 3;
  gs.raceClass = 'C';
  gs.bettingClosed = 1;
  gs.oddsFinal = 1;
  const int order[] = {3, 5, 1, 8, 2, 4, 6, 7};
  // finishOrder maps place to horse and todayCallPos horse to place, so the two must agree: horse
  // 3 is finishOrder[1] and has position 1.
  for (int k = 1; k <= FIELD_SIZE; ++k) {
    const int h = order[k - 1];
    gs.finishOrder[k] = static_cast<std::int16_t>(h);
    gs.todayCallPos[CALLS][h] = static_cast<std::int16_t>(k);
  }
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    gs.horseName[h] = "HORSE " + std::to_string(h) + "        ";
    gs.horseNameTrim[h] = "HORSE " + std::to_string(h);
    gs.oddsValue[h] = 10;
    gs.placePool[h] = 500;
    gs.showPool[h] = 500;
    gs.halfMileTime[h] = "46.2";
    gs.stretchTime[h] = "1:10.4";
    gs.winningTime[h] = "1:36.8";
  }
  gs.callPhrase[3] = " by 2 1/2";
  gs.callPhrase[5] = " by a neck";
  gs.callPhrase[1] = " by a head";
  gs.oddsValue[3] = 4.5;
  // (800 - 400) / 2 on 300 and on 100.
  gs.placePoolNet = 800;
  // 200 on 300 is 0.67 to one, paid as $3.40 for $2; 200 on 100 is two to one, $6.00.
  gs.placePool[3] = 300;
  gs.placePool[5] = 100;
  // (900 - 600) / 3 on 100, 200 and 300.
  gs.showPoolNet = 900;
  gs.showPool[3] = 100;
  gs.showPool[5] = 200;
  gs.showPool[1] = 300;
  gs.exactaPool.Fill(50);
  // 950 / 100 is 9.5 to one, so a $5 ticket on 3 and 5 pays $52.50.
  gs.exactaPool[ExactaIndex(3, 5)] = 100;
  gs.exactaPoolNet = 1050;
  SetPlayer(gs, 1, "ABC", 1000, 1000);
  gs.playerCount = 1;
  return gs;
}

// Raises the player count when needed and never lowers it. The race and the day start at the same
// bankroll, so nothing is won or lost yet.
void SetPlayer(GameState& gs, int p, const char* initials, double bankroll, double borrowed) {
  if (gs.playerCount < p) gs.playerCount = static_cast<std::int16_t>(p);
  gs.playerInitials[p] = initials;
  gs.bankroll[p] = bankroll;
  gs.borrowed[p] = borrowed;
  gs.raceStartBankroll[p] = bankroll;
  gs.dayStartBankroll[p] = bankroll;
}

}  // namespace torvale::testing

namespace torvale::testing {

namespace {
// A horse number of 0 marks a free slot; the result is 0 when all N are taken.
template <int N>
int FreeSlot(const Table<PerPlayer<std::int16_t>, N>& horses, int p) {
  for (int k = 1; k <= N; ++k) {
    if (horses[k][p] == 0) return k;
  }
  return 0;
}
}  // namespace

// Fills a slot directly and takes the stake from the bankroll, so 10 out of 1000 leaves 990. The
// pools are left alone, so a ticket does not change the payoffs.
void BuyTicket(GameState& gs, int p, TicketKind kind, int first, double stake, int second) {
  const auto horse = static_cast<std::int16_t>(first);
  switch (kind) {
    case TicketKind::Win: {
      const int k = FreeSlot(gs.winTicketHorse, p);
      gs.winTicketHorse[k][p] = horse;
      gs.winTicketAmount[k][p] = stake;
      break;
    }
    case TicketKind::Place: {
      const int k = FreeSlot(gs.placeTicketHorse, p);
      gs.placeTicketHorse[k][p] = horse;
      gs.placeTicketAmount[k][p] = stake;
      break;
    }
    case TicketKind::Show: {
      const int k = FreeSlot(gs.showTicketHorse, p);
      gs.showTicketHorse[k][p] = horse;
      gs.showTicketAmount[k][p] = stake;
      break;
    }
    case TicketKind::Exacta: {
      const int k = FreeSlot(gs.exactaTicketFirst, p);
      gs.exactaTicketFirst[k][p] = horse;
      gs.exactaTicketSecond[k][p] = static_cast<std::int16_t>(second);
      gs.exactaTicketAmount[k][p] = stake;
      break;
    }
  }
  gs.bankroll[p] -= stake;
}

}  // namespace torvale::testing

namespace torvale::testing {

void RunToTheFinish(GameState& gs) {
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    // In race 3 horse 6 is first, as 8 % 8 + 1 is 1, and horse 1 is fourth. No two horses share a
    // place, and the order shifts by one with each race number.
    const int position = (h + gs.raceNumber - 1) % FIELD_SIZE + 1;
    gs.finishOrder[position] = static_cast<std::int16_t>(h);
    for (int c = 1; c <= CALLS; ++c) {
      // Before the finish the order is reversed: the winner is eighth until the last call.
      gs.todayCallPos[c][h] = static_cast<std::int16_t>(c == CALLS ? position : 9 - position);
      gs.todayCallLen[c][h] = Num(c) + Num(h);
    }
    gs.todayRating[h] = static_cast<std::int16_t>(60 + h);
    gs.halfMileTime[h] = "46." + Num(gs.raceNumber);
    gs.stretchTime[h] = "1:11." + Num(gs.raceNumber);
    gs.winningTime[h] = "1:37." + Num(gs.raceNumber);
    gs.oddsDecimalText[h] = h == 2 ? "1.5^" : " 9.0";
  }
}

}  // namespace torvale::testing

namespace torvale::testing {

ExoticTicket SpanTicket(Exotic kind, std::initializer_list<std::initializer_list<int>> legs,
                        double stake) {
  ExoticTicket t;
  t.kind = kind;
  t.stake = stake;
  t.player = 1;
  std::size_t leg = 0;
  for (const auto& horses : legs) {
    // Horse h is bit h - 1, so horses 3 and 5 make 4 + 16 = 20; eight bits allow horses 1 to 8.
    for (int h : horses)
      t.picks[leg] = static_cast<std::uint8_t>(t.picks[leg] | 1 << (h - 1));
    ++leg;
  }
  return t;
}

GameState DayWithANewPlayer(std::int16_t day, const char* initials, int recordNo) {
  WriteTestDataSet(day);
  PlayerRecord fresh;
  fresh.initials = initials;
  fresh.borrowed = STARTING_STAKE;
  fresh.bankroll = STARTING_STAKE;
  // The record in the file and player 1 of the state hold the same amounts; playerRecordNo ties
  // them together.
  WritePlayer(recordNo, fresh);
  GameState gs = MakeGameState();
  gs.dayNumber = day;
  SetPlayer(gs, 1, initials, STARTING_STAKE, STARTING_STAKE);
  gs.playerRecordNo[1] = static_cast<std::int16_t>(recordNo);
  return gs;
}

GameState ARaceToRecord(const char* initials, int recordNo) {
  GameState gs = DayWithANewPlayer(3, initials, recordNo);
  SetUpRaceCard(gs);
  RunToTheFinish(gs);
  gs.bankrollBeforeAdjust[1] = 1125.5;
  gs.bankroll[1] = 1125.5;
  return gs;
}

namespace {
// Set in the child only, after the fork; the test process keeps 0.
int killAtStep = 0;
void KillAt(int step) {
  // SIGKILL cannot be caught, so no cleanup runs in the child.
  if (step == killAtStep) std::raise(SIGKILL);
}
}  // namespace

void PostRaceUpdateKilledAt(const GameState& gs, int step) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    killAtStep = step;
    journal::SetWriteHook(KillAt);
    GameState copy = gs;
    PostRaceUpdate(copy);
    ::_exit(0);  // not killed: the test's count of steps is wrong
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child that ends by _exit was not ended by a signal and fails here.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the update ran to its end without reaching write " << step;
}

}  // namespace torvale::testing

namespace torvale::testing {

void ExpectColours(const VirtualConsole& screen, std::initializer_list<CellColour> cells) {
  for (const CellColour& c : cells)
    EXPECT_EQ(screen.ColourAt(c.column, c.row), c.colour) << c.column << ", " << c.row;
}

int ExpectAllInTheScreensColour(const VirtualConsole& screen, int fromRow, int toRow) {
  // Returned so that the caller can check there was text to judge.
  int shown = 0;
  for (int row = fromRow; row <= toRow; ++row) {
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
      if (screen.TextAt(column, row, 1) == " ") continue;
      EXPECT_EQ(screen.ColourAt(column, row), 14) << column << ", " << row;
      EXPECT_EQ(screen.CellAt(column, row).bg, 0) << column << ", " << row;
      ++shown;
    }
  }
  return shown;
}

}  // namespace torvale::testing
