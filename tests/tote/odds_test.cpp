// The odds ladder and ComputeOdds: the price, its ladder text and decimal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "shell/text.h"
#include "support/test_support.h"
#include "tote/tote.h"

namespace torvale {
namespace {

struct OddsCase {
  double raw;  // (winPoolNet - winPool) / winPool
  double value;
  const char* text;
  const char* decimal;
};

// Every horse with $100 to win and a net pool of 100 (raw + 1): the price
// comes out as exactly the raw value.
GameState StateWithRawOdds(double raw) {
  GameState gs = testing::MakeGameState();
  for (int h = 1; h <= FIELD_SIZE; ++h)
    gs.winPool[h] = 100;
  gs.winPoolNet = 100 * (raw + 1);
  return gs;
}

TEST(ComputeOdds, LadderBoundariesClampsAndDecimals) {
  const OddsCase cases[] = {
      {2.44, 2.44, " 2-1", " 2.4"},   {2.45, 2.45, " 5-2", " 2.5"},
      {3.44, 3.44, " 3-1", " 3.4"},   {3.45, 3.45, " 7-2", " 3.5"},
      {4.44, 4.44, " 4-1", " 4.4"},   {4.45, 4.45, " 9-2", " 4.5"},
      {0.05, 0.1, "1-10", " 0.1"},    {-0.5, 0.1, "1-10", " 0.1"},
      {95, 95, "90-1", "95.0"},       {150, 99.9, "99-1", "99.9"},
      {99.89, 99.89, "90-1", "99.9"}, {22.5, 22.5, "20-1", "22.5"},
      {57, 57, "50-1", "57.0"},       {1.0, 1.0, " 1-1", " 1.0"},
      {2.46, 2.46, " 5-2", " 2.5"},   {2.449, 2.449, " 2-1", " 2.4"},
      {0.1, 0.1, "1-10", " 0.1"},     {0.19, 0.19, "1-10", " 0.2"},
      {0.2, 0.2, " 1-5", " 0.2"},     {12, 12, "12-1", "12.0"},
      {19.99, 19.99, "19-1", "20.0"}, {20, 20, "20-1", "20.0"},
  };
  for (const OddsCase& c : cases) {
    SCOPED_TRACE("raw " + std::to_string(c.raw));
    GameState gs = StateWithRawOdds(c.raw);
    ComputeOdds(gs, gs);
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      EXPECT_NEAR(gs.oddsValue[h], c.value, 1e-9);
      EXPECT_EQ(gs.oddsText[h].str(), c.text);
      EXPECT_EQ(gs.oddsDecimalText[h].str(), c.decimal);
    }
  }
}

// The real track's long shots go off at the price their money gives, up to
// 999-1: the ladder still reads "99-1" from there on, the decimal turns to
// whole odds so that it keeps its four columns, and the classic track holds
// the same money at 99.9.
TEST(ComputeOdds, ARealLongShotGoesOffPastNinetyNineToOne) {
  struct Case {
    Track track;
    double raw;
    double value;
    const char* text;
    const char* decimal;
  };
  const Case cases[] = {
      {Track::Real, 99.94, 99.94, "99-1", "99.9"}, {Track::Real, 99.96, 99.96, "99-1", " 100"},
      {Track::Real, 150, 150, "99-1", " 150"},     {Track::Real, 5000, 999.9, "99-1", "1000"},
      {Track::Classic, 150, 99.9, "99-1", "99.9"}, {Track::Real, 0.05, 0.1, "1-10", " 0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(TrackName(c.track)) + " raw " + std::to_string(c.raw));
    GameState gs = StateWithRawOdds(c.raw);
    gs.track = c.track;
    ComputeOdds(gs, gs);
    EXPECT_NEAR(gs.oddsValue[1], c.value, 1e-9);
    EXPECT_EQ(gs.oddsText[1].str(), c.text);
    EXPECT_EQ(gs.oddsDecimalText[1].str(), c.decimal);
    EXPECT_EQ(BoardDecimal(gs.oddsValue[1]), c.decimal) << "the charts write the same";
  }
}

TEST(ComputeOdds, EachHorseFromItsOwnWinMoney) {
  GameState gs = testing::MakeGameState();
  const double pools[] = {800, 1500, 3000, 400, 4000, 5000, 10, 100};
  for (int h = 1; h <= FIELD_SIZE; ++h)
    gs.winPool[h] = pools[h - 1];
  gs.winPoolNet = 4000;
  gs.morningLineText.Fill("MLMX");
  ComputeOdds(gs, gs);

  EXPECT_DOUBLE_EQ(gs.oddsValue[1], 4.0);
  EXPECT_EQ(gs.oddsText[1].str(), " 4-1");
  EXPECT_NEAR(gs.oddsValue[2], 2500.0 / 1500.0, 1e-12);
  EXPECT_EQ(gs.oddsText[2].str(), " 8-5");
  EXPECT_EQ(gs.oddsDecimalText[2].str(), " 1.7");
  EXPECT_NEAR(gs.oddsValue[3], 1.0 / 3.0, 1e-12);
  EXPECT_EQ(gs.oddsText[3].str(), " 2-5");
  EXPECT_EQ(gs.oddsText[4].str(), " 9-1");
  // Money equal to the whole net pool, and more than it: the shortest price.
  EXPECT_EQ(gs.oddsText[5].str(), "1-10");
  EXPECT_DOUBLE_EQ(gs.oddsValue[6], ODDS_MIN);
  EXPECT_EQ(gs.oddsText[7].str(), "99-1");
  EXPECT_EQ(gs.oddsDecimalText[7].str(), "99.9");
  EXPECT_EQ(gs.oddsText[8].str(), "35-1");
  for (int h = 1; h <= FIELD_SIZE; ++h)
    EXPECT_EQ(gs.morningLineText[h].str(), "MLMX");
}

TEST(ComputeOdds, HorseWithoutWinMoneyGetsTheLongestPrice) {
  // The seeding never leaves a pool empty; should one be, the horse is not
  // a division by zero but the outsider of the field.
  for (double net : {0.0, 500.0}) {
    GameState gs = testing::MakeGameState();
    gs.winPoolNet = net;
    ComputeOdds(gs, gs);
    EXPECT_DOUBLE_EQ(gs.oddsValue[1], ODDS_MAX);
    EXPECT_EQ(gs.oddsText[1].str(), "99-1");
    EXPECT_EQ(gs.oddsDecimalText[1].str(), "99.9");
  }
}

// The board's decimal is written without the general writer; it must be
// that writer's text for every price, the halves of a tenth above all, and
// for a price gone wrong (no number at all) too.
TEST(ComputeOdds, TheDecimalIsTheGeneralWritersText) {
  std::vector<double> raws = {std::nan(""), 0.1, 99.9, 0.15, 0.25, 9.95, 10.05, 99.85, 99.95};
  for (int hundredths = 0; hundredths <= 10000; ++hundredths)
    raws.push_back(hundredths / 100.0);
  for (int tenths = 1; tenths <= 999; ++tenths)
    for (const double nudge : {-1e-9, -1e-13, 0.0, 1e-13, 1e-9})
      raws.push_back(tenths / 10.0 + 0.05 + nudge);
  for (const double raw : raws) {
    GameState gs = StateWithRawOdds(raw);
    ComputeOdds(gs, gs);
    ASSERT_EQ(gs.oddsDecimalText[1].str(), Real(gs.oddsValue[1], 4, 1)) << raw;
  }
}

// The ladder is searched by halving; it must find what a walk up the
// ladder finds, on every step, just either side of it, and between.
TEST(OddsLadder, TheTextIsTheLastStepTheValueReaches) {
  std::vector<double> values = {std::nan(""), -1.0, 0.0, 150.0};
  for (const OddsStep& step : ODDS_LADDER) {
    values.insert(values.end(), {step.threshold, std::nextafter(step.threshold, 0.0),
                                 std::nextafter(step.threshold, 200.0)});
  }
  for (int hundredths = 0; hundredths <= 10000; ++hundredths)
    values.push_back(hundredths / 100.0);
  for (const double v : values) {
    std::string_view walked = ODDS_LADDER.front().text;
    for (const OddsStep& step : ODDS_LADDER) {
      if (v >= step.threshold) walked = step.text;
    }
    ASSERT_EQ(OddsLadderText(v), walked) << v;
  }
}

TEST(OddsLadder, NoStepBetweenNinetyAndTheCap) {
  EXPECT_EQ(OddsLadderText(90), "90-1");
  EXPECT_EQ(OddsLadderText(99.899), "90-1");
  EXPECT_EQ(OddsLadderText(ODDS_MAX), "99-1");
}

}  // namespace
}  // namespace torvale
