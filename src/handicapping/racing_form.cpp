// The racing form is not built yet; the stage passes straight on.
#include "handicapping/handicapping.h"

namespace torvale {

void HandicappingScreens(GameState&) {}

}  // namespace torvale
