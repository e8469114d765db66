// Pools (being written).
#include "tote/tote.h"

namespace torvale {

int ExactaIndex(int, int) { return 1; }
double RoundToTenth(double x) { return x; }
void SeedTotePools(GameState&) {}
void UpdateTotePools(GameState&) {}
void AddWinMoney(GameState&, int, double) {}
void AddPlaceMoney(GameState&, int, double) {}
void AddShowMoney(GameState&, int, double) {}
void AddExactaMoney(GameState&, int, int, double) {}
double ProbableExactaPayoff(const GameState&, int) { return 0; }

}  // namespace torvale
