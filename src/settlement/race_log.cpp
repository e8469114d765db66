// The lines of the race log: a race's horses and its tickets as CSV.
#include "settlement/race_log.h"

#include <charconv>
#include <cmath>

#include "data/data_files.h"
#include "settlement/exotic_tickets.h"
#include "settlement/settlement.h"
#include "shell/cp437_text.h"
#include "shell/track_rules.h"

namespace torvale::racelog {

namespace {

// The points of call as the columns name them; the finish's position is
// the official place, column "finish".
constexpr const char* CALL_COLUMNS[CALLS] = {"start",   "first_turn", "half_mile", "far_turn",
                                             "stretch", "driving",    "finish"};

// Digits with a point whatever the locale (the terminal sets the player's),
// rounded as the screens round: halves away from zero.
std::string Fixed(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0.0) rounded = 0.0;  // never "-0.00"
  char buffer[64];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, decimals);
  return std::string(buffer, end.ptr);
}
std::string Money(double value) { return Fixed(value, 2); }
std::string Whole(long long value) { return std::to_string(value); }

// A game text without the blanks that pad it to its columns, in UTF-8.
std::string Trimmed(std::string_view cp437) {
  const auto first = cp437.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = cp437.find_last_not_of(' ');
  return Cp437ToUtf8(cp437.substr(first, last - first + 1));
}
// A margin as the chart writes it ("-2½", "-nk", "inq"), without the
// hyphen that joins it to the position there: "2½", "nk", "inq".
std::string Margin(std::string_view cp437) {
  std::string text = Trimmed(cp437);
  if (!text.empty() && text.front() == '-') text.erase(0, 1);
  return text;
}

// "5-2" as the odds to one it stands for, 2.5; nothing for a text that is
// no such pair.
std::string OddsToOne(std::string_view ladderText) {
  const std::string text = Trimmed(ladderText);
  const auto dash = text.find('-');
  if (dash == std::string::npos) return {};
  int a = 0;
  int b = 0;
  const char* p = text.data();
  const auto ra = std::from_chars(p, p + dash, a);
  const auto rb = std::from_chars(p + dash + 1, p + text.size(), b);
  if (ra.ptr != p + dash || rb.ptr != p + text.size() || b <= 0) return {};
  return Fixed(static_cast<double>(a) / b, 1);
}

// Tenths of a length as lengths, "7.0"; nothing where there is no figure.
std::string Lengths(std::int16_t tenths) {
  return tenths == NO_TENTHS ? std::string() : Fixed(tenths / 10.0, 1);
}

// All the money bet on the race, in every pool.
double GrossPools(const GameState& gs) {
  double gross = 0.0;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    gross += gs.winPool[h] + gs.placePool[h] + gs.showPool[h];
  for (int c = 1; c <= EXACTA_PAIRS; ++c)
    gross += gs.exactaPool[c];
  return gross;
}

// The places a photo was for: "1", "2", "3", "1&3"; nothing for none.
std::string PhotoPlaces(int kind) {
  switch (kind) {
    case 1:
    case 2:
    case 3:
      return Whole(kind);
    case 4:
      return TextCell("1&3");
    default:
      return {};
  }
}

std::string Pair(int first, int second) { return TextCell(Whole(first) + "&" + Whole(second)); }

// A combination the way the exacta's pair is written, "3&5&1", which no
// spreadsheet reads as a date; empty for none.
std::string ComboCell(Exotic kind, const Combo& combo) {
  std::string text;
  for (int i = 0; i < ExoticPicks(kind); ++i) {
    const int h = combo[static_cast<std::size_t>(i)];
    if (h == 0) return {};
    text += (i > 0 ? "&" : "") + Whole(h);
  }
  return TextCell(text);
}

// A text of the game as its cell: trimmed, in UTF-8, never a formula.
std::string Text(std::string_view cp437) { return TextCell(Trimmed(cp437)); }

std::string Line(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += Field(fields[i]);
  }
  return line + LINE_END;
}

