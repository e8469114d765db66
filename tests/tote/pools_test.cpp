// The pools: seeding, public money, tickets and probable exacta payoffs.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

#include "support/test_support.h"
#include "tote/tote.h"

namespace torvale {
namespace {

using testing::MakeGameState;

// Horse h's card data as the seeding reads it.
struct Form {
  int classRating, lateFigure, midFigure;
  int starts, wins, places, shows;
  int last[3];  // finishing positions, oldest first; 0 = no such race
};

void SetForm(GameState& gs, int h, const Form& f) {
  gs.classRating[h] = static_cast<std::int16_t>(f.classRating);
  gs.lateFigure[h] = static_cast<std::int16_t>(f.lateFigure);
  gs.midFigure[h] = static_cast<std::int16_t>(f.midFigure);
  gs.careerStarts[h] = static_cast<std::int16_t>(f.starts);
  gs.careerWins[h] = static_cast<std::int16_t>(f.wins);
  gs.careerPlaces[h] = static_cast<std::int16_t>(f.places);
  gs.careerShows[h] = static_cast<std::int16_t>(f.shows);
  for (int r = 1; r <= PAST_RACES; ++r)
    gs.ppCallPos[CALLS][r][h] = static_cast<std::int16_t>(f.last[r - 1]);
}

constexpr Form WORKED_EXAMPLE = {50, 60, 70, 10, 2, 3, 1, {1, 4, 2}};

TEST(ExactaIndex, OrderedPairsCountedFirstHorseOuter) {
  EXPECT_EQ(ExactaIndex(1, 2), 1);
  EXPECT_EQ(ExactaIndex(1, 8), 7);
  EXPECT_EQ(ExactaIndex(2, 1), 8);
  EXPECT_EQ(ExactaIndex(2, 3), 9);
  EXPECT_EQ(ExactaIndex(8, 7), 56);
  int expected = 0;
  for (int i = 1; i <= FIELD_SIZE; ++i) {
    for (int j = 1; j <= FIELD_SIZE; ++j) {
      if (j == i) continue;
      EXPECT_EQ(ExactaIndex(i, j), ++expected) << i << "," << j;
    }
  }
}

TEST(RoundToTenth, HalvesAwayFromZero) {
  const struct {
    double x, tenth;
  } cases[] = {{2.44, 2.4}, {2.46, 2.5}, {0.25, 0.3}, {-0.25, -0.3}, {198.94, 198.9}, {0.04, 0.0}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(RoundToTenth(c.x), c.tenth) << c.x;
}

TEST(SeedTotePools, WorkedExampleOfHorseOne) {
  GameState gs = MakeGameState();
  SetForm(gs, 1, WORKED_EXAMPLE);
  SeedTotePools(gs, gs, gs, gs, gs);
  EXPECT_DOUBLE_EQ(gs.toteRating[1], 59.0);
  const double m = 187.55 + 100 / 51.5 * 15 + 500.0 / 7 / 2 + 37.5;
  EXPECT_NEAR(SeedMoney(gs, gs, 1), 289.890, 0.001);
  EXPECT_NEAR(SeedMoney(gs, gs, 1), m, 1e-9);
  EXPECT_NEAR(gs.winPool[1], 2319.224, 0.001);
}

TEST(SeedMoney, TermsOfTheSeed) {
  // 0.01 / 5 * 75 = 0.15 from an empty career; 500 / 12 / 2 from three
  // missing races; the rating term favours the lower post.
  const struct {
    const char* what;
    int h;
    Form form;
    double m;
  } cases[] = {
      {"no career, no past races, horse 1",
       1,
       {0, 0, 0, 0, 0, 0, 0, {0, 0, 0}},
       0.15 + 100 / (110.5 - 63) * 15 + 500.0 / 12 / 2},
      {"the same horse from post 8",
       8,
       {0, 0, 0, 0, 0, 0, 0, {0, 0, 0}},
       0.15 + 100 / (114.0 - 63) * 15 + 500.0 / 12 / 2},
      {"one missing race counts 4",
       3,
       {105, 50, 50, 0, 0, 0, 0, {0, 3, 2}},
       0.15 + 100 / (111.5 - 20) * 15 + 500.0 / 9 / 2},
      {"career counted twice",
       2,
       {105, 0, 0, 5, 5, 0, 0, {1, 1, 1}},
       50.01 / 10 * 75 + 100 / 111.0 * 15 + 500.0 / 3 / 2 + 50},
  };
  for (const auto& c : cases) {
    GameState gs = MakeGameState();
    SetForm(gs, c.h, c.form);
    SeedTotePools(gs, gs, gs, gs, gs);
    EXPECT_NEAR(SeedMoney(gs, gs, c.h), c.m, 1e-9) << c.what;
  }
}

TEST(SeedMoney, RatingAtOrBeyondTheLimitIsHeldJustShortOfIt) {
  // Post 2's limit is 111. A rating of 111 would divide by zero and one
  // above it would give the best horse the least money; both are seeded as
  // the closest a rating can come, 0.1 below the limit.
  const double shortOfLimit = 0.15 + 100 / 0.1 * 15 + 500.0 / 12 / 2;
  const struct {
    const char* what;
    Form form;
  } cases[] = {
      {"rating exactly 111", {0, 120, 120, 0, 0, 0, 0, {0, 0, 0}}},
      {"rating 143", {0, 200, 200, 0, 0, 0, 0, {0, 0, 0}}},
  };
  for (const auto& c : cases) {
    GameState gs = MakeGameState();
    SetForm(gs, 2, c.form);
    SeedTotePools(gs, gs, gs, gs, gs);
    EXPECT_NEAR(SeedMoney(gs, gs, 2), shortOfLimit, 1e-6) << c.what;
    EXPECT_TRUE(std::isfinite(gs.winPoolNet) && std::isfinite(gs.exactaPoolNet)) << c.what;
    EXPECT_EQ(gs.oddsText[2].str(), "1-10") << c.what;  // the public's clear favourite
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      EXPECT_GE(gs.oddsValue[h], ODDS_MIN) << c.what;
      EXPECT_LE(gs.oddsValue[h], ODDS_MAX) << c.what;
    }
  }
}

TEST(SeedMoney, DamagedRecordDividesByNoLessThanARealOne) {
  // Finishing positions and starts below anything a real record holds are
  // read as the best record (1, 1, 1) and no starts.
  GameState gs = MakeGameState();
  SetForm(gs, 1, {50, 50, 50, -9, 0, 0, 0, {-1, -1, -1}});
  SeedTotePools(gs, gs, gs, gs, gs);
  const double gap = 110.5 - gs.toteRating[1];
  EXPECT_NEAR(SeedMoney(gs, gs, 1), 0.01 / 5 * 75 + 100 / gap * 15 + 500.0 / 3 / 2, 1e-9);
  EXPECT_TRUE(std::isfinite(gs.winPoolNet));
}

TEST(SeedHorsePools, SmallestSeedAndTheRandomShares) {
  GameState gs = MakeGameState();
  // m = 1: nearest(0.5) = 1 and random(1) = 0.
  SeedHorsePools(gs, gs, 4, 1);
  EXPECT_DOUBLE_EQ(gs.winPool[4], 8.1);
  EXPECT_DOUBLE_EQ(gs.placePool[4], 4.0);
  EXPECT_DOUBLE_EQ(gs.showPool[4], 3.5);
  EXPECT_DOUBLE_EQ(gs.winPoolNet, 8.2);
  EXPECT_DOUBLE_EQ(gs.placePoolNet, 5.0);
  EXPECT_DOUBLE_EQ(gs.showPoolNet, 4.5);

  // m = 10: place and show each draw from random(5); the highest draw.
  gs.rng.Script({4, 4});
  SeedHorsePools(gs, gs, 5, 10);
  EXPECT_DOUBLE_EQ(gs.winPool[5], 80.1);
  EXPECT_DOUBLE_EQ(gs.placePool[5], (4 + 5) * 6 + 1);
  EXPECT_DOUBLE_EQ(gs.showPool[5], (4 + 5) * 5 + 1);
  EXPECT_TRUE(gs.rng.ScriptEmpty());
  gs.rng.Script({5});  // beyond random(5)
  EXPECT_THROW(SeedHorsePools(gs, gs, 6, 10), std::logic_error);
}

TEST(SeedTotePools, DrawsPlaceAndShowHorseByHorseThenThePairsInIndexOrder) {
  GameState gs = MakeGameState();
  for (int h = 1; h <= FIELD_SIZE; ++h)
    SetForm(gs, h, WORKED_EXAMPLE);  // m is about 290, so every range here is wide
  // A draw of its own for each place and show pool and each pair, so a
  // draw taken out of turn lands in the wrong pool.
  for (int h = 1; h <= FIELD_SIZE; ++h)
    gs.rng.Script({h, 20 + h});
  for (int c = 1; c <= EXACTA_PAIRS; ++c)
    gs.rng.Script({c});
  SeedTotePools(gs, gs, gs, gs, gs);
  EXPECT_TRUE(gs.rng.ScriptEmpty());

  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const double m = SeedMoney(gs, gs, h);
    EXPECT_NEAR(gs.placePool[h], (h + m / 2) * 6 + 1, 1e-9) << h;
    EXPECT_NEAR(gs.showPool[h], (20 + h + m / 2) * 5 + 1, 1e-9) << h;
  }
  for (int i = 1; i <= FIELD_SIZE; ++i) {
    for (int j = 1; j <= FIELD_SIZE; ++j) {
      if (j == i) continue;
      const int c = ExactaIndex(i, j);
      EXPECT_NEAR(gs.exactaPool[c], (gs.winPool[i] * 3 + gs.winPool[j] + 0.1 + c) * 0.04, 1e-9)
          << i << "," << j;
    }
  }
}

TEST(SeedTotePools, NetSumsExactaSeedsAndMorningLine) {
  GameState gs = MakeGameState('Y', 7);
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    SetForm(gs, h, {20 + 9 * h, 40 + h, 80 - 3 * h, 2 * h, h / 2, h % 3, h % 2, {h % 4, 3, 8 - h}});
  }
  // Stale money from the previous card must not survive.
  gs.winPoolNet = gs.placePoolNet = gs.showPoolNet = gs.exactaPoolNet = 1e6;
  gs.exactaPool.Fill(1e6);
  SeedTotePools(gs, gs, gs, gs, gs);

