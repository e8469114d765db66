// What the simulator keeps of one headless race, and the tables it makes of
// many: win rate by betting rank, winning times by class, payoffs, photos,
// inquiries and the track's take.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "race/race.h"
#include "shell/game_state.h"

namespace torvale::world {

struct RaceSample {
  std::int16_t day = 0;
  std::int16_t raceNumber = 0;
  char raceClass = ' ';
  int winner = 0;             // program number
  int winnerRecordNo = 0;     // in the horse files
  int winnerBettingRank = 0;  // 1 = the favourite, the most win money
  double winnerOdds = 0.0;
  double winningSeconds = 0.0;
  bool photo = false;         // the stewards looked at a photo for a place
  bool inquiry = false;       // a foul was lodged against one of the first three
  bool disqualified = false;  // and it was placed fourth
  double grossPools = 0.0;    // all the money bet, every pool
  double netPools = 0.0;      // what the pools pay back
  // $2 win, place, show and $5 exacta payoffs of the official order.
  double winPayoff = 0.0;
  double placePayoff = 0.0;
  double showPayoff = 0.0;
  double exactaPayoff = 0.0;
  // The board at the off, by post: each horse's final odds to one and its
  // share of the win pool (the chance its odds stand for, the take removed).
  PerHorse<double> odds{};
  PerHorse<double> winShare{};
  int favourite = 0;     // the post of the betting favourite
  int marginTenths = 0;  // the winner's lead over second at the wire, in tenths of a length
  int photoKind = 0;     // as PhotoRecord::kind: 0 none, 1..3 the place, 4 first and third
  // The posts placed second and third, and what $2 to place and show on
  // them paid.
  int second = 0;
  int third = 0;
  double placePayoffSecond = 0.0;
  double showPayoffSecond = 0.0;
  double showPayoffThird = 0.0;
  // Each horse's morning line in odds to one (0 where the card shows none).
  PerHorse<double> morningLine{};
  // The real track's other pools: what each paid (per its unit; 0 where the
  // race paid none) and on which combination, and the morning line's first
  // four choices, the shortest first.
  std::array<double, EXOTIC_KINDS> exoticPayoff{};
  std::array<Combo, EXOTIC_KINDS> exoticWinners{};
  std::array<int, 4> lineChoices{};
};

// What $2 to win, place and show on post h returned in the race of `s`.
struct FlatPayoffs {
  double win = 0.0, place = 0.0, show = 0.0;
};
FlatPayoffs PaidOn(const RaceSample& s, int h);
// Whether a photo of PhotoRecord::kind `kind` was for place 1, 2 or 3.
bool PhotoFor(int kind, int place);

// The seconds of a time text "1:41.0" (also "1:9.5"); nullopt for a time
// that is not one (" fell ").
std::optional<double> SecondsOf(std::string_view time);

// The sample of the race that has just been run in gs.
RaceSample SampleRace(const GameState& gs, const RaceRecord& race);

// Betting ranks 1..8 by the win pools, the game's own ordering rule (the
// favourite is the horse the race marks with '^').
PerHorse<int> BettingRanks(const GameState& gs);

// Win rates of the first three betting choices in real racing, in per cent.
struct Anchor {
  int rank;
  double percent;
  const char* note;
};
inline constexpr std::array<Anchor, 3> REAL_RACING = {{
    {1, 36.7, "favourites: North America 2009, 55,984 races; about 35% in fields of 8"},
    {2, 21.0, ""},
    {3, 14.0, ""},
}};

// Counts of whole numbers from 0 in bins fixed when it is made, so that a
// million values take no more room than ten: one bin per number below
// `exact`, then `widerTiers` tiers each ten times wider than the one before
// and reaching ten times further (exact 1000, one tier: 0..999 one by one,
// then 1000..9999 ten by ten). A value past the last tier counts in the last
// bin, a negative one in the first. The bins take memory only where values
// fall.
class FixedHistogram {
 public:
  FixedHistogram(std::int64_t exact, int widerTiers);

