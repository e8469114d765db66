// The look-up of a player's record in the player database by his initials:
// the found record, the lowest free one, and the spare of a full database.
#include <gtest/gtest.h>

#include <string>

#include "data/data_files.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::KnownPlayer;

class PlayerLookupTest : public ::testing::Test {
 protected:
  PlayerLookupTest() { testing::WriteTestDataSet(); }
  testing::TempDataFolder folder;
};

TEST_F(PlayerLookupTest, ANewPlayerTakesTheLowestFreeRecord) {
  WritePlayer(5, KnownPlayer("AAA"));
  WritePlayer(6, KnownPlayer("BBB"));
  WritePlayer(8, KnownPlayer("CCC"));
  const PlayerLookup look = FindPlayerRecord("ZZZ", 1);
  EXPECT_FALSE(look.found);
  EXPECT_EQ(look.recordNo, 7);
}

TEST_F(PlayerLookupTest, TheRecordFoundOrTakenOver) {
  struct Case {
    const char* name;
    const char* initials;
    bool full;  // every record of 5..99 holds a player
    std::int16_t recordNo;
    bool found;
  };
  const Case cases[] = {
      {"found above a free record", "BBB", false, 9, true},
      {"found in the last record", "ZZZ", false, 99, true},
      {"the initials as written: lower case is another player", "bbb", false, 5, false},
      {"found in a full database", "P42", true, 42, true},
      {"a full database gives the player's spare", "NEW", true, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDataFolder fresh;
    testing::WriteTestDataSet();
    if (c.full) {
      for (int n = FIRST_DATABASE_RECORD; n <= LAST_DATABASE_RECORD; ++n)
        WritePlayer(n, KnownPlayer("P" + std::to_string(n)));
    } else {
      WritePlayer(9, KnownPlayer("BBB"));
      WritePlayer(99, KnownPlayer("ZZZ"));
    }
    const PlayerLookup look = FindPlayerRecord(c.initials, 3);
    EXPECT_EQ(look.recordNo, c.recordNo);
    EXPECT_EQ(look.found, c.found);
    EXPECT_EQ(look.record, c.found ? ReadPlayer(c.recordNo) : PlayerRecord{});
  }
}

// Blanks around the initials, in the record or in what is looked for, do
// not make another player.
TEST_F(PlayerLookupTest, InitialsAreMatchedWithoutTheBlanksAroundThem) {
  struct Case {
    const char* stored;  // in record 9
    const char* wanted;
    bool found;
  };
  const Case cases[] = {
      {"AB ", "AB", true},  {" AB", "AB", true},  {"AB", " AB", true},  {" A ", "A", true},
      {"A B", "AB", false}, {"ABC", "AB", false}, {"AB", "ABC", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.stored + "] for [" + c.wanted + "]");
    testing::TempDataFolder fresh;
    testing::WriteTestDataSet();
    WritePlayer(9, KnownPlayer(c.stored));
    const PlayerLookup look = FindPlayerRecord(c.wanted, 1);
    EXPECT_EQ(look.found, c.found);
    EXPECT_EQ(look.recordNo, c.found ? 9 : 5);
  }
}

}  // namespace
}  // namespace torvale
