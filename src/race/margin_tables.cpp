// Margin tables (being written).
#include "race/race.h"

namespace torvale {

Text<3> BehindLeaderText(int, const Text<3>& previous) { return previous; }
Text<4> NextHorseMarginText(int) { return {}; }

}  // namespace torvale
