// Tote board (being written).
#include "tote/tote.h"

namespace torvale {

void ShowToteBoard(GameState&) {}

}  // namespace torvale
