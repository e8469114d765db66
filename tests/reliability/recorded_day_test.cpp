// A recorded day played again: on a copy of the set it was recorded on, the
// replay shows the same screens and leaves the same files, hurried or at
// the recorded pace, and stops where the recording stops.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "game/game_cycle.h"
#include "platform/day_recording.h"
#include "reliability/day_check.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::Season;

constexpr std::uint64_t SEED = 4321;

// Two players through three races with bets of every kind, the chart, the
// tote, the race watched again and the form on the results screen, F
// during two of the races (and so in the race watched again), and the
// quit after the third.
void ScriptBettingDay(VirtualConsole& s) {
  s.Keys(" 2nX").Line("2").Line("AB").Keys(" X").Line("CD").Keys(" X");
  for (int race = 1; race <= 3; ++race) {
    s.Keys("X");  // past the racing form
    // AB: a win, a win and place, a show, a single exacta, a box of two;
    // CD: a place and show, a wheel.
    s.Keys("WW").Line("1").Line("2").Keys("Y");
    s.Keys("WP").Line("3").Line("4").Keys("Y");
    s.Keys("S").Line("5").Line("6").Keys("Y");
    s.Keys("ES").Line("4").Line("6").Line("5").Keys("Y");
    s.Keys("EB").Line("1").Line("2").Line("").Line("5").Keys("Y");
    s.Keys("*");
    s.Keys("PS").Line("2").Line("2").Keys("Y");
    s.Keys("EW").Line("7").Line("W").Line("5").Keys("Y");
    s.Keys("*");
    // The results: the chart, the tote, the race watched again, the racing
    // form, then the tickets of both players and the standings.
    s.Keys("C ").Keys("T ").Keys("V").Keys("FX").Keys("X X");
    s.Keys(race < 3 ? "*" : "QY");
  }
}

// What a day left: the screen at every key the game read, the last screen,
// what was printed, the clock, and the record files with the race log.
struct DayPlayed {
  std::string screens;
  std::string lastScreen;
  std::vector<std::string> printed;
  std::int64_t clockMs = 0;
  Season files;
  std::optional<ReplayStopped> stopped;
  bool scriptRanOut = false;
};

std::string RowsOf(const VirtualConsole& screen) {
  std::string rows;
  for (int row = 1; row <= SCREEN_ROWS; ++row)
    rows += screen.RowText(row) + "\n";
  return rows;
}

void Finish(DayPlayed& day, const VirtualConsole& screen) {
  day.lastScreen = RowsOf(screen);
  day.printed = screen.printed();
  day.clockMs = screen.clockMs();
  day.files = Season::Taken();
}

// F pressed once the race screen shows, in the races named.
void PressFDuringRaces(VirtualConsole& screen, std::string races) {
  screen.onDelay = [&screen, races, pressedIn = std::string()](int) mutable {
    const std::string top = screen.TextAt(1, 1, 7);
    if (top.rfind("RACE ", 0) != 0 || screen.TextAt(23, 1, 1) != "\xB3") return;
    const std::string race = top.substr(5, 1);
    if (races.find(race) == std::string::npos || pressedIn.find(race) != std::string::npos) return;
    pressedIn += race;
    screen.TypeAhead("F");
  };
}

// The day recorded into `path` from the set `start`; each key is read a
// quarter of a second after the game asks for it, as a player takes time.
DayPlayed RecordDay(const Season& start, const std::string& path,
                    const std::function<void(VirtualConsole&)>& script,
                    std::optional<Track> track = std::nullopt) {
  start.Restore();
  VirtualConsole screen;
  script(screen);
  PressFDuringRaces(screen, "13");
  DayPlayed day;
  screen.onKeyRead = [&] {
    day.screens += RowsOf(screen);
    screen.Delay(250);
  };
  RecordingHeader header;
  header.seed = SEED;
  header.track = track;
  {
    RecordingConsole recorder(screen, path, header, [&] { return screen.clockMs(); });
    testing::ScopedScreen installed(recorder, screen, screen);
    GameState gs;
    if (track) gs.track = *track;
    gs.rng.FixDaySeed(SEED);
    try {
      RunGame(gs);
      recorder.DayEnded();
    } catch (const ScriptExhausted&) {
      day.scriptRanOut = true;
    }
  }
  EXPECT_EQ(screen.keysLeft(), 0u);
  Finish(day, screen);
  return day;
}

