// The real track's other bets: the trifecta and the superfecta (one horse
// a place, a box, or a key: a set of horses for each place), the quinella
// (a pair, a box, or one horse wheeled with a set), and the daily double
// and the picks (a set of horses for each race in a row from this one).
// A ticket is one set of combinations at one stake, paid for when it is
// bought; the combinations and the cost are shown before it is confirmed.
#include <algorithm>
#include <bit>
#include <numeric>
#include <string>
#include <vector>

#include "shell/colours.h"
#include "shell/console.h"
#include "shell/text.h"
#include "tote/tote.h"
#include "wagering/bet_dialog.h"
#include "wagering/wagering.h"

namespace torvale {

namespace {

constexpr std::string_view CONFIRM = "CONFIRM [Y/N] ?  [ ]";
constexpr std::uint8_t ALL_HORSES = (1u << FIELD_SIZE) - 1;
// A set of horses takes a character a horse.
constexpr int SET_WIDTH = FIELD_SIZE;
// The box's rows: the forms and their key, the line on how sets are
// typed, the horses (two rows), the stake with the combinations beside it.
constexpr int LEFT_COLUMN = 38;
constexpr int FORMS_ROW = 18, HINT_ROW = 19, HORSES_ROW = 20, STAKE_ROW = 22;
constexpr int BOX_MIDDLE = 55;
constexpr std::string_view PLACES[] = {"1ST", "2ND", "3RD", "4TH"};

// How a set is typed, above the sets.
void WriteSetHint() {
  WriteAt(LEFT_COLUMN, HINT_ROW, "Numbers 1 To " + Num(FIELD_SIZE) + " As 135, A For All");
}

void WriteCentred(int row, const std::string& text) {
  WriteAt(BOX_MIDDLE - static_cast<int>(text.size()) / 2, row, text);
}

// Labelled fields along a row: "1ST [ ]  2ND [ ]"; the column of each.
// The fields are `width` wide, the first `firstWidth` when it is given.
std::vector<int> LayOut(int row, const std::vector<std::string>& labels, int width,
                        int firstWidth = 0) {
  std::string line;
  std::vector<int> columns;
  for (const std::string& label : labels) {
    line += label + " [";
    const int w = columns.empty() && firstWidth > 0 ? firstWidth : width;
    columns.push_back(LEFT_COLUMN + static_cast<int>(line.size()));
    line += std::string(static_cast<std::size_t>(w), ' ') + "]  ";
  }
  WriteAt(LEFT_COLUMN, row, line);
  return columns;
}

// A set as typed: program numbers once each, in any order, blanks between
// them allowed, or A for the whole field; 0 for anything else.
std::uint8_t ParseSet(std::string_view text) {
  text = TrimBlanks(text);
  if (text == "A") return ALL_HORSES;
  std::uint8_t set = 0;
  for (const char c : text) {
    if (c == ' ') continue;
    if (c < '1' || c > '0' + FIELD_SIZE) return 0;
    const auto bit = static_cast<std::uint8_t>(1u << (c - '1'));
    if ((set & bit) != 0) return 0;
    set = static_cast<std::uint8_t>(set | bit);
  }
  return set;
}

std::string SetRefusal(std::string_view text, int least) {
  const std::uint8_t set = ParseSet(text);
  if (set == 0) return "Horses 1 To " + Num(FIELD_SIZE) + " Once Each, Or A";
  if (std::popcount(set) < least) return "At Least " + Num(least) + " Different Horses";
  return "";
}

BetField SetField(int column, int row, int least) {
  return {column, SET_WIDTH, [least](std::string_view text) { return SetRefusal(text, least); },
          true, row};
}

std::uint8_t HorseBit(std::string_view text) {
  return static_cast<std::uint8_t>(1u << (FieldValue(text) - 1));
}

std::vector<std::string> Labels(int first, int count, const std::string_view* names) {
  std::vector<std::string> labels;
  for (int i = first; i < first + count; ++i)
    labels.emplace_back(names[i]);
  return labels;
}

// The stake field after a form's own, then the stake into the ticket.
FieldsEnd ReadWithStake(GameState& gs, ExoticTicket& ticket, std::vector<BetField> fields,
                        std::vector<std::string>& typed) {
  const int column = LayOut(STAKE_ROW, {"Amount $"}, AMOUNT_FIELD_WIDTH).front();
  const int least = ExoticMinStake(ticket.kind);
  fields.push_back({column, AMOUNT_FIELD_WIDTH,
                    [least](std::string_view text) { return StakeRefusal(text, least); }});
  const FieldsEnd end = ReadBetFields(gs, fields, typed);
  if (end == FieldsEnd::TYPED) ticket.stake = FieldValue(typed.back());
  return end;
}

// One horse a place, none twice.
FieldsEnd EnterStraight(GameState& gs, ExoticTicket& ticket) {
  const int n = ExoticPicks(ticket.kind);
  const std::vector<int> columns = LayOut(HORSES_ROW, Labels(0, n, PLACES), HORSE_FIELD_WIDTH);
  std::vector<std::string> typed;
  std::vector<BetField> fields;
  for (int i = 0; i < n; ++i) {
    std::vector<std::size_t> others(static_cast<std::size_t>(i));
    std::iota(others.begin(), others.end(), std::size_t{0});
    fields.push_back(i == 0 ? BetField{columns[0], HORSE_FIELD_WIDTH, HorseRefusal}
                            : OtherHorse(columns[static_cast<std::size_t>(i)], typed, others));
    fields.back().row = HORSES_ROW;
  }
  const FieldsEnd end = ReadWithStake(gs, ticket, fields, typed);
  if (end == FieldsEnd::TYPED)
    for (int i = 0; i < n; ++i)
      ticket.picks[static_cast<std::size_t>(i)] = HorseBit(typed[static_cast<std::size_t>(i)]);
  return end;
}

// The same horses in every place: at least as many as the places.
FieldsEnd EnterBox(GameState& gs, ExoticTicket& ticket) {
  const int n = ExoticPicks(ticket.kind);
  WriteSetHint();
  const int column = LayOut(HORSES_ROW, {"HORSES"}, SET_WIDTH).front();
  std::vector<std::string> typed;
  const FieldsEnd end = ReadWithStake(gs, ticket, {SetField(column, HORSES_ROW, n)}, typed);
  if (end == FieldsEnd::TYPED)
    for (int i = 0; i < n; ++i)
      ticket.picks[static_cast<std::size_t>(i)] = ParseSet(typed[0]);
  return end;
}

// A set for each place (or leg), two to a row; in one race's finish the
// last place refuses a set that leaves no combination of different horses.
FieldsEnd EnterSets(GameState& gs, ExoticTicket& ticket, const std::vector<std::string>& labels) {
  const int n = ExoticPicks(ticket.kind);
  WriteSetHint();
  std::vector<std::string> typed;
  std::vector<BetField> fields;
  for (int row = 0; row * 2 < n; ++row) {
    const std::vector<std::string> pair(labels.begin() + row * 2,
                                        labels.begin() + std::min(n, row * 2 + 2));
    for (const int column : LayOut(HORSES_ROW + row, pair, SET_WIDTH))
      fields.push_back(SetField(column, HORSES_ROW + row, 1));
  }
  const auto picksOf = [n, &typed](std::string_view last) {
    std::array<std::uint8_t, 4> picks{};
    for (int i = 0; i + 1 < n; ++i)
      picks[static_cast<std::size_t>(i)] = ParseSet(typed[static_cast<std::size_t>(i)]);
    picks[static_cast<std::size_t>(n - 1)] = ParseSet(last);
    return picks;
  };
  if (!SpansRaces(ticket.kind)) {
    BetField& last = fields.back();
    last.refusal = [kind = ticket.kind, picksOf](std::string_view text) -> std::string {
      const std::string refusal = SetRefusal(text, 1);
      if (!refusal.empty()) return refusal;
      const ExoticTicket whole{kind, picksOf(text), 0.0, 0, 0};
      return ComboCount(whole) == 0 ? "No Combination Of Different Horses" : "";
    };
  }
  const FieldsEnd end = ReadWithStake(gs, ticket, fields, typed);
  if (end == FieldsEnd::TYPED) ticket.picks = picksOf(typed[static_cast<std::size_t>(n - 1)]);
  return end;
}

// The quinella's wheel: one horse with each horse of a set.
FieldsEnd EnterWheel(GameState& gs, ExoticTicket& ticket) {
  WriteSetHint();
  const std::vector<int> columns =
      LayOut(HORSES_ROW, {"KEY", "WITH"}, SET_WIDTH, HORSE_FIELD_WIDTH);
  std::vector<std::string> typed;
  BetField with = SetField(columns[1], HORSES_ROW, 1);
  with.refusal = [&typed](std::string_view text) -> std::string {
    const std::string refusal = SetRefusal(text, 1);
    if (!refusal.empty()) return refusal;
    return (ParseSet(text) & HorseBit(typed[0])) != 0 ? "Other Horses Than The Key" : "";
  };
  const FieldsEnd end = ReadWithStake(
      gs, ticket, {{columns[0], HORSE_FIELD_WIDTH, HorseRefusal, false, HORSES_ROW}, with}, typed);
  if (end == FieldsEnd::TYPED) {
    ticket.picks[0] = HorseBit(typed[0]);
    ticket.picks[1] = ParseSet(typed[1]);
  }
  return end;
}

// A form key: its form, or LEFT for a key that is none.
FieldsEnd EnterForm(GameState& gs, ExoticTicket& ticket) {
  const bool quinella = ticket.kind == Exotic::Quinella;
  const std::string forms =
      quinella ? "<S> STRAIGHT  <B> BOX  <W> WHEEL  [ ]" : "<S> STRAIGHT  <B> BOX  <K> KEY  [ ]";
  InColour(gs, colour::LABEL);
  WriteAt(LEFT_COLUMN - 1, FORMS_ROW, forms);
  const char form = ReadEchoedKey(LEFT_COLUMN - 1 + static_cast<int>(forms.size()) - 2, FORMS_ROW);
  SetTextColor(colour::TEXT);
  if (form == 'S') return EnterStraight(gs, ticket);
  if (form == 'B') return EnterBox(gs, ticket);
  if (form == 'W' && quinella) return EnterWheel(gs, ticket);
  if (form == 'K' && !quinella)
    return EnterSets(gs, ticket, Labels(0, ExoticPicks(ticket.kind), PLACES));
  return FieldsEnd::LEFT;  // as the exacta's form key: any other leaves
}

std::string RacesText(Exotic kind, int race) {
  return "RACES " + Num(race) + "-" + Num(LastLeg(kind, race));
}

// The combinations and the cost, the confirmation and the money check;
// then the ticket, the debit and the pool.
void Sell(GameState& gs, int p, const ExoticTicket& ticket) {
  const int combos = ComboCount(ticket);
  const double cost = TicketCost(ticket);
  InColour(gs, colour::TITLE);
  WriteAt(BOX_MIDDLE, STAKE_ROW, Num(combos) + (combos == 1 ? " Combination" : " Combinations"));
  if (!Confirmed(gs, gs.screen, CONFIRM, cost)) return;
  if (!Affordable(gs, p, cost)) return RefuseForMoney(gs, gs.screen);
  if (SpansRaces(ticket.kind)) {
    gs.liveTicket[++gs.liveTicketCount] = ticket;
  } else {
    gs.exoticTicket[++gs.exoticTicketCount] = ticket;
  }
  gs.bankroll[p] -= cost;
  AddExoticMoney(gs, ticket.kind, cost);
}

// "DAILY DOUBLE" as a message spells it: "Daily Double".
std::string Capitalised(std::string_view title) {
  std::string text(title);
  for (std::size_t i = 1; i < text.size(); ++i)
    if (text[i - 1] != ' ' && text[i] >= 'A' && text[i] <= 'Z')
      text[i] = static_cast<char>(text[i] - 'A' + 'a');
  return text;
}

// Why the kind cannot be sold to p now, or nothing.
std::string NotSold(const GameState& gs, int p, Exotic kind) {
  if (LastLeg(kind, gs.raceNumber) > gs.lastRace)
    return "The Day Ends After Race " + Num(gs.lastRace);
  if (ExoticBetsLeft(gs, p, kind) <= 0)
    return "No " + Capitalised(ExoticTitle(kind)) + " Bets Left";
  const bool full = SpansRaces(kind) ? gs.liveTicketCount >= LIVE_TICKETS
                                     : gs.exoticTicketCount >= RACE_EXOTIC_TICKETS;
  return full ? "No Room For More Tickets" : "";
}

}  // namespace

int ExoticMinStake(Exotic kind) { return static_cast<int>(ExoticPayoffUnit(kind)); }

std::string_view ExoticTitle(Exotic kind) {
  static constexpr std::string_view TITLES[] = {"TRIFECTA",     "SUPERFECTA", "QUINELLA",
                                                "DAILY DOUBLE", "PICK 3",     "PICK 4"};
  return TITLES[ExoticIndex(kind)];
}

int ExoticBetsLeft(const GameState& gs, int p, Exotic kind) {
  int bought = 0;
  for (int k = 1; k <= gs.exoticTicketCount; ++k)
    bought += gs.exoticTicket[k].player == p && gs.exoticTicket[k].kind == kind;
  for (int k = 1; k <= gs.liveTicketCount; ++k) {
    const ExoticTicket& t = gs.liveTicket[k];
    bought += t.player == p && t.kind == kind && t.firstRace == gs.raceNumber;
  }
  return EXOTIC_BETS_PER_KIND - bought;
}

std::string ExoticHorses(const ExoticTicket& ticket) {
  const int n = ExoticPicks(ticket.kind);
  const auto setText = [](std::uint8_t set) {
    if (set == ALL_HORSES) return std::string("A");
    std::string text;
    for (int h = 1; h <= FIELD_SIZE; ++h)
      if (Takes(set, h)) text += static_cast<char>('0' + h);
    return text;
  };
  bool box = !SpansRaces(ticket.kind) && std::popcount(ticket.picks[0]) >= n;
  for (int i = 1; i < n; ++i)
    box = box && ticket.picks[static_cast<std::size_t>(i)] == ticket.picks[0];
  if (box) return "BOX " + setText(ticket.picks[0]);
  std::string text;
  for (int i = 0; i < n; ++i)
    text += (i > 0 ? "/" : "") + setText(ticket.picks[static_cast<std::size_t>(i)]);
  return text;
}

void EnterExoticBet(GameState& gs, Exotic kind) {
  const int p = gs.currentPlayer;
  InColour(gs, colour::HEADING);
  WriteCentred(14, std::string(ExoticTitle(kind)) + " WAGERING");
  InColour(gs, colour::TITLE);
  if (SpansRaces(kind)) WriteCentred(15, RacesText(kind, gs.raceNumber));
  WriteAt(49, 16, "BETS LEFT = " + Num(ExoticBetsLeft(gs, p, kind)));
  const std::string refusal = NotSold(gs, p, kind);
  if (!refusal.empty()) return ShowNoTicketsLeft(gs, LEFT_COLUMN, 22, refusal, 43, 23);

  // Backspace on a form's empty first field comes back to the form key;
  // the daily double and the picks have one form, a set for each leg.
  for (;;) {
    ExoticTicket ticket{kind, {}, 0.0, static_cast<std::int16_t>(p), gs.raceNumber};
    FieldsEnd end = FieldsEnd::LEFT;
    if (SpansRaces(kind)) {
      std::vector<std::string> legs;
      for (int race = gs.raceNumber; race <= LastLeg(kind, gs.raceNumber); ++race)
        legs.push_back("R" + Num(race));
      end = EnterSets(gs, ticket, legs);
    } else {
      end = EnterForm(gs, ticket);
    }
    if (end == FieldsEnd::TYPED) return Sell(gs, p, ticket);
    if (end != FieldsEnd::BACK || SpansRaces(kind)) return;
    for (int row = HINT_ROW; row <= STAKE_ROW; ++row)
      ClearColumns(row, 36, 74);
  }
}

}  // namespace torvale
