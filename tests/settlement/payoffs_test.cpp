// The official payoffs from the final odds and pools.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "tote/tote.h"

namespace torvale {
namespace {

// Checks the ticket prices that ComputePayoffs derives from a finished race's odds, pools and
// finishing order. Each test starts from the fixture's race, in which horses 3, 5 and 1 finish
// first to third, and changes only the inputs its case is about. Computed runs the calculation and
// gathers the seven results in a Payoffs, so the tables of cases can name the price to check with
// a pointer to member. The later tests turn to who gets paid and to what the calculation must
// leave unchanged.
struct Payoffs {
  double win, placeFirst, placeSecond, showFirst, showSecond, showThird, exacta;
};

// One GameState serves as all four arguments, so the results are written into the caller's state
// and must be read back after the call. Tests that also need the state afterwards can go on using
// it.
Payoffs Computed(GameState& gs) {
  ComputePayoffs(gs, gs, gs, gs);
  return {gs.winPayoff,        gs.placePayoffFirst, gs.placePayoffSecond, gs.showPayoffFirst,
          gs.showPayoffSecond, gs.showPayoffThird,  gs.exactaPayoff};
}

TEST(ComputePayoffs, EachPoolSplitsItsProfitAmongTheHorsesInTheMoney) {
  GameState gs = testing::RaceOverState();
  const Payoffs p = Computed(gs);
  // Win, place and show prices are for a $2 ticket with the stake included: 2 * (4.5 + 1) = 11.00.
  EXPECT_DOUBLE_EQ(p.win, 11.00);         // 4.5 to one
  // The profit is rounded to a tenth before the stake is added: 0.667 becomes 0.7, and 2 * 1.7 =
  // 3.40. Rounding only the final price would give 3.33.
  EXPECT_DOUBLE_EQ(p.placeFirst, 3.40);   // 200 on 300: 0.667, 0.7
  EXPECT_DOUBLE_EQ(p.placeSecond, 6.00);  // 200 on 100
  EXPECT_DOUBLE_EQ(p.showFirst, 4.00);    // 100 on 100
  EXPECT_DOUBLE_EQ(p.showSecond, 3.00);   // 100 on 200
  EXPECT_DOUBLE_EQ(p.showThird, 2.60);    // 100 on 300: 0.333, 0.3
  // The exacta is priced for a $5 ticket: 950 / 100 = 9.5 to one, and 5 * 10.5 = 52.50.
  EXPECT_DOUBLE_EQ(p.exacta, 52.50);      // (1050 - 100) / 100
}

// A real track pays $2.10 at the least on a place or show ticket, where the
// classic track pays $2.20; above the least both round alike; and a real
// long shot pays its whole price past 99-1.
TEST(ComputePayoffs, EachTrackPaysItsOwnLeastAndLongestPrices) {
  struct Case {
    const char* what;
    Track track;
    std::function<void(GameState&)> set;
    double Payoffs::*payoff;
    double expected;
  };
  const int a = 3, b = 5;
  const auto shortPlacePool = [&](GameState& gs) {
    gs.placePoolNet = 208;  // (208 - 200) / 2 / 100 = 0.04, which rounds to nothing
    gs.placePool[a] = 100;
    gs.placePool[b] = 100;
  };
  const auto tenthOnThePlace = [&](GameState& gs) {
    // (220 - 200) / 2 / 100 is exactly a tenth, so even the real track pays 2.20 here: its lower
    // floor must not pull down a price that was earned.
    gs.placePoolNet = 220;  // 0.1
    gs.placePool[a] = 100;
    gs.placePool[b] = 100;
  };
  // The three horses then hold 5000 + 200 + 300 against a net pool of 900, so the profit is
  // negative and the third horse falls to the floor along with the first.
  const auto minusShowPool = [&](GameState& gs) { gs.showPool[a] = 5000; };
  const Case cases[] = {
      {"a short place pool", Track::Classic, shortPlacePool, &Payoffs::placeFirst, 2.20},
      {"a short place pool", Track::Real, shortPlacePool, &Payoffs::placeSecond, 2.10},
      {"a tenth on the place", Track::Real, tenthOnThePlace, &Payoffs::placeFirst, 2.20},
      {"a minus show pool", Track::Classic, minusShowPool, &Payoffs::showFirst, 2.20},
      {"a minus show pool", Track::Real, minusShowPool, &Payoffs::showFirst, 2.10},
      {"a minus show pool, the third", Track::Real, minusShowPool, &Payoffs::showThird, 2.10},
      {"a 150-1 winner", Track::Real, [&](GameState& gs) { gs.oddsValue[a] = 150; }, &Payoffs::win,
       302.00},
      {"the longest real price", Track::Real, [&](GameState& gs) { gs.oddsValue[a] = 999.9; },
       &Payoffs::win, 2001.80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " on the " + std::string(TrackName(c.track)) + " track");
    // Cases overwrite pools and odds, so each needs a fresh state or it would inherit the changes
    // of the one before.
    GameState gs = testing::RaceOverState();
    gs.track = c.track;
    c.set(gs);
    // The member is picked from the temporary Payoffs that Computed returns.
    EXPECT_NEAR(Computed(gs).*c.payoff, c.expected, 1e-9);
  }
}

TEST(ComputePayoffs, EdgesOfTheRoundingTheFloorAndTheCap) {
  struct Case {
    const char* what;
    std::function<void(GameState&)> set;
    double Payoffs::*payoff;
    double expected;
  };
  // First, second and third in the fixture's finishing order; the loop below therefore calls its
  // case k.
  const int a = 3, b = 5, c = 1;
  const Case cases[] = {
      {"a tenth exactly halfway rounds up",
       [&](GameState& gs) {
         // 0.25 has an exact binary form, so this is a true tie: it goes to 0.3 and pays 2 * 1.3 =
         // 2.60.
         gs.placePoolNet = 250;  // (250 - 200) / 2 / 100 = 0.25
         gs.placePool[a] = 100;
         gs.placePool[b] = 100;
       },
       &Payoffs::placeFirst, 2.60},
      {"the winner at the top of the odds", [&](GameState& gs) { gs.oddsValue[a] = 99.9; },
       &Payoffs::win, 201.80},
      {"the winner at the bottom of the odds", [&](GameState& gs) { gs.oddsValue[a] = 0.1; },
       &Payoffs::win, 2.20},
      {"odds between tenths are rounded", [&](GameState& gs) { gs.oddsValue[a] = 2.45; },
       &Payoffs::win, 7.00},
      {"a heavy favourite holding most of the show money",
       [&](GameState& gs) {
         gs.showPool[a] = 5000;  // more than the whole net pool
       },
       &Payoffs::showFirst, 2.20},
      {"the others in the money in a short show pool",
       [&](GameState& gs) { gs.showPool[a] = 5000; }, &Payoffs::showThird, 2.20},
      {"a starved exacta pair is capped",
       [&](GameState& gs) { gs.exactaPool[ExactaIndex(a, b)] = 0.01; }, &Payoffs::exacta, 999.50},
      {"an exacta pair that holds more than the pool",
       [&](GameState& gs) { gs.exactaPool[ExactaIndex(a, b)] = 5000; }, &Payoffs::exacta, 5.50},
      {"the exacta reads the pair in order, not its reverse",
       [&](GameState& gs) { gs.exactaPool[ExactaIndex(b, a)] = 0.01; }, &Payoffs::exacta, 52.50},
      {"a third horse with little show money", [&](GameState& gs) { gs.showPool[c] = 10; },
       &Payoffs::showThird, 41.40},  // (900 - 310) / 3 / 10 = 19.67, 19.7
  };
  for (const Case& k : cases) {
    GameState gs = testing::RaceOverState();
    k.set(gs);
    EXPECT_DOUBLE_EQ(Computed(gs).*k.payoff, k.expected) << k.what;
  }
}

TEST(ComputePayoffs, PaysOnlyTheOfficialOrderAfterADisqualification) {
  // The inquiry placed the first past the post fourth; the others moved up.
  GameState gs = testing::RaceOverState();
  // Horse 6 is not among the first four of the fixture's order, so it gets fourth place here and
  // the three paid places stay 3, 5 and 1. The prices must then equal those of the undisturbed
  // race.
  const int disqualified = 6;
  gs.finishOrder[1] = 3;
  gs.finishOrder[2] = 5;
  gs.finishOrder[3] = 1;
  gs.finishOrder[4] = static_cast<std::int16_t>(disqualified);
  // Odds unlike the winner's 4.5 make a mix-up visible: paying on this horse would give 3.00
  // instead of 11.00.
  gs.oddsValue[disqualified] = 0.5;
  gs.placePool[disqualified] = 1;  // it would pay a fortune if it counted
  ComputePayoffs(gs, gs, gs, gs);
  EXPECT_DOUBLE_EQ(gs.winPayoff, 11.00);
  EXPECT_DOUBLE_EQ(gs.placePayoffFirst, 3.40);
  // The zero stands where an exacta would name its second horse; these three kinds need only one.
  for (TicketKind kind : {TicketKind::Win, TicketKind::Place, TicketKind::Show}) {
    EXPECT_EQ(TicketReturn(gs, gs, kind, disqualified, 0, 10), 0.0);
  }
  // A $2 stake returns exactly the posted price, which ties the tickets to the payoffs computed
  // above.
  EXPECT_DOUBLE_EQ(TicketReturn(gs, gs, TicketKind::Win, 3, 0, 2), 11.00);
  EXPECT_DOUBLE_EQ(TicketReturn(gs, gs, TicketKind::Show, 1, 0, 2), 2.60);
}

TEST(ComputePayoffs, IsTheSameEveryTimeWithinARace) {
  GameState gs = testing::RaceOverState();
  // A copy taken before the first call, so that a change made by either call shows up in the
  // comparisons below.
  const GameState before = gs;
  const Payoffs first = Computed(gs);
  const Payoffs again = Computed(gs);
  EXPECT_EQ(first.win, again.win);
  EXPECT_EQ(first.exacta, again.exacta);
  EXPECT_EQ(gs.winPool, before.winPool);
  EXPECT_EQ(gs.placePool, before.placePool);
  EXPECT_EQ(gs.showPool, before.showPool);
  EXPECT_EQ(gs.exactaPool, before.exactaPool);
  EXPECT_EQ(gs.finishOrder, before.finishOrder);
  // An equal draw count shows that no random number was used; a draw here would shift every later
  // random result of the day.
  EXPECT_EQ(gs.rng.drawCount(), before.rng.drawCount());
}

}  // namespace
}  // namespace torvale