// The screen at every key the replay gave the game, as the recording run
// took it.
class WatchedReplay : public ReplayConsole {
 public:
  WatchedReplay(VirtualConsole& screen, Recording recording, bool hurried, DayPlayed& day)
      : ReplayConsole(screen, std::move(recording), "day.rec", hurried,
                      [&screen] { return screen.clockMs(); }),
        screen_(screen),
        day_(day) {}
  char ReadKey() override {
    day_.screens += RowsOf(screen_);
    return ReplayConsole::ReadKey();
  }

 private:
  VirtualConsole& screen_;
  DayPlayed& day_;
};

// The recording played on `start` as the game does: its seed, its track.
// `rerecord`, when given, records the replay in its turn.
DayPlayed ReplayDay(const Season& start, const std::string& path, bool hurried,
                    const std::string& rerecord = {}) {
  start.Restore();
  Recording recording = ReadRecordingFile(path);
  const RecordingHeader header = recording.header;
  VirtualConsole screen;
  // Someone at the keyboard while the day is watched: the keys are
  // dropped, not given to the game.
  screen.PressAt(1, "XQY");
  screen.TypeAhead("Q*");
  DayPlayed day;
  WatchedReplay replay(screen, std::move(recording), hurried, day);
  std::optional<RecordingConsole> again;
  if (!rerecord.empty()) again.emplace(replay, rerecord, header, [&] { return screen.clockMs(); });
  ReplaySound sound(screen, hurried);
  testing::ScopedScreen installed(again ? static_cast<ConsoleBackend&>(*again) : replay, sound,
                                  screen);
  GameState gs;
  if (header.track) gs.track = *header.track;
  gs.rng.FixDaySeed(header.seed);
  try {
    RunGame(gs);
    EXPECT_EQ(replay.CheckEnded(), "");
    if (again) again->DayEnded();
  } catch (const ReplayStopped& stop) {
    day.stopped = stop;
  }
  EXPECT_EQ(screen.keysLeft(), 0u);
  Finish(day, screen);
  return day;
}

void ExpectSameDay(const DayPlayed& recorded, const DayPlayed& replayed) {
  EXPECT_EQ(recorded.lastScreen, replayed.lastScreen);
  EXPECT_TRUE(recorded.screens == replayed.screens) << "the screens at the keys differ";
  EXPECT_EQ(recorded.printed, replayed.printed);
  for (const auto& [name, bytes] : recorded.files.files)
    EXPECT_TRUE(bytes == replayed.files.files.at(name)) << name << " differs";
  EXPECT_EQ(recorded.files.logs, replayed.files.logs);
}

class RecordedDayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteTestDataSet(3, 17);
    start_ = Season::Taken();
  }
  std::string Path(const char* name) const { return (folder_.path() / name).string(); }
  testing::TempDataFolder folder_;
  Season start_;
};

TEST_F(RecordedDayTest, ReplayedOnACopyOfTheSetItEndsWithTheSameScreensAndFiles) {
  const DayPlayed recorded = RecordDay(start_, Path("day.rec"), ScriptBettingDay);
  ASSERT_FALSE(recorded.scriptRanOut) << recorded.lastScreen;
  // The day did happen: three races in the files and the log, with the
  // tickets of both players, F in the races, the quit at the end.
  EXPECT_NE(recorded.files.files, start_.files);
  const std::string tickets = recorded.files.logs.at("tickets.csv");
  for (const char* ticket :
       {"3,3,AB,exacta,4&6,", "3,3,AB,exacta,2&1,", "3,3,AB,win,3,4.00,", "3,3,AB,place,3,",
        "3,3,AB,show,5,", "3,3,CD,exacta,7&8,", "3,3,CD,place,2,", "3,3,CD,show,2,"})
    EXPECT_NE(tickets.find(ticket), std::string::npos) << ticket;
  EXPECT_NE(recorded.screens.find("FAST"), std::string::npos);
  const std::string text = testing::FileText(Path("day.rec"));
  EXPECT_EQ(text.rfind("torvale-recording 1 torvale " + std::string(GameVersion()) +
                           "\nseed 4321\ntrack folder\nfast no\n1 250 key space\n",
                       0),
            0u)
      << text.substr(0, 200);
  EXPECT_NE(text.find(" key F\n"), std::string::npos);
  EXPECT_NE(text.find(" pressed yes\n"), std::string::npos);
  EXPECT_NE(text.substr(text.rfind('\n', text.size() - 2) + 1).find(" end\n"), std::string::npos);

  SCOPED_TRACE("hurried");
  const DayPlayed hurried = ReplayDay(start_, Path("day.rec"), true);
  EXPECT_FALSE(hurried.stopped) << hurried.stopped->message;
  ExpectSameDay(recorded, hurried);
  EXPECT_EQ(hurried.clockMs, 0) << "a hurried replay waited";
}