// What a $2 ticket to win, place and show on the horse at official place
// `pos` returned; nothing where it returned nothing.
struct HorsePayoffs {
  std::string win, place, show;
};
HorsePayoffs PayoffsAt(const GameState& gs, int pos) {
  switch (pos) {
    case 1:
      return {Money(gs.winPayoff), Money(gs.placePayoffFirst), Money(gs.showPayoffFirst)};
    case 2:
      return {"", Money(gs.placePayoffSecond), Money(gs.showPayoffSecond)};
    case 3:
      return {"", "", Money(gs.showPayoffThird)};
    default:
      return {};
  }
}

// The columns after `borrowed` of a log that has the new kinds' (each
// line of it has them): the races of the ticket's legs, how many
// combinations it holds, its stake on each, and whether it was refunded.
struct LegColumns {
  std::string legs;
  int combinations;
  double stakeEach;
  bool refunded;
};

// Whose line it is: its day and race and its player, his initials (code
// page 437), his bankroll at the start of the race and now, his loans
// above the starting stake.
struct LineOwner {
  int day;
  int race;
  std::string_view initials;
  double startBankroll;
  double bankroll;
  double borrowedShown;
};

// One line; `legs` is written where the log has the new kinds' columns.
std::string TicketLineOf(const LineOwner& whose, std::string_view kind, const std::string& horses,
                         double stake, double returned, const LegColumns* legs) {
  std::vector<std::string> f = {Whole(whose.day),      Whole(whose.race),
                                Text(whose.initials),  std::string(kind),
                                TextCell(horses),      Money(stake),
                                Money(returned),       Money(whose.startBankroll),
                                Money(whose.bankroll), Money(whose.borrowedShown)};
  if (legs != nullptr) {
    f.push_back(TextCell(legs->legs));
    f.push_back(Whole(legs->combinations));
    f.push_back(Money(legs->stakeEach));
    f.push_back(legs->refunded ? "Y" : "N");
  }
  return Line(f);
}

LineOwner OwnerOf(const GameState& gs, int p) {
  return {gs.dayNumber,   gs.raceNumber,       gs.playerInitials[p].view(), gs.raceStartBankroll[p],
          gs.bankroll[p], BorrowedShown(gs, p)};
}

// The races of a ticket's legs: "4", a daily double "4&5".
std::string LegsOf(const ExoticTicket& t) {
  std::string legs = Whole(t.firstRace);
  for (int race = t.firstRace + 1; race <= LastLeg(t); ++race)
    legs += "&" + Whole(race);
  return legs;
}

std::string ExoticLine(const LineOwner& whose, const ExoticTicket& t, double returned,
                       bool exoticColumns, bool refunded) {
  const LegColumns legs = {LegsOf(t), ComboCount(t), t.stake, refunded};
  return TicketLineOf(whose, ExoticName(t.kind), TicketHorses(t, "+", "&"), TicketCost(t), returned,
                      exoticColumns ? &legs : nullptr);
}

}  // namespace

std::string RacesHeader(Track track) {
  return RacesHeader(RulesFor(track).seasonLog,
                     RulesFor(track).seasonLog && RulesFor(track).exotics.sold);
}

std::string RacesHeader(bool seasonColumns, bool exoticColumns) {
  std::vector<std::string> names = {"day",    "race",   "class",        "post", "horse",
                                    "jockey", "weight", "morning_line", "odds"};
  for (const char* call : CALL_COLUMNS) {
    names.push_back(std::string(call) == "finish" ? "finish" : std::string(call) + "_pos");
    names.push_back(std::string(call) + "_behind");
    names.push_back(std::string(call) + "_margin");
  }
  for (const char* name :
       {"disqualified", "final_time", "rating", "half_mile_time", "stretch_time", "time",
        "win_payoff", "place_payoff", "show_payoff", "exacta_payoff", "exacta"})
    names.emplace_back(name);
  if (seasonColumns) {
    names.emplace_back("season_race");
    names.emplace_back("inquiry");
    names.emplace_back("photo");
    names.emplace_back("gross_pools");
    names.emplace_back("board_odds");
    for (const char* call : CALL_COLUMNS) {
      names.push_back(std::string(call) + "_behind_lengths");
      names.push_back(std::string(call) + "_margin_lengths");
    }
  }
  if (seasonColumns && exoticColumns) {
    for (Exotic kind : ALL_EXOTICS) {
      names.push_back(std::string(ExoticName(kind)) + "_payoff");
      names.push_back(std::string(ExoticName(kind)) + "_combo");
    }
  }
  return Line(names);
}

