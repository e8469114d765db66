// A card for the handicapping screens: eight horses with names, jockeys,
// odds and counts of every width the screens must hold, and past races
// that are easy to read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/data_files.h"
#include "shell/game_state.h"
#include "support/test_support.h"

namespace torvale::testing {

// Horse 1 has the longest name and jockey, "99-1" and three past races;
// horse 2 has never raced; horses 3..8 have one past race each (r = 3).
// Day 12, race 5, class C. Record numbers 10 + h.
GameState FormCard(char colorMonitor = 'Y');

// Past race r of horse h as the form shows it: post `post`, finishing
// `finish`, speed rating `rating`.
void SetPastRace(GameState& gs, int r, int h, int post, int finish, int rating);

// A career ring with every slot s = 1..50 holding a race: label "%3d-1" of
// s, position (s - 1) % 8 + 1, lengths "-2 ", rating 40 + s, class 'B'.
HorseCareerRecord FullCareerRing(int nextSlot);

// Writes the 24 jockeys of the jockey file: "Rider 01".."Rider 24" with no
// mounts, except (by ratio) 20 "Castellanoss" 0.75, 7 and 3 both 0.40, 2
// 0.01, and 24 with wins but no mounts, 5 with a negative count of mounts.
// Their order is 20, 7, 3, 2, then the rest from 24 down.
void WriteJockeys();

// The form card on a virtual screen over a data folder of its own: a fresh
// data set with the jockeys of WriteJockeys and an empty career ring for
// every horse of the card.
struct FormScreenTest : ::testing::Test {
  FormScreenTest();
  ScreenTest t;
  TempDataFolder folder;
  GameState gs = FormCard('Y');
  VirtualConsole& s = t.screen;
};

// 25 blank rows, each ended by '\n', as VirtualConsole::ScreenText shows them.
std::string BlankScreen();

}  // namespace torvale::testing