  double win = 0, place = 0, show = 0, exacta = 0;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    EXPECT_NEAR(gs.winPool[h], SeedMoney(gs, gs, h) * 8 + 0.1, 1e-9);
    EXPECT_GE(gs.winPool[h], 8.1);
    win += gs.winPool[h] + 0.1;
    place += gs.placePool[h] + 1;
    show += gs.showPool[h] + 1;
    EXPECT_EQ(gs.morningLineText[h], gs.oddsText[h]);
    EXPECT_NEAR(gs.oddsValue[h], ClampOdds((gs.winPoolNet - gs.winPool[h]) / gs.winPool[h]), 1e-12);
  }
  EXPECT_NEAR(gs.winPoolNet, win * 0.8, 1e-9);
  EXPECT_NEAR(gs.placePoolNet, place * 0.8, 1e-9);
  EXPECT_NEAR(gs.showPoolNet, show * 0.8, 1e-9);

  // Each pair: (3 w_i + w_j + 0.1 + random(nearest((2 w_i + w_j + 0.1) / 3))) * 0.04.
  for (int i = 1; i <= FIELD_SIZE; ++i) {
    for (int j = 1; j <= FIELD_SIZE; ++j) {
      if (j == i) continue;
      const double wi = gs.winPool[i], wj = gs.winPool[j];
      const double low = (wi * 3 + wj + 0.1) * 0.04;
      const double high = low + static_cast<double>(Nearest((wi * 2 + wj + 0.1) / 3) - 1) * 0.04;
      const double pool = gs.exactaPool[ExactaIndex(i, j)];
      EXPECT_GE(pool, low - 1e-9) << i << "," << j;
      EXPECT_LE(pool, high + 1e-9) << i << "," << j;
      exacta += pool;
    }
  }
  EXPECT_NEAR(gs.exactaPoolNet, exacta * 0.75, 1e-9);
}