std::string TicketsHeader(bool exoticColumns) {
  std::vector<std::string> names = {"day",   "race",     "player",         "kind",     "horses",
                                    "stake", "returned", "start_bankroll", "bankroll", "borrowed"};
  if (exoticColumns) {
    for (const char* name : {"legs", "combinations", "combination_stake", "refunded"})
      names.emplace_back(name);
  }
  return Line(names);
}

bool TicketLogHasExoticColumns(Track track) {
  return RulesFor(track).exotics.sold && LogBeginsWith(TICKETS_LOG, TicketsHeader(EXOTIC_COLUMNS));
}

std::string RaceLines(const GameState& gs) {
  const int winner = gs.finishOrder[1];
  std::string out;
  for (int pos = 1; pos <= FIELD_SIZE; ++pos) {
    const int h = gs.finishOrder[pos];
    std::vector<std::string> f = {Whole(gs.dayNumber),
                                  Whole(gs.raceNumber),
                                  TextCell(std::string(1, gs.raceClass)),
                                  Whole(h),
                                  Text(gs.horseNameTrim[h].view()),
                                  Text(gs.jockeyName[h].view()),
                                  Whole(gs.weightCarried[h]),
                                  OddsToOne(gs.morningLineText[h].view()),
                                  Fixed(gs.oddsValue[h], 1)};
    for (int c = 1; c <= CALLS; ++c) {
      f.push_back(Whole(gs.todayCallPos[c][h]));
      f.push_back(TextCell(Margin(gs.todayCallLen[c][h].view())));
      f.push_back(TextCell(Margin(gs.callMargin[c][h].view())));
    }
    // The stewards' disqualification leaves "inq" where the finish margin
    // was; a horse that lost its jockey is last with "dq" and time "fell".
    f.push_back(gs.callMargin[CALLS][h] == "inq" ? "Y" : "N");
    f.push_back(Text(gs.finalTime[h].view()));
    f.push_back(Whole(gs.todayRating[h]));
    f.push_back(Text(gs.halfMileTime[winner].view()));
    f.push_back(Text(gs.stretchTime[winner].view()));
    f.push_back(Text(gs.winningTime[winner].view()));
    const HorsePayoffs paid = PayoffsAt(gs, pos);
    f.push_back(paid.win);
    f.push_back(paid.place);
    f.push_back(paid.show);
    f.push_back(Money(gs.exactaPayoff));
    f.push_back(Pair(gs.finishOrder[1], gs.finishOrder[2]));
    if (gs.seasonLog) {
      f.push_back(Whole(gs.racesBeforeToday + gs.raceNumber));
      f.push_back(gs.foulAgainst == h ? "Y" : "N");
      f.push_back(PhotoPlaces(gs.photoKind));
      f.push_back(Money(GrossPools(gs)));
      f.push_back(OddsToOne(gs.oddsText[h].view()));
      for (int c = 1; c <= CALLS; ++c) {
        f.push_back(Lengths(gs.todayBehindTenths[c][h]));
        f.push_back(Lengths(gs.callMarginTenths[c][h]));
      }
      if (gs.exoticLog) {
        for (Exotic kind : ALL_EXOTICS) {
          const auto k = static_cast<std::size_t>(ExoticIndex(kind));
          const double paid = gs.exoticPayoff[k];
          f.push_back(paid > 0 ? Money(paid) : "");
          f.push_back(paid > 0 ? ComboCell(kind, gs.exoticWinners[k]) : "");
        }
      }
    }
    out += Line(f);
  }
  return out;
}

