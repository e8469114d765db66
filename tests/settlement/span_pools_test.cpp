// The daily double and the picks from race to race on the real track: the
// pools each race opens, the legs' winners, the payoffs at the last leg
// worked out by hand, the tickets that end with what they pay, and what
// the day's end refunds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "shell/colours.h"
#include "shell/console.h"
#include "support/test_support.h"
#include "tote/tote.h"

namespace torvale {
namespace {

using testing::SpanTicket;

// Each race's crowd money in the daily double, pick 3 and pick 4 pools.
constexpr double DD_CROWD = 10000;
constexpr double PICK3_CROWD = 4000;
constexpr double PICK4_CROWD = 2000;

// A real-track day with one player; every horse has the same chance, so
// the crowd puts an eighth of each leg's money on every horse.
GameState RealSpanDay(int lastRace) {
  GameState gs = testing::MakeGameState('Y');
  gs.track = Track::Real;
  gs.lastRace = static_cast<std::int16_t>(lastRace);
  gs.playerCount = 1;
  gs.playerRecordNo[1] = 9;
  gs.bankroll[1] = 1000;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    gs.winChance[h] = 1.0 / FIELD_SIZE;
  return gs;
}

// The next race's card is up: its pools hold only the crowd's money.
void NextSpanRace(GameState& gs) {
  ++gs.raceNumber;
  gs.exoticPlayers.fill(0);
  gs.exoticCrowd.fill(0);
  gs.exoticCrowd[ExoticIndex(Exotic::DailyDouble)] = DD_CROWD;
  gs.exoticCrowd[ExoticIndex(Exotic::Pick3)] = PICK3_CROWD;
  gs.exoticCrowd[ExoticIndex(Exotic::Pick4)] = PICK4_CROWD;
}

// Bought before this race, as the dialogs buy: the stake off the bankroll,
// the money into the pool that starts here.
void BuySpan(GameState& gs, ExoticTicket t) {
  t.firstRace = gs.raceNumber;
  gs.liveTicket[++gs.liveTicketCount] = t;
  gs.bankroll[1] -= TicketCost(t);
  AddExoticMoney(gs, t.kind, TicketCost(t));
}

void FinishLeg(GameState& gs, int winner) {
  gs.finishOrder[1] = static_cast<std::int16_t>(winner);
  for (int k = 2, h = 1; k <= FIELD_SIZE; ++h)
    if (h != winner) gs.finishOrder[k++] = static_cast<std::int16_t>(h);
  RunSpanLegs(gs, gs, gs, gs, gs, gs, gs);
}

int OpenSpanPools(const LiveTickets& live) {
  int open = 0;
  for (int i = 1; i <= SPAN_POOLS; ++i)
    open += live.spanPool[i].firstRace != 0;
  return open;
}

double SpanPayoff(const Results& results, Exotic kind) {
  return results.exoticPayoff[ExoticIndex(kind)];
}

struct Bought {
  int race;
  ExoticTicket ticket;
};
// What one race of a day pays: a kind's payoff, and a ticket that ended
// there with what it paid.
struct Paid {
  int race;
  Exotic kind;
  double payoff;
  Combo winners;
};
struct SpanEnded {
  int race;
  Exotic kind;
  double paid;
};
struct DayCase {
  const char* what;
  int lastRace;
  std::vector<int> winners;  // race 1 on
  std::vector<Bought> bought;
  std::vector<Paid> paid;        // every span payoff of the day
  std::vector<SpanEnded> ended;  // every ticket that ended
  int liveAtTheEnd;              // tickets the day's end is left to refund
};

// The payoffs by hand, each leg's crowd share 1/8:
//  daily double, crowd only: 10000 * 0.80 / (10000 / 64) * 2 = 102.40;
//  with $2 of the players' on 3-5: 10002 * 0.80 / (156.25 + 2) * 2
//    = 101.126 -> 101.10; missed, their $2 stays in: 10002 * 0.80 / 156.25
//    * 2 = 102.420 -> 102.40;
//  pick 3, crowd only: 4000 * 0.75 / (4000 / 512) = 384.00; with a $1 ticket
//    of 2 x 1 x 3 horses ($6) holding 5-1-4: 4006 * 0.75 / (7.8125 + 1)
//    = 340.936 -> 340.90;
//  pick 4, crowd only: 2000 * 0.75 / (2000 / 4096) = 3072.00.
const DayCase DAYS[] = {
    {"a daily double that wins",
     9,
     {3, 5},
     {{1, SpanTicket(Exotic::DailyDouble, {{3}, {5}}, 2)}},
     {{2, Exotic::DailyDouble, 101.10, {3, 5, 0, 0}}},
     {{2, Exotic::DailyDouble, 101.10}},
     0},
    {"a daily double that loses its second leg",
     9,
     {3, 6},
     {{1, SpanTicket(Exotic::DailyDouble, {{3}, {5}}, 2)}},
     {{2, Exotic::DailyDouble, 102.40, {3, 6, 0, 0}}},
     {{2, Exotic::DailyDouble, 0}},
     0},
    {"pools nobody bought pay what the crowd gives them",
     9,
     {1, 2, 3, 4},
     {},
     {{2, Exotic::DailyDouble, 102.40, {1, 2, 0, 0}},
      {3, Exotic::DailyDouble, 102.40, {2, 3, 0, 0}},
      {3, Exotic::Pick3, 384.00, {1, 2, 3, 0}},
      {4, Exotic::DailyDouble, 102.40, {3, 4, 0, 0}},
      {4, Exotic::Pick3, 384.00, {2, 3, 4, 0}},
      {4, Exotic::Pick4, 3072.00, {1, 2, 3, 4}}},
     {},
     0},
    {"a pick 3 with several horses in its legs, and a $5 daily double",
     9,
     {5, 1, 4},
     {{1, SpanTicket(Exotic::Pick3, {{3, 5}, {1}, {2, 4, 6}}, 1)},
      {2, SpanTicket(Exotic::DailyDouble, {{1, 2}, {4, 7}}, 5)}},
     {{2, Exotic::DailyDouble, 102.40, {5, 1, 0, 0}},
      // 10020 * 0.80 / (156.25 + 5) * 2 = 99.423 -> 99.40, and the $5
      // ticket pays 5 / 2 of it.
      {3, Exotic::DailyDouble, 99.40, {1, 4, 0, 0}},
      {3, Exotic::Pick3, 340.90, {5, 1, 4, 0}}},
     {{3, Exotic::Pick3, 340.90}, {3, Exotic::DailyDouble, 248.50}},
     0},
    {"a pick 4 still live when the day is cut short",
     9,
     {1, 2},
     {{1, SpanTicket(Exotic::Pick4, {{1}, {2}, {3}, {4}}, 1)}},
     {{2, Exotic::DailyDouble, 102.40, {1, 2, 0, 0}}},
     {},
     1},
    {"the day's last race cuts the pools it cannot finish",
     5,
     {1, 1, 1, 2, 3},
     {{4, SpanTicket(Exotic::Pick3, {{2}, {3}, {4}}, 1)}},
     {{2, Exotic::DailyDouble, 102.40, {1, 1, 0, 0}},
      {3, Exotic::DailyDouble, 102.40, {1, 1, 0, 0}},
      {3, Exotic::Pick3, 384.00, {1, 1, 1, 0}},
      {4, Exotic::DailyDouble, 102.40, {1, 2, 0, 0}},
      {4, Exotic::Pick3, 384.00, {1, 1, 2, 0}},
      {4, Exotic::Pick4, 3072.00, {1, 1, 1, 2}},
      {5, Exotic::DailyDouble, 102.40, {2, 3, 0, 0}},
      {5, Exotic::Pick3, 384.00, {1, 2, 3, 0}},
      {5, Exotic::Pick4, 3072.00, {1, 1, 2, 3}}},
     {},
     1},
};

TEST(SpanPools, ADayOfPoolsFromTheirFirstLegToTheirLast) {
  ASSERT_DOUBLE_EQ(CrowdLegShare(RealSpanDay(9), 4), 1.0 / FIELD_SIZE)
      << "the hand figures' premise";
  for (const DayCase& day : DAYS) {
    SCOPED_TRACE(day.what);
    GameState gs = RealSpanDay(day.lastRace);
    double staked = 0;
    std::vector<Paid> paid;
    std::vector<SpanEnded> ended;
    for (int race = 1; race <= static_cast<int>(day.winners.size()); ++race) {
      NextSpanRace(gs);
      for (const Bought& b : day.bought) {
        if (b.race != race) continue;
        BuySpan(gs, b.ticket);
        staked += TicketCost(b.ticket);
      }
      FinishLeg(gs, day.winners[static_cast<std::size_t>(race - 1)]);
      for (Exotic kind : {Exotic::DailyDouble, Exotic::Pick3, Exotic::Pick4}) {
        if (SpanPayoff(gs, kind) != 0)
          paid.push_back({race, kind, SpanPayoff(gs, kind), gs.exoticWinners[ExoticIndex(kind)]});
      }
      for (int i = 1; i <= gs.endedTicketCount; ++i)
        ended.push_back({race, gs.endedTicket[i].kind, gs.endedTicketPaid[i]});
      // Every pool open is one whose legs are still to come within the day.
      for (int i = 1; i <= SPAN_POOLS; ++i) {
        const SpanPool& pool = gs.spanPool[i];
        if (pool.firstRace == 0) continue;
        EXPECT_LE(pool.firstRace + ExoticPicks(pool.kind) - 1, day.lastRace);
        EXPECT_GT(pool.firstRace + ExoticPicks(pool.kind) - 1, race);
      }
    }
    ASSERT_EQ(paid.size(), day.paid.size());
    for (std::size_t i = 0; i < paid.size(); ++i) {
      EXPECT_EQ(paid[i].race, day.paid[i].race) << i;
      EXPECT_EQ(paid[i].kind, day.paid[i].kind) << i;
      EXPECT_NEAR(paid[i].payoff, day.paid[i].payoff, 1e-9) << i;
      EXPECT_EQ(paid[i].winners, day.paid[i].winners) << i;
    }
    ASSERT_EQ(ended.size(), day.ended.size());
    for (std::size_t i = 0; i < ended.size(); ++i) {
      EXPECT_EQ(ended[i].race, day.ended[i].race) << i;
      EXPECT_EQ(ended[i].kind, day.ended[i].kind) << i;
      EXPECT_NEAR(ended[i].paid, day.ended[i].paid, 1e-9) << i;
    }
    EXPECT_EQ(gs.liveTicketCount, day.liveAtTheEnd);
    // The ticket screens credit what ended; the pools' life never touches
    // the bankroll.
    EXPECT_DOUBLE_EQ(gs.bankroll[1], 1000 - staked);
    // The day's end gives back every live ticket in full and leaves nothing.
    const int lastRun = gs.raceNumber;
    const double profitBefore = gs.raceProfit[1][lastRun];
    const std::vector<ExoticTicket> refunded = RefundLiveTickets(gs, gs, lastRun);
    EXPECT_EQ(static_cast<int>(refunded.size()), day.liveAtTheEnd);
    double back = 0;
    for (const ExoticTicket& t : refunded)
      back += TicketCost(t);
    EXPECT_DOUBLE_EQ(gs.bankroll[1], 1000 - staked + back);
    EXPECT_DOUBLE_EQ(gs.raceProfit[1][lastRun], profitBefore + back) << "the day's result";
    EXPECT_EQ(gs.liveTicketCount, 0);
    EXPECT_EQ(OpenSpanPools(gs), 0);
  }
}

TEST(SpanPools, EachRaceOpensThePoolsWhoseLegsFitTheDay) {
  // Race r opens a daily double while r + 1 is in the day, a pick 3 while
  // r + 2 is, a pick 4 while r + 3 is; each runs its legs and is freed.
  GameState gs = RealSpanDay(9);
  const int open[] = {3, 5, 6, 6, 6, 6, 5, 3, 0};  // after races 1..9
  for (int race = 1; race <= RACES_PER_DAY; ++race) {
    NextSpanRace(gs);
    FinishLeg(gs, race % FIELD_SIZE + 1);
    EXPECT_EQ(OpenSpanPools(gs), open[race - 1]) << "after race " << race;
  }
  // The money of a pool is its first leg's at the close.
  gs = RealSpanDay(9);
  NextSpanRace(gs);
  BuySpan(gs, SpanTicket(Exotic::Pick4, {{1, 2}, {3}, {4}, {5}}, 1));
  gs.exoticCrowd[ExoticIndex(Exotic::Pick4)] = 2500;
  FinishLeg(gs, 1);
  bool found = false;
  for (int i = 1; i <= SPAN_POOLS; ++i) {
    const SpanPool& pool = gs.spanPool[i];
    if (pool.kind != Exotic::Pick4 || pool.firstRace != 1) continue;
    found = true;
    EXPECT_DOUBLE_EQ(pool.crowdGross, 2500);
    EXPECT_DOUBLE_EQ(pool.playersGross, 2);
    EXPECT_EQ(pool.winners[0], 1);
    EXPECT_DOUBLE_EQ(pool.winnerShare[0], 1.0 / FIELD_SIZE);
  }
  EXPECT_TRUE(found);
}

TEST(SpanPools, TheClassicTrackOpensNoneAndPaysNone) {
  GameState gs = RealSpanDay(9);
  gs.track = Track::Classic;
  gs.endedTicketCount = 3;  // as a race before left it
  for (int race = 1; race <= 4; ++race) {
    NextSpanRace(gs);
    FinishLeg(gs, 2);
  }
  EXPECT_EQ(OpenSpanPools(gs), 0);
  EXPECT_EQ(gs.endedTicketCount, 0);
  for (Exotic kind : ALL_EXOTICS)
    EXPECT_EQ(SpanPayoff(gs, kind), 0);
}

// The board's probables before the second leg: what a $2 daily double on
// the first leg's winner with each horse would pay, which is what it does
// pay when that horse wins at the same chances.
TEST(SpanPools, TheDailyDoublesProbablesAreItsPayoffsIfEachHorseWins) {
  for (int winner = 1; winner <= FIELD_SIZE; ++winner) {
    GameState gs = RealSpanDay(9);
    NextSpanRace(gs);
    BuySpan(gs, SpanTicket(Exotic::DailyDouble, {{3}, {5, 6}}, 2));
    FinishLeg(gs, 3);
    NextSpanRace(gs);
    EXPECT_NE(SecondLegDailyDouble(gs, gs), nullptr);
    const double probable = DailyDoubleProbable(gs, gs, gs, gs, winner);
    FinishLeg(gs, winner);
    EXPECT_NEAR(SpanPayoff(gs, Exotic::DailyDouble), probable, 1e-9) << winner;
    // 10004 * 0.80 / (156.25 + 2) * 2 = 101.146 -> 101.10 on the horses
    // the ticket holds; 10004 * 0.80 / 156.25 * 2 = 102.44 -> 102.40 else.
    EXPECT_NEAR(probable, winner == 5 || winner == 6 ? 101.10 : 102.40, 1e-9) << winner;
  }
  // None before the first leg is run, none on the classic track.
  GameState gs = RealSpanDay(9);
  NextSpanRace(gs);
  EXPECT_EQ(DailyDoubleProbable(gs, gs, gs, gs, 1), 0);
  FinishLeg(gs, 3);
  NextSpanRace(gs);
  gs.track = Track::Classic;
  EXPECT_EQ(DailyDoubleProbable(gs, gs, gs, gs, 1), 0);
}

TEST(SpanPools, TheToteBoardShowsTheProbablesOnItsLastRowOnlyBeforeASecondLeg) {
  testing::ScreenTest t;
  GameState gs = RealSpanDay(9);
  gs.oddsFinal = 1;
  gs.exactaPool.Fill(100);
  gs.exactaPoolNet = 345;
  NextSpanRace(gs);
  BuySpan(gs, SpanTicket(Exotic::DailyDouble, {{3}, {5}}, 2));
  FinishLeg(gs, 3);
  NextSpanRace(gs);
  gs.winChance[5] = 0.02;  // a long shot now: the crowd has little on 3-5
  t.screen.Keys(" ");
  ShowToteBoard(gs, gs, gs, gs, gs);
  std::string row = "DD 3:";
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const double p = DailyDoubleProbable(gs, gs, gs, gs, h);
    row += " " + Num(h) + " " + (p < 999.995 ? Real(p, 6, 2) : Real(p, 6, 0));
  }
  EXPECT_EQ(t.screen.TextAt(2, 24, static_cast<int>(row.size())), row);
  EXPECT_LE(1 + static_cast<int>(row.size()), 80) << "within the row";
  EXPECT_EQ(t.screen.ColourAt(2, 24), colour::HEADING);
  EXPECT_EQ(t.screen.ColourAt(8, 24), colour::LABEL);
  EXPECT_EQ(t.screen.ColourAt(10, 24), colour::TEXT);

  // The day's first race has no daily double in its second leg, and the
  // classic track none at all: the row stays empty.
  for (bool classic : {false, true}) {
    testing::ScreenTest again;
    GameState other = classic ? gs : RealSpanDay(9);
    if (classic) other.track = Track::Classic;
    if (!classic) NextSpanRace(other);
    other.oddsFinal = 1;
    other.exactaPool.Fill(100);
    other.exactaPoolNet = 345;
    again.screen.Keys(" ");
    ShowToteBoard(other, other, other, other, other);
    EXPECT_EQ(again.screen.TextAt(1, 24, 80), std::string(80, ' ')) << classic;
  }
}

}  // namespace
}  // namespace torvale
