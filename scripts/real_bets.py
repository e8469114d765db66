#!/usr/bin/env python3
"""Flat bets on a track's races, from the race logs (races.csv) of data sets.

Prints, for $1 flat bets, the return per dollar and the hit rate with their
standard errors: win, place and show on the favourite (by the final odds and
by the morning line, overall and when odds-on), every odds band of real
racing, the exacta on the top two of the betting, and the best of the flat
bets a player could choose from the screen (the morning line, the odds, the
post, the jockey and the move from the morning line to the final odds).

    scripts/real_bets.py SET/races.csv [MORE/races.csv ...]

A race is the run of rows of one day and race number; the days of a long
season start again at 1, so races are told apart by where their rows are.
"""

import csv
import math
import sys

# Real racing's bands of final odds to one: (label, lowest, below).
BANDS = [
    ("under 1-2", 0.0, 0.5),
    ("1-2 to even", 0.5, 1.0),
    ("even to 9-5", 1.0, 2.0),
    ("2-1, 5-2", 2.0, 3.0),
    ("3-1, 7-2", 3.0, 4.0),
    ("4-1, 9-2", 4.0, 5.0),
    ("5-1", 5.0, 6.0),
    ("6-1, 7-1", 6.0, 8.0),
    ("8-1, 9-1", 8.0, 10.0),
    ("10-1, 11-1", 10.0, 12.0),
    ("12-1 to 14-1", 12.0, 15.0),
    ("15-19", 15.0, 20.0),
    ("20-29", 20.0, 30.0),
    ("30-39", 30.0, 40.0),
    ("40-49", 40.0, 50.0),
    ("50-59", 50.0, 60.0),
    ("60-99", 60.0, 100.0),
    ("50-99", 50.0, 100.0),
    ("100 up", 100.0, 1e9),
]
# Real racing's win rate and return per $2 in the same bands (real-racing.md).
REAL = {
    "under 1-2": (62.7, 1.74),
    "1-2 to even": (47.0, 1.65),
    "even to 9-5": (33.0, 1.64),
    "2-1, 5-2": (23.7, 1.63),
    "3-1, 7-2": (18.2, 1.61),
    "4-1, 9-2": (15.0, 1.62),
    "5-1": (12.6, 1.61),
    "6-1, 7-1": (11.0, 1.64),
    "8-1, 9-1": (8.9, 1.68),
    "10-1, 11-1": (7.3, 1.65),
    "12-1 to 14-1": (6.1, 1.63),
    "15-19": (4.3, 1.57),
    "20-29": (3.0, 1.52),
    "30-39": (1.8, 1.26),
    "40-49": (1.4, 1.26),
    "50-59": (1.0, 1.07),
    "60-99": (0.6, 0.85),
    "100 up": (0.3, 0.58),
}


def money(text):
    return float(text) if text not in ("", None) else 0.0


def races(paths):
    """Every race as a list of its horses (dicts), in the order of the logs."""
    for path in paths:
        with open(path, newline="", encoding="utf-8") as f:
            key, rows = None, []
            for row in csv.DictReader(f):
                k = (row["day"], row["race"])
                if k != key and rows:
                    yield rows
                    rows = []
                key = k
                rows.append(row)
            if rows:
                yield rows


def horse(row):
    finish = int(row["finish"]) if row["finish"].isdigit() else 99
    return {
        "post": int(row["post"]),
        "jockey": row["jockey"],
        "ml": float(row["morning_line"]) if row["morning_line"] else 99.9,
        "odds": float(row["odds"]),
        "finish": finish,
        "win": money(row["win_payoff"]) / 2,
        "place": money(row["place_payoff"]) / 2,
        "show": money(row["show_payoff"]) / 2,
    }


class Tally:
    """Flat $1 bets: how many, how many paid, the returns and their squares."""

    def __init__(self):
        self.n = self.hits = 0
        self.ret = self.ret2 = 0.0

    def add(self, paid):
        self.n += 1
        self.hits += paid > 0
        self.ret += paid
        self.ret2 += paid * paid

    def roi(self):  # cents a dollar
        return 100 * (self.ret / self.n - 1) if self.n else float("nan")

    def roi_se(self):
        if self.n < 2:
            return float("nan")
        mean = self.ret / self.n
        var = max(self.ret2 / self.n - mean * mean, 0.0)
        return 100 * math.sqrt(var / self.n)

    def rate(self):
        return 100 * self.hits / self.n if self.n else float("nan")

    def rate_se(self):
        if not self.n:
            return float("nan")
        p = self.hits / self.n
        return 100 * math.sqrt(p * (1 - p) / self.n)

    def per2(self):
        return 2 * self.ret / self.n if self.n else float("nan")


