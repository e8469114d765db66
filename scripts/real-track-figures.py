#!/usr/bin/env python3
"""The real track's figures beside real racing's, read from the race logs
of data sets made for the purpose.

Makes SEEDS x DAYS real-track sets with torvale-newdata, each raced on until
its own races.csv holds RACES races after its first D days (a set of seed S
made with D + RACES/9 days is that set at D days raced on for RACES races,
day after day, the records moving on as in the game), and prints from those
logs alone: every odds band's win rate and return beside real racing's, with
flat place and show bets; the favourite's win, place and show rates and the
return of flat bets on it, overall and when its morning line is odds-on;
falls, inquiries and disqualifications per 1,000 starts; the spread of the
gross pools; photos, margins and posts; each of the other pools' payoffs
and what flat boxes of the morning line's first choices return in it. A
race of the first D days of a set is not counted.

  scripts/real-track-figures.py                      # 8 seeds x 0/30/100 days
  scripts/real-track-figures.py --seeds 2 --races 900   # a quick look
  scripts/real-track-figures.py --sets DIR...        # logs made before

Standard library only. torvale-newdata is taken from --newdata, else from
build-release/tools beside this script's folder, else from the PATH.
"""

import argparse
import concurrent.futures
import csv
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

MAX_DAYS = 1000  # torvale-newdata's longest history
RACES_PER_DAY = 9
FIELD = 8

# Real racing by post-time odds: the band's first figure (odds to one, as
# the board's ladder takes a price), its name, win rate in per cent and
# return per $2 (1,774,850 starts; None where the source splits the band).
BANDS = [
    (0.0, "under 1-2", 62.7, 1.74),
    (0.5, "1-2 to 1", 47.0, 1.65),
    (1.0, "1 to 9-5", 33.0, 1.64),
    (2.0, "2-1, 5-2", 23.7, 1.63),
    (3.0, "3-1, 7-2", 18.2, 1.61),
    (4.0, "4-1, 9-2", 15.0, 1.62),
    (5.0, "5-1", 12.6, 1.61),
    (6.0, "6-1, 7-1", 11.0, 1.64),
    (8.0, "8-1, 9-1", 8.9, 1.68),
    (10.0, "10-1,11-1", 7.3, 1.65),
    (12.0, "12-14", 6.1, 1.63),
    (15.0, "15-19", 4.3, 1.57),
    (20.0, "20-29", 3.0, 1.52),
    (30.0, "30-39", 1.8, 1.26),
    (40.0, "40-49", 1.4, 1.26),
    (50.0, "50-99", None, None),
    (100.0, "100 up", 0.3, 0.58),
]


# The other pools, as races.csv names them: the places or legs a
# combination names, the dollars a payoff is quoted for, and whether its
# legs are races in a row.
EXOTICS = [
    ("trifecta", 3, 1, False),
    ("superfecta", 4, 1, False),
    ("quinella", 2, 2, False),
    ("daily_double", 2, 2, True),
    ("pick3", 3, 1, True),
    ("pick4", 4, 1, True),
]
BOXES = (2, 3, 4)


def orders(n, k):
    count = 1
    for i in range(k):
        count *= n - i
    return count


def box_combinations(kind, picks, spans, box):
    """The combinations of a flat box of the first `box` choices: every
    order of them (a box of fewer horses than the places: they first in
    every order, any horse after), a quinella's pairs, each leg's choices."""
    if spans:
        return box ** picks
    if kind == "quinella":
        return orders(box, 2) // 2
    if box >= picks:
        return orders(box, picks)
    return orders(box, box) * orders(FIELD - box, picks - box)


def line_choices(race):
    """The posts by their morning line, the shortest first (a tie goes to
    the lower post), as torvale-sim takes them."""
    def line(l):
        return float(l["morning_line"]) if l["morning_line"] != "" else float("inf")
    return [int(l["post"]) for l in sorted(race, key=lambda l: (line(l), int(l["post"])))]


def band_of(odds):
    band = 0
    for i, (first, *_rest) in enumerate(BANDS):
        if odds >= first:
            band = i
    return band


