/*
 * Builds the fixtures tests run on and turns results into plain strings and numbers that can be
 * compared. A temporary folder becomes the data folder first, and a seeded data set is then
 * written into whichever folder is current, so that order matters. For the virtual console,
 * printed lines are counted or split at form feeds, and the screen is flattened to bytes that a
 * second function compares row by row. The remaining helpers read files, catch fatal errors and
 * find or build a comma-decimal locale.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "data/data_files.h"
#include "newdata_set.h"
#include "shell/console.h"
#include "shell/fatal.h"

namespace torvale::testing {

TempDataFolder::TempDataFolder() : previous_(DataFolder()) {
  // The process id separates test processes running side by side, and the counter separates
  // folders within one process.
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("torvale-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
  SetDataFolder(path_);
}

TempDataFolder::~TempDataFolder() {
  // The former folder is put back before the removal, so the data folder setting does not stay on
  // a deleted path.
  SetDataFolder(previous_);
  // With an error code the removal reports failure without throwing, which in a destructor would
  // end the process.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

PlayerRecord KnownPlayer(std::string_view initials) {
  PlayerRecord r;
  r.initials = initials;
  r.borrowed = 1500.0;
  r.bankroll = 2750.25;
  r.daysPlayed = 3;
  r.racesPlayed = 20;
  r.highRace = 310.5;
  r.highSeason = 3100.0;
  r.highDay = 640.0;
  return r;
}

std::string CommaLocale(std::string& why) {
  static constexpr const char* NAME = "de_DE.UTF-8";
  const auto takes = [] {
    // Copied into a string because the next setlocale call may overwrite the text the returned
    // pointer leads to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const bool taken = std::setlocale(LC_NUMERIC, NAME) != nullptr;
    std::setlocale(LC_NUMERIC, before.c_str());
    return taken;
  };
  if (takes()) return NAME;
  // Made once a test process, and gone when it ends.
  static const struct Made {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("torvale-locales-" + std::to_string(::getpid()));
    Made() {
      std::filesystem::create_directories(folder);
      // localedef says it made the locale "with warnings" (exit 1) for
      // many a well-formed source; whether the locale is there is what counts.
      const std::string command =
          "localedef -i de_DE -f UTF-8 '" + (folder / NAME).string() + "' >/dev/null 2>&1";
      [[maybe_unused]] const int status = std::system(command.c_str());
    }
    ~Made() {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    }
  } made;
  ::setenv("LOCPATH", made.folder.c_str(), 1);
  if (takes()) return NAME;
  ::unsetenv("LOCPATH");
  why = std::string("no ") + NAME +
        " locale here, and localedef could not make one (it needs Debian's package locales)";
  return {};
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

mode_t PermissionBits(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  // The mask keeps the set-user-ID, set-group-ID and sticky bits as well as the nine rwx bits.
  return info.st_mode & 07777;
}

void WriteTestDataSet(std::int16_t day, std::uint64_t seed) {
  RandomSource rng;
  rng.Seed(seed);
  newdata::DataSet set = newdata::BuildDataSet(rng);
  set.settings.dayNumber = day;
  newdata::WriteDataSet(set, true);
}

std::string Placed(const std::vector<std::pair<int, std::string>>& texts) {
  std::string row(SCREEN_COLUMNS, ' ');
  for (const auto& [column, text] : texts)
    row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  // Replacing near the right edge can lengthen the row: five characters at column 78 make it 82
  // long, and this cuts it back to 80.
  row.resize(SCREEN_COLUMNS);
  return row;
}

int PagesPrintedBy(VirtualConsole& screen, const std::function<void()>& print,
                   std::string_view keys) {
  // Pages printed before this call are left out of the count.
  const std::size_t before = screen.printed().size();
  const std::string bottom = Placed({{FIELD_KEYS_COLUMN, std::string(FIELD_KEYS)}});
  screen.onKeyRead = [&] { EXPECT_EQ(screen.RowText(SCREEN_ROWS), bottom); };
  screen.Keys(keys);
  print();
  // The hook refers to locals of this function, so it must be gone before they are.
  screen.onKeyRead = nullptr;
  EXPECT_EQ(screen.keysLeft(), 0u);
  int pages = 0;
  for (std::size_t i = before; i < screen.printed().size(); ++i)
    pages += screen.printed()[i] == "\f";
  return pages;
}

std::vector<std::vector<std::string>> PrintedPages(const std::vector<std::string>& printed) {
  // Starting with one empty page means that no output gives one empty page, and "a", form feed
  // gives {"a"} and {}.
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& line : printed) {
    if (line == "\f") {
      pages.emplace_back();
    } else {
      pages.back().push_back(line);
    }
  }
  return pages;
}

std::string FatalMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const FatalError& e) {
    return e.what();
  }
  // Reached when f returns normally; an exception of another type passes through to the caller.
  ADD_FAILURE() << "no FatalError";
  return {};
}

std::string ScreenCells(const VirtualConsole& screen) {
  std::string s;
  for (int row = 1; row <= SCREEN_ROWS; ++row)
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
      s += static_cast<char>(screen.CellAt(column, row).ch);
      // Colours 0 to 31 become the single bytes 'A' to '`', so a blinking colour stays distinct
      // from its steady one.
      s += static_cast<char>('A' + screen.ColourAt(column, row));
      s += static_cast<char>('0' + screen.CellAt(column, row).bg);
    }
  return s;
}

std::string FirstDifference(const std::string& cells, const std::string& expected) {
  constexpr std::size_t ROW = 3 * SCREEN_COLUMNS;
  if (cells.size() != expected.size()) return "the screens' sizes differ";
  for (std::size_t row = 0; row * ROW < cells.size(); ++row) {
    // Taking substr of a view keeps a pointing into cells; substr of the string itself would leave
    // it pointing into a destroyed temporary.
    const std::string_view a = std::string_view(cells).substr(row * ROW, ROW);
    const std::string_view b = std::string_view(expected).substr(row * ROW, ROW);
    if (a == b) continue;
    std::string as, bs;
    // Steps of three pick out the characters alone, so equal texts here mean that the rows differ
    // in colour or background.
    for (std::size_t i = 0; i < a.size(); i += 3) {
      as += a[i];
      bs += b[i];
    }
    return "row " + std::to_string(row + 1) + ":\n  " + as + "\n  " + bs +
           (as == bs ? "\n  (in other colours)" : "");
  }
  return "";
}

}  // namespace torvale::testing