// Horse 1's public money with the highest draw of every range it uses, so a
// range one too small throws and one too large changes the sums.
struct UpdateCase {
  const char* what;
  std::int16_t bettingClosed;
  double toteRating;
  std::initializer_list<std::int64_t> draws;        // horse 1's draws, in order
  double winGain, placeGain, showGain, exactaGain;  // per pair with horse 1 first
};

TEST(UpdateTotePools, PublicMoneyOfOneHorse) {
  // Horse 1: toteRating 40 gives n = 5; winPool 100, others 100.
  const UpdateCase cases[] = {
      // Open: m = 4*2 + 24/2 = 20; place 10 + 9*0.75; show 10 + 3*0.55;
      // exacta s = 120*5 + 100 = 700: 700/1.5*0.0051 + 232*0.0051.
      {"betting open",
       0,
       40,
       {4, 24, 9, 3, 232, 232, 232, 232, 232, 232, 232},
       20,
       16.75,
       11.65,
       700 / 1.5 * 0.0051 + 232 * 0.0051},
      // Late: m = 4*8 + 49 = 81; place 40.5 + 40*0.75 (nearest(40.5) = 41);
      // show 40.5 + 12*0.55; exacta s = 181*5 + 100 = 1005.
      {"late money",
       1,
       40,
       {4, 49, 40, 12, 334, 334, 334, 334, 334, 334, 334},
       81,
       70.5,
       47.1,
       1005 / 1.5 * 0.0051 + 334 * 0.0051},
      // Nothing: m = 0 adds no win money but exactly $2 to place and show.
      {"no money",
       0,
       40,
       {0, 0, 0, 0, 199, 199, 199, 199, 199, 199, 199},
       0,
       2,
       2,
       600 / 1.5 * 0.0051 + 199 * 0.0051},
      // A rating below 4: n = 1, so the first draw is always 0; half of an
      // odd draw is kept: m = 23 / 2 = 11.5.
      {"low rating",
       0,
       3.9,
       {0, 23, 5, 5, 0, 0, 0, 0, 0, 0, 0},
       11.5,
       5.75 + 3.75,
       5.75 + 2.75,
       657.5 / 1.5 * 0.0051},
      // A high rating: n is held to 10.
      {"high rating",
       0,
       100,
       {9, 0, 8, 8, 0, 0, 0, 0, 0, 0, 0},
       18,
       9 + 6,
       9 + 4.4,
       690 / 1.5 * 0.0051},
  };
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameState gs = MakeGameState();
    gs.bettingClosed = c.bettingClosed;
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      gs.winPool[h] = gs.placePool[h] = gs.showPool[h] = 100;
      gs.toteRating[h] = 40;
    }
    gs.toteRating[1] = c.toteRating;
    gs.exactaPool.Fill(10);
    gs.winPoolNet = 800;
    gs.rng.Script(c.draws);
    const GameState before = gs;
    UpdateTotePools(gs, gs, gs, gs);

    EXPECT_NEAR(gs.winPool[1] - before.winPool[1], c.winGain, 1e-9);
    EXPECT_NEAR(gs.placePool[1] - before.placePool[1], c.placeGain, 1e-9);
    EXPECT_NEAR(gs.showPool[1] - before.showPool[1], c.showGain, 1e-9);
    for (int j = 2; j <= FIELD_SIZE; ++j) {
      EXPECT_NEAR(gs.exactaPool[ExactaIndex(1, j)] - 10, c.exactaGain, 1e-9) << j;
    }
    // The net pools take every gross increment at its rate.
    double win = 0, place = 0, show = 0, exacta = 0;
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      win += gs.winPool[h] - before.winPool[h];
      place += gs.placePool[h] - before.placePool[h];
      show += gs.showPool[h] - before.showPool[h];
      EXPECT_GE(gs.placePool[h] - before.placePool[h], 2.0);
      EXPECT_GE(gs.showPool[h] - before.showPool[h], 2.0);
    }
    for (int k = 1; k <= EXACTA_PAIRS; ++k)
      exacta += gs.exactaPool[k] - before.exactaPool[k];
    EXPECT_NEAR(gs.winPoolNet - before.winPoolNet, win * 0.8, 1e-9);
    EXPECT_NEAR(gs.placePoolNet - before.placePoolNet, place * 0.8, 1e-9);
    EXPECT_NEAR(gs.showPoolNet - before.showPoolNet, show * 0.8, 1e-9);
    EXPECT_NEAR(gs.exactaPoolNet - before.exactaPoolNet, exacta * 0.75, 1e-9);
    // The odds follow at once.
    EXPECT_NEAR(gs.oddsValue[1], ClampOdds((gs.winPoolNet - gs.winPool[1]) / gs.winPool[1]), 1e-12);
  }
}

