// One headless race as numbers, and the simulator's report of many.
#include "race_sample.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string_view>

#include "data/data_files.h"
#include "platform/cp437.h"
#include "shell/ranking.h"

namespace torvale::world {

namespace {

// Formats through a fixed buffer, so a text longer than 255 characters is cut there. Longer output
// is therefore built by joining several calls. The values go straight to snprintf, so a
// std::string has to be passed as its c_str().
std::string Format(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// The seconds are padded to four characters, so 61.5 gives "1:01.5" and 95.3 gives "1:35.3". Every
// time under ten minutes is thus six characters wide, which the columns of the class table count
// on.
std::string Clock(double seconds) {
  const int minutes = static_cast<int>(std::floor(seconds / 60.0));
  return Format("%d:%04.1f", minutes, seconds - 60.0 * minutes);
}

// Nearest rounds as llround does, inline below 2^52; the sample rounds
// some thirty figures a race.
std::int64_t Tenths(double seconds) { return Nearest(seconds * 10.0); }
// Money is summed in whole cents rather than in doubles, because whole numbers add up to the same
// total in whatever order races and blocks are added.
std::int64_t Cents(double dollars) { return Nearest(dollars * 100.0); }

// A whole of 0 gives 0 rather than a division by zero, so empty bands and empty runs can still be
// printed.
double Percent(long part, long whole) {
  return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// --- Winning times as a row of characters ----------------------------------
// Half-second bins from 1:34 to 1:50; a time outside falls in the end bin.
constexpr double HISTOGRAM_FROM = 94.0;
constexpr double HISTOGRAM_TO = 110.0;
constexpr double BIN_SECONDS = 0.5;
// Sixteen seconds in half-second bins make 32 characters a row.
constexpr int BINS = static_cast<int>((HISTOGRAM_TO - HISTOGRAM_FROM) / BIN_SECONDS);
// Ten characters, so the levels run from 0 to 9. Level 0 is kept for a bin with no race in it.
constexpr std::string_view RAMP = " .:-=+*#%@";  // nothing .. the fullest bin

// The row of a class's winning times, counted tenth by tenth.
std::string Histogram(const FixedHistogram& tenths) {
  std::vector<long> bins(BINS, 0);
  // The bounds in tenths are 940 and a width of 5, so a time of 1:35.3 is 953 and falls in bin
  // (953 - 940) / 5 = 2, the one from 1:35.0 to 1:35.4.
  constexpr auto FROM = static_cast<std::int64_t>(HISTOGRAM_FROM * 10);
  constexpr auto WIDTH = static_cast<std::int64_t>(BIN_SECONDS * 10);
  tenths.ForEach([&](std::int64_t t, std::int64_t count) {
    // Floor division: a time before the first bin goes to it all the same.
    const std::int64_t b = t >= FROM ? (t - FROM) / WIDTH : -1;
    // The clamp puts the -1 of an early time in bin 0 and any time of 1:50 or later in the last
    // bin: 1100 gives 32, which becomes 31.
    bins[static_cast<std::size_t>(std::clamp<std::int64_t>(b, 0, BINS - 1))] += count;
  });
  // BINS is above zero, so there is always an element to point to. The rows are scaled each to its
  // own fullest bin, so the characters of two classes do not compare as counts.
  const long most = *std::max_element(bins.begin(), bins.end());
  std::string row;
  for (long count : bins) {
    if (count == 0 || most == 0) {
      row += RAMP[0];
      continue;
    }
    const auto top = static_cast<int>(RAMP.size()) - 1;
    // Rounding up, and never below 1, keeps a single race visible beside a very full bin. With 200
    // in the fullest bin, 1 race gives 0.045 and so level 1, 100 races give 4.5 and so level 5,
    // and the fullest gives exactly 9.
    const int level = std::max(1, static_cast<int>(std::ceil(top * count / double(most))));
    row += RAMP[static_cast<std::size_t>(level)];
  }
  return row;
}

// Builds two lines, the labels and the tick marks under them, for the heading of the class table.
// The caller prints its own column names before the labels, so only the second line needs an
// indent here.
std::string HistogramScale() {
  std::string ticks;
  std::string labels;
  for (int b = 0; b < BINS; ++b) {
    const double t = HISTOGRAM_FROM + b * BIN_SECONDS;
    // Halves are exact in binary, so comparing the remainder with 0.0 is reliable. Four seconds
    // are eight bins, which puts the ticks at bins 0, 8, 16 and 24, for 1:34, 1:38, 1:42 and 1:46.
    const bool tick = std::fmod(t - HISTOGRAM_FROM, 4.0) == 0.0;
    ticks += tick ? '|' : ' ';
    // A label is written only where the one before it has ended, so labels cannot run into each
    // other if the bins are made wider or the ticks closer.
    if (tick && labels.size() <= static_cast<std::size_t>(b)) {
      labels.resize(static_cast<std::size_t>(b), ' ');
      labels += Clock(t).substr(0, 4);
    }
  }
  // The 38 blanks are the width of everything before the histogram in a row of the class table:
  // 2+5+1+6+2, then three clocks of six with a blank between them, then 2. Change them together
  // with the format in Report's timeRow.
  return labels + "\n" + std::string(38, ' ') + ticks;
}

// The array is read without a check, so n has to be 0 to 8; 0 gives an empty text.
std::string Ordinal(int n) {
  static constexpr std::array<const char*, 9> NAMES = {"",    "1st", "2nd", "3rd", "4th",
                                                       "5th", "6th", "7th", "8th"};
  return NAMES[static_cast<std::size_t>(n)];
}

// A plain decimal, digits with at most one point and nothing else, as
// strtod reads it: the whole number of its digits over a power of ten is
// exact in a double, and one correctly rounded division then gives the
// correctly rounded value strtod gives. The simulator reads eighteen such
// texts a race, and strtod's general reader was a tenth of its time.
// nullopt for any other text (signs, blanks, exponents, long digit runs),
// which goes to strtod itself.
std::optional<double> PlainDecimal(std::string_view text) {
  // Powers of ten up to 1e15 are exact in a double, which the single rounding of the division
  // relies on. At most fifteen digits are accepted, so the count after the point never goes beyond
  // the last entry.
  static constexpr std::array<double, 16> TENS = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::int64_t whole = 0;
  int digits = 0;
  int after = -1;  // digits after the point, once there is one
  for (const char c : text) {
    // Only the first point is taken here. A second one goes on to the digit test below and is
    // refused there.
    if (c == '.' && after < 0) {
      after = 0;
      continue;
    }
    // Fifteen digits stay below 10^15 and so below 2^53, where every whole number is exact in a
    // double. A sixteenth digit sends the text to strtod, even when it is a leading zero.
    if (c < '0' || c > '9' || digits == 15) return std::nullopt;
    whole = whole * 10 + (c - '0');
    ++digits;
    if (after >= 0) ++after;
  }
  // Refuses an empty text and a lone point, which would otherwise read as 0.
  if (digits == 0) return std::nullopt;
  const auto value = static_cast<double>(whole);
  // "35.4" arrives as 354 with one digit after the point and gives 354 / 10. A text such as "5."
  // has none after it and is returned whole.
  return after > 0 ? value / TENS[static_cast<std::size_t>(after)] : value;
}

// PlainDecimal refuses blanks, so padding in front is cut first to keep padded ladder texts on the
// quick path. Blanks at the end are left, and such a text goes to strtod.
std::string_view LeadingBlanksCut(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  return text;
}

// A ladder text ("5-2", " 4-5") as its odds to one; 0 for one that is no
// such pair (a blank morning line).
double ToOne(std::string_view text) {
  // The first dash divides the pair: "5-2" gives 5 / 2 = 2.5 and " 4-5" gives 0.8.
  const auto dash = text.find('-');
  if (dash == std::string_view::npos) return 0.0;
  const auto plainA = PlainDecimal(LeadingBlanksCut(text.substr(0, dash)));
  const auto plainB = PlainDecimal(LeadingBlanksCut(text.substr(dash + 1)));
  if (plainA && plainB) return *plainB <= 0 ? 0.0 : *plainA / *plainB;
  // strtod needs a terminated string, which a view does not promise, so both halves are copied for
  // the slow path.
  const std::string a(text.substr(0, dash));
  const std::string b(text.substr(dash + 1));
  char* end = nullptr;
  const double over = std::strtod(b.c_str(), &end);
  // Nothing readable after the dash, or a value of zero or less, counts as no odds, as on the
  // quick path; this also keeps the division below from a zero divisor.
  if (end == b.c_str() || over <= 0) return 0.0;
  return std::strtod(a.c_str(), nullptr) / over;
}

}  // namespace

// Reads minutes and seconds as one figure: "1:35.4" gives 60 + 35.4 = 95.4. A text without a
// colon, or with nothing before it, gives nullopt, as does one that strtod cannot read to its end.
std::optional<double> SecondsOf(std::string_view time) {
  const auto colon = time.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const auto plainM = PlainDecimal(time.substr(0, colon));
  const auto plainS = PlainDecimal(time.substr(colon + 1));
  if (plainM && plainS) return 60.0 * *plainM + *plainS;
  const std::string minutes(time.substr(0, colon));
  const std::string seconds(time.substr(colon + 1));
  char* end = nullptr;
  const double m = std::strtod(minutes.c_str(), &end);
  // The whole of the minutes has to be read. A half of blanks alone is refused too, because strtod
  // then leaves end at the first blank.
  if (*end != '\0') return std::nullopt;
  const double s = std::strtod(seconds.c_str(), &end);
  // The first test refuses empty seconds, as in "1:", where end already stands on the terminator
  // and the second test alone would pass.
  if (end == seconds.c_str() || *end != '\0') return std::nullopt;
  return 60.0 * m + s;
}

// The ranking goes by the money in the win pool, not by the odds shown. Rank 1 is the horse that
// SampleRace records as the favourite.
PerHorse<int> BettingRanks(const GameState& gs) {
  const auto standing = RankByValue(gs.winPool);
  PerHorse<int> rank;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    rank[h] = standing[h];
  return rank;
}

// Copies one race out of the state it left, so gs and race have to belong to the same race and
// still be as that race left them. The sample then stands alone, and SimTotals::Add works from it
// without the game state.
RaceSample SampleRace(const GameState& gs, const RaceRecord& race) {
  RaceSample s;
  s.day = gs.dayNumber;
  s.raceNumber = gs.raceNumber;
  s.raceClass = gs.raceClass;
  s.winner = gs.finishOrder[1];
  s.winnerRecordNo = gs.horseRecordNo[s.winner];
  const PerHorse<int> ranks = BettingRanks(gs);  // ranked once: it weighs
  s.winnerBettingRank = ranks[s.winner];
  s.winnerOdds = gs.oddsValue[s.winner];
  // A winning time that cannot be read is recorded as 0.0 seconds, and the race is still counted.
  s.winningSeconds = SecondsOf(gs.winningTime[1].view()).value_or(0.0);
  s.photo = race.photo.kind != 0;
  s.inquiry = race.inquiry.lodged;
  s.disqualified = race.inquiry.upheld;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    s.grossPools += gs.winPool[h] + gs.placePool[h] + gs.showPool[h];
  for (int c = 1; c <= EXACTA_PAIRS; ++c)
    s.grossPools += gs.exactaPool[c];
  s.netPools = gs.winPoolNet + gs.placePoolNet + gs.showPoolNet + gs.exactaPoolNet;
  s.winPayoff = gs.winPayoff;
  s.placePayoff = gs.placePayoffFirst;
  s.showPayoff = gs.showPayoffFirst;
  s.exactaPayoff = gs.exactaPayoff;
  // The whole win pool has to be known before the next loop can give each horse its share of it.
  double winMoney = 0.0;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    winMoney += gs.winPool[h];
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    s.odds[h] = gs.oddsValue[h];
    // With no money in the win pool every share is 0, which avoids dividing by zero.
    s.winShare[h] = winMoney > 0 ? gs.winPool[h] / winMoney : 0.0;
    if (ranks[h] == 1) s.favourite = h;
  }
  s.marginTenths = race.calls[CALLS].tenthsBehind[1];
  s.photoKind = race.photo.kind;
  s.second = gs.finishOrder[2];
  s.third = gs.finishOrder[3];
  s.placePayoffSecond = gs.placePayoffSecond;
  s.showPayoffSecond = gs.showPayoffSecond;
  s.showPayoffThird = gs.showPayoffThird;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    s.morningLine[h] = ToOne(gs.morningLineText[h].view());
  s.exoticPayoff = gs.exoticPayoff;
  s.exoticWinners = gs.exoticWinners;
  // Holds horse numbers from 1 in slots from 0, to be sorted by morning line.
  std::array<int, FIELD_SIZE> posts{};
  for (int h = 1; h <= FIELD_SIZE; ++h)
    posts[static_cast<std::size_t>(h - 1)] = h;
  // The stable sort leaves horses with equal lines in post order, so the choice among them is the
  // same in every run. Lines of 5, 2 and 2 on horses 1, 2 and 3 give the order 2, 3, 1.
  std::stable_sort(posts.begin(), posts.end(),
                   [&](int a, int b) { return s.morningLine[a] < s.morningLine[b]; });
  std::copy_n(posts.begin(), s.lineChoices.size(), s.lineChoices.begin());
  return s;
}

// Kind 4 stands for two places at once, first and third. Such a race is one photo in SimTotals but
// counts under both places, so the figures by place can add up to more than the photo total.
bool PhotoFor(int kind, int place) {
  switch (place) {
    case 1:
      return kind == 1 || kind == 4;
    case 2:
      return kind == 2;
    case 3:
      return kind == 3 || kind == 4;
    default:
      return false;
  }
}

// What a flat bet on horse h brought in each pool. The winner collects in all three, the second
// horse in place and show, the third in show alone, and any other horse gets an empty FlatPayoffs.
FlatPayoffs PaidOn(const RaceSample& s, int h) {
  if (h == s.winner) return {s.winPayoff, s.placePayoff, s.showPayoff};
  if (h == s.second) return {0.0, s.placePayoffSecond, s.showPayoffSecond};
  if (h == s.third) return {0.0, 0.0, s.showPayoffThird};
  return {};
}

// Gives a value of the list itself, with no interpolation: of ten values, p = 0.5 gives rank 5 and
// so index 4 after sorting. The list is taken by value, so sorting it leaves the caller's order
// alone. An empty list gives 0.
double Quantile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
  if (k > 0) --k;
  // Keeps the index inside the list should p be above 1.
  return values[std::min(k, values.size() - 1)];
}

// --- Fixed histograms ---------------------------------------------------------

void FixedHistogram::Free::operator()(std::uint32_t* p) const { std::free(p); }

// Values below `exact` have a bin each, and each wider tier reaches ten times as far with bins ten
// times as wide. With 1000 and one tier there are 1000 + 900 = 1900 bins, and the last 900 cover
// 1000 to 9999 in tens.
FixedHistogram::FixedHistogram(std::int64_t exact, int widerTiers)
    : exact_(exact), tiers_(widerTiers) {
  // Each wider tier holds nine tenths of `exact` bins: from exact*10^(t-1)
  // to exact*10^t in steps of 10^t.
  const auto count = static_cast<std::size_t>(exact + widerTiers * (exact - exact / 10));
  // calloc hands the bins over already at zero, as counting needs. The memory has to go back
  // through std::free, which is what the Free deleter does.
  storage_.reset(static_cast<std::uint32_t*>(std::calloc(count, sizeof(std::uint32_t))));
  if (!storage_) throw std::bad_alloc();
  bins_ = {storage_.get(), count};
}

// With exact 1000 and two tiers, 1234 falls in 1000 + 234 / 10 = bin 1023, and 12345 in 1900 +
// 2345 / 100 = bin 1923. A negative value goes to bin 0 and one beyond the last tier to the last
// bin, so every value has a bin.
std::size_t FixedHistogram::BinOf(std::int64_t value) const {
  if (value < exact_) return static_cast<std::size_t>(std::max<std::int64_t>(value, 0));
  std::int64_t from = exact_;
  std::int64_t step = 10;
  std::int64_t first = exact_;
  for (int t = 1; t <= tiers_; ++t, from *= 10, step *= 10, first += exact_ - exact_ / 10) {
    if (value < from * 10) return static_cast<std::size_t>(first + (value - from) / step);
  }
  return bins_.size() - 1;
}

// Goes back from a bin to the smallest value BinOf puts there, and has to keep to the same tier
// layout. Bin 1923 of the layout with exact 1000 is 923 past the exact part; less one tier of 900
// that leaves 23, and so 10000 + 23 * 100 = 12300.
std::int64_t FixedHistogram::LeastValue(std::size_t bin) const {
  auto b = static_cast<std::int64_t>(bin);
  if (b < exact_) return b;
  b -= exact_;
  const std::int64_t perTier = exact_ - exact_ / 10;
  std::int64_t from = exact_;
  std::int64_t step = 10;
  while (b >= perTier) {
    b -= perTier;
    from *= 10;
    step *= 10;
  }
  return from + b * step;
}

// count_ has to stay the sum of the bins, because Quantile takes its rank from it and then looks
// for that rank in them.
void FixedHistogram::Add(std::int64_t value) {
  ++bins_[BinOf(value)];
  ++count_;
}

// Bins are matched by index, so both histograms must have been made with the same `exact` and
// number of tiers. An empty bin of the other is passed over without writing to this one.
void FixedHistogram::Merge(const FixedHistogram& other) {
  for (std::size_t b = 0; b < bins_.size(); ++b) {
    if (other.bins_[b] != 0) bins_[b] += other.bins_[b];
  }
  count_ += other.count_;
}

// The answer is the least value of the bin that holds the rank, so it is exact in the first part
// and rounded down to the bin's step in the wider tiers.
std::int64_t FixedHistogram::Quantile(double p) const {
  if (count_ == 0) return 0;
  // The same rank as Quantile of the list: the k-th value, counted from 0.
  auto k = static_cast<std::int64_t>(std::ceil(p * static_cast<double>(count_)));
  if (k > 0) --k;
  k = std::min(k, count_ - 1);
  std::int64_t below = 0;
  for (std::size_t b = 0; b < bins_.size(); ++b) {
    below += bins_[b];
    // k counts from 0, so the bin wanted is the first to bring the running count above k. With
    // three values of 5 and two of 8, p = 0.5 gives k = 2; the bin of 5 brings the count to 3, and
    // the answer is 5.
    if (below > k) return LeastValue(b);
  }
  return LeastValue(bins_.size() - 1);
}

// --- The totals of many races ------------------------------------------------------

int OddsBand(double odds) {
  // The odds are rounded to tenths before the bands are applied, so 1.96 becomes 20 tenths and
  // counts as 2.
  const std::int64_t tenths = Tenths(odds);
  int band = 0;
  for (std::size_t b = 0; b < ODDS_BANDS_FROM.size(); ++b) {
    // The last band whose start is reached wins, so the starts have to be in rising order. Odds
    // below every start stay in band 0.
    if (tenths >= 10 * ODDS_BANDS_FROM[b]) band = static_cast<int>(b);
  }
  return band;
}

// Unlike OddsBand this compares the odds as they are, without rounding, so 1.96 stays below a band
// that starts at 2.
int RealOddsBand(double odds) {
  int band = 0;
  for (std::size_t b = 0; b < REAL_BANDS_FROM.size(); ++b) {
    if (odds >= REAL_BANDS_FROM[b]) band = static_cast<int>(b);
  }
  return band;
}

// Counts one bet on the horse in each of the three pools at once, which is why a single count of
// bets serves them all. The order win, place, show is the pool index that HitRate and PerTwo are
// given.
void SimTotals::FlatBets::Add(const FlatPayoffs& paid) {
  ++bets;
  const std::array<double, 3> pays = {paid.win, paid.place, paid.show};
  for (std::size_t pool = 0; pool < pays.size(); ++pool) {
    if (pays[pool] > 0) ++hits[pool];
    paidCents[pool] += Cents(pays[pool]);
  }
}

void SimTotals::FlatBets::Merge(const FlatBets& o) {
  bets += o.bets;
  for (std::size_t pool = 0; pool < hits.size(); ++pool) {
    hits[pool] += o.hits[pool];
    paidCents[pool] += o.paidCents[pool];
  }
}

// Margins come in tenths of a length and the bands start at whole lengths, so 49 tenths is still
// below a band from 5 and 50 is in it.
int MarginBand(int tenths) {
  int band = 0;
  for (std::size_t b = 0; b < MARGIN_BANDS_FROM.size(); ++b) {
    if (tenths >= 10 * MARGIN_BANDS_FROM[b]) band = static_cast<int>(b);
  }
  return band;
}

// A histogram gets its size when it is made, so each of the four pools is given one here. The
// shape is the same in every SimTotals, which Merge depends on.
SimTotals::SimTotals()
    : payoffs_{{{PAYOFF_DIMES, PAYOFF_TIERS},
                {PAYOFF_DIMES, PAYOFF_TIERS},
                {PAYOFF_DIMES, PAYOFF_TIERS},
                {PAYOFF_DIMES, PAYOFF_TIERS}}} {}

void SimTotals::Add(const RaceSample& s) {
  ++races_;
  // The clamp keeps an unexpected rank inside the array. Slot 0 takes ranks below 1, and the
  // reports print from rank 1 on.
  winsByRank_[static_cast<std::size_t>(std::clamp(s.winnerBettingRank, 0, FIELD_SIZE))]++;
  // The entry of a class is made by its first race, so the tables list just the classes that ran.
  ClassTimes& times = times_[s.raceClass];
  const std::int64_t tenths = Tenths(s.winningSeconds);
  ++times.races;
  times.tenths += tenths;
  times.histogram.Add(tenths);
  allTenths_ += tenths;
  const std::array<double, 4> payoffs = {s.winPayoff, s.placePayoff, s.showPayoff, s.exactaPayoff};
  for (std::size_t pool = 0; pool < payoffs.size(); ++pool) {
    // The histogram counts in dimes and the sum beside it in cents: a payoff of 7.40 is 74 in one
    // and 740 in the other. The quantiles come from the first and the mean from the second.
    payoffs_[pool].Add(Nearest(payoffs[pool] * 10.0));
    payoffCents_[pool] += Cents(payoffs[pool]);
  }
  photos_ += s.photo ? 1 : 0;
  for (int place = 1; place <= 3; ++place)
    if (PhotoFor(s.photoKind, place)) photosByPlace_[static_cast<std::size_t>(place)]++;
  inquiries_ += s.inquiry ? 1 : 0;
  disqualified_ += s.disqualified ? 1 : 0;
  // Pools are also summed as whole numbers, in fractions of a dollar set by MONEY_UNITS, so the
  // take does not depend on the order of the races.
  gross_ += Nearest(s.grossPools * MONEY_UNITS);
  net_ += Nearest(s.netPools * MONEY_UNITS);
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    Band& band = bands_[static_cast<std::size_t>(OddsBand(s.odds[h]))];
    ++band.starts;
    // Every starter adds its share of the win pool, winner or not. Divided by the starts in the
    // band, this gives the implied chance that ImpliedText prints.
    band.share += Nearest(s.winShare[h] * SHARE_UNITS);
    if (h == s.winner) {
      ++band.wins;
      band.payoffCents += Cents(s.winPayoff);
    }
  }
  if (s.winner == s.favourite) favouritePayoffCents_ += Cents(s.winPayoff);
  for (int h = 1; h <= FIELD_SIZE; ++h)
    realBands_[static_cast<std::size_t>(RealOddsBand(s.odds[h]))].Add(PaidOn(s, h));
  // Guards the reads by horse number below against a sample in which no favourite was set.
  if (s.favourite >= 1 && s.favourite <= FIELD_SIZE) {
    const FlatPayoffs paid = PaidOn(s, s.favourite);
    favourite_.Add(paid);
    const double line = s.morningLine[s.favourite];
    // A blank morning line reads as 0 and must not pass for odds-on. A line of "4-5" is 0.8 and
    // counts, while even money is 1.0 and does not.
    if (line > 0 && line < 1.0) oddsOnFavourite_.Add(paid);
  }
  winsByPost_[static_cast<std::size_t>(std::clamp(s.winner, 0, FIELD_SIZE))]++;
  margins_[static_cast<std::size_t>(MarginBand(s.marginTenths))]++;
  exotics_.Add(s);
}

