// The exacta dialog: a single ordered pair, a box of two or three horses
// in every order, or a wheel of one horse over (or under) the rest of the
// field. Each form is a set of single tickets at one stake.
#include <string>
#include <utility>
#include <vector>

#include "shell/colours.h"
#include "shell/console.h"
#include "tote/tote.h"
#include "wagering/bet_dialog.h"
#include "wagering/wagering.h"

namespace torvale {

namespace {

using Pair = std::pair<int, int>;

constexpr std::string_view NOT_ENOUGH = "You Do Not Have Enough Exacta Bets";
constexpr std::string_view CONFIRM = "CONFIRM [Y/N] ?  [ ]";
// The money check of a bet whose fields were all taken.
bool PassesMoney(const Settings& settings, const Players& players, ScreenScratch& screen, int p,
                 int stake, int tickets) {
  if (Affordable(players, p, static_cast<double>(stake) * tickets)) return true;
  RefuseForMoney(settings, screen);
  return false;
}

std::string ExactaStakeRefusal(std::string_view text) {
  return StakeRefusal(text, MIN_EXACTA_STAKE);
}

// Tickets in the slots from exactaNextSlot on, the debit, then the pools.
void SellInNextSlots(const Settings& settings, Players& players, Tickets& tickets, Tote& tote,
                     int p, const std::vector<Pair>& pairs, int stake) {
  for (const Pair& pair : pairs) {
    const int k = tickets.exactaNextSlot[p];
    tickets.exactaTicketFirst[k][p] = static_cast<std::int16_t>(pair.first);
    tickets.exactaTicketSecond[k][p] = static_cast<std::int16_t>(pair.second);
    tickets.exactaTicketAmount[k][p] = stake;
    ++tickets.exactaNextSlot[p];
  }
  tickets.exactaBetsLeft[p] = static_cast<std::int16_t>(tickets.exactaBetsLeft[p] - pairs.size());
  players.bankroll[p] -= static_cast<double>(stake) * static_cast<double>(pairs.size());
  for (const Pair& pair : pairs)
    AddExactaMoney(settings, tote, pair.first, pair.second, stake);
}

// Each form gives back how its fields ended: LEFT and BACK buy nothing.
FieldsEnd EnterBox(GameState& gs, int p) {
  WriteAt(37, 22, "H1 [ ] H2 [ ] H3 [ ]  Amount $ [    ]");
  std::vector<std::string> typed;
  const FieldsEnd end = ReadBetFields(gs,
                                      {{41, HORSE_FIELD_WIDTH, HorseRefusal},
                                       OtherHorse(48, typed, {0}),
                                       OtherHorse(55, typed, {0, 1}, true),  // none: a box of two
                                       {69, AMOUNT_FIELD_WIDTH, ExactaStakeRefusal}},
                                      typed);
  if (end != FieldsEnd::TYPED) return end;
  const int h1 = FieldValue(typed[0]), h2 = FieldValue(typed[1]), h3 = FieldValue(typed[2]);
  const int stake = FieldValue(typed[3]);
  const int tickets = h3 == 0 ? 2 : 6;
  if (!Confirmed(gs, gs.screen, CONFIRM, static_cast<double>(stake) * tickets)) return end;

  const std::vector<Pair> pairs =
      tickets == 2 ? std::vector<Pair>{{h1, h2}, {h2, h1}}
                   : std::vector<Pair>{{h1, h2}, {h2, h1}, {h2, h3}, {h3, h2}, {h1, h3}, {h3, h1}};
  if (!PassesMoney(gs, gs, gs.screen, p, stake, tickets)) return end;
  if (gs.exactaBetsLeft[p] < tickets) {
    ShowNoTicketsLeft(gs, 38, 24, NOT_ENOUGH);
    return end;
  }
  SellInNextSlots(gs, gs, gs, gs, p, pairs, stake);
  return end;
}

FieldsEnd EnterWheel(GameState& gs, int p) {
  if (gs.exactaBetsLeft[p] < EXACTA_SLOTS) {
    ShowNoTicketsLeft(gs, 38, 22, NOT_ENOUGH);
    return FieldsEnd::LEFT;
  }
  WriteAt(37, 22, "H1 [ ] <W or P> [ ]  Amount $ [    ]");
  std::vector<std::string> typed;
  const auto wayRefusal = [](std::string_view text) -> std::string {
    return text == "W" || text == "P" ? "" : "W: H1 On Top, P: H1 Under";
  };
  const FieldsEnd end = ReadBetFields(gs,
                                      {{41, HORSE_FIELD_WIDTH, HorseRefusal},
                                       {54, 1, wayRefusal, true},
                                       {68, AMOUNT_FIELD_WIDTH, ExactaStakeRefusal}},
                                      typed);
  if (end != FieldsEnd::TYPED) return end;
  const int h1 = FieldValue(typed[0]);
  const char way = typed[1][0];
  const int stake = FieldValue(typed[2]);
  if (!Confirmed(gs, gs.screen, CONFIRM, static_cast<double>(stake) * EXACTA_SLOTS)) return end;
  if (!PassesMoney(gs, gs, gs.screen, p, stake, EXACTA_SLOTS)) return end;

  // The wheel is only sold while no exacta has been bought, so it owns all
  // seven slots: the other horses in ascending order.
  int k = 1;
  for (int j = 1; j <= FIELD_SIZE; ++j) {
    if (j == h1) continue;
    gs.exactaTicketFirst[k][p] = static_cast<std::int16_t>(way == 'W' ? h1 : j);
    gs.exactaTicketSecond[k][p] = static_cast<std::int16_t>(way == 'W' ? j : h1);
    gs.exactaTicketAmount[k][p] = stake;
    ++k;
  }
  gs.exactaBetsLeft[p] = 0;
  gs.bankroll[p] -= static_cast<double>(stake) * EXACTA_SLOTS;
  for (k = 1; k <= EXACTA_SLOTS; ++k)
    AddExactaMoney(gs, gs, gs.exactaTicketFirst[k][p], gs.exactaTicketSecond[k][p], stake);
  return end;
}

FieldsEnd EnterSingle(GameState& gs, int p) {
  WriteAt(38, 22, "1ST [ ]  2ND [ ]  Amount $ [    ]");
  std::vector<std::string> typed;
  const FieldsEnd end = ReadBetFields(gs,
                                      {{43, HORSE_FIELD_WIDTH, HorseRefusal},
                                       OtherHorse(52, typed, {0}),
                                       {66, AMOUNT_FIELD_WIDTH, ExactaStakeRefusal}},
                                      typed);
  if (end != FieldsEnd::TYPED) return end;
  const int stake = FieldValue(typed[2]);
  if (!Confirmed(gs, gs.screen, CONFIRM, stake)) return end;
  if (!PassesMoney(gs, gs, gs.screen, p, stake, 1)) return end;
  // The dialog's opening already found at least one exacta left.
  SellInNextSlots(gs, gs, gs, gs, p, {{FieldValue(typed[0]), FieldValue(typed[1])}}, stake);
  return end;
}

}  // namespace

void EnterExactaBet(GameState& gs) {
  const int p = gs.currentPlayer;
  InColour(gs, colour::HEADING);
  WriteAt(48, 14, "EXACTA WAGERING");
  InColour(gs, colour::TITLE);
  WriteAt(49, 16, "BETS LEFT = " + Num(gs.exactaBetsLeft[p]));
  if (gs.exactaBetsLeft[p] <= 0) return ShowNoTicketsLeft(gs, 38, 22, NOT_ENOUGH, 43, 23);

  // Backspace on a form's empty first field comes back to the form key.
  for (;;) {
    InColour(gs, colour::LABEL);
    WriteAt(40, 18, "<S> SINGLE  <B> BOX  <W> WHEEL");
    WriteAt(54, 20, "[ ]");
    const char form = ReadEchoedKey(55, 20);
    SetTextColor(colour::TEXT);
    FieldsEnd end = FieldsEnd::LEFT;
    switch (form) {
      case 'B':
        end = EnterBox(gs, p);
        break;
      case 'W':
        end = EnterWheel(gs, p);
        break;
      case 'S':
        end = EnterSingle(gs, p);
        break;
      default:
        // Any other key leaves the dialog without a word, as the win and
        // place dialogs do.
        break;
    }
    if (end != FieldsEnd::BACK) return;
    ClearColumns(22, 36, 74);
  }
}

}  // namespace torvale
