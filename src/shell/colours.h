// The colours of the PC text screen by name, and the roles the screens give
// them. A foreground is 0..15, or a colour plus BLINK; a background is 0..7.
#pragma once

#include "shell/table.h"

namespace torvale::colour {

inline constexpr int BLACK = 0;
inline constexpr int BLUE = 1;
inline constexpr int GREEN = 2;
inline constexpr int CYAN = 3;
inline constexpr int RED = 4;
inline constexpr int MAGENTA = 5;
inline constexpr int BROWN = 6;
inline constexpr int LIGHT_GRAY = 7;
inline constexpr int DARK_GRAY = 8;
inline constexpr int LIGHT_BLUE = 9;
inline constexpr int LIGHT_GREEN = 10;
inline constexpr int LIGHT_CYAN = 11;
inline constexpr int LIGHT_RED = 12;
inline constexpr int LIGHT_MAGENTA = 13;
inline constexpr int YELLOW = 14;
inline constexpr int WHITE = 15;
// Added to a foreground colour: the same colour, blinking.
inline constexpr int BLINK = 16;

// The roles. TEXT is set always (a monochrome screen shows everything in
// it); the others are set on a colour monitor only.
inline constexpr int TEXT = YELLOW;         // the screens' own colour
inline constexpr int SCREEN = BLACK;        // the background behind it
inline constexpr int TITLE = LIGHT_CYAN;    // screen titles and prompts
inline constexpr int LABEL = LIGHT_GREEN;   // column headings and figures
inline constexpr int HEADING = LIGHT_RED;   // headings that stand out
inline constexpr int KEY_BAR_TEXT = WHITE;  // the key bar on row 25 ...
inline constexpr int KEY_BAR = BLUE;        // ... and its background
inline constexpr int WARNING = LIGHT_RED;   // "SOUND OFF"

// The colour of each horse's number, by post position.
inline constexpr PerHorse<int> HORSE = {
    {{MAGENTA, LIGHT_BLUE, LIGHT_GREEN, LIGHT_CYAN, LIGHT_RED, LIGHT_MAGENTA, GREEN, WHITE}}};

}  // namespace torvale::colour