// Adds the totals of another run or block to these. A figure added to SimTotals has to be summed
// here as well as in Add, or it is lost whenever totals are merged.
void SimTotals::Merge(const SimTotals& o) {
  auto addUp = [](auto& to, const auto& from) {
    for (std::size_t i = 0; i < to.size(); ++i)
      to[i] += from[i];
  };
  races_ += o.races_;
  addUp(winsByRank_, o.winsByRank_);
  for (const auto& [letter, t] : o.times_) {
    // A class that only the other totals have seen gets a fresh entry here before its figures are
    // added.
    ClassTimes& mine = times_[letter];
    mine.races += t.races;
    mine.tenths += t.tenths;
    mine.histogram.Merge(t.histogram);
  }
  allTenths_ += o.allTenths_;
  for (std::size_t pool = 0; pool < payoffs_.size(); ++pool)
    payoffs_[pool].Merge(o.payoffs_[pool]);
  addUp(payoffCents_, o.payoffCents_);
  photos_ += o.photos_;
  addUp(photosByPlace_, o.photosByPlace_);
  inquiries_ += o.inquiries_;
  disqualified_ += o.disqualified_;
  gross_ += o.gross_;
  net_ += o.net_;
  for (std::size_t b = 0; b < bands_.size(); ++b) {
    bands_[b].starts += o.bands_[b].starts;
    bands_[b].wins += o.bands_[b].wins;
    bands_[b].payoffCents += o.bands_[b].payoffCents;
    bands_[b].share += o.bands_[b].share;
  }
  favouritePayoffCents_ += o.favouritePayoffCents_;
  addUp(winsByPost_, o.winsByPost_);
  addUp(margins_, o.margins_);
  for (std::size_t b = 0; b < realBands_.size(); ++b)
    realBands_[b].Merge(o.realBands_[b]);
  favourite_.Merge(o.favourite_);
  oddsOnFavourite_.Merge(o.oddsOnFavourite_);
  exotics_.Merge(o.exotics_);
}

