// What most tests share: a virtual screen installed as the console, and a
// temporary data folder that is removed afterwards.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/virtual_console.h"
#include "shell/console.h"
#include "shell/game_state.h"
#include "support/game_setup.h"

namespace torvale::testing {

// Installs a fresh virtual screen as the console for the life of the object.
class ScreenTest {
 public:
  VirtualConsole screen;

 private:
  ScopedConsole installed_{screen};
};

// A temporary folder, made the data folder for the life of the object.
class TempDataFolder {
 public:
  TempDataFolder();
  ~TempDataFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// Writes a fresh data set into the data folder, made by the same builder as
// torvale-newdata, with the settings holding day `day`.
void WriteTestDataSet(std::int16_t day = 1, std::uint64_t seed = 7);

// The message of the FatalError that f throws; a test failure if it throws
// none.
std::string FatalMessage(const std::function<void()>& f);

}  // namespace torvale::testing