def find_newdata(given):
    if given:
        return given
    here = os.path.dirname(os.path.abspath(__file__))
    built = os.path.join(here, "..", "build-release", "tools", "torvale-newdata")
    if os.access(built, os.X_OK):
        return os.path.normpath(built)
    found = shutil.which("torvale-newdata")
    if not found:
        sys.exit("real-track-figures: no torvale-newdata (give --newdata PATH)")
    return found


def make_set(newdata, folder, seed, days, threads):
    command = [newdata, folder, "--track", "real", "--seed", str(seed), "--days", str(days),
               "--force"]
    if threads:
        command += ["--threads", str(threads)]
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("real-track-figures: %s failed:\n%s" % (" ".join(command), done.stderr))


def number(text):
    return float(text) if text not in ("", None) else 0.0


def board_odds(line):
    """A horse's final price as the board showed it, which the bands are
    drawn by: `odds` is rounded to a tenth (1.96, shown 9-5, reads 2.0), so
    `board_odds` where the log has it, and `odds` past what the board shows."""
    odds = number(line["odds"])
    board = line.get("board_odds")
    return float(board) if board and odds < 99.95 else odds


def races_of(folder, skip):
    """The races of a set's races.csv after its first `skip` races, each a
    list of its eight lines (dicts), winner first."""
    path = os.path.join(folder, "races.csv")
    with open(path, newline="", encoding="utf-8") as f:
        lines = list(csv.DictReader(f))
    if len(lines) % FIELD != 0:
        sys.exit("real-track-figures: %s holds %d lines, not whole races" % (path, len(lines)))
    if lines and "season_race" not in lines[0]:
        sys.exit("real-track-figures: %s has no season_race column (a log of an older "
                 "version, or of the classic track)" % path)
    races = [lines[i:i + FIELD] for i in range(0, len(lines), FIELD)]
    first = int(races[0][0]["season_race"]) if races else 1
    for k, race in enumerate(races):
        numbers = {line["season_race"] for line in race}
        if numbers != {str(first + k)}:
            sys.exit("real-track-figures: %s: race %d of the log is numbered %s" %
                     (path, k + 1, ",".join(sorted(numbers))))
    return races[skip:]


class Flat:
    """Flat $2 bets to win, place and show on horses of one kind."""

    def __init__(self):
        self.bets = 0
        self.hits = [0, 0, 0]
        self.paid = [[], [], []]  # what each $2 ticket returned

    def add(self, line):
        self.bets += 1
        for pool, column in enumerate(("win_payoff", "place_payoff", "show_payoff")):
            paid = number(line[column])
            self.hits[pool] += paid > 0
            self.paid[pool].append(paid)

    def rate(self, pool):
        return 100.0 * self.hits[pool] / self.bets if self.bets else float("nan")

    def per_two(self, pool):
        return sum(self.paid[pool]) / self.bets if self.bets else float("nan")

    def se(self, pool):
        """The standard error of the return per $2."""
        if self.bets < 2:
            return float("nan")
        return statistics.pstdev(self.paid[pool]) / math.sqrt(self.bets)