// One player on the real track through two races, buying a trifecta
// straight and boxed, a superfecta box, a quinella, in the first a daily
// double (paid after the second) and in the second a pick 3 (refunded with
// the quit after it), watching each race again before he cashes.
void ScriptRealTrackDay(VirtualConsole& s) {
  s.Keys(" 2nX").Line("1").Line("AB").Keys(" X");
  for (int race = 1; race <= 2; ++race) {
    s.Keys("X");
    s.Keys("IS").Line("1").Line("2").Line("3").Line("2").Keys("Y");
    s.Keys("IB").Line("1234").Line("1").Keys("Y");
    s.Keys("UB").Line("12345").Line("1").Keys("Y");
    s.Keys("QB").Line("123").Line("2").Keys("Y");
    if (race == 1) s.Keys("D").Line("12").Line("A").Line("2").Keys("Y");
    if (race == 2) s.Keys("3").Line("1").Line("2").Line("3").Line("1").Keys("Y");
    s.Keys("*");
    s.Keys("V").Keys("X").Keys("X");
    s.Keys(race < 2 ? "*" : "QY");
  }
}

// The real track's new tickets are input like any other: the day they were
// bought in replays to the same screens, payoffs and log lines, and the
// results screen that comes back after the race watched again shows the
// new payoffs as it showed them before.
TEST_F(RecordedDayTest, ARealTrackDayWithTheNewTicketsReplaysToTheSameScreensAndFiles) {
  const DayPlayed recorded = RecordDay(start_, Path("real.rec"), ScriptRealTrackDay, Track::Real);
  ASSERT_FALSE(recorded.scriptRanOut) << recorded.lastScreen;
  const std::string tickets = recorded.files.logs.at("tickets.csv");
  EXPECT_EQ(tickets.rfind("day,race,player,kind,horses,stake,returned,start_bankroll,bankroll,"
                          "borrowed,legs,combinations,combination_stake,refunded\r\n",
                          0),
            0u);
  for (const char* ticket :
       {"3,1,AB,trifecta,1&2&3,2.00,", "3,1,AB,trifecta,1+2+3+4&1+2+3+4&1+2+3+4,24.00,",
        "3,1,AB,superfecta,1+2+3+4+5&1+2+3+4+5&1+2+3+4+5&1+2+3+4+5,120.00,",
        "3,1,AB,quinella,1+2+3&1+2+3,6.00,", "3,2,AB,trifecta,1&2&3,2.00,"})
    EXPECT_NE(tickets.find(ticket), std::string::npos) << ticket;
  // Each results screen, as the race ended and as it came back after V,
  // with the trifecta's payoff at column 43 of row 22; the ticket screen
  // with the tickets.
  const std::string trifectaRow = "\n" + std::string(42, ' ') + "TRIFECTA    ";
  int results = 0;
  for (std::size_t at = recorded.screens.find(trifectaRow); at != std::string::npos;
       at = recorded.screens.find(trifectaRow, at + 1))
    ++results;
  EXPECT_EQ(results, 4);
  EXPECT_NE(recorded.screens.find("\nTRIFECTA   BOX 1234 $    24.00"), std::string::npos);
  EXPECT_NE(recorded.screens.find("\nSUPERFECTA BOX      $   120.00"), std::string::npos);
  EXPECT_NE(recorded.screens.find("\n           12345 "), std::string::npos);

  // The daily double on race 2's ticket screen with its legs and in race
  // 2's lines; the pick 3 the quit cut short refunded on a line of its own.
  EXPECT_NE(recorded.screens.find("\nDAILY DBL  12-ALL   $    32.00"), std::string::npos);
  EXPECT_NE(recorded.screens.find("\n           RACE 1 #"), std::string::npos);
  EXPECT_NE(tickets.find("3,2,AB,daily_double,1+2&1+2+3+4+5+6+7+8,32.00,"), std::string::npos);
  const std::size_t refund = tickets.find("3,2,AB,pick3,1&2&3,1.00,1.00,");
  ASSERT_NE(refund, std::string::npos) << tickets;
  const std::string line = tickets.substr(refund, tickets.find('\r', refund) - refund);
  EXPECT_TRUE(line.ends_with(",2&3&4,1,1.00,Y")) << line;

  const DayPlayed replayed = ReplayDay(start_, Path("real.rec"), true);
  EXPECT_FALSE(replayed.stopped) << replayed.stopped->message;
  ExpectSameDay(recorded, replayed);
}

