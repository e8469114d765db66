// The printer file: pages appended as UTF-8 text with form feeds.
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/data_files.h"
#include "shell/fatal.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::TempDataFolder;

// Reads in binary mode so the comparison sees the bytes exactly as written; a file that cannot be
// opened gives an empty string.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PrinterTest, LinesAndFormFeedsAreAppendedToTheFileInTheDataFolder) {
  TempDataFolder folder;
  EXPECT_EQ(PrinterFilePath(), folder.path() / "printer.txt");

  PrintLineToFile("RACE 1");
  // Byte AB is the half sign in CP437 and must come out as U+00BD, two bytes in UTF-8.
  PrintLineToFile("Won by 3\xAB lenghts");
  // An empty line still writes its newline, while a form feed adds none, so the next page starts
  // right behind it.
  PrintLineToFile("");
  PrintFormFeedToFile();
  PrintLineToFile("\xC9\xCD\xBB");
  PrintFormFeedToFile();
  EXPECT_EQ(FileText(folder.path() / "printer.txt"),
            "RACE 1\nWon by 3\u00BD lenghts\n\n\f\u2554\u2550\u2557\n\f");
}

TEST(PrinterTest, PagesOfEarlierDaysStay) {
  TempDataFolder folder;
  // The temporary stream closes at the end of this statement, so the old page is on disk before
  // the printer appends.
  std::ofstream(folder.path() / "printer.txt") << "DAY 1\n\f";
  PrintLineToFile("DAY 2");
  EXPECT_EQ(FileText(folder.path() / "printer.txt"), "DAY 1\n\fDAY 2\n");
}

TEST(PrinterTest, AFileThatCannotBeWrittenIsFatalAndNamed) {
  TempDataFolder folder;
  // Both fail even for root: a folder that is not there, and a printer
  // file that is a folder.
  const std::filesystem::path missing = folder.path() / "gone";
  std::filesystem::create_directory(folder.path() / "blocked");
  std::filesystem::create_directory(folder.path() / "blocked" / "printer.txt");
  // Two places by two kinds of output give four cases; each must throw by itself, since a missed
  // failure is recorded and the loop goes on.
  for (const std::filesystem::path& place : {missing, folder.path() / "blocked"}) {
    SetDataFolder(place);
    for (bool formFeed : {false, true}) {
      try {
        formFeed ? PrintFormFeedToFile() : PrintLineToFile("RACE 1");
        ADD_FAILURE() << "printing into " << place << " did not fail";
      } catch (const FatalError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find((place / "printer.txt").string()), std::string::npos) << message;
        EXPECT_NE(message.find("open"), std::string::npos) << message;
      }
    }
  }
  // The folder set in the loop outlasts it, so point back to the temporary one.
  SetDataFolder(folder.path());
}

}  // namespace
}  // namespace torvale
