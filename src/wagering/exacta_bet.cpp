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
constexpr double MIN_EXACTA_STAKE = 5.0;

bool OffTheCard(int h) { return h <= 0 || h >= 9; }

// The money check, then the minimum stake; true when the bet passes both
// (a refusal has been shown otherwise).
bool PassesMoneyAndMinimum(GameState& gs, int p, int stake, int tickets) {
  if (!Affordable(gs, p, static_cast<double>(stake) * tickets)) {
    RefuseBet(gs, true);
    return false;
  }
  if (stake < MIN_EXACTA_STAKE) {
    RefuseBet(gs);
    return false;
  }
  return true;
}

// Tickets in the slots from exactaNextSlot on, the debit, then the pools.
void SellInNextSlots(GameState& gs, int p, const std::vector<Pair>& pairs, int stake) {
  for (const Pair& pair : pairs) {
    const int k = gs.exactaNextSlot[p];
    gs.exactaTicketFirst[k][p] = static_cast<std::int16_t>(pair.first);
    gs.exactaTicketSecond[k][p] = static_cast<std::int16_t>(pair.second);
    gs.exactaTicketAmount[k][p] = stake;
    ++gs.exactaNextSlot[p];
  }
  gs.exactaBetsLeft[p] = static_cast<std::int16_t>(gs.exactaBetsLeft[p] - pairs.size());
  gs.bankroll[p] -= static_cast<double>(stake) * static_cast<double>(pairs.size());
  for (const Pair& pair : pairs)
    AddExactaMoney(gs, pair.first, pair.second, stake);
}

void EnterBox(GameState& gs, int p) {
  WriteAt(37, 22, "H1 [ ] H2 [ ] H3 [ ]  Amount $ [    ]");
  const int h1 = ReadHorseField(41, 22);
  const int h2 = ReadHorseField(48, 22);
  const int h3 = ReadHorseField(55, 22);  // none: a box of two
  const int stake = ReadAmountField(69, 22);
  const int tickets = h3 == 0 ? 2 : 6;
  if (!Confirmed(gs, CONFIRM, static_cast<double>(stake) * tickets)) return;

  if (h1 == h2 || h1 <= 0 || h2 <= 0 || h1 == h3 || h2 == h3 || h3 >= 9 || h3 < 0 || h1 >= 9 ||
      h2 >= 9 || stake > MAX_STAKE) {
    return RefuseBet(gs);
  }
  const std::vector<Pair> pairs =
      tickets == 2 ? std::vector<Pair>{{h1, h2}, {h2, h1}}
                   : std::vector<Pair>{{h1, h2}, {h2, h1}, {h2, h3}, {h3, h2}, {h1, h3}, {h3, h1}};
  if (!PassesMoneyAndMinimum(gs, p, stake, tickets)) return;
  if (gs.exactaBetsLeft[p] < tickets) return ShowNoTicketsLeft(gs, 38, 24, NOT_ENOUGH);
  SellInNextSlots(gs, p, pairs, stake);
}

void EnterWheel(GameState& gs, int p) {
  if (gs.exactaBetsLeft[p] < EXACTA_SLOTS) return ShowNoTicketsLeft(gs, 38, 22, NOT_ENOUGH);
  WriteAt(37, 22, "H1 [ ] <W or P> [ ]  Amount $ [    ]");
  const int h1 = ReadHorseField(41, 22);
  const std::string typed = ReadField(54, 22, 1);
  const char way = typed.empty() ? ' ' : UpperCase(typed[0]);
  WriteAt(54, 22, std::string(1, way));
  const int stake = ReadAmountField(68, 22);
  if (!Confirmed(gs, CONFIRM, static_cast<double>(stake) * EXACTA_SLOTS)) return;

  if (OffTheCard(h1) || (way != 'W' && way != 'P') || stake > MAX_STAKE) return RefuseBet(gs);
  if (!PassesMoneyAndMinimum(gs, p, stake, EXACTA_SLOTS)) return;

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
    AddExactaMoney(gs, gs.exactaTicketFirst[k][p], gs.exactaTicketSecond[k][p], stake);
}

void EnterSingle(GameState& gs, int p) {
  WriteAt(38, 22, "1ST [ ]  2ND [ ]  Amount $ [    ]");
  const int first = ReadHorseField(43, 22);
  const int second = ReadHorseField(52, 22);
  const int stake = ReadAmountField(66, 22);
  if (!Confirmed(gs, CONFIRM, stake)) return;

  if (first == second || OffTheCard(first) || OffTheCard(second) || stake > MAX_STAKE) {
    return RefuseBet(gs);
  }
  if (!PassesMoneyAndMinimum(gs, p, stake, 1)) return;
  // The dialog's opening already found at least one exacta left.
  SellInNextSlots(gs, p, {{first, second}}, stake);
}

}  // namespace

void EnterExactaBet(GameState& gs) {
  const int p = gs.currentPlayer;
  InColour(gs, colour::HEADING);
  WriteAt(48, 14, "EXACTA WAGERING");
  InColour(gs, colour::TITLE);
  WriteAt(49, 16, "BETS LEFT = " + Num(gs.exactaBetsLeft[p]));
  if (gs.exactaBetsLeft[p] <= 0) return ShowNoTicketsLeft(gs, 38, 22, NOT_ENOUGH, 43, 23);

  InColour(gs, colour::LABEL);
  WriteAt(40, 18, "<S> SINGLE  <B> BOX  <W> WHEEL");
  WriteAt(54, 20, "[ ]");
  const char form = ReadEchoedKey(55, 20);
  SetTextColor(colour::TEXT);
  switch (form) {
    case 'B':
      return EnterBox(gs, p);
    case 'W':
      return EnterWheel(gs, p);
    case 'S':
      return EnterSingle(gs, p);
    default:
      // Any other key leaves the dialog without a word, as the win and
      // place dialogs do.
      return;
  }
}

}  // namespace torvale