TEST_F(RecordedDayTest, AtTheRecordedPaceEveryAnswerComesAtItsRecordedTime) {
  const DayPlayed recorded = RecordDay(start_, Path("day.rec"), ScriptBettingDay);
  // Recorded again while it plays, the replay gives the recording itself:
  // every answer in order at the very millisecond it was recorded at.
  const DayPlayed paced = ReplayDay(start_, Path("day.rec"), false, Path("again.rec"));
  EXPECT_FALSE(paced.stopped);
  ExpectSameDay(recorded, paced);
  EXPECT_EQ(paced.clockMs, recorded.clockMs);
  EXPECT_TRUE(testing::FileText(Path("day.rec")) == testing::FileText(Path("again.rec")));
}

TEST_F(RecordedDayTest, ARecordingThatStopsMidDayReplaysToThatPointAndNoFurther) {
  // The player stops in race 2's betting: the keys run out there.
  const auto partDay = [](VirtualConsole& s) {
    s.Keys(" 2nX").Line("2").Line("AB").Keys(" X").Line("CD").Keys(" X");
    s.Keys("X").Keys("WW").Line("1").Line("2").Keys("Y").Keys("*").Keys("PS").Line("2");
    s.Line("2").Keys("Y*").Keys("C T FXX X*").Keys("XWW").Line("4");
  };
  const DayPlayed recorded = RecordDay(start_, Path("part.rec"), partDay);
  ASSERT_TRUE(recorded.scriptRanOut);
  EXPECT_EQ(testing::FileText(Path("part.rec")).find(" end\n"), std::string::npos);
  const DayPlayed replayed = ReplayDay(start_, Path("part.rec"), true);
  ASSERT_TRUE(replayed.stopped);
  EXPECT_EQ(replayed.stopped->exitCode, 0);
  EXPECT_NE(replayed.stopped->message.find("stopped where its recording ends"), std::string::npos)
      << replayed.stopped->message;
  ExpectSameDay(recorded, replayed);
}

TEST_F(RecordedDayTest, OnAnotherSetTheReplaySaysWhereTheDayWentAnotherWay) {
  RecordDay(start_, Path("day.rec"), ScriptBettingDay);
  testing::WriteTestDataSet(3, 18);
  const DayPlayed other = ReplayDay(Season::Taken(), Path("day.rec"), true);
  ASSERT_TRUE(other.stopped);
  EXPECT_EQ(other.stopped->exitCode, 1);
  EXPECT_NE(other.stopped->message.find("went another way"), std::string::npos)
      << other.stopped->message;
}

TEST_F(RecordedDayTest, AFailedWriteOfTheRecordingStopsTheGameNamingTheFile) {
  if (!fileops::HooksBuilt()) GTEST_SKIP() << "a build without the fault hooks";
  start_.Restore();
  VirtualConsole screen;
  ScriptBettingDay(screen);
  const std::string path = Path("day.rec");
  const std::string message = testing::FatalMessage([&] {
    RecordingConsole recorder(screen, path, RecordingHeader{}, [] { return 0; });
    testing::ScopedScreen installed(recorder, screen, screen);
    fileops::ArmFault(fileops::Op::Write, 1, ENOSPC);
    GameState gs;
    RunGame(gs);
  });
  fileops::Disarm();
  EXPECT_NE(message.find("write the recording " + path), std::string::npos) << message;
  EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
}

TEST_F(RecordedDayTest, TheRecordingIsMadeAfreshNeverThroughALink) {
  const std::filesystem::path target = folder_.path() / "elsewhere.txt";
  { std::ofstream(target) << "keep me\n"; }
  std::filesystem::create_symlink(target, Path("day.rec"));
  VirtualConsole screen;
  {
    RecordingConsole recorder(screen, Path("day.rec"), RecordingHeader{}, [] { return 0; });
  }
  EXPECT_EQ(testing::FileText(target), "keep me\n");
  EXPECT_FALSE(std::filesystem::is_symlink(Path("day.rec")));
  EXPECT_EQ(testing::FileText(Path("day.rec")).rfind("torvale-recording 1 ", 0), 0u);
}

}  // namespace
}  // namespace torvale
