// The wager menu's help page: every bet with what it pays and what it
// costs, the limits on tickets and money, and the menu's keys.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shell/colours.h"
#include "shell/console.h"
#include "wagering/wagering.h"

namespace torvale {

namespace {

// One piece of text with its place on the screen. Two builders return lists of these, and
// ShowWagerHelp paints each list through WriteHelpLine. The keyed bets come from the table BETS
// instead and fill the rows the first list leaves free, so the two must be laid out together.
struct HelpLine {
  int column;
  int row;
  int colour;
  // Owned text rather than a view, because many lines are joined at run time from the game's
  // constants.
  std::string text;
};

constexpr int HEAD = colour::LABEL;
// Also the value WriteHelpLine tests to choose how a line is coloured.
constexpr int TEXT = colour::TEXT;

// Only the lower limit differs between callers; the upper one is MAX_STAKE for both. The result
// ends its own sentence, so a caller may add another after it.
std::string StakeRange(int minimum) {
  return "Stake " + Money(minimum, money::WHOLE_FIGURE) + " to " +
         Money(MAX_STAKE, money::WHOLE_FIGURE) + " a ticket.";
}

// The figures here are the game's own, written from the constants the bets
// are checked and settled by: the stakes, the ticket slots, the overdraft
// and the floor of the loans.
std::vector<HelpLine> HelpLines() {
  const std::string floor = Money(BANKROLL_FLOOR, money::FIGURE);
  // Stands in the ticket limits and again in the remark on the wheel. The wheel's row in BETS has
  // its 7 typed in, so a change of the slot count must be made there by hand.
  const std::string exactas = Num(EXACTA_SLOTS);
  const std::string straights = Num(STRAIGHT_SLOTS);
  // clang-format off
  return {
    {30, 1, colour::HEADING, "HOW TO BET AT TORVALE"},
    {1, 3, HEAD, "WIN"},    {8, 3, TEXT, "the horse must finish 1st"},
    {36, 3, HEAD, "PLACE"}, {42, 3, TEXT, "1st or 2nd"},
    {55, 3, HEAD, "SHOW"},  {60, 3, TEXT, "1st, 2nd or 3rd"},
    {8, 4, TEXT, "Each is paid from its own pool, at the payoff of a $2 ticket."},
    // rows 5 to 7: the combinations (BETS)
    {8, 8, TEXT, StakeRange(MIN_STAKE) + " A combination: its first key, then its second."},
    {1, 9, HEAD, "EXACTA"},
    {8, 9, TEXT, "the 1st and the 2nd horse in that order, at the payoff of a $5"},
    {8, 10, TEXT, "ticket. " + StakeRange(MIN_EXACTA_STAKE)},
    // rows 11 to 15: the exacta's kinds (BETS)
    {1, 16, HEAD, "FIELDS"},
    {10, 16, TEXT, "Refused as typed. <Esc> leaves a bet, <Backspace> the field before."},
    {1, 17, HEAD, "TICKETS"},
    {10, 17, TEXT, "Each player, each race: " + straights + " win, " + straights + " place, " +
                    straights + " show and " + exactas + " exacta."},
    {10, 18, TEXT, "A wheel takes all " + exactas + ": it comes first. At <R> a ticket can be cancelled."},
    {1, 19, HEAD, "MONEY"},
    {10, 19, TEXT, "A bet may cost up to " + Money(OVERDRAFT_ALLOWED, money::FIGURE) +
                    " more than your bankroll. After the race"},
    {10, 20, TEXT, "a bankroll under " + floor + " is made up to " + floor + " with a loan, and money"},
    {10, 21, TEXT, "above " + floor + " pays the loans back first."},
    {1, 22, HEAD, "KEYS"},
    {10, 22, TEXT, "<E> <W> <P> <S> bet  <R> review bets  <N> next player  <O> fresh odds"},
    {10, 23, TEXT, "<F> racing form & data files  <T> tote board  <?> or <H> this help"},
    {10, 24, TEXT, "<*> begins the race once every player has had a turn"},
  };
  // clang-format on
}

// The keyed bets in three columns: the keys, what the bet covers and the
// tickets it takes. A row without keys goes on with the bet above it.
struct BetLine {
  int row;
  // Empty when the row goes on with the bet above; nothing is then painted in this column.
  std::string_view keys;
  std::string_view covers;
  std::string_view tickets;
};
constexpr int KEYS_COLUMN = 3;
// The longest text here with a ticket count beside it has 40 characters, so it fills columns 15 to
// 54 and leaves one blank before TICKETS_COLUMN.
constexpr int COVERS_COLUMN = 15;
constexpr int TICKETS_COLUMN = 56;

// Rows 5 to 7 and 11 to 15 are those HelpLines leaves empty; nothing checks for an overlap. The
// multiples count whole tickets: three boxed horses make 3 x 2 = 6 ordered pairs, so a $10 stake
// costs $60. The last row's 55 characters run past column 56, which works only because its ticket
// text is empty.
constexpr auto BETS = std::to_array<BetLine>({
    {5, "<W> <P>", "WIN & PLACE on one horse", "2 tickets = 2 x stake"},
    {6, "<W> <S>", "WIN, PLACE & SHOW on one horse", "3 tickets = 3 x stake"},
    {7, "<P> <S>", "PLACE & SHOW on one horse", "2 tickets = 2 x stake"},
    {11, "<S> SINGLE", "one pair: 1ST and 2ND", "1 ticket  = 1 x stake"},
    {12, "<B> BOX", "H1 and H2 in both orders (H3 left empty)", "2 tickets = 2 x stake"},
    {13, "", "H1, H2 and H3 in every order", "6 tickets = 6 x stake"},
    {14, "<W> WHEEL", "H1 with each of the other seven horses", "7 tickets = 7 x stake"},
    {15, "", "W: H1 wins, any other 2nd.   P: any other wins, H1 2nd.", ""},
});

// Sets the colour afresh for each line, so lines can be painted in any order.
void WriteHelpLine(const Settings& settings, const HelpLine& line) {
  if (line.colour == TEXT) {
    SetTextColor(TEXT);
  } else {
    InColour(settings, line.colour);
  }
  WriteAt(line.column, line.row, line.text);
}

// The real track's other bets, on a page of their own after the first:
// what each covers, what it is paid on, its forms, and its pool's take.
std::string Percent(double share) { return Num(static_cast<int>(share * 100.0 + 0.5)) + "%"; }

// The smallest stake of a kind is also the amount its payoff is quoted on, so one figure serves
// for both.
std::string PaidOn(Exotic kind) {
  return "paid on a " + Money(ExoticMinStake(kind), money::WHOLE_FIGURE) + " combination.";
}

// Pick 3 and pick 4 share a row that prints pick 3's figure, which holds for both only while their
// smallest stakes are equal.
std::vector<HelpLine> ExoticHelpLines(const ExoticRules& rules) {
  // Built as one string, then cut in two at "daily" to fit rows 20 and 21. A lower-cased title
  // must therefore start with that word and must not come first in ALL_EXOTICS. Without a match
  // the second substr would get npos and throw.
  std::string takes;
  for (const Exotic kind : ALL_EXOTICS) {
    std::string name(ExoticTitle(kind));
    // Shifts A to Z only, leaving digits and spaces: 'D' is 68, and 68 - 65 + 97 = 100, which is
    // 'd'.
    for (char& c : name)
      c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // Percent adds a half before cutting to a whole number: 0.29 x 100 can come out just under 29
    // and would otherwise print as 28.
    takes += (takes.empty() ? "" : ", ") + name + " " +
             Percent(rules.take[static_cast<std::size_t>(ExoticIndex(kind))]);
  }
  const std::string per = Num(EXOTIC_BETS_PER_KIND);
  const std::string most = Money(MAX_STAKE, money::WHOLE_FIGURE);
  // clang-format off
  return {
    {25, 1, colour::HEADING, "THE REAL TRACK'S OTHER BETS"},
    {1, 3, HEAD, "TRIFECTA"},
    {14, 3, TEXT, "1st, 2nd and 3rd in that order, " + PaidOn(Exotic::Trifecta)},
    {1, 4, HEAD, "SUPERFECTA"},
    {14, 4, TEXT, "1st, 2nd, 3rd and 4th in that order, " + PaidOn(Exotic::Superfecta)},
    {3, 5, HEAD, "<S>"}, {7, 5, TEXT, "STRAIGHT one horse a place   <B> BOX the horses in every order"},
    {3, 6, HEAD, "<K>"}, {7, 6, TEXT, "KEY a set for each place: one horse on top of a set, or a"},
    {7, 7, TEXT, "part-wheel; the combinations are those with no horse twice."},
    {1, 8, HEAD, "QUINELLA"},
    {14, 8, TEXT, "1st and 2nd in either order, " + PaidOn(Exotic::Quinella)},
    {3, 9, HEAD, "<S>"}, {7, 9, TEXT, "a pair   <B> BOX every pair of a set   <W> WHEEL one horse with a set"},
    {1, 10, HEAD, "DAILY DOUBLE"},
    {14, 10, TEXT, "the winners of this race and the next, " + PaidOn(Exotic::DailyDouble)},
    {1, 11, HEAD, "PICK 3, 4"},
    {14, 11, TEXT, "the winners of 3 (4) races in a row, " + PaidOn(Exotic::Pick3)},
    {7, 12, TEXT, "A set for each race, program numbers 1 to " + Num(FIELD_SIZE) +
                  " or A for all. Sold before"},
    {7, 13, TEXT, "its first race, when its last is on the day's card. A leg not run"},
    {7, 14, TEXT, "when the day ends is refunded in full."},
    {1, 16, HEAD, "STAKES"},
    {10, 16, TEXT, "Whole dollars a combination, from what it is paid on to " + most + "."},
    {10, 17, TEXT, "A ticket costs its stake times its combinations, shown before <Y>."},
    {1, 18, HEAD, "PAYOFFS"},
    {10, 18, TEXT, "Each bet has its own pool: the pool less the track's take over the"},
    {10, 19, TEXT, "money on the winning combination, never less than the stake and 10c."},
    {10, 20, TEXT, "Takes: " + takes.substr(0, takes.find(", daily") + 1)},
    {10, 21, TEXT, takes.substr(takes.find("daily")) + "."},
    {1, 22, HEAD, "TICKETS"},
    {10, 22, TEXT, "Each player, each race: " + per + " of each. At <R> one can be cancelled."},
    {1, 23, HEAD, "KEYS"},
    {10, 23, TEXT, "<I> trifecta  <U> superfecta  <Q> quinella  <D> daily double"},
    {10, 24, TEXT, "<3> pick 3  <4> pick 4"},
  };
  // clang-format on
}

constexpr std::string_view HELP_BAR = "                          Press <Any> Key To Continue";
// Two columns past the end of the prompt, counting the bar from column 1; it must move if the text
// changes length.
constexpr int HELP_BAR_CURSOR = 55;

}  // namespace

// Shows one page or two, each left by a single key. There is no early return, so the saved screen
// and key are put back on either path.
void ShowWagerHelp(const Settings& settings, ScreenScratch& screen) {
  SaveScreen();
  SetCursorVisible(false);
  SetTextColor(colour::TEXT);
  SetBackground(colour::SCREEN);
  ClearScreen();
  for (const HelpLine& line : HelpLines())
    WriteHelpLine(settings, line);
  // Painted over the first list without clearing, as these rows are still blank.
  for (const BetLine& bet : BETS) {
    if (!bet.keys.empty())
      WriteHelpLine(settings, {KEYS_COLUMN, bet.row, HEAD, std::string(bet.keys)});
    WriteHelpLine(settings, {COVERS_COLUMN, bet.row, TEXT, std::string(bet.covers)});
    if (!bet.tickets.empty())
      WriteHelpLine(settings, {TICKETS_COLUMN, bet.row, TEXT, std::string(bet.tickets)});
  }
  // Taken before the first ReadKeyBar, which is handed the same screen state, and put back after
  // the last.
  const char key = screen.key;
  ReadKeyBar(settings, screen, HELP_BAR, HELP_BAR_CURSOR);
  // A track that sells none of these bets ends the help after the first page.
  if (const ExoticRules& exotics = RulesFor(settings.track).exotics; exotics.sold) {
    ClearScreen();
    for (const HelpLine& line : ExoticHelpLines(exotics))
      WriteHelpLine(settings, line);
    ReadKeyBar(settings, screen, HELP_BAR, HELP_BAR_CURSOR);
  }
  screen.key = key;  // the help was never there
  RestoreScreen();
}

}  // namespace torvale