  void Add(std::int64_t value);
  void Merge(const FixedHistogram& other);
  std::int64_t count() const { return count_; }
  // The p-th quantile (0..1) by nearest rank, as Quantile below: the least
  // value of its bin, so exact below `exact`. 0 when empty.
  std::int64_t Quantile(double p) const;
  // Each bin that holds values, from the lowest: its least value and count.
  template <typename F>
  void ForEach(F&& f) const {
    for (std::size_t b = 0; b < bins_.size(); ++b) {
      if (bins_[b] != 0) f(LeastValue(b), static_cast<std::int64_t>(bins_[b]));
    }
  }

 private:
  std::size_t BinOf(std::int64_t value) const;
  std::int64_t LeastValue(std::size_t bin) const;

  std::int64_t exact_;
  int tiers_;
  std::int64_t count_ = 0;
  // calloc'd, so that untouched bins cost no memory.
  struct Free {
    void operator()(std::uint32_t* p) const;
  };
  std::unique_ptr<std::uint32_t[], Free> storage_;
  std::span<std::uint32_t> bins_;
};

// The other pools' payoffs and what flat boxes of the morning line's first
// two, three and four choices returned in them: a box of more horses than
// the bet names takes every order of them (a trifecta box of four, 24
// combinations), a box of fewer takes them in every order in the first
// places and any horse after (a trifecta box of two: 12 combinations), and
// in the daily double and the picks each leg's first choices. The races of
// a day must come in their order, so that a span pool's last leg finds the
// choices of its first (each thread's totals see their own days whole).
struct ExoticTotals {
  static constexpr std::array<int, 3> BOXES = {2, 3, 4};
  struct Boxes {
    std::array<std::int64_t, BOXES.size()> costCents{}, paidCents{};
    std::array<long, BOXES.size()> hits{};
  };
  ExoticTotals();
  void Add(const RaceSample& s);
  void Merge(const ExoticTotals& other);
  // The report's lines of them; empty where no race paid any.
  std::string Report() const;

  std::array<FixedHistogram, EXOTIC_KINDS> payoffs;  // in dimes
  std::array<Boxes, EXOTIC_KINDS> boxes;
  // The choices of each race of the day so far, by race number.
  std::array<std::array<int, 4>, RACES_PER_DAY + 1> dayChoices{};
};

// The bands of the board, in odds to one: under 2, 2-4, 4-8, 8-12, 12-20,
// 20 and up, each from its first figure up to the next.
inline constexpr std::array<int, 6> ODDS_BANDS_FROM = {0, 2, 4, 8, 12, 20};
int OddsBand(double odds);
// Real racing's bands of the board, in odds to one, each from its first
// figure up to the next: under 1-2, 1-2 to even, even to 9-5, 2-1 and 5-2,
// 3-1 and 7-2, 4-1 and 9-2, 5-1, 6-1 and 7-1, 8-1 and 9-1, 10-1 and 11-1,
// 12-1 to 14-1, 15-19, 20-29, 30-39, 40-49, 50-99, 100 and up. Every first
// figure is a step of the odds ladder and a value is taken as the ladder
// takes it (at or above the step), so a band holds whole prices of the board.
inline constexpr std::array<double, 17> REAL_BANDS_FROM = {0,  0.5, 1,  2,  3,  4,  5,  6,  8,
                                                           10, 12,  15, 20, 30, 40, 50, 100};
int RealOddsBand(double odds);
// The bands of the winning margin, in lengths: under 1, 1-4.9, 5-9.9, 10 up.
inline constexpr std::array<int, 4> MARGIN_BANDS_FROM = {0, 1, 5, 10};
int MarginBand(int tenths);

// What the report needs of any number of races, taken race by race: counts,
// fixed histograms and exact sums (whole tenths, cents and smaller units),
// never the races themselves. Totals taken apart on several threads and
// merged are the totals of the whole run, in any order.
struct SimTotals {
  SimTotals();
  void Add(const RaceSample& s);
  void Merge(const SimTotals& other);
  long races() const { return races_; }