// Goes through the same totals as a run that never kept its samples, so both ways print the same
// figures for the same races.
std::string Report(const std::vector<RaceSample>& samples, const std::string& set) {
  SimTotals totals;
  for (const RaceSample& s : samples)
    totals.Add(s);
  return Report(totals, set);
}

namespace {

// In the order of the payoffs array in SimTotals::Add; the names are matched to the histograms by
// index alone.
constexpr std::array<const char*, 4> POOL_NAMES = {"win    ($2)", "place  ($2)", "show   ($2)",
                                                   "exacta ($5)"};
// One name for each band of ODDS_BANDS_FROM, in the same order. They are plain texts, so moving a
// band's start means changing its name by hand.
constexpr std::array<const char*, 6> BAND_NAMES = {"under 2", "2-4",   "4-8",
                                                   "8-12",    "12-20", "20 up"};
constexpr std::array<const char*, 4> MARGIN_NAMES = {"under 1", "1-4.9", "5-9.9", "10 up"};

double MeanSeconds(std::int64_t tenths, long races) {
  return races == 0 ? 0.0 : static_cast<double>(tenths) / 10.0 / static_cast<double>(races);
}

double Dollars(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

// The p-th quantile of a pool's payoffs, in dollars.
double Payoff(const FixedHistogram& dimes, double p) {
  return static_cast<double>(dimes.Quantile(p)) / 10.0;
}

// What a dollar of flat $2 win bets brought back beyond itself.
std::string Return(std::int64_t paidCents, long bets) {
  if (bets == 0) return "-";
  // Each bet is a $2 ticket, so 100 bets that paid back $170 give 170 / 200 - 1, printed as -0.15.
  return Format("%+.2f", Dollars(paidCents) / (2.0 * static_cast<double>(bets)) - 1.0);
}

std::string PercentText(long part, long whole) { return Format("%.1f%%", Percent(part, whole)); }

std::string ImpliedText(const SimTotals::Band& band) {
  if (band.starts == 0) return "-";
  // The share is a sum of fractions held in SHARE_UNITS, so it is divided by the unit and then by
  // the starts to give the average horse's share as a percentage.
  return Format("%.1f%%", 100.0 * static_cast<double>(band.share) / SimTotals::SHARE_UNITS /
                              static_cast<double>(band.starts));
}

// Real racing's win rate and return per $2 in each of REAL_BANDS_FROM's
// bands (1,774,850 starts by post-time odds); a rate of 0 where its figures
// split the band (50-59 and 60-99 are given apart).
struct RealFigure {
  double percent;
  double perTwo;
};
// Matched to the bands by index. The array takes its size from REAL_BANDS_FROM, so a row left out
// would not fail to compile but leave zeros at the end, which print as dashes.
constexpr std::array<RealFigure, REAL_BANDS_FROM.size()> REAL_BAND_FIGURES = {{
    {62.7, 1.74},
    {47.0, 1.65},
    {33.0, 1.64},
    {23.7, 1.63},
    {18.2, 1.61},
    {15.0, 1.62},
    {12.6, 1.61},
    {11.0, 1.64},
    {8.9, 1.68},
    {7.3, 1.65},
    {6.1, 1.63},
    {4.3, 1.57},
    {3.0, 1.52},
    {1.8, 1.26},
    {1.4, 1.26},
    {0.0, 0.0},
    {0.3, 0.58},
}};
// Also by band index. A name left out would be a null pointer handed to the %s of the table.
constexpr std::array<const char*, REAL_BANDS_FROM.size()> REAL_BAND_NAMES = {
    "under 1-2", "1-2 to 1", "1 to 9-5", "2-1, 5-2",  "3-1, 7-2", "4-1, 9-2",
    "5-1",       "6-1, 7-1", "8-1, 9-1", "10-1,11-1", "12-14",    "15-19",
    "20-29",     "30-39",    "40-49",    "50-99",     "100 up"};

// A flat bet's hit rate and return in one pool (0 win, 1 place, 2 show).
std::string HitRate(const SimTotals::FlatBets& f, std::size_t pool) {
  return f.bets == 0 ? "-" : PercentText(f.hits[pool], f.bets);
}
// What the bets paid back a $2 ticket, as real racing's figures are given.
std::string PerTwo(const SimTotals::FlatBets& f, std::size_t pool) {
  if (f.bets == 0) return "-";
  // Each bet is one $2 ticket, so dividing by the number of bets already gives dollars a ticket:
  // 100 bets that paid back $170 give $1.70.
  return Format("$%.2f", Dollars(f.paidCents[pool]) / static_cast<double>(f.bets));
}

// The sections after the report's first ones: the board in real racing's
// bands with flat place and show bets beside win bets, and the favourite's
// flat bets in each pool.
std::string RealBandsReport(const SimTotals& totals) {
  std::string out =
      "\nThe board in real racing's bands (final odds to one; flat $2 bets and what\n"
      "they paid back a ticket; real racing: the post-time odds of 1,774,850 starts)\n";
  out += Format("  %-10s%8s %13s  %11s  %13s %13s\n", "", "", "to win", "real racing", "to place",
                "to show");
  out += Format("  %-10s%8s %6s %6s  %5s %5s  %6s %6s %6s %6s\n", "odds", "starts", "wins",
                "per $2", "wins", "$2", "placed", "per $2", "showed", "per $2");
  for (std::size_t b = 0; b < totals.realBands_.size(); ++b) {
    const SimTotals::FlatBets& f = totals.realBands_[b];
    const RealFigure& real = REAL_BAND_FIGURES[b];
    // A rate of 0 marks a band without a single real figure, and prints as a dash rather than as a
    // rate of nothing. The line under the table gives the two parts of that band.
    const std::string realRate = real.percent > 0 ? Format("%.1f%%", real.percent) : "-";
    const std::string realReturn = real.percent > 0 ? Format("$%.2f", real.perTwo) : "-";
    out += Format("  %-10s%8ld %6s %6s  %5s %5s  %6s %6s %6s %6s\n", REAL_BAND_NAMES[b], f.bets,
                  HitRate(f, 0).c_str(), PerTwo(f, 0).c_str(), realRate.c_str(), realReturn.c_str(),
                  HitRate(f, 1).c_str(), PerTwo(f, 1).c_str(), HitRate(f, 2).c_str(),
                  PerTwo(f, 2).c_str());
  }
  out += "  (real racing at 50-59: 1.0% and $1.07; at 60-99: 0.6% and $0.85)\n";

  out +=
      "\nFlat $2 bets on the post-time favourite and what they paid back a ticket\n"
      "(real racing: it wins about 35%, places about 55% and shows about 69% of the\n"
      "time, and loses in every pool)\n";
  out += Format("  %-22s%8s  %13s  %13s  %13s\n", "", "races", "to win", "to place", "to show");
  // Holds pointers, so the two sets of bets are read where they stand in the totals.
  const std::array<std::pair<const char*, const SimTotals::FlatBets*>, 2> rows = {
      {{"every race", &totals.favourite_}, {"morning line odds-on", &totals.oddsOnFavourite_}}};
  for (const auto& [name, f] : rows) {
    out += Format("  %-22s%8ld", name, f->bets);
    for (std::size_t pool = 0; pool < 3; ++pool)
      out += Format("  %6s %6s", HitRate(*f, pool).c_str(), PerTwo(*f, pool).c_str());
    out += "\n";
  }
  return out;
}

double Take(const SimTotals& t) {
  // Both sums are in the same unit, which cancels out: 100 bet and 83 left in the net pools is a
  // take of 17%. With no money bet the take is 0.
  return t.gross_ > 0
             ? 100.0 * static_cast<double>(t.gross_ - t.net_) / static_cast<double>(t.gross_)
             : 0.0;
}

}  // namespace

std::string Report(const SimTotals& totals, const std::string& set, const std::string& rules) {
  const long races = totals.races_;
  std::string out = Format("%ld headless races on %s\n", races, set.c_str());
  if (!rules.empty()) out += "under the rules of the " + rules + " track\n";
  // An empty run ends here, because the payoff means further down divide by the number of races.
  if (races == 0) return out;

  // --- Win rate by betting rank -------------------------------------------
  out += "\nWin rate by betting rank (1st = the favourite)\n";
  out += "  choice    wins    rate   real racing\n";
  for (int rank = 1; rank <= FIELD_SIZE; ++rank) {
    const long w = totals.winsByRank_[static_cast<std::size_t>(rank)];
    out += Format("  %-6s %7ld  %5.1f%%", Ordinal(rank).c_str(), w, Percent(w, races));
    // Only the ranks listed in REAL_RACING get a figure beside them; the other rows end after the
    // rate.
    for (const Anchor& a : REAL_RACING) {
      if (a.rank == rank) out += Format("   about %4.1f%%", a.percent);
    }
    out += "\n";
  }
  for (const Anchor& a : REAL_RACING) {
    // Tests the first character, so an entry with an empty note prints no line.
    if (*a.note) out += Format("  (%s)\n", a.note);
  }

  // --- The board by odds band -------------------------------------------------
  out += "\nThe board by odds band (final odds to one; flat $2 win bets)\n";
  out += "  odds        starts      wins    rate  implied  return\n";
  for (std::size_t b = 0; b < totals.bands_.size(); ++b) {
    const SimTotals::Band& band = totals.bands_[b];
    out += Format("  %-8s %9ld %9ld  %6s  %7s  %6s\n", BAND_NAMES[b], band.starts, band.wins,
                  PercentText(band.wins, band.starts).c_str(), ImpliedText(band).c_str(),
                  Return(band.payoffCents, band.starts).c_str());
  }
  out += Format("  The post-time favourite wins %.1f%% and returns %s a dollar.\n",
                Percent(totals.winsByRank_[1], races),
                Return(totals.favouritePayoffCents_, races).c_str());
  out +=
      "  (implied: the horses' share of the win pool, the chance their odds stand\n"
      "  for once the take is removed; return: what a dollar bet brings back, less\n"
      "  the dollar)\n";

  // --- Winning times by class -----------------------------------------------
  FixedHistogram all(SimTotals::TIME_TENTHS, 0);
  // The totals keep times by class only, so the histogram of all classes is put together here. It
  // is made with the bins the class histograms must also have, or the merge would mix up times.
  for (const auto& [letter, t] : totals.times_)
    all.Merge(t.histogram);
  out += "\nWinning times by class (half-second bins; the fuller, the more races)\n";
  out += "  class  races    mean     p5    p95  " + HistogramScale() + "\n";
  // Used for each class and for the row of all races, so that both keep to the column widths that
  // HistogramScale's indent is counted from.
  auto timeRow = [&](const std::string& label, long count, std::int64_t tenths,
                     const FixedHistogram& histogram) {
    out += Format("  %-5s %6ld  %s %s %s  %s\n", label.c_str(), count,
                  Clock(MeanSeconds(tenths, count)).c_str(),
                  Clock(static_cast<double>(histogram.Quantile(0.05)) / 10.0).c_str(),
                  Clock(static_cast<double>(histogram.Quantile(0.95)) / 10.0).c_str(),
                  Histogram(histogram).c_str());
  };
  for (const auto& [letter, t] : totals.times_)
    timeRow(std::string(1, letter), t.races, t.tenths, t.histogram);
  timeRow("all", races, totals.allTenths_, all);
  // Looked up with find because either class may have had no race, and the comparison then has
  // nothing to say.
  const auto a = totals.times_.find('A');
  const auto e = totals.times_.find('E');
  if (a != totals.times_.end() && e != totals.times_.end()) {
    out += Format("  class A wins %.1f s faster than class E on average\n",
                  MeanSeconds(e->second.tenths, e->second.races) -
                      MeanSeconds(a->second.tenths, a->second.races));
  }

  // --- Payoffs ------------------------------------------------------------
  out += "\nPayoffs of the winner (the exacta of the first two)\n";
  out += "  pool           median      mean       p95       p99\n";
  for (std::size_t pool = 0; pool < POOL_NAMES.size(); ++pool) {
    // The mean comes from the sums in cents, while the median and the tail come from the histogram
    // and are rounded down to a bin's step where the payoffs are large.
    const FixedHistogram& dimes = totals.payoffs_[pool];
    out += Format("  %s  %9.2f %9.2f %9.2f %9.2f\n", POOL_NAMES[pool], Payoff(dimes, 0.5),
                  Dollars(totals.payoffCents_[pool]) / static_cast<double>(races),
                  Payoff(dimes, 0.95), Payoff(dimes, 0.99));
  }

  // --- Margins, posts, photos, inquiries, the take -----------------------------
  out += "\nWinning margins (lengths)";
  for (std::size_t b = 0; b < totals.margins_.size(); ++b)
    out += Format("  %s %s", MARGIN_NAMES[b], PercentText(totals.margins_[b], races).c_str());
  out += "\nWins by post  ";
  for (int post = 1; post <= FIELD_SIZE; ++post) {
    out += Format(" %d:%s", post,
                  PercentText(totals.winsByPost_[static_cast<std::size_t>(post)], races).c_str());
  }
  out += "\n";
  out += Format("Photo finishes     %5.1f%% of races (%ld)\n", Percent(totals.photos_, races),
                totals.photos_);
  out += Format("  for first %s, for second %s, for third %s of races\n",
                PercentText(totals.photosByPlace_[1], races).c_str(),
                PercentText(totals.photosByPlace_[2], races).c_str(),
                PercentText(totals.photosByPlace_[3], races).c_str());
  out += Format("Inquiries          %5.1f%% of races (%ld), a foul lodged\n",
                Percent(totals.inquiries_, races), totals.inquiries_);
  out += Format("Horses disqualified %4.1f%% of races (%ld), placed fourth\n",
                Percent(totals.disqualified_, races), totals.disqualified_);
  // Brings the sums back from whole units to dollars for printing; the percentage itself comes
  // from Take.
  const double gross = static_cast<double>(totals.gross_) / SimTotals::MONEY_UNITS;
  const double net = static_cast<double>(totals.net_) / SimTotals::MONEY_UNITS;
  out += Format("The track's take   %5.1f%% of the money bet ($%.0f of $%.0f)\n", Take(totals),
                gross - net, gross);
  out += totals.exotics_.Report();
  out += RealBandsReport(totals);
  return out;
}

// Puts two runs side by side, with each figure worked out by the same helpers as in Report. The
// heading gives the number of races of the left run alone, so it describes both only when they are
// equally long.
std::string CompareReport(const SimTotals& left, const SimTotals& right,
                          const std::string& leftName, const std::string& rightName,
                          const std::string& set) {
  std::string out =
      Format("%ld headless races on %s\nunder the rules of each track, %s beside %s\n", left.races_,
             set.c_str(), leftName.c_str(), rightName.c_str());
  const std::array<const SimTotals*, 2> runs = {&left, &right};

  out += "\nThe board by odds band (final odds to one; flat $2 win bets)\n";
  out += Format("  %-8s %-31s  %s\n", "", leftName.c_str(), rightName.c_str());
  out += "  odds       starts   rate implied return     starts   rate implied return\n";
  for (std::size_t b = 0; b < BAND_NAMES.size(); ++b) {
    out += Format("  %-8s", BAND_NAMES[b]);
    for (const SimTotals* t : runs) {
      const SimTotals::Band& band = t->bands_[b];
      out += Format(" %9ld %6s %7s %6s ", band.starts, PercentText(band.wins, band.starts).c_str(),
                    ImpliedText(band).c_str(), Return(band.payoffCents, band.starts).c_str());
    }
    // Each half of the row ends in a blank that parts it from the next, and the last one is cut
    // here. The band's name stands in front, so the row never becomes empty and back() has a
    // character to look at.
    while (out.back() == ' ')
      out.pop_back();
    out += "\n";
  }

  // One figure a row, each run's in its column.
  out += Format("\n  %-40s %12s %12s\n", "", leftName.c_str(), rightName.c_str());
  // Calls f for both runs before it returns, so the functions passed in may refer to loop
  // variables of the caller.
  auto row = [&](const std::string& label, const std::function<std::string(const SimTotals&)>& f) {
    out += Format("  %-40s %12s %12s\n", label.c_str(), f(left).c_str(), f(right).c_str());
  };
  for (int rank = 1; rank <= 3; ++rank) {
    row(Ordinal(rank) + " choice wins", [&](const SimTotals& t) {
      return PercentText(t.winsByRank_[static_cast<std::size_t>(rank)], t.races_);
    });
  }
  row("the favourite's return a dollar",
      [](const SimTotals& t) { return Return(t.favouritePayoffCents_, t.races_); });
  for (std::size_t pool = 0; pool < POOL_NAMES.size(); ++pool) {
    const std::string name = POOL_NAMES[pool];
    const std::array<std::pair<const char*, double>, 2> tail = {{{"p95", 0.95}, {"p99", 0.99}}};
    row(name + " payoff median",
        [&](const SimTotals& t) { return Format("%.2f", Payoff(t.payoffs_[pool], 0.5)); });
    row(name + " payoff mean", [&](const SimTotals& t) {
      return Format("%.2f", Dollars(t.payoffCents_[pool]) / static_cast<double>(t.races_));
    });
    for (const auto& quantile : tail) {
      const double p = quantile.second;
      row(name + " payoff " + quantile.first,
          [&](const SimTotals& t) { return Format("%.2f", Payoff(t.payoffs_[pool], p)); });
    }
  }
  row("photo finishes", [](const SimTotals& t) { return PercentText(t.photos_, t.races_); });
  for (int place = 1; place <= 3; ++place) {
    row("  for " + Ordinal(place), [&](const SimTotals& t) {
      return PercentText(t.photosByPlace_[static_cast<std::size_t>(place)], t.races_);
    });
  }
  for (int post = 1; post <= FIELD_SIZE; ++post) {
    row(Format("wins from post %d", post), [&](const SimTotals& t) {
      return PercentText(t.winsByPost_[static_cast<std::size_t>(post)], t.races_);
    });
  }
  // One text for each margin band, in the order of MARGIN_BANDS_FROM, since the index goes
  // straight into margins_.
  static constexpr std::array<const char*, 4> WON_BY = {
      "won by under a length", "won by 1 to 4.9 lengths", "won by 5 to 9.9 lengths",
      "won by 10 lengths or more"};
  for (std::size_t b = 0; b < WON_BY.size(); ++b) {
    row(WON_BY[b], [&](const SimTotals& t) { return PercentText(t.margins_[b], t.races_); });
  }
  row("inquiries", [](const SimTotals& t) { return PercentText(t.inquiries_, t.races_); });
  row("mean winning time",
      [](const SimTotals& t) { return Clock(MeanSeconds(t.allTenths_, t.races_)); });
  row("the track's take", [](const SimTotals& t) { return Format("%.1f%%", Take(t)); });
  return out;
}

// Goes through every horse record and keeps the best share of wins among horses with enough
// starts, so that one win in one start does not lead the list.
std::string BestRecordLine() {
  constexpr int ENOUGH_STARTS = 10;
  int best = -1;
  HorseRaceRecord bestRecord;
  for (int n = 0; n < HORSE_RECORDS; ++n) {
    const HorseRaceRecord r = ReadHorseRace(n);
    if (r.careerStarts < ENOUGH_STARTS) continue;
    if (best < 0 ||
        r.careerWins * bestRecord.careerStarts > bestRecord.careerWins * r.careerStarts) {
      best = n;
      bestRecord = r;
    }
  }
  if (best < 0) return "No horse of the set has ten starts yet.\n";
  // The name is read only for the horse that came out best. Its padding is cut before the text is
  // turned from code page 437 into UTF-8 for printing.
  std::string name = ReadHorsePermanent(best).horseName.str();
  while (!name.empty() && name.back() == ' ')
    name.pop_back();
  name = Cp437ToUtf8(name);
  return Format("Best record of ten starts or more: %s, %d wins of %d (%.0f%%)\n", name.c_str(),
                bestRecord.careerWins, bestRecord.careerStarts,
                Percent(bestRecord.careerWins, bestRecord.careerStarts));
}

// Names the columns in the order CsvLine writes them, so the two have to be changed together. The
// eight odds columns are written out here, while CsvLine loops to FIELD_SIZE.
std::string CsvHeading(Track track) {
  return std::string(
             "race,day,race_of_day,class,winner,winner_record,winner_betting_rank,winner_odds,"
             "winning_seconds,photo,inquiry,disqualified,win_payoff,place_payoff,show_payoff,"
             "exacta_payoff,"
             "gross_pools,net_pools,odds_1,odds_2,odds_3,odds_4,odds_5,odds_6,odds_7,odds_8") +
         (track == Track::Real ? ",photo_first,photo_second,photo_third\n" : "\n");
}

// Writes one race as a row that ends in a line break, like the heading. Yes-or-no figures are 1 or
// 0, and `index` is printed as the caller gives it.
std::string CsvLine(int index, const RaceSample& s, Track track) {
  std::string line = Format("%d,%d,%d,%c,%d,%d,%d,%.1f,%.1f,%d,%d,%d,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f",
                            index, s.day, s.raceNumber, s.raceClass, s.winner, s.winnerRecordNo,
                            s.winnerBettingRank, s.winnerOdds, s.winningSeconds, s.photo ? 1 : 0,
                            s.inquiry ? 1 : 0, s.disqualified ? 1 : 0, s.winPayoff, s.placePayoff,
                            s.showPayoff, s.exactaPayoff, s.grossPools, s.netPools);
  for (int h = 1; h <= FIELD_SIZE; ++h)
    line += Format(",%.1f", s.odds[h]);
  // The same condition as in CsvHeading, so the row has as many columns as the heading when both
  // are given the same track. A photo of kind 4 adds ",1,0,1".
  if (track == Track::Real) {
    for (int place = 1; place <= 3; ++place)
      line += PhotoFor(s.photoKind, place) ? ",1" : ",0";
  }
  return line + "\n";
}

}  // namespace torvale::world
