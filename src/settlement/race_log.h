// The race log: every official race and every ticket of the season as
// lines of two CSV files beside the record files, for a spreadsheet or a
// script to open.
//
// races.csv holds one line per horse, in official order; tickets.csv one
// line per ticket, and a line of kind "none" for a player who bought none,
// so that every player of every race is there with his bankroll. Both are
// standard CSV: a header line first, fields separated by commas, a field
// holding a comma or a double quote put in double quotes (the quote
// doubled), each line ended by CR LF; a text cell that a spreadsheet would
// run as a formula marked as text with a leading quote (TextCell); texts
// in UTF-8; money with two decimals and odds with one, always with a point. Nothing in them depends
// on the clock or the locale, so the same day gives the same bytes.
//
// The lines of a race are written by the post-race update with the race's
// records, all or nothing (see journal.h); here they are only made.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/game_state.h"

namespace torvale::racelog {

// The files are RACES_LOG and TICKETS_LOG of the data folder
// (data/data_files.h).
inline constexpr const char* LINE_END = "\r\n";

// The header lines, each with its line end. races.csv's without the
// season's columns is the one every track wrote before them, and the
// classic track's still; a track's own is the one its rules ask for. The
// other pools' columns come only after the season's, where the track sells
// those pools (a log begun before they were sold keeps the season's shape).
inline constexpr bool SEASON_COLUMNS = true;
inline constexpr bool EXOTIC_COLUMNS = true;
std::string RacesHeader(bool seasonColumns = false, bool exoticColumns = false);
std::string RacesHeader(Track track);
// tickets.csv's: where the track sells the trifecta, superfecta,
// quinella, daily double and picks, it goes on after `borrowed` with
// `legs` (the races of the ticket: "4", a daily double's "4&5"),
// `combinations`, `combination_stake` (the stake on each) and `refunded`
// (Y for a daily double or pick paid back because the day ended before
// its last leg); a log begun without those columns keeps its shape.
std::string TicketsHeader(bool exoticColumns = false);
// Whether the track sells the new kinds and the ticket log has their
// columns or is begun now (looked at in the data folder).
bool TicketLogHasExoticColumns(Track track);

// The race just run as the eight lines of races.csv, winner first; called
// before the post-race update moves the race into the past performances.
// Where the day's log keeps the season's columns (DayProgress::seasonLog), each
// line goes on after the columns every track has with the race's number in
// the season (`season_race`, racesBeforeToday plus the race of the day),
// `inquiry` (Y on the line of the horse a foul was lodged against), `photo`
// (the places the stewards looked at a photo for: 1, 2, 3 or 1&3),
// `gross_pools` (all the money bet on the race, every pool), `board_odds`
// (the final odds as the board showed them, 9-5 as 1.8: `odds` is rounded
// to a tenth, so 1.96, shown 9-5, reads 2.0 there) and at each point of call the lengths behind the
// leader and over the next horse as numbers (`start_behind_lengths`, `start_margin_lengths`, ...),
// one decimal, empty where the chart has no figure ("inq", "dq"). Where the
// day's log also keeps the other pools' columns (DayProgress::exoticLog),
// the line goes on with each kind's payoff (`trifecta_payoff`,
// `superfecta_payoff`, `pick3_payoff`, `pick4_payoff` per $1,
// `quinella_payoff`, `daily_double_payoff` per $2) and the combination it
// paid on (`trifecta_combo`, ..., as "3&5&1", each leg's winner in order for
// the daily double and the picks), both empty where the race paid none: the
// daily double and the picks are paid on the line of the race of their last
// leg.
std::string RaceLines(const GameState& gs);
// Its tickets as lines of tickets.csv: for each player in turn his tickets
// in the order of the ticket screen (exactas, then win, place, show, then
// the real track's trifectas, superfectas and quinellas of this race and
// the daily doubles and picks it settled), or one line of kind "none". A
// ticket of the new kinds is its kind's name (ExoticName), its horses
// place by place (or leg by leg) with "&" between the places and "+"
// between a place's horses ("3&1+5&1+5"; a box's horses in every place),
// its cost as the stake and what it paid; a daily double or pick is on
// the line of its last leg only. `exoticColumns`: the log has their
// columns (TicketsHeader).
std::string TicketLines(const GameState& gs, bool exoticColumns = false);
// A daily double or pick ticket refunded whole, because the day ended
// before its last leg, as a line of tickets.csv: its kind and horses as
// TicketLines writes them, its cost as both the stake and what it
// returned, refunded Y; of gs's day and race, with its player's initials,
// his bankroll at the start of that race, after the refund and his loans
// as gs holds them.
std::string RefundLine(const GameState& gs, const ExoticTicket& ticket, bool exoticColumns);

// A text cell as the logs hold it: one that begins with =, +, -, @, a tab
// or a carriage return, which a spreadsheet would run as a formula, gets a
// leading ' as spreadsheet programs mark a text; so does one whose leading
// quotes already stand before such a character, so that CellText takes
// exactly one away. Numbers are never passed through it (a loss stays
// -350.00).
std::string TextCell(std::string_view text);
// The text a cell of the logs stands for: TextCell undone.
std::string CellText(std::string_view cell);

// One field as CSV writes it: quoted when it holds a comma, a quote or a
// line break, its quotes doubled.
std::string Field(std::string_view text);
// A CSV text split into lines of fields (quoted fields may hold commas,
// quotes and line breaks; CR LF and LF both end a line). A quote left open
// at the end closes there.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text);

}  // namespace torvale::racelog