std::string TicketLines(const GameState& gs, bool exoticColumns) {
  std::string out;
  // A win, place, show or exacta ticket: one combination in this race.
  const auto classic = [&](int p, const char* kind, const std::string& horses, double stake,
                           double returned) {
    const LegColumns legs = {Whole(gs.raceNumber), 1, stake, false};
    out += TicketLineOf(OwnerOf(gs, p), kind, horses, stake, returned,
                        exoticColumns ? &legs : nullptr);
  };
  for (int p = 1; p <= gs.playerCount; ++p) {
    const std::size_t before = out.size();
    for (int k = 1; k <= 7; ++k) {
      const int first = gs.exactaTicketFirst[k][p];
      if (first == 0) continue;
      const int second = gs.exactaTicketSecond[k][p];
      const double stake = gs.exactaTicketAmount[k][p];
      classic(p, "exacta", Pair(first, second), stake,
              TicketReturn(gs, gs, TicketKind::Exacta, first, second, stake));
    }
    struct Straight {
      const char* kind;
      TicketKind ticket;
      const Table<PerPlayer<std::int16_t>, 2>& horse;
      const Table<PerPlayer<double>, 2>& amount;
    };
    const Straight straights[] = {
        {"win", TicketKind::Win, gs.winTicketHorse, gs.winTicketAmount},
        {"place", TicketKind::Place, gs.placeTicketHorse, gs.placeTicketAmount},
        {"show", TicketKind::Show, gs.showTicketHorse, gs.showTicketAmount},
    };
    for (const Straight& s : straights) {
      for (int k = 1; k <= 2; ++k) {
        const int h = s.horse[k][p];
        if (h == 0) continue;
        const double stake = s.amount[k][p];
        classic(p, s.kind, Whole(h), stake, TicketReturn(gs, gs, s.ticket, h, 0, stake));
      }
    }
    // A daily double or pick goes in the log once, on the line of the race
    // that settles it.
    ForEachExoticTicket(gs, p, [&](const ExoticEntry& e) {
      if (!e.running) out += ExoticLine(OwnerOf(gs, p), e.ticket, e.returned, exoticColumns, false);
    });
    if (out.size() == before) classic(p, "none", "", 0.0, 0.0);
  }
  return out;
}

std::string RefundLine(const GameState& gs, const ExoticTicket& ticket, bool exoticColumns) {
  return ExoticLine(OwnerOf(gs, ticket.player), ticket, TicketCost(ticket), exoticColumns, true);
}

namespace {
// What a spreadsheet takes for the start of a formula (a tab or a carriage
// return before one is skipped by some, so they count as well).
bool OpensAFormula(char c) {
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}
// The marks at the start of a cell that stand before such a character.
std::size_t Marks(std::string_view cell) {
  const std::size_t marks = cell.find_first_not_of('\'');
  if (marks == std::string_view::npos || !OpensAFormula(cell[marks])) return 0;
  return marks + 1;
}
}  // namespace

std::string TextCell(std::string_view text) {
  return Marks(text) > 0 ? "'" + std::string(text) : std::string(text);
}

std::string CellText(std::string_view cell) {
  return std::string(Marks(cell) > 1 ? cell.substr(1) : cell);
}

std::string Field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::vector<std::vector<std::string>> ParseCsv(std::string_view text) {
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  bool any = false;  // something of the current line was read
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
      continue;
    }
    any = true;
    if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(std::move(field));
      field.clear();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      fields.push_back(std::move(field));
      field.clear();
      lines.push_back(std::move(fields));
      fields.clear();
      any = false;
    } else {
      field += c;
    }
  }
  if (any || quoted) {
    fields.push_back(std::move(field));
    lines.push_back(std::move(fields));
  }
  return lines;
}

}  // namespace torvale::racelog
