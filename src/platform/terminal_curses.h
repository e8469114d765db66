// curses with its wide-character calls, as the terminal backend takes it.
//
// Included after every other header of a file, and after the helpers that
// speak of the game's own keys: its macros (KEY_ENTER, KEY_BACKSPACE, erase,
// clear...) must not reach them. Below it, KEY_ENTER and KEY_BACKSPACE are
// curses' codes.
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