  static constexpr std::int64_t TIME_TENTHS = 20000;  // up to 33 minutes, tenth by tenth
  // Every payoff is a whole number of dimes (the rounding leaves 20 or 50
  // cents): dime by dime up to $10,000, then by dollars. Dimes rather than
  // cents keep the bins a thread touches few.
  static constexpr std::int64_t PAYOFF_DIMES = 100000;
  static constexpr int PAYOFF_TIERS = 1;
  static constexpr double MONEY_UNITS = 1e4;  // the pools' sums, in 1/100 cents
  static constexpr double SHARE_UNITS = 1e9;  // win pool shares

  struct ClassTimes {
    long races = 0;
    std::int64_t tenths = 0;  // summed
    FixedHistogram histogram{TIME_TENTHS, 0};
  };
  struct Band {
    long starts = 0;
    long wins = 0;
    std::int64_t payoffCents = 0;  // what the $2 win tickets on its winners paid
    std::int64_t share = 0;        // its horses' win pool shares, in SHARE_UNITS
  };
  // Flat $2 bets to win, place and show on every horse of a kind: how many,
  // how many came in, and what they paid.
  struct FlatBets {
    long bets = 0;
    std::array<long, 3> hits{};
    std::array<std::int64_t, 3> paidCents{};
    void Add(const FlatPayoffs& paid);
    void Merge(const FlatBets& other);
  };

  long races_ = 0;
  std::array<long, FIELD_SIZE + 1> winsByRank_{};
  std::map<char, ClassTimes> times_;
  std::int64_t allTenths_ = 0;
  std::array<FixedHistogram, 4> payoffs_;  // win, place, show, exacta; in dimes
  std::array<std::int64_t, 4> payoffCents_{};
  long photos_ = 0;
  std::array<long, 4> photosByPlace_{};  // 1..3
  long inquiries_ = 0;
  long disqualified_ = 0;
  std::int64_t gross_ = 0;  // in MONEY_UNITS
  std::int64_t net_ = 0;
  std::array<Band, ODDS_BANDS_FROM.size()> bands_;
  std::int64_t favouritePayoffCents_ = 0;
  std::array<long, FIELD_SIZE + 1> winsByPost_{};
  std::array<long, MARGIN_BANDS_FROM.size()> margins_{};
  std::array<FlatBets, REAL_BANDS_FROM.size()> realBands_;
  FlatBets favourite_;        // the post-time favourite
  FlatBets oddsOnFavourite_;  // the same, in the races its morning line is odds-on
  ExoticTotals exotics_;
};

// The report printed by torvale-sim. `set` names the data set in the
// heading. The second form takes a list of samples through SimTotals.
// `rules`, when given, names the track on the line after the heading.
std::string Report(const SimTotals& totals, const std::string& set, const std::string& rules = {});
std::string Report(const std::vector<RaceSample>& samples, const std::string& set);

// The figures of two runs on the same set side by side, under the names of
// their tracks.
std::string CompareReport(const SimTotals& left, const SimTotals& right,
                          const std::string& leftName, const std::string& rightName,
                          const std::string& set);

// The line on the set itself: the horse with the best share of wins among
// those with ten or more starts, read from the data files (or images) in use.
std::string BestRecordLine();

// The csv heading line and one line per race. The real track's lines go on
// with a photo column for each place (photo_first, photo_second,
// photo_third: 1 where the stewards looked at one); the classic track's are
// as they always were.
std::string CsvHeading(Track track = Track::Classic);
std::string CsvLine(int index, const RaceSample& s, Track track = Track::Classic);

// The p-th quantile (0..1) of the values, nearest rank; 0 for none.
double Quantile(std::vector<double> values, double p);

}  // namespace torvale::world
