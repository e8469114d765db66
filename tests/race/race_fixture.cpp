/*
 * Builds the race cards and race states the tests start from, wholly in memory. Both card makers
 * begin with MakeGameState, fill the per-horse tables from index 1 and put the screen slots in
 * post order: one draws its values from a seed, the other gives the field uniform ones. RaceAt
 * supplies the matching RaceState at a chosen call, and RankAndShow passes the two through
 * RankField and then ShowCall.
 */
#include "race/race_fixture.h"

#include <algorithm>
#include <string>

#include "support/game_setup.h"
#include "tote/tote.h"

namespace torvale::testing {

namespace {

constexpr std::array<const char*, FIELD_SIZE> PLAIN_NAMES = {
    "ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT", "GOLF", "HOTEL"};

// The padded copy is exactly 15 characters, so a longer name is cut there but stays whole in
// horseNameTrim.
void Name(GameState& gs, int h, const std::string& name) {
  std::string padded = name;
  padded.resize(15, ' ');
  gs.horseName[h] = padded;
  gs.horseNameTrim[h] = name;
}

void SlotsInPostOrder(GameState& gs) {
  for (int s = 1; s <= FIELD_SIZE; ++s) {
    gs.screen.shownOrder[s] = static_cast<std::int16_t>(s);
    gs.screen.shownSlot[s] = static_cast<std::int16_t>(s);
  }
}

// Both ends are included: Between(card, 0, 3) draws from four values.
int Between(RandomSource& rng, int low, int high) {
  return low + static_cast<int>(rng.Draw(high - low + 1));
}

}  // namespace

GameState MakeRealCard(std::uint64_t seed, int strong) {
  GameState gs = MakeRaceCard(seed);
  gs.track = Track::Real;
  // Raised after all the card's draws, so the rest of the field is the same as MakeRaceCard gives
  // for this seed. Figures of 15 to 55 become 35 to 75.
  if (strong != 0) {
    for (int s = 1; s <= 6; ++s)
      gs.segFigure[s][strong] = static_cast<std::int16_t>(gs.segFigure[s][strong] + 20);
  }
  return gs;
}

GameState MakeRaceCard(std::uint64_t seed, char colorMonitor) {
  GameState gs = MakeGameState(colorMonitor, seed);
  // A separate generator keeps these draws from advancing gs.rng. Adding or moving a draw below
  // changes the card every seed gives.
  RandomSource card;
  card.Seed(seed * 7919 + 17);

  gs.raceNumber = static_cast<std::int16_t>(Between(card, 1, 9));
  gs.bettingClosed = 1;
  const int band = Between(card, 0, 4);
  gs.raceClass = static_cast<char>('A' + band);

  std::array<int, 24> jockeys{};
  for (int j = 0; j < 24; ++j)
    jockeys[static_cast<std::size_t>(j)] = j + 1;
  // Shuffles all 24 numbers; the horses take the first eight, so no jockey rides twice.
  for (int j = 23; j > 0; --j)
    std::swap(jockeys[static_cast<std::size_t>(j)],
              jockeys[static_cast<std::size_t>(Between(card, 0, j))]);

  for (int h = 1; h <= FIELD_SIZE; ++h) {
    Name(gs, h, "RUNNER " + std::to_string(seed % 1000) + "-" + std::to_string(h));
    for (int s = 1; s <= 6; ++s)
      gs.segFigure[s][h] = static_cast<std::int16_t>(Between(card, 15, 55));
    gs.midFigure[h] = static_cast<std::int16_t>(Between(card, 1, 99));
    gs.lateFigure[h] = static_cast<std::int16_t>(Between(card, 1, 99));
    // Band 1 gives 22 to 47; band 4 could reach 113 and is held at 109.
    gs.classRating[h] = static_cast<std::int16_t>(std::min(109, band * 22 + Between(card, 0, 25)));
    gs.weightCarried[h] = static_cast<std::int16_t>(Between(card, 111, 128));
    gs.jockeyRecordNo[h] = static_cast<std::int16_t>(jockeys[static_cast<std::size_t>(h - 1)]);

    const int starts = Between(card, 0, 30);
    gs.careerStarts[h] = static_cast<std::int16_t>(starts);
    // A third of the starts at most for each of the three, so they never add up to more than the
    // starts: 10 starts allow 3 + 3 + 3.
    gs.careerWins[h] = static_cast<std::int16_t>(Between(card, 0, starts / 3));
    gs.careerPlaces[h] = static_cast<std::int16_t>(Between(card, 0, starts / 3));
    gs.careerShows[h] = static_cast<std::int16_t>(Between(card, 0, starts / 3));

    // The most recent races are the ones a horse has: r = 3 first.
    const int pastRaces = std::min(starts, Between(card, 0, 3));
    // With two past races r takes 3 and 2, and race 1 is left unfilled.
    for (int r = PAST_RACES; r > PAST_RACES - pastRaces; --r) {
      gs.ppPost[r][h] = static_cast<std::int16_t>(Between(card, 1, 8));
      gs.ppWeight[r][h] = static_cast<std::int16_t>(Between(card, 110, 126));
      // One time in four today's jockey rode; otherwise a second draw picks any of the 24, who may
      // be the same one.
      gs.ppJockeyNo[r][h] = static_cast<std::int16_t>(
          Between(card, 0, 3) == 0 ? gs.jockeyRecordNo[h] : Between(card, 1, 24));
      for (int c = 1; c <= CALLS; ++c)
        gs.ppCallPos[c][r][h] = static_cast<std::int16_t>(Between(card, 1, 8));
    }
  }
  SlotsInPostOrder(gs);
  SeedTotePools(gs, gs, gs, gs, gs);
  return gs;
}

GameState MakePlainCard(char colorMonitor) {
  GameState gs = MakeGameState(colorMonitor, 1);
  gs.raceNumber = 1;
  gs.raceClass = 'A';
  gs.bettingClosed = 1;
  // Only name and jockey number differ between horses, so a difference in a result comes from what
  // the test changed or the draws.
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    Name(gs, h, PLAIN_NAMES[static_cast<std::size_t>(h - 1)]);
    for (int s = 1; s <= 6; ++s)
      gs.segFigure[s][h] = 30;
    gs.midFigure[h] = 50;
    gs.lateFigure[h] = 50;
    gs.classRating[h] = 10;
    gs.weightCarried[h] = 114;
    gs.jockeyRecordNo[h] = static_cast<std::int16_t>(h);
    gs.oddsValue[h] = 5.0;
    gs.oddsDecimalText[h] = " 5.0";
    gs.winPool[h] = 100.0;
  }
  SlotsInPostOrder(gs);
  return gs;
}

