// Race screen (being written).
#include "race/race.h"

namespace torvale {

void DrawTrack(GameState&) {}
void RunStartSequence(GameState&) {}
void ShowCommentary(GameState&, std::string_view, bool) {}
void AnimateField(GameState&, int) {}
void AssignShownSlots(GameState&) {}

}  // namespace torvale