class Figures:
    def __init__(self):
        self.races = 0
        self.bands = [Flat() for _ in BANDS]
        self.favourite = Flat()
        self.favourite_odds_on = Flat()  # its morning line under even money
        self.line_favourite_short = Flat()  # the morning-line favourite at 4-5 or shorter
        self.falls = 0
        self.inquiries = 0
        self.disqualified = 0
        self.pools = []
        self.photos = [0, 0, 0, 0]  # any, for 1st, 2nd, 3rd
        self.margins = [0, 0, 0, 0]  # under 1, 1-4.9, 5-9.9, 10 up
        self.margin_read_ten = 0  # the chart's "10" where the number says under 10
        self.posts = [0] * (FIELD + 1)
        self.favourite_by_set = []
        self.exotic_payoffs = {kind: [] for kind, *_ in EXOTICS}
        # Each pool's boxes: [cost, paid] in dollars, by box size.
        self.exotic_boxes = {kind: {box: [0.0, 0.0] for box in BOXES} for kind, *_ in EXOTICS}
        self.day = None
        self.day_choices = {}  # race number -> the line's choices, this day

    def add_race(self, race):
        self.races += 1
        for line in race:
            self.bands[band_of(board_odds(line))].add(line)
        # The post-time favourite: the shortest final odds (the log's odds
        # have one decimal; a tie goes to the lower post).
        favourite = min(race, key=lambda l: (number(l["odds"]), int(l["post"])))
        self.favourite.add(favourite)
        line = favourite["morning_line"]
        if line != "" and float(line) < 1.0:
            self.favourite_odds_on.add(favourite)
        lined = [l for l in race if l["morning_line"] != ""]
        if lined:
            choice = min(lined, key=lambda l: (float(l["morning_line"]), number(l["odds"])))
            if float(choice["morning_line"]) <= 0.8:
                self.line_favourite_short.add(choice)
        self.falls += sum(l["final_time"] == "fell" for l in race)
        self.inquiries += sum(l["inquiry"] == "Y" for l in race)
        self.disqualified += sum(l["disqualified"] == "Y" for l in race)
        self.pools.append(number(race[0]["gross_pools"]))
        photo = race[0]["photo"]
        if photo:
            self.photos[0] += 1
            for place in (1, 2, 3):
                self.photos[place] += str(place) in photo.split("&")
        winner = race[0]
        lengths = number(winner["finish_margin_lengths"])
        self.margins[0 if lengths < 1 else 1 if lengths < 5 else 2 if lengths < 10 else 3] += 1
        self.margin_read_ten += winner["finish_margin"] == "10" and lengths < 10
        self.posts[int(winner["post"])] += 1
        self.add_exotics(race)

    def add_exotics(self, race):
        first = race[0]
        if "trifecta_payoff" not in first:
            return
        if first["day"] != self.day:
            self.day = first["day"]
            self.day_choices = {}
        number = int(first["race"])
        self.day_choices[number] = line_choices(race)
        for kind, picks, unit, spans in EXOTICS:
            paid = number_or_none(first[kind + "_payoff"])
            if paid is None:
                continue
            won = [int(h) for h in first[kind + "_combo"].split("&")]
            legs = [self.day_choices.get(number - picks + 1 + i) for i in range(picks)]
            if spans and any(leg is None for leg in legs):
                continue  # a pool whose first legs are not in the counted races
            self.exotic_payoffs[kind].append(paid)
            for box in BOXES:
                if spans:
                    hit = all(won[i] in legs[i][:box] for i in range(picks))
                else:
                    hit = all(h in self.day_choices[number][:box] for h in won[:min(box, picks)])
                cost_paid = self.exotic_boxes[kind][box]
                cost_paid[0] += unit * box_combinations(kind, picks, spans, box)
                cost_paid[1] += paid if hit else 0.0


def number_or_none(text):
    return float(text) if text not in ("", None) else None


def pct(part, whole):
    return 100.0 * part / whole if whole else float("nan")


def quantile(values, p):
    ordered = sorted(values)
    k = max(1, math.ceil(p * len(ordered)))
    return ordered[k - 1]


