// The odds line: a framed band on rows 9 to 12 with the current or final
// odds and the minutes to post.
#include <string>

#include "shell/colours.h"
#include "shell/console.h"
#include "tote/tote.h"

namespace torvale {

namespace {

constexpr int ODDS_COLUMN = 25;  // horse 1; each further horse 7 columns on
constexpr int STAGGER_MS = 200;  // between horses while the odds still move

}  // namespace

void ShowOddsLine(const Settings& settings, Tote& tote) {
  SetCursorVisible(false);
  InColour(settings, colour::LIGHT_CYAN);
  DrawFrame(1, 9, SCREEN_COLUMNS, 12);

  const bool final = tote.oddsFinal == 1;
  InColour(settings, colour::HEADING);
  WriteAt(4, 10, "                      # 1    # 2    # 3    # 4    # 5    # 6    # 7    # 8 ");
  WriteAt(4, 10, final ? " FINAL ODDS  " : "CURRENT ODDS  ");
  WriteAt(4, 11,
          final ? std::string(18, ' ') : "POST TIME IN " + Num(tote.postTimeMinutes) + " MIN");
  // Not a clock: post time comes nearer each time the odds are shown.
  --tote.postTimeMinutes;
  if (tote.postTimeMinutes < 1) tote.postTimeMinutes = 1;

  InColour(settings, colour::LABEL);
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const int column = ODDS_COLUMN + 7 * (h - 1);
    WriteAt(column, 11, "    ");
    if (!final) Delay(STAGGER_MS);  // the new prices come up one by one
    WriteAt(column, 11, tote.oddsText[h]);
  }
  SetTextColor(colour::TEXT);
  SetCursorVisible(true);
}

}  // namespace torvale