TEST(UpdateTotePools, APairSeesTheWinMoneyOfEarlierHorsesOnly) {
  GameState gs = MakeGameState();
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    gs.winPool[h] = gs.placePool[h] = gs.showPool[h] = 100;
    gs.toteRating[h] = 40;  // n = 5
  }
  gs.winPoolNet = 800;
  // Horse 1: m = 4*2 + 24/2 = 20. Horse 2: m = 2*2 + 10/2 = 9. Every pair
  // draws 0, so its money is s / 1.5 * 0.0051 alone.
  gs.rng.Script({4, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  gs.rng.Script({2, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  UpdateTotePools(gs, gs, gs, gs);
  EXPECT_NEAR(gs.winPool[1], 120, 1e-9);
  EXPECT_NEAR(gs.winPool[2], 109, 1e-9);
  // Horse 1 first: the partner's update is still to come.
  EXPECT_NEAR(gs.exactaPool[ExactaIndex(1, 2)], (120 * 5 + 100) / 1.5 * 0.0051, 1e-9);
  // Horse 2 first: horse 1 has had its money, horse 3 not yet.
  EXPECT_NEAR(gs.exactaPool[ExactaIndex(2, 1)], (109 * 5 + 120) / 1.5 * 0.0051, 1e-9);
  EXPECT_NEAR(gs.exactaPool[ExactaIndex(2, 3)], (109 * 5 + 100) / 1.5 * 0.0051, 1e-9);
}

TEST(UpdateTotePools, RangesOfTheFirstDraws) {
  const struct {
    const char* what;
    std::int16_t bettingClosed;
    double toteRating;
    std::int64_t firstDraw, secondDraw;  // one beyond the range in one of them
  } cases[] = {
      {"n held to 10", 0, 100, 10, 0},
      {"n from nearest(rating / 8)", 0, 36, 5, 0},  // nearest(4.5) = 5: 0..4
      {"open: random(nearest(winPool / 4))", 0, 40, 0, 25},
      {"late: random(nearest(winPool / 2))", 1, 40, 0, 50},
  };
  for (const auto& c : cases) {
    GameState gs = MakeGameState();
    gs.bettingClosed = c.bettingClosed;
    for (int h = 1; h <= FIELD_SIZE; ++h)
      gs.winPool[h] = gs.placePool[h] = gs.showPool[h] = 100;
    gs.toteRating[1] = c.toteRating;
    gs.rng.Script({c.firstDraw, c.secondDraw});
    EXPECT_THROW(UpdateTotePools(gs, gs, gs, gs), std::logic_error) << c.what;
  }
}

TEST(UpdateTotePools, LateMoneyOutweighsOpenBetting) {
  // Over many updates from the same seeded card, the late surge adds up to
  // about half the pool while open betting adds about an eighth of it.
  double open = 0, late = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    for (std::int16_t closed : {0, 1}) {
      GameState gs = MakeGameState('Y', seed);
      for (int h = 1; h <= FIELD_SIZE; ++h) {
        gs.winPool[h] = 1000;
        gs.toteRating[h] = 60;
      }
      gs.bettingClosed = closed;
      UpdateTotePools(gs, gs, gs, gs);
      double gain = 0;
      for (int h = 1; h <= FIELD_SIZE; ++h) {
        const double g = gs.winPool[h] - 1000;
        EXPECT_GE(g, 0);
        EXPECT_LE(g, closed ? 7 * 8 + 499 : 7 * 2 + 249 / 2.0);  // n = 8
        gain += g;
      }
      (closed ? late : open) += gain;
    }
  }
  EXPECT_GT(late, 3 * open);
}

TEST(AddMoney, TicketsMoveThePoolsButNotTheOdds) {
  GameState gs = MakeGameState();
  for (int h = 1; h <= FIELD_SIZE; ++h)
    SetForm(gs, h, WORKED_EXAMPLE);
  SeedTotePools(gs, gs, gs, gs, gs);
  const GameState before = gs;

  AddWinMoney(gs, gs, 3, 10);
  EXPECT_DOUBLE_EQ(gs.winPool[3], before.winPool[3] + 10);
  EXPECT_DOUBLE_EQ(gs.winPoolNet, before.winPoolNet + 8.0);
  AddPlaceMoney(gs, gs, 4, 20);
  EXPECT_DOUBLE_EQ(gs.placePool[4], before.placePool[4] + 20);
  EXPECT_DOUBLE_EQ(gs.placePoolNet, before.placePoolNet + 16.0);
  AddShowMoney(gs, gs, 5, 5);
  EXPECT_DOUBLE_EQ(gs.showPool[5], before.showPool[5] + 5);
  EXPECT_DOUBLE_EQ(gs.showPoolNet, before.showPoolNet + 4.0);
  AddExactaMoney(gs, gs, 2, 1, 100);
  EXPECT_DOUBLE_EQ(gs.exactaPool[8], before.exactaPool[8] + 100);
  EXPECT_DOUBLE_EQ(gs.exactaPoolNet, before.exactaPoolNet + 75.0);

  EXPECT_EQ(gs.oddsValue, before.oddsValue);
  EXPECT_EQ(gs.oddsText, before.oddsText);
  UpdateTotePools(gs, gs, gs, gs);
  EXPECT_NEAR(gs.oddsValue[3], ClampOdds((gs.winPoolNet - gs.winPool[3]) / gs.winPool[3]), 1e-12);
}

TEST(ProbableExactaPayoff, FiveDollarReturnHeldBetweenFloorAndCap) {
  const struct {
    double pool, net, payoff;
  } cases[] = {
      {0.01, 1000, 999.50},  // capped at 198.9 to one
      {2000, 1000, 5.50},    // more than the whole net pool
      {100, 345, 17.50},     // 2.45 to one, rounded to 2.5
      {100, 344.9, 17.00},   // 2.449 to one, rounded to 2.4
      {100, 1334, 66.50},    // 12.34 to one
      {0, 1000, 999.50},     // no money at all: the cap, not a division by zero
  };
  for (const auto& c : cases) {
    GameState gs = MakeGameState();
    gs.exactaPool[5] = c.pool;
    gs.exactaPoolNet = c.net;
    EXPECT_NEAR(ProbableExactaPayoff(gs, 5), c.payoff, 1e-9) << c.pool << " in " << c.net;
  }
}

}  // namespace
}  // namespace torvale
