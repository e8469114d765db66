// The race track in box characters across the top eleven rows, as both the
// title and the race screen draw it: the rails, the infield, the starting
// gate (column 40) and the finish line (column 50).
//
// Code page 437: 0xB0 light shade, 0xB2 dark shade, 0xB3 light vertical,
// 0xB6 0xC7 double vertical joining a single horizontal, 0xBA double
// vertical, 0xBB 0xBC 0xC8 0xC9 double corners, 0xCA double up and
// horizontal, 0xCD double horizontal, 0xD1 single down from a double
// horizontal.
#pragma once

#include <array>
#include <cstdint>

#include "shell/colours.h"

namespace torvale {

// One stretch of a row: columns firstColumn..lastColumn in one character.
// The colour is the one a screen with colours draws it in.
struct PictureRun {
  int row;
  int firstColumn;
  int lastColumn;
  std::uint8_t ch;
  int colour;
};

inline constexpr int RAILS = colour::CYAN;
inline constexpr int INFIELD = colour::GREEN;
inline constexpr int POSTS = colour::WHITE;  // the starting gate and the finish line

// clang-format off
inline constexpr std::array<PictureRun, 56> TRACK_PICTURE = {{
    {1, 30, 30, 0xC9, RAILS}, {1, 31, 79, 0xD1, RAILS},
    {2, 29, 29, 0xC9, RAILS}, {2, 30, 30, 0xBC, RAILS},
    {3, 28, 28, 0xC9, RAILS}, {3, 29, 29, 0xBC, RAILS},
    {4, 28, 28, 0xBA, RAILS}, {4, 37, 37, 0xC9, RAILS}, {4, 38, 63, 0xD1, RAILS},
    {4, 64, 64, 0xBB, RAILS}, {4, 73, 73, 0xC9, RAILS}, {4, 74, 79, 0xD1, RAILS},
    {5, 27, 27, 0xC9, RAILS}, {5, 28, 28, 0xBC, RAILS}, {5, 36, 36, 0xC9, RAILS},
    {5, 37, 64, 0xB0, INFIELD}, {5, 65, 65, 0xBB, RAILS}, {5, 73, 73, 0xC8, RAILS},
    {5, 74, 74, 0xBB, RAILS},
    {6, 27, 27, 0xBA, RAILS}, {6, 36, 36, 0xC7, RAILS}, {6, 37, 64, 0xB0, INFIELD},
    {6, 65, 65, 0xB6, RAILS}, {6, 74, 74, 0xBA, RAILS},
    {7, 27, 27, 0xC8, RAILS}, {7, 28, 28, 0xBB, RAILS}, {7, 36, 36, 0xC8, RAILS},
    {7, 37, 64, 0xB0, INFIELD}, {7, 65, 65, 0xBC, RAILS}, {7, 73, 73, 0xC9, RAILS},
    {7, 74, 74, 0xBC, RAILS},
    {8, 23, 27, 0xD1, RAILS}, {8, 28, 28, 0xBC, RAILS}, {8, 37, 37, 0xC8, RAILS},
    {8, 38, 39, 0xD1, RAILS}, {8, 40, 40, 0xCD, RAILS}, {8, 41, 49, 0xD1, RAILS},
    {8, 50, 50, 0xCD, RAILS}, {8, 51, 63, 0xD1, RAILS}, {8, 64, 64, 0xBC, RAILS},
    {8, 73, 73, 0xBA, RAILS},
    {9, 40, 40, 0xB2, POSTS}, {9, 50, 50, 0xB3, POSTS}, {9, 72, 72, 0xC9, RAILS},
    {9, 73, 73, 0xBC, RAILS},
    {10, 40, 40, 0xB2, POSTS}, {10, 50, 50, 0xB3, POSTS}, {10, 71, 71, 0xC9, RAILS},
    {10, 72, 72, 0xBC, RAILS},
    {11, 23, 39, 0xD1, RAILS}, {11, 40, 40, 0xCD, RAILS}, {11, 41, 49, 0xD1, RAILS},
    {11, 50, 50, 0xCD, RAILS}, {11, 51, 70, 0xD1, RAILS}, {11, 71, 71, 0xCA, RAILS},
    {11, 72, 80, 0xD1, RAILS},
}};
// clang-format on

}  // namespace torvale
