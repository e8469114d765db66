// What a player hears at the race, written out note by note from the tune
// as a bugler would play it, for the tests that listen to the game.
#pragma once

namespace torvale::testing {

struct ExpectedNote {
  int hz;  // the tone sent to the speaker: the note's frequency, rounded
  int onMs;
  int offMs;
};

// The call to the post, before the start.
inline constexpr ExpectedNote BUGLE_CALL_NOTES[] = {
    {262, 175, 15},  {349, 175, 15},  {440, 175, 100}, {523, 175, 175}, {523, 125, 125},
    {523, 225, 100}, {440, 175, 175}, {440, 125, 125}, {440, 225, 100}, {349, 225, 35},
    {440, 225, 35},  {349, 225, 100}, {262, 450, 300}, {262, 175, 15},  {349, 175, 15},
    {440, 175, 100}, {523, 150, 175}, {523, 100, 125}, {523, 200, 100}, {440, 200, 25},
    {349, 200, 25},  {262, 150, 175}, {262, 100, 120}, {262, 200, 100}, {349, 550, 1000},
};

// When the flag is up.
inline constexpr ExpectedNote FLAG_TONE = {235, 1200, 0};

}  // namespace torvale::testing
