// Program screen (being written).
#include "tote/tote.h"

namespace torvale {

void ShowProgram(GameState&) {}

}  // namespace torvale