void OrderInPostOrder(GameState& gs) {
  for (int k = 1; k <= FIELD_SIZE; ++k)
    gs.finishOrder[k] = static_cast<std::int16_t>(k);
}

RaceState RaceAt(int callIndex, const std::array<int, FIELD_SIZE>& progress) {
  RaceState race;
  race.callIndex = callIndex;
  // RankField leaves the old text where a margin matches no row, as at 166 tenths, so the texts
  // must start blank.
  race.behindLeaderText.Fill("   ");
  for (int h = 1; h <= FIELD_SIZE; ++h)
    race.progress[h] = static_cast<std::int16_t>(progress[static_cast<std::size_t>(h - 1)]);
  return race;
}

void RankAndShow(GameState& gs, RaceState& race) {
  RankField(gs, gs, race);
  ShowCall(gs, gs, gs.screen, race.record.calls[race.callIndex], race.callIndex);
}

bool IsPermutation(const PerHorse<std::int16_t>& t) {
  std::array<int, FIELD_SIZE + 1> seen{};
  for (int k = 1; k <= FIELD_SIZE; ++k) {
    // The range test comes first because the value then indexes seen. Eight values in range
    // without a repeat must be all of 1 to 8.
    if (t[k] < 1 || t[k] > FIELD_SIZE) return false;
    if (seen[static_cast<std::size_t>(t[k])]++ != 0) return false;
  }
  return true;
}

}  // namespace torvale::testing
