// The registration's write of a player's record cut short at every byte of
// every write it makes, and the game killed right there: the next start
// finds the record as it was or as the registration made it, whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

#include "data/data_files.h"
#include "registration/registration.h"
#include "reliability/day_check.h"
#include "shell/console.h"
#include "shell/file_ops.h"
#include "support/test_support.h"

namespace torvale {
namespace {

constexpr std::int16_t DAY = 6;
constexpr int RECORD = 5;  // the lowest free record, and where the known player is kept
// No write of the registration is longer than its journal's entry: its
// head, the record as it was and as it is to be.
constexpr int LONGEST_WRITE = 5 + 2 * PLAYER_RECORD_SIZE;

// Registers one player in a child whose `write`-th write puts only `bytes`
// bytes and is followed by SIGKILL.
enum class End { KILLED, REGISTERED, OTHER };
End RegisterTornAt(const char* keysAfterInitials, const char* initials, int write, int bytes) {
  const pid_t child = ::fork();
  if (child == 0) {
    VirtualConsole screen;
    testing::ScopedScreen installed(screen);
    screen.Line("1").Line(initials).Keys(keysAfterInitials);
    testing::NextStart();
    GameState gs;
    gs.dayNumber = DAY;
    fileops::ArmShortWrite(write, static_cast<std::size_t>(bytes));
    fileops::ArmKillAfterWrite(write);
    RegisterPlayers(gs);
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return End::KILLED;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? End::REGISTERED : End::OTHER;
}

TEST(TornRegistrationWrite, LeavesTheOldOrTheNewRecordWholeAfterTheNextStart) {
  if (!fileops::HooksBuilt()) GTEST_SKIP() << "built without the fault hooks";
  struct Case {
    const char* what;
    bool known;  // the record holds OLD before
    const char* initials;
    const char* keys;   // after the initials
    PlayerRecord made;  // the record as the registration makes it
  };
  PlayerRecord fresh;
  fresh.initials = "NEW";
  fresh.bankroll = fresh.borrowed = STARTING_STAKE;
  PlayerRecord reset = testing::KnownPlayer("OLD");
  reset.bankroll = reset.borrowed = STARTING_STAKE;
  const Case cases[] = {
      {"a new player on a free record", false, "NEW", " X", fresh},
      {"a known player starting again from the stake", true, "OLD", "1NX", reset},
  };
  testing::TempDataFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::WriteTestDataSet(DAY, 31);
    if (c.known) WritePlayer(RECORD, testing::KnownPlayer("OLD"));
    const testing::Season start = testing::Season::Taken();
    const PlayerRecord old = ReadPlayer(RECORD);
    ASSERT_NE(old, c.made);
    int tears = 0;
    for (int write = 1;; ++write) {
      bool ended = false;
      for (int bytes = 1; bytes < LONGEST_WRITE; ++bytes) {
        start.Restore();
        const End end = RegisterTornAt(c.keys, c.initials, write, bytes);
        ASSERT_NE(end, End::OTHER) << "write " << write << ", " << bytes << " bytes";
        // Fewer writes than this: the registration ran to its end.
        if (end == End::REGISTERED) {
          ended = true;
          break;
        }
        ++tears;
        testing::NextStart();
        const PlayerRecord now = ReadPlayer(RECORD);
        EXPECT_TRUE(now == old || now == c.made)
            << "write " << write << " cut after " << bytes << " bytes: the record holds "
            << now.initials.view() << " with $" << now.bankroll << ", borrowed $" << now.borrowed;
        if (HasFailure()) return;
      }
      if (ended) break;
    }
    EXPECT_GT(tears, LONGEST_WRITE) << "the registration wrote less than its journal";
    std::printf("[ tears ] %s: %d writes cut short and killed, every record whole\n", c.what,
                tears);
  }
}

}  // namespace
}  // namespace torvale
