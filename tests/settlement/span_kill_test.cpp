// Daily double and pick tickets across a kill: the stake is taken when the
// ticket is bought and the race's update writes the bankroll, so the live
// tickets are written with it. A kill at every write of a real-track day
// with tickets live across its races, and at every write of the refund the
// next start makes, leaves each player's money as if the tickets had been
// refunded: once, never twice, never lost.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "settlement/journal.h"
#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "support/test_support.h"
#include "tote/tote.h"

namespace torvale {
namespace {

using testing::SpanTicket;

constexpr int SPAN_PLAYER_RECORD = 9;

// What a kill may leave changed: the four race files, the two logs and the
// live tickets' record (nullopt: not there).
using SpanFiles = std::map<std::string, std::optional<std::string>>;
const char* const SPAN_FILES[] = {HORSE_RACE_FILE, JOCKEY_FILE, PLAYER_FILE,      HORSE_CAREER_FILE,
                                  RACES_LOG,       TICKETS_LOG, LIVE_TICKETS_FILE};

SpanFiles TakeSpanFiles() {
  SpanFiles files;
  for (const char* name : SPAN_FILES) {
    const std::filesystem::path path = DataFilePath(name);
    if (!std::filesystem::exists(path)) {
      files[name] = std::nullopt;
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    files[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

void PutBackSpanFiles(const SpanFiles& files) {
  for (const auto& [name, bytes] : files) {
    const std::filesystem::path path = DataFolder() / name;
    if (!bytes) {
      std::filesystem::remove(path);
      continue;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << *bytes;
  }
  std::filesystem::remove(DataFolder() / journal::JOURNAL_FILE);
}

int spanKillStep = 0;
void SpanKillAt(int step) {
  if (step == spanKillStep) std::raise(SIGKILL);
}

// Runs `change` in a child killed right after its write `step`; false when
// the change ran to its end before that write.
bool KilledAtWrite(int step, const std::function<void()>& change) {
  const pid_t child = ::fork();
  if (child == 0) {
    spanKillStep = step;
    journal::SetWriteHook(SpanKillAt);
    change();
    ::_exit(0);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

double LiveCost(const LiveTickets& live) {
  double cost = 0;
  for (int i = 1; i <= live.liveTicketCount; ++i)
    cost += TicketCost(live.liveTicket[i]);
  return cost;
}

// The tickets bought before each race of the day: a pick 3 and a daily
// double before the first, a pick 3 before the second, a daily double
// before the third and one before the fourth (which a day of four races
// never opens).
std::vector<ExoticTicket> BoughtBefore(int race) {
  switch (race) {
    case 1:
      return {SpanTicket(Exotic::Pick3, {{1, 2}, {3}, {4, 5}}, 1),
              SpanTicket(Exotic::DailyDouble, {{2}, {3}}, 2)};
    case 2:
      return {SpanTicket(Exotic::Pick3, {{1}, {2}, {3}}, 1)};
    case 3:
      return {SpanTicket(Exotic::DailyDouble, {{1, 2, 3}, {1}}, 2)};
    case 4:
      return {SpanTicket(Exotic::DailyDouble, {{4}, {5}}, 2)};
  }
  return {};
}

struct DayOfKills {
  const char* what;
  int lastRace;
  int quitAfter;  // 0: the day runs to its last race
};

class SpanKillTest : public ::testing::TestWithParam<DayOfKills> {
 protected:
  void TearDown() override { journal::SetWriteHook(nullptr); }
  testing::TempDataFolder folder;
};

double RecordedBankroll() { return ReadPlayer(SPAN_PLAYER_RECORD).bankroll; }

// The refunds tickets.csv holds: its lines marked refunded.
int RefundLines() {
  std::ifstream in(DataFolder() / TICKETS_LOG);
  int refunds = 0;
  for (std::string line; std::getline(in, line);)
    refunds += line.ends_with(",Y\r");  // the log's lines end in CR LF
  return refunds;
}

// After a kill: the next start's recovery and refund, and what it leaves.
void StartAgain() {
  journal::Recover();
  RefundStrandedTickets(Track::Real);
  EXPECT_FALSE(RefundStrandedTickets(Track::Real)) << "a refund is made once";
  EXPECT_EQ(ReadLiveTickets().count, 0);
}

TEST_P(SpanKillTest, AKillAtAnyWriteLeavesTheMoneyAsIfTheLiveTicketsWereRefunded) {
  const DayOfKills day = GetParam();
  GameState gs = testing::DayWithANewPlayer(3, "SPN", SPAN_PLAYER_RECORD);
  gs.track = Track::Real;
  gs.lastRace = static_cast<std::int16_t>(day.lastRace);
  // What the records give the player once the next start has refunded
  // what they hold live: before the day, his starting money.
  double asRefunded = RecordedBankroll();
  int refundsAsRefunded = 0;
  int kills = 0;
  int races = 0;
  bool refundKilled = false;
  do {
    SetUpRaceCard(gs);
    testing::RunToTheFinish(gs);
    const int race = gs.raceNumber;
    for (ExoticTicket t : BoughtBefore(race)) {
      t.firstRace = gs.raceNumber;
      gs.liveTicket[++gs.liveTicketCount] = t;
      gs.bankroll[1] -= TicketCost(t);
      AddExoticMoney(gs, t.kind, TicketCost(t));
    }
    RunSpanLegs(gs, gs, gs, gs, gs, gs, gs);
    gs.bankrollBeforeAdjust[1] = gs.bankroll[1];
    gs.resultsAction = race == day.quitAfter ? ACTION_QUIT : ACTION_GO_ON;

    const SpanFiles before = TakeSpanFiles();
    const int racesBefore = ReadPlayer(SPAN_PLAYER_RECORD).racesPlayed;
    GameState whole = gs;
    PostRaceUpdate(whole);
    const double asRefundedAfter = whole.bankroll[1] + LiveCost(whole);
    const int refundsAfter =
        (whole.raceNumber == RACES_PER_DAY ? gs.liveTicketCount : 0) + whole.liveTicketCount;
    EXPECT_EQ(ReadLiveTickets().count, whole.liveTicketCount) << "race " << race;
    PutBackSpanFiles(before);

    for (int step = 1; KilledAtWrite(step,
                                     [&] {
                                       GameState copy = gs;
                                       PostRaceUpdate(copy);
                                     });
         ++step) {
      ++kills;
      journal::Recover();
      const bool recorded = ReadPlayer(SPAN_PLAYER_RECORD).racesPlayed > racesBefore;
      // The refund at start may itself be killed at any of its writes; the
      // start after it finishes the job.
      if (!refundKilled && recorded && ReadLiveTickets().count > 0) {
        refundKilled = true;
        const SpanFiles stranded = TakeSpanFiles();
        for (int refundStep = 1;
             KilledAtWrite(refundStep, [] { RefundStrandedTickets(Track::Real); }); ++refundStep) {
          StartAgain();
          EXPECT_DOUBLE_EQ(RecordedBankroll(), asRefundedAfter)
              << "race " << race << ", the refund killed at write " << refundStep;
          EXPECT_EQ(RefundLines(), refundsAfter) << "the refund killed at write " << refundStep;
          PutBackSpanFiles(stranded);
        }
        PutBackSpanFiles(stranded);  // the last child refunded them whole
      }
      StartAgain();
      EXPECT_DOUBLE_EQ(RecordedBankroll(), recorded ? asRefundedAfter : asRefunded)
          << "race " << race << ", killed at write " << step << (recorded ? " (recorded)" : "");
      EXPECT_EQ(RefundLines(), recorded ? refundsAfter : refundsAsRefunded)
          << "race " << race << ", killed at write " << step;
      PutBackSpanFiles(before);
    }
    // The last child ran the update to its end: the race is recorded here
    // once, as the day goes on.
    PutBackSpanFiles(before);
    PostRaceUpdate(gs);
    EXPECT_EQ(ReadPlayer(SPAN_PLAYER_RECORD).racesPlayed, racesBefore + 1);
    asRefunded = asRefundedAfter;
    refundsAsRefunded = refundsAfter;
    ++races;
  } while (gs.raceNumber < RACES_PER_DAY);
  EXPECT_TRUE(refundKilled);
  EXPECT_GT(kills, 50 * races) << "every write of every race";
  // The day's end refunded every ticket still live and left none on disk.
  EXPECT_EQ(gs.liveTicketCount, 0);
  EXPECT_EQ(ReadLiveTickets().count, 0);
  EXPECT_DOUBLE_EQ(RecordedBankroll(), asRefunded);
  EXPECT_EQ(RefundLines(), refundsAsRefunded);
  EXPECT_GT(refundsAsRefunded, 0);
}

INSTANTIATE_TEST_SUITE_P(RealTrackDays, SpanKillTest,
                         ::testing::Values(DayOfKills{"a day of four races", 4, 0},
                                           DayOfKills{"a day quit after its second race", 9, 2}),
                         [](const auto& info) {
                           return info.param.quitAfter == 0 ? std::string("ShortCard")
                                                            : std::string("QuitEarly");
                         });

TEST(SpanTicketsOnDisk, ASetWithoutTheFileHasNoneAndADayWithoutTicketsNeverMakesIt) {
  testing::TempDataFolder folder;
  GameState gs = testing::DayWithANewPlayer(3, "OLD", SPAN_PLAYER_RECORD);
  gs.track = Track::Real;
  EXPECT_EQ(ReadLiveTickets().count, 0);
  EXPECT_FALSE(RefundStrandedTickets(Track::Real));
  SetUpRaceCard(gs);
  testing::RunToTheFinish(gs);
  RunSpanLegs(gs, gs, gs, gs, gs, gs, gs);
  PostRaceUpdate(gs);
  EXPECT_FALSE(std::filesystem::exists(DataFolder() / LIVE_TICKETS_FILE));
}

TEST(SpanTicketsOnDisk, TheRecordKeepsEachTicketWithItsPlayersRecord) {
  LiveTicketsRecord r;
  r.count = 2;
  r.day = 42;
  r.race = 7;
  r.ticket[1] = SpanTicket(Exotic::Pick4, {{1, 8}, {2}, {3, 4, 5}, {6}}, 1);
  r.ticket[1].player = 99;
  r.ticket[1].firstRace = 6;
  r.ticket[2] = SpanTicket(Exotic::DailyDouble, {{7}, {1, 2, 3, 4, 5, 6, 7, 8}}, 2.5);
  r.ticket[2].player = 5;
  r.ticket[2].firstRace = 8;
  const LiveTicketsBytes bytes = EncodeLiveTickets(r);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[2], 42);  // the day and race that left them
  EXPECT_EQ(bytes[4], 7);
  EXPECT_EQ(bytes[6], 99);                               // the player record
  EXPECT_EQ(bytes[8], static_cast<int>(Exotic::Pick4));  // the kind
  EXPECT_EQ(bytes[9], 0x81);                             // horses 1 and 8
  EXPECT_EQ(bytes[6 + LIVE_TICKET_SIZE + 14], 0) << "race 8's high byte";
  EXPECT_EQ(bytes[6 + LIVE_TICKET_SIZE + 13], 8);
  const LiveTicketsRecord back = DecodeLiveTickets(bytes);
  ASSERT_EQ(back.count, 2);
  EXPECT_EQ(back.day, 42);
  EXPECT_EQ(back.race, 7);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(back.ticket[i].player, r.ticket[i].player);
    EXPECT_EQ(back.ticket[i].kind, r.ticket[i].kind);
    EXPECT_EQ(back.ticket[i].picks, r.ticket[i].picks);
    EXPECT_DOUBLE_EQ(back.ticket[i].stake, r.ticket[i].stake);
    EXPECT_EQ(back.ticket[i].firstRace, r.ticket[i].firstRace);
  }
  // Nothing live is all zeros.
  EXPECT_EQ(EncodeLiveTickets({}), LiveTicketsBytes{});
}

TEST(SpanTicketsOnDisk, ADamagedRecordStopsTheStartNamingTheFile) {
  struct Case {
    const char* what;
    void (*spoil)(LiveTicketsBytes&);
    const char* says;
  };
  const Case cases[] = {
      {"a count past the table", [](LiveTicketsBytes& b) { b[0] = 49; }, "counts 49 tickets"},
      {"a player record off the file", [](LiveTicketsBytes& b) { b[6] = 100; }, "player record"},
      {"a kind of one race", [](LiveTicketsBytes& b) { b[8] = 0; }, "kind"},
      {"no stake", [](LiveTicketsBytes& b) { std::fill(b.begin() + 13, b.begin() + 19, 0); },
       "stake"},
      {"a race off the day", [](LiveTicketsBytes& b) { b[19] = 10; }, "first race"},
  };
  for (const Case& c : cases) {
    testing::TempDataFolder folder;
    testing::WriteTestDataSet(3);
    LiveTicketsRecord r;
    r.count = 1;
    r.ticket[1] = SpanTicket(Exotic::Pick3, {{1}, {2}, {3}}, 1);
    r.ticket[1].player = SPAN_PLAYER_RECORD;
    r.ticket[1].firstRace = 2;
    LiveTicketsBytes bytes = EncodeLiveTickets(r);
    c.spoil(bytes);
    std::ofstream(DataFolder() / LIVE_TICKETS_FILE, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string message = testing::FatalMessage([] { RefundStrandedTickets(Track::Real); });
    EXPECT_NE(message.find(LIVE_TICKETS_FILE), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << c.what << ": " << message;
  }
}

}  // namespace
}  // namespace torvale