def report(f, sets, counted):
    out = []
    out.append("%d races from the race logs of %d real-track sets" % (f.races, len(sets)))
    out.append("(%s)" % counted)
    out.append("")
    out.append("By final odds, flat $2 bets: how often they came in and what a $2 ticket")
    out.append("paid back (real racing: 1,774,850 starts)")
    out.append("  %-10s %8s %6s %6s %6s  %6s %6s  %6s %6s %6s %6s" %
               ("odds", "starts", "wins", "real", "per $2", "real", "", "placed", "per $2",
                "showed", "per $2"))
    for (first, name, real_rate, real_two), b in zip(BANDS, f.bands):
        real_r = "%.1f%%" % real_rate if real_rate else "-"
        real_p = "$%.2f" % real_two if real_two else "-"
        if b.bets == 0:
            out.append("  %-10s %8d %6s %6s %6s  %6s" % (name, 0, "-", real_r, "-", real_p))
            continue
        out.append("  %-10s %8d %5.1f%% %6s  $%4.2f  %6s %6s  %5.1f%%  $%4.2f %5.1f%%  $%4.2f" %
                   (name, b.bets, b.rate(0), real_r, b.per_two(0), real_p, "", b.rate(1),
                    b.per_two(1), b.rate(2), b.per_two(2)))
    out.append("  (real racing at 50-59: 1.0%, $1.07; at 60-99: 0.6%, $0.85)")
    out.append("")
    out.append("Flat $2 bets on the favourite: how often they came in, and what a dollar")
    out.append("brought back less the dollar, with its standard error (real racing: the")
    out.append("favourite wins about 35%, places 55%, shows 69%; flat bets on it lose in")
    out.append("every pool)")
    for name, flat in (("the post-time favourite, every race", f.favourite),
                       ("the post-time favourite, its morning line odds-on", f.favourite_odds_on),
                       ("the morning-line favourite at 4-5 or shorter", f.line_favourite_short)):
        out.append("  %s (%d races)" % (name, flat.bets))
        for pool, bet in enumerate(("to win", "to place", "to show")):
            out.append("    %-9s %5.1f%%  %+.3f (SE %.3f)" %
                       (bet, flat.rate(pool), flat.per_two(pool) / 2 - 1, flat.se(pool) / 2))
    out.append("")
    starts = FIELD * f.races
    out.append("Incidents (real racing: falls about 1.2 per 1,000 starts; an inquiry in a")
    out.append("few races in 100; a disqualification in about 1 race in 100)")
    for name, count in (("falls and lost riders", f.falls), ("fouls lodged (inquiries)",
                                                              f.inquiries),
                        ("disqualifications", f.disqualified)):
        out.append("  %-26s %6d  %5.2f per 1,000 starts  %5.2f%% of races" %
                   (name, count, 1000.0 * count / starts, pct(count, f.races)))
    out.append("")
    p = f.pools
    mean = statistics.fmean(p)
    out.append("Gross pools, every pool of a race: mean $%.0f, sd $%.0f (cv %.2f)" %
               (mean, statistics.pstdev(p), statistics.pstdev(p) / mean if mean else 0))
    out.append("  min $%.0f  p5 $%.0f  p25 $%.0f  median $%.0f  p75 $%.0f  p95 $%.0f  max $%.0f" %
               (min(p), quantile(p, 0.05), quantile(p, 0.25), quantile(p, 0.5),
                quantile(p, 0.75), quantile(p, 0.95), max(p)))
    out.append("")
    out.append("Photos %.1f%% of races (real racing: 10 to 15%%): for 1st %.1f%%, 2nd %.1f%%, "
               "3rd %.1f%%" % tuple(pct(n, f.races) for n in f.photos))
    out.append("Dead heats: none (the game's order has none)")
    out.append("Winning margins: under 1 length %.1f%%, 1-4.9 %.1f%%, 5-9.9 %.1f%%, 10 and "
               "up %.1f%%" % tuple(pct(n, f.races) for n in f.margins))
    out.append("  (real racing: about a third under a length, one in ten 5 to 10, 3% 10 or more)")
    out.append("  the chart's \"10\" stands for under 10 lengths for %.1f%% of the winners" %
               pct(f.margin_read_ten, f.races))
    out.append("Wins by post: " + "  ".join("%d:%.1f%%" % (post, pct(f.posts[post], f.races))
                                            for post in range(1, FIELD + 1)))
    if any(f.exotic_payoffs.values()):
        out.append("")
        out.append("The other pools: each one's payoffs (per its unit) and what a dollar of flat")
        out.append("boxes of the morning line's first two, three and four choices brought back,")
        out.append("less the dollar (a box of fewer horses than the bet names: they first in")
        out.append("every order, any horse after; the daily double and the picks: each leg's")
        out.append("first choices)")
        out.append("  %-17s %7s %9s %9s %9s  %6s %6s %6s" %
                   ("pool", "paid", "median", "p95", "p99", "box 2", "box 3", "box 4"))
        for kind, _picks, unit, _spans in EXOTICS:
            paid = f.exotic_payoffs[kind]
            if not paid:
                out.append("  %-17s %7d" % ("%s ($%d)" % (kind, unit), 0))
                continue
            returns = []
            for box in BOXES:
                cost, back = f.exotic_boxes[kind][box]
                returns.append("%+6.2f" % (back / cost - 1) if cost else "     -")
            out.append("  %-17s %7d %9.2f %9.2f %9.2f  %s" %
                       ("%s ($%d)" % (kind, unit), len(paid), quantile(paid, 0.5),
                        quantile(paid, 0.95), quantile(paid, 0.99), " ".join(returns)))
    if len(f.favourite_by_set) > 1:
        rates = [r for _name, r in f.favourite_by_set]
        out.append("The favourite's win rate by set: %.1f%% to %.1f%%" % (min(rates), max(rates)))
        out.append("  " + ", ".join("%.1f" % r for r in rates))
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seeds", type=int, default=8, help="how many seeds (default 8)")
    parser.add_argument("--days", default="0,30,100",
                        help="the history before the counted races, one set a seed each "
                        "(default 0,30,100)")
    parser.add_argument("--races", type=int, default=8100,
                        help="races counted in each set (default 8100, what a 100-day "
                        "history leaves of the %d days torvale-newdata runs)" % MAX_DAYS)
    parser.add_argument("--seed-base", type=int, default=28000,
                        help="set k (1..SEEDS) with history D has seed BASE + 1000k + D")
    parser.add_argument("--newdata", help="the torvale-newdata to run")
    parser.add_argument("--work", help="make the sets in this folder and keep them "
                        "(default: a temporary folder, removed after)")
    parser.add_argument("--jobs", type=int, default=3, help="sets made at once (default 3)")
    parser.add_argument("--threads", type=int, default=0,
                        help="threads of each torvale-newdata (default: its own)")
    parser.add_argument("--sets", nargs="+", metavar="DIR",
                        help="read these sets' logs instead of making sets (every race "
                        "counted, or those after --skip-days)")
    parser.add_argument("--skip-days", type=int, default=0,
                        help="with --sets: the first days of each log not counted")
    args = parser.parse_args()

    figures = Figures()
    if args.sets:
        sets = [(folder, args.skip_days) for folder in args.sets]
        counted = "every race after day %d of each" % args.skip_days
        work = None
    else:
        histories = [int(d) for d in args.days.split(",") if d != ""]
        racing_days = math.ceil(args.races / RACES_PER_DAY)
        too_long = [d for d in histories if d + racing_days > MAX_DAYS]
        if too_long:
            sys.exit("real-track-figures: %d days of history and %d races make more than "
                     "the %d days torvale-newdata runs" % (max(too_long), args.races, MAX_DAYS))
        newdata = find_newdata(args.newdata)
        work = args.work or tempfile.mkdtemp(prefix="real-track-figures-")
        os.makedirs(work, exist_ok=True)
        jobs = []
        for k in range(1, args.seeds + 1):
            for d in histories:
                seed = args.seed_base + 1000 * k + d
                jobs.append((os.path.join(work, "seed%d-days%d" % (seed, d)), seed, d))
        print("making %d sets in %s ..." % (len(jobs), work), file=sys.stderr)
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            running = [pool.submit(make_set, newdata, folder, seed, d + racing_days, args.threads)
                       for folder, seed, d in jobs]
            for done in concurrent.futures.as_completed(running):
                done.result()
        sets = [(folder, d) for folder, _seed, d in jobs]
        counted = ("%d seeds x %s days of history, %d races counted in each" %
                   (args.seeds, args.days, args.races))
    try:
        for folder, skip_days in sets:
            races = races_of(folder, RACES_PER_DAY * skip_days)
            if not args.sets:
                races = races[:args.races]
            before = figures.favourite.hits[0]
            for race in races:
                figures.add_race(race)
            figures.favourite_by_set.append(
                (folder, pct(figures.favourite.hits[0] - before, len(races))))
        if figures.races == 0:
            sys.exit("real-track-figures: no race to count")
        sys.stdout.write(report(figures, sets, counted))
    finally:
        if work and not args.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