def line(label, t):
    return (f"  {label:<34} {t.n:>7}  {t.rate():5.1f}% ±{t.rate_se():4.1f}"
            f"  {t.roi():+6.1f}c ±{t.roi_se():4.1f}")


def main(paths):
    pools = ("win", "place", "show")
    fav = {}  # (how, when, pool) -> Tally

    def fav_tally(key):
        return fav.setdefault(key, Tally())

    band = {b[0]: {p: Tally() for p in pools} for b in BANDS}
    choice = {}  # (selector, value, pool) -> Tally
    exacta = Tally()
    exacta_ml = Tally()
    count = 0
    for rows in races(paths):
        hs = [horse(r) for r in rows]
        if len(hs) < 3:
            continue
        count += 1
        by_odds = sorted(hs, key=lambda h: (h["odds"], h["post"]))
        by_ml = sorted(hs, key=lambda h: (h["ml"], h["post"]))
        for how, order in (("odds", by_odds), ("ML", by_ml)):
            f = order[0]
            price = f[how.lower()] if how == "odds" else f["ml"]
            whens = ["all"]
            if price < 1.0:
                whens.append("odds-on")
            if how == "ML" and price <= 0.8:
                whens.append("4-5 or less")
            if price < 0.5:
                whens.append("under 1-2")
            for when in whens:
                for p in pools:
                    fav_tally((how, when, p)).add(f[p])
        for rank, h in enumerate(by_odds, 1):
            for b, lo, hi in BANDS:
                if lo <= h["odds"] < hi:
                    for p in pools:
                        band[b][p].add(h[p])
            ml_rank = next(i for i, m in enumerate(by_ml, 1) if m is h)
            drift = h["odds"] / h["ml"] if h["ml"] > 0 else 1
            drift_band = ("shortened a third" if drift < 0.67 else "shortened" if drift < 0.9
                          else "held" if drift < 1.12 else "drifted" if drift < 1.5
                          else "drifted a half")
            for sel, val in (("odds rank", rank), ("ML rank", ml_rank), ("post", h["post"]),
                             ("jockey", h["jockey"]), ("move", drift_band),
                             ("ML rank/move", f"{ml_rank} {drift_band}")):
                for p in pools:
                    choice.setdefault((sel, val, p), Tally()).add(h[p])
        pay = money(rows[0]["exacta_payoff"]) / 5
        firsts = [h for h in hs if h["finish"] == 1]
        seconds = [h for h in hs if h["finish"] == 2]
        for i, x in enumerate(by_odds, 1):
            for j, y in enumerate(by_odds, 1):
                if x is not y:
                    hit = x in firsts and y in seconds
                    choice.setdefault(("exacta by odds ranks", f"{i}-{j}", "exacta"),
                                      Tally()).add(pay if hit else 0.0)
        a, b = by_odds[0], by_odds[1]
        first = [h for h in hs if h["finish"] == 1]
        second = [h for h in hs if h["finish"] == 2]
        exacta.add(pay if a in first and b in second else 0.0)
        a, b = by_ml[0], by_ml[1]
        exacta_ml.add(pay if a in first and b in second else 0.0)

    print(f"{count} races\n")
    print("Flat $1 bets on the favourite            bets   hit rate     return a $")
    for how in ("odds", "ML"):
        for when in ("all", "odds-on", "4-5 or less", "under 1-2"):
            for p in pools:
                t = fav.get((how, when, p))
                if t:
                    print(line(f"{p} on the {how} favourite, {when}", t))
    print(line("exacta on the top two by odds", exacta))
    print(line("exacta on the top two by ML", exacta_ml))

    print("\nBy final odds        starts   wins      per $2 (real)      "
          "place ret      show ret")
    for b, _, _ in BANDS:
        w, pl, sh = (band[b][p] for p in pools)
        if not w.n:
            continue
        real = REAL.get(b)
        real_text = f"{real[0]:5.1f}% ${real[1]:.2f}" if real else " " * 12
        print(f"  {b:<14} {w.n:>8}  {w.rate():5.1f}% ±{w.rate_se():3.1f}  ${w.per2():.2f} "
              f"±{2 * w.roi_se() / 100:.2f}  ({real_text})  {pl.roi():+6.1f}c ±{pl.roi_se():4.1f}"
              f"  {sh.roi():+6.1f}c ±{sh.roi_se():4.1f}")

    print("\nThe best flat bets a player can choose from the screen (100 bets or more):")
    best = sorted(((t.roi(), k, t) for k, t in choice.items() if t.n >= 100),
                  key=lambda x: -x[0])
    for roi, (sel, val, p), t in best[:12]:
        print(line(f"{p}: {sel} {val}", t))
    print("\nThe best exactas by the ranks of the odds:")
    best = [b for b in best if b[1][2] == "exacta"]
    for roi, (sel, val, p), t in best[:5]:
        print(line(f"{p}: {sel} {val}", t))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1:])
