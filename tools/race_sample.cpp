// One headless race as numbers, and the simulator's report of many.
#include "race_sample.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>

#include "data/data_files.h"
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

double Mean(const std::vector<double>& v) {
  if (v.empty()) return 0.0;
  double sum = 0.0;
  for (double x : v)
    sum += x;
  return sum / static_cast<double>(v.size());
}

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

std::string Histogram(const std::vector<double>& times) {
  std::vector<int> bins(BINS, 0);
  for (double t : times) {
    int b = static_cast<int>(std::floor((t - HISTOGRAM_FROM) / BIN_SECONDS));
    bins[static_cast<std::size_t>(std::clamp(b, 0, BINS - 1))]++;
  }
  const int most = *std::max_element(bins.begin(), bins.end());
  std::string row;
  for (int count : bins) {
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

std::string Report(const std::vector<RaceSample>& samples, const std::string& set) {
  const long races = static_cast<long>(samples.size());
  std::string out = Format("%ld headless races on %s\n", races, set.c_str());
  if (races == 0) return out;

  // --- Win rate by betting rank -------------------------------------------
  std::array<long, FIELD_SIZE + 1> wins{};
  for (const RaceSample& s : samples)
    wins[static_cast<std::size_t>(s.winnerBettingRank)]++;
  out += "\nWin rate by betting rank (1st = the favourite)\n";
  out += "  choice    wins    rate   real racing\n";
  for (int rank = 1; rank <= FIELD_SIZE; ++rank) {
    const long w = wins[static_cast<std::size_t>(rank)];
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
  std::map<char, std::vector<double>> times;
  std::vector<double> all;
  for (const RaceSample& s : samples) {
    times[s.raceClass].push_back(s.winningSeconds);
    all.push_back(s.winningSeconds);
  }
  out += "\nWinning times by class (half-second bins; the fuller, the more races)\n";
  out += "  class  races    mean     p5    p95  " + HistogramScale() + "\n";
  auto timeRow = [&](const std::string& label, const std::vector<double>& v) {
    out += Format("  %-5s %6zu  %s %s %s  %s\n", label.c_str(), v.size(), Clock(Mean(v)).c_str(),
                  Clock(Quantile(v, 0.05)).c_str(), Clock(Quantile(v, 0.95)).c_str(),
                  Histogram(v).c_str());
  };
  for (const auto& [letter, v] : times)
    timeRow(std::string(1, letter), v);
  timeRow("all", all);
  if (times.count('A') && times.count('E')) {
    out += Format("  class A wins %.1f s faster than class E on average\n",
                  Mean(times['E']) - Mean(times['A']));
  }

  // --- Payoffs ------------------------------------------------------------
  struct Pool {
    const char* name;
    double RaceSample::*payoff;
  };
  static constexpr std::array<Pool, 4> POOLS = {{{"win    ($2)", &RaceSample::winPayoff},
                                                 {"place  ($2)", &RaceSample::placePayoff},
                                                 {"show   ($2)", &RaceSample::showPayoff},
                                                 {"exacta ($5)", &RaceSample::exactaPayoff}}};
  out += "\nPayoffs of the winner (the exacta of the first two)\n";
  out += "  pool           median       p95\n";
  for (const Pool& pool : POOLS) {
    std::vector<double> v;
    for (const RaceSample& s : samples)
      v.push_back(s.*pool.payoff);
    out += Format("  %s  %9.2f %9.2f\n", pool.name, Quantile(v, 0.5), Quantile(v, 0.95));
  }

  // --- Photos, inquiries, the take ----------------------------------------
  long photos = 0;
  long inquiries = 0;
  long disqualified = 0;
  double gross = 0.0;
  double net = 0.0;
  for (const RaceSample& s : samples) {
    photos += s.photo ? 1 : 0;
    inquiries += s.inquiry ? 1 : 0;
    disqualified += s.disqualified ? 1 : 0;
    gross += s.grossPools;
    net += s.netPools;
  }
  out += "\n";
  out += Format("Photo finishes     %5.1f%% of races (%ld)\n", Percent(photos, races), photos);
  out += Format("Inquiries          %5.1f%% of races (%ld), a foul lodged\n",
                Percent(inquiries, races), inquiries);
  out += Format("Horses disqualified %4.1f%% of races (%ld), placed fourth\n",
                Percent(disqualified, races), disqualified);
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
