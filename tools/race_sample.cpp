// One headless race as numbers, and the simulator's report of many.
#include "race_sample.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string_view>

#include "data/data_files.h"
#include "platform/cp437.h"
#include "shell/ranking.h"

namespace torvale::world {

namespace {

std::string Format(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

std::string Clock(double seconds) {
  const int minutes = static_cast<int>(std::floor(seconds / 60.0));
  return Format("%d:%04.1f", minutes, seconds - 60.0 * minutes);
}

double Mean(double sum, long count) { return count == 0 ? 0.0 : sum / static_cast<double>(count); }

std::int64_t Tenths(double seconds) { return std::llround(seconds * 10.0); }
std::int64_t Cents(double dollars) { return std::llround(dollars * 100.0); }

double Percent(long part, long whole) {
  return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// --- Winning times as a row of characters ----------------------------------
// Half-second bins from 1:34 to 1:50; a time outside falls in the end bin.
constexpr double HISTOGRAM_FROM = 94.0;
constexpr double HISTOGRAM_TO = 110.0;
constexpr double BIN_SECONDS = 0.5;
constexpr int BINS = static_cast<int>((HISTOGRAM_TO - HISTOGRAM_FROM) / BIN_SECONDS);
constexpr std::string_view RAMP = " .:-=+*#%@";  // nothing .. the fullest bin

// The row of a class's winning times, counted tenth by tenth.
std::string Histogram(const FixedHistogram& tenths) {
  std::vector<long> bins(BINS, 0);
  constexpr auto FROM = static_cast<std::int64_t>(HISTOGRAM_FROM * 10);
  constexpr auto WIDTH = static_cast<std::int64_t>(BIN_SECONDS * 10);
  tenths.ForEach([&](std::int64_t t, std::int64_t count) {
    // Floor division: a time before the first bin goes to it all the same.
    const std::int64_t b = t >= FROM ? (t - FROM) / WIDTH : -1;
    bins[static_cast<std::size_t>(std::clamp<std::int64_t>(b, 0, BINS - 1))] += count;
  });
  const long most = *std::max_element(bins.begin(), bins.end());
  std::string row;
  for (long count : bins) {
    if (count == 0 || most == 0) {
      row += RAMP[0];
      continue;
    }
    const auto top = static_cast<int>(RAMP.size()) - 1;
    const int level = std::max(1, static_cast<int>(std::ceil(top * count / double(most))));
    row += RAMP[static_cast<std::size_t>(level)];
  }
  return row;
}

std::string HistogramScale() {
  std::string ticks;
  std::string labels;
  for (int b = 0; b < BINS; ++b) {
    const double t = HISTOGRAM_FROM + b * BIN_SECONDS;
    const bool tick = std::fmod(t - HISTOGRAM_FROM, 4.0) == 0.0;
    ticks += tick ? '|' : ' ';
    if (tick && labels.size() <= static_cast<std::size_t>(b)) {
      labels.resize(static_cast<std::size_t>(b), ' ');
      labels += Clock(t).substr(0, 4);
    }
  }
  return labels + "\n" + std::string(38, ' ') + ticks;
}

std::string Ordinal(int n) {
  static constexpr std::array<const char*, 9> NAMES = {"",    "1st", "2nd", "3rd", "4th",
                                                       "5th", "6th", "7th", "8th"};
  return NAMES[static_cast<std::size_t>(n)];
}

}  // namespace

std::optional<double> SecondsOf(std::string_view time) {
  const auto colon = time.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string minutes(time.substr(0, colon));
  const std::string seconds(time.substr(colon + 1));
  char* end = nullptr;
  const double m = std::strtod(minutes.c_str(), &end);
  if (*end != '\0') return std::nullopt;
  const double s = std::strtod(seconds.c_str(), &end);
  if (end == seconds.c_str() || *end != '\0') return std::nullopt;
  return 60.0 * m + s;
}

PerHorse<int> BettingRanks(const GameState& gs) {
  const auto standing = RankByValue(gs.winPool);
  PerHorse<int> rank;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    rank[h] = standing[h];
  return rank;
}

RaceSample SampleRace(const GameState& gs, const RaceRecord& race) {
  RaceSample s;
  s.day = gs.dayNumber;
  s.raceNumber = gs.raceNumber;
  s.raceClass = gs.raceClass;
  s.winner = gs.finishOrder[1];
  s.winnerRecordNo = gs.horseRecordNo[s.winner];
  s.winnerBettingRank = BettingRanks(gs)[s.winner];
  s.winnerOdds = gs.oddsValue[s.winner];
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
  return s;
}

double Quantile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
  if (k > 0) --k;
  return values[std::min(k, values.size() - 1)];
}

// --- Fixed histograms ---------------------------------------------------------

void FixedHistogram::Free::operator()(std::uint32_t* p) const { std::free(p); }

FixedHistogram::FixedHistogram(std::int64_t exact, int widerTiers)
    : exact_(exact), tiers_(widerTiers) {
  // Each wider tier holds nine tenths of `exact` bins: from exact*10^(t-1)
  // to exact*10^t in steps of 10^t.
  const auto count = static_cast<std::size_t>(exact + widerTiers * (exact - exact / 10));
  storage_.reset(static_cast<std::uint32_t*>(std::calloc(count, sizeof(std::uint32_t))));
  if (!storage_) throw std::bad_alloc();
  bins_ = {storage_.get(), count};
}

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

void FixedHistogram::Add(std::int64_t value) {
  ++bins_[BinOf(value)];
  ++count_;
}

void FixedHistogram::Merge(const FixedHistogram& other) {
  for (std::size_t b = 0; b < bins_.size(); ++b) {
    if (other.bins_[b] != 0) bins_[b] += other.bins_[b];
  }
  count_ += other.count_;
}

std::int64_t FixedHistogram::Quantile(double p) const {
  if (count_ == 0) return 0;
  // The same rank as Quantile of the list: the k-th value, counted from 0.
  auto k = static_cast<std::int64_t>(std::ceil(p * static_cast<double>(count_)));
  if (k > 0) --k;
  k = std::min(k, count_ - 1);
  std::int64_t below = 0;
  for (std::size_t b = 0; b < bins_.size(); ++b) {
    below += bins_[b];
    if (below > k) return LeastValue(b);
  }
  return LeastValue(bins_.size() - 1);
}

// --- The totals of many races ------------------------------------------------------

SimTotals::SimTotals()
    : payoffs_{{{PAYOFF_CENTS, PAYOFF_TIERS},
                {PAYOFF_CENTS, PAYOFF_TIERS},
                {PAYOFF_CENTS, PAYOFF_TIERS},
                {PAYOFF_CENTS, PAYOFF_TIERS}}} {}

void SimTotals::Add(const RaceSample& s) {
  ++races_;
  winsByRank_[static_cast<std::size_t>(std::clamp(s.winnerBettingRank, 0, FIELD_SIZE))]++;
  ClassTimes& times = times_[s.raceClass];
  ++times.races;
  times.seconds += s.winningSeconds;
  times.tenths.Add(Tenths(s.winningSeconds));
  allSeconds_ += s.winningSeconds;
  payoffs_[0].Add(Cents(s.winPayoff));
  payoffs_[1].Add(Cents(s.placePayoff));
  payoffs_[2].Add(Cents(s.showPayoff));
  payoffs_[3].Add(Cents(s.exactaPayoff));
  photos_ += s.photo ? 1 : 0;
  inquiries_ += s.inquiry ? 1 : 0;
  disqualified_ += s.disqualified ? 1 : 0;
  gross_ += s.grossPools;
  net_ += s.netPools;
}

std::string Report(const std::vector<RaceSample>& samples, const std::string& set) {
  SimTotals totals;
  for (const RaceSample& s : samples)
    totals.Add(s);
  return Report(totals, set);
}

std::string Report(const SimTotals& totals, const std::string& set) {
  const long races = totals.races_;
  std::string out = Format("%ld headless races on %s\n", races, set.c_str());
  if (races == 0) return out;

  // --- Win rate by betting rank -------------------------------------------
  out += "\nWin rate by betting rank (1st = the favourite)\n";
  out += "  choice    wins    rate   real racing\n";
  for (int rank = 1; rank <= FIELD_SIZE; ++rank) {
    const long w = totals.winsByRank_[static_cast<std::size_t>(rank)];
    out += Format("  %-6s %7ld  %5.1f%%", Ordinal(rank).c_str(), w, Percent(w, races));
    for (const Anchor& a : REAL_RACING) {
      if (a.rank == rank) out += Format("   about %4.1f%%", a.percent);
    }
    out += "\n";
  }
  for (const Anchor& a : REAL_RACING) {
    if (*a.note) out += Format("  (%s)\n", a.note);
  }

  // --- Winning times by class -----------------------------------------------
  FixedHistogram all(SimTotals::TIME_TENTHS, 0);
  for (const auto& [letter, t] : totals.times_)
    all.Merge(t.tenths);
  out += "\nWinning times by class (half-second bins; the fuller, the more races)\n";
  out += "  class  races    mean     p5    p95  " + HistogramScale() + "\n";
  auto timeRow = [&](const std::string& label, long count, double seconds,
                     const FixedHistogram& tenths) {
    out += Format("  %-5s %6ld  %s %s %s  %s\n", label.c_str(), count,
                  Clock(Mean(seconds, count)).c_str(),
                  Clock(static_cast<double>(tenths.Quantile(0.05)) / 10.0).c_str(),
                  Clock(static_cast<double>(tenths.Quantile(0.95)) / 10.0).c_str(),
                  Histogram(tenths).c_str());
  };
  for (const auto& [letter, t] : totals.times_)
    timeRow(std::string(1, letter), t.races, t.seconds, t.tenths);
  timeRow("all", races, totals.allSeconds_, all);
  const auto a = totals.times_.find('A');
  const auto e = totals.times_.find('E');
  if (a != totals.times_.end() && e != totals.times_.end()) {
    out +=
        Format("  class A wins %.1f s faster than class E on average\n",
               Mean(e->second.seconds, e->second.races) - Mean(a->second.seconds, a->second.races));
  }

  // --- Payoffs ------------------------------------------------------------
  static constexpr std::array<const char*, 4> POOLS = {"win    ($2)", "place  ($2)", "show   ($2)",
                                                       "exacta ($5)"};
  out += "\nPayoffs of the winner (the exacta of the first two)\n";
  out += "  pool           median       p95\n";
  for (std::size_t pool = 0; pool < POOLS.size(); ++pool) {
    const FixedHistogram& cents = totals.payoffs_[pool];
    out +=
        Format("  %s  %9.2f %9.2f\n", POOLS[pool], static_cast<double>(cents.Quantile(0.5)) / 100.0,
               static_cast<double>(cents.Quantile(0.95)) / 100.0);
  }

  // --- Photos, inquiries, the take ----------------------------------------
  const double gross = totals.gross_;
  const double net = totals.net_;
  out += "\n";
  out += Format("Photo finishes     %5.1f%% of races (%ld)\n", Percent(totals.photos_, races),
                totals.photos_);
  out += Format("Inquiries          %5.1f%% of races (%ld), a foul lodged\n",
                Percent(totals.inquiries_, races), totals.inquiries_);
  out += Format("Horses disqualified %4.1f%% of races (%ld), placed fourth\n",
                Percent(totals.disqualified_, races), totals.disqualified_);
  out += Format("The track's take   %5.1f%% of the money bet ($%.0f of $%.0f)\n",
                gross > 0 ? 100.0 * (gross - net) / gross : 0.0, gross - net, gross);
  return out;
}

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
  std::string name = ReadHorsePermanent(best).horseName.str();
  while (!name.empty() && name.back() == ' ')
    name.pop_back();
  name = Cp437ToUtf8(name);
  return Format("Best record of ten starts or more: %s, %d wins of %d (%.0f%%)\n", name.c_str(),
                bestRecord.careerWins, bestRecord.careerStarts,
                Percent(bestRecord.careerWins, bestRecord.careerStarts));
}

std::string CsvHeading() {
  return "race,day,race_of_day,class,winner,winner_record,winner_betting_rank,winner_odds,"
         "winning_seconds,photo,inquiry,disqualified,win_payoff,place_payoff,show_payoff,exacta_"
         "payoff,"
         "gross_pools,net_pools\n";
}

std::string CsvLine(int index, const RaceSample& s) {
  return Format("%d,%d,%d,%c,%d,%d,%d,%.1f,%.1f,%d,%d,%d,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f\n", index,
                s.day, s.raceNumber, s.raceClass, s.winner, s.winnerRecordNo, s.winnerBettingRank,
                s.winnerOdds, s.winningSeconds, s.photo ? 1 : 0, s.inquiry ? 1 : 0,
                s.disqualified ? 1 : 0, s.winPayoff, s.placePayoff, s.showPayoff, s.exactaPayoff,
                s.grossPools, s.netPools);
}

}  // namespace torvale::world
