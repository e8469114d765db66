// The simulator's figures of the real track's other pools.
#include <algorithm>
#include <cstdio>

#include "race_sample.h"
#include "tote/tote.h"

namespace torvale::world {

namespace {

// Every payoff is whole dimes: dime by dime up to $10,000, then by dollars
// to $100,000 and by tens beyond, for the superfecta's and the pick 4's
// longest.
constexpr std::int64_t PAYOFF_DIMES = 100000;
constexpr int PAYOFF_TIERS = 2;

// Money is summed in whole cents, so that adding many races, or merging totals in another order,
// gives the same cost and return.
std::int64_t Cents(double dollars) { return std::llround(dollars * 100.0); }

// Looks at the first `first` choices only; `first` may not exceed 4, the size of the array.
bool Among(const std::array<int, 4>& choices, int first, int horse) {
  return std::find(choices.begin(), choices.begin() + first, horse) != choices.begin() + first;
}

// n (n - 1) .. (n - k + 1): the orders of k horses out of n.
long Orders(int n, int k) {
  // Orders(4, 3) is 4 x 3 x 2 = 24. With k = 0 the loop doesn't run and the answer is 1; with k
  // above n a factor of 0 makes it 0.
  long count = 1;
  for (int i = 0; i < k; ++i)
    count *= n - i;
  return count;
}

// The combinations of a box of `box` horses in a pool naming `picks`.
long BoxCombinations(Exotic kind, int box) {
  // Across races each leg takes any of the box's horses: 2 horses over 3 legs make 2 x 2 x 2 = 8.
  // A quinella ignores order, so 3 horses make 6 / 2 = 3 pairs. A box smaller than the places
  // fills the first ones in every order and the rest from the other horses: 2 horses for 3 places
  // make 2 x (FIELD_SIZE - 2).
  const int picks = ExoticPicks(kind);
  if (SpansRaces(kind)) {
    long count = 1;
    for (int leg = 0; leg < picks; ++leg)
      count *= box;
    return count;
  }
  if (kind == Exotic::Quinella) return Orders(box, 2) / 2;
  if (box >= picks) return Orders(box, picks);
  return Orders(box, box) * Orders(FIELD_SIZE - box, picks - box);
}

}  // namespace

ExoticTotals::ExoticTotals()
    : payoffs{{{PAYOFF_DIMES, PAYOFF_TIERS},
               {PAYOFF_DIMES, PAYOFF_TIERS},
               {PAYOFF_DIMES, PAYOFF_TIERS},
               {PAYOFF_DIMES, PAYOFF_TIERS},
               {PAYOFF_DIMES, PAYOFF_TIERS},
               {PAYOFF_DIMES, PAYOFF_TIERS}}} {}

// The races of a day must come in order to the same object, because a pool spanning races looks
// back at the choices kept for its earlier legs.
void ExoticTotals::Add(const RaceSample& s) {
  if (s.raceNumber < 1 || s.raceNumber > RACES_PER_DAY) return;
  // Kept before the pools are looked at, since this race is itself the last leg of a spanning bet.
  // The range test above also guards this index.
  dayChoices[static_cast<std::size_t>(s.raceNumber)] = s.lineChoices;
  for (Exotic kind : ALL_EXOTICS) {
    const auto k = static_cast<std::size_t>(ExoticIndex(kind));
    const double paid = s.exoticPayoff[k];
    // A pool without a payoff in this race adds neither a payoff nor the cost of a box.
    if (paid <= 0) continue;
    // Rounded to dimes, not cut off, so that $12.40 counts as 124 even if the double lies just
    // below it.
    payoffs[k].Add(std::llround(paid * 10.0));
    const Combo& won = s.exoticWinners[k];
    const int picks = ExoticPicks(kind);
    // The payoff comes with the last leg: 3 picks paid in race 6 began in race 4.
    const int firstLeg = SpansRaces(kind) ? s.raceNumber - picks + 1 : s.raceNumber;
    if (firstLeg < 1) continue;
    for (std::size_t b = 0; b < BOXES.size(); ++b) {
      const int box = BOXES[b];
      bool hit = true;
      for (int i = 0; i < picks; ++i) {
        const std::array<int, 4>& choices =
            dayChoices[static_cast<std::size_t>(SpansRaces(kind) ? firstLeg + i : s.raceNumber)];
        // A box of fewer horses than the places takes any horse after them.
        if (!SpansRaces(kind) && i >= box) break;
        // Only membership counts, not the place, because a box holds its horses in every order.
        // For a spanning bet, won[i] is the winner's pick of leg i, tested against that leg's own
        // choices.
        hit = hit && Among(choices, box, won[static_cast<std::size_t>(i)]);
      }
      const double unit = ExoticPayoffUnit(kind);
      // The cost is charged hit or miss, one unit for each combination: 6 combinations at $2 add
      // 1200 cents.
      boxes[k].costCents[b] += Cents(unit * static_cast<double>(BoxCombinations(kind, box)));
      if (hit) {
        // One unit's payoff is enough, as each combination is bought once.
        boxes[k].paidCents[b] += Cents(paid);
        ++boxes[k].hits[b];
      }
    }
  }
}

// Adds up the results only. dayChoices stays as it was, being the working memory of the races one
// object is fed.
void ExoticTotals::Merge(const ExoticTotals& o) {
  for (std::size_t k = 0; k < payoffs.size(); ++k) {
    payoffs[k].Merge(o.payoffs[k]);
    for (std::size_t b = 0; b < BOXES.size(); ++b) {
      boxes[k].costCents[b] += o.boxes[k].costCents[b];
      boxes[k].paidCents[b] += o.boxes[k].paidCents[b];
      boxes[k].hits[b] += o.boxes[k].hits[b];
    }
  }
}

std::string ExoticTotals::Report() const {
  bool any = false;
  for (const FixedHistogram& h : payoffs)
    any = any || h.count() > 0;
  // With no payoff in any pool the report is empty, heading included.
  if (!any) return {};
  std::string out =
      "\nThe other pools (payoffs per unit; what a dollar of flat boxes of the morning\n"
      "line's first two, three and four choices brought back, less the dollar)\n"
      "  pool                 paid    median       p95       p99   box 2  box 3  box 4\n";
  char line[160];
  for (Exotic kind : ALL_EXOTICS) {
    const auto k = static_cast<std::size_t>(ExoticIndex(kind));
    const FixedHistogram& dimes = payoffs[k];
    // The histogram counts in dimes, so its quantiles are divided by 10 to give dollars.
    auto dollars = [&](double p) { return static_cast<double>(dimes.Quantile(p)) / 10.0; };
    std::snprintf(line, sizeof line, "  %-12s ($%.0f) %7lld %9.2f %9.2f %9.2f",
                  std::string(ExoticName(kind)).c_str(), ExoticPayoffUnit(kind),
                  static_cast<long long>(dimes.count()), dollars(0.5), dollars(0.95),
                  dollars(0.99));
    out += line;
    for (std::size_t b = 0; b < BOXES.size(); ++b) {
      const Boxes& box = boxes[k];
      // A box that was never charged shows a dash; the ratio below would divide by zero.
      if (box.costCents[b] == 0) {
        out += "      -";
        continue;
      }
      // 900 cents back on 1200 staked is 0.75 - 1, shown as -0.25; breaking even shows +0.00.
      std::snprintf(
          line, sizeof line, "  %+.2f",
          static_cast<double>(box.paidCents[b]) / static_cast<double>(box.costCents[b]) - 1.0);
      out += line;
    }
    out += "\n";
  }
  out +=
      "  (a box of fewer horses than the bet names: they in every order first, any\n"
      "  horse after; the daily double and the picks: each leg's first choices)\n";
  return out;
}

}  // namespace torvale::world
