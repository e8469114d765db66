// Every kind of file call failing at points all through a day, and the
// printer file that cannot be written: the game stops with a message that
// names the file and the operation, and the season it leaves is whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "platform/printer.h"
#include "reliability/day_check.h"
#include "settlement/journal.h"
#include "shell/console.h"
#include "shell/data_folder.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using fileops::Op;
using testing::CheckSeason;
using testing::ChildEnd;
using testing::RunDayInChild;
using testing::Season;

constexpr std::int16_t DAY = 8;

class IoFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fileops::HooksBuilt()) GTEST_SKIP() << "built without the fault hooks";
    testing::WriteTestDataSet(DAY, 23);
    start = Season::Taken();
  }
  void Restore() { start.Restore(); }
  // How many calls of each kind a whole day makes.
  std::array<int, fileops::OP_COUNT> CallsOfADay() {
    Restore();
    std::array<int, fileops::OP_COUNT> calls{};
    {
      VirtualConsole screen;
      testing::ScopedScreen installed(screen);
      testing::ScriptDay(screen, "IOF");
      fileops::Disarm();
      testing::NextStart();
      GameState gs;
      RunGame(gs);
      for (int op = 0; op < fileops::OP_COUNT; ++op)
        calls[static_cast<std::size_t>(op)] = fileops::Calls(static_cast<Op>(op));
      fileops::Disarm();
    }
    return calls;
  }

  testing::TempDataFolder folder;
  Season start;
};

// The message of a failed call: the operation, then the file in the data
// folder, then the system's reason.
void ExpectNamesFileAndOperation(const std::string& message, const char* operation,
                                 const std::string& reason, const std::string& where) {
  EXPECT_EQ(message.rfind("cannot ", 0), 0u) << where << ": " << message;
  EXPECT_NE(message.find(operation), std::string::npos) << where << ": " << message;
  EXPECT_NE(message.find(DataFolder().string()), std::string::npos) << where << ": " << message;
  EXPECT_NE(message.find(reason), std::string::npos) << where << ": " << message;
}

struct CallFault {
  Op op;
  const char* named;  // in the message
  int err;
};

// The system's name of an error, for the names of the cases.
std::string ErrorName(int err) {
  switch (err) {
    case ENOENT:
      return "ENOENT";
    case EACCES:
      return "EACCES";
    case EIO:
      return "EIO";
    case ENOSPC:
      return "ENOSPC";
    case EXDEV:
      return "EXDEV";
    default:
      return "errno" + std::to_string(err);
  }
}

// A case as the test's name and its report say it: "flush_EIO".
std::string CaseName(const CallFault& c) { return std::string(c.named) + "_" + ErrorName(c.err); }
void PrintTo(const CallFault& c, std::ostream* out) { *out << CaseName(c); }

class FailedCall : public IoFaultTest, public ::testing::WithParamInterface<CallFault> {};

TEST_P(FailedCall, AnywhereInADayStopsItAndLeavesAWholeSeason) {
  const CallFault& c = GetParam();
  const int total = CallsOfADay()[static_cast<std::size_t>(c.op)];
  ASSERT_GT(total, 0);
  // The first few calls, then some twenty-five points spread over the day;
  // every one in a torture run.
  const int stride = testing::Torture() ? 1 : std::max(1, total / 25);
  int faults = 0;
  for (int n = 1; n <= total; n += n < 8 ? 1 : stride) {
    const std::string where = std::string(c.named) + " " + std::to_string(n) + " of " +
                              std::to_string(total) + " (" + std::strerror(c.err) + ")";
    Restore();
    const ChildEnd end = RunDayInChild([&c, n] { fileops::ArmFault(c.op, n, c.err); }, "IOF");
    ++faults;
    ASSERT_EQ(end.exitCode, 3) << where << ": " << end.message;
    // An open of a file that must be there and a creation of one that
    // need not are told apart by the message; either names the file.
    ExpectNamesFileAndOperation(end.message, c.op == Op::Open ? "" : c.named, std::strerror(c.err),
                                where);
    const testing::SeasonCheck after = CheckSeason(start, "IOF", DAY);
    EXPECT_EQ(after.fault, "") << where << ": " << end.message;
    if (HasFailure()) return;
  }
  std::printf("[ faults ] %d failed %s calls, each stopped the day and left it whole\n", faults,
              c.named);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, FailedCall,
    ::testing::Values(CallFault{Op::Open, "open", ENOENT}, CallFault{Op::Open, "open", EACCES},
                      CallFault{Op::Read, "read", EIO}, CallFault{Op::Write, "write", ENOSPC},
                      CallFault{Op::Write, "write", EIO}, CallFault{Op::Flush, "flush", EIO},
                      CallFault{Op::Rename, "rename", EXDEV}),
    [](const ::testing::TestParamInfo<CallFault>& info) { return CaseName(info.param); });

TEST_F(IoFaultTest, APrinterFileThatCannotBeWrittenIsAFatalErrorNamingIt) {
  const std::filesystem::path printer = PrinterFilePath();
  struct Case {
    const char* what;
    void (*make)(const std::filesystem::path&);
    const char* reason;
  };
  const Case cases[] = {
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
       "Is a directory"},
      {"a link to a full disk",
       [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/full", p); },
       "No space left on device"},
      {"read-only",
       [](const std::filesystem::path& p) {
         std::ofstream(p) << "old page\n";
         ::chmod(p.c_str(), 0444);
       },
       geteuid() == 0 ? "" : "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(printer);
    c.make(printer);
    const bool rootWrites = std::string(c.what) == "read-only" && geteuid() == 0;
    if (rootWrites) continue;  // root writes a file whatever its mode
    const std::string message = testing::FatalMessage([] { PrintLineToFile("A line"); });
    EXPECT_NE(message.find(printer.string()), std::string::npos) << message;
    EXPECT_NE(message.find("printer file"), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
  // Injected: the open, the write.
  std::filesystem::remove_all(printer);
  std::ofstream(printer) << "old page\n";
  for (Op op : {Op::Open, Op::Write}) {
    fileops::ArmFault(op, 1, EIO);
    const std::string message = testing::FatalMessage([] { PrintLineToFile("A line"); });
    fileops::Disarm();
    EXPECT_NE(message.find(op == Op::Open ? "cannot open the printer file" : "cannot print to"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(printer.string()), std::string::npos) << message;
  }
  std::ifstream in(printer);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "old page\n");  // what was printed before stays printed
}

// The printer file may be a FIFO of a spool or a link to a device: one that
// takes the bytes is printed to, one that nothing serves is said at once,
// naming it, and nothing waits.
TEST_F(IoFaultTest, APrinterFileNobodyServesIsSaidAtOnceAndOneThatTakesBytesIsPrintedTo) {
  const std::filesystem::path printer = PrinterFilePath();
  struct Case {
    const char* what;
    void (*make)(const std::filesystem::path&);
    bool read;           // a program holds it open for reading
    const char* reason;  // of the refusal, or nullptr when it prints
  };
  const auto fifo = [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); };
  const Case cases[] = {
      {"a FIFO no program reads", fifo, false,
       "it is a FIFO (a named pipe) that no program is reading"},
      {"a FIFO a spool reads", fifo, true, nullptr},
      {"a link to a device that takes bytes",
       [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/null", p); },
       false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(printer);
    c.make(printer);
    const int reader = c.read ? ::open(printer.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    if (c.read) {
      ASSERT_GE(reader, 0) << std::strerror(errno);
    }
    if (c.reason != nullptr) {
      const std::string message = testing::FatalMessage([] { PrintLineToFile("A line"); });
      EXPECT_EQ(message, "cannot open the printer file " + printer.string() + ": " + c.reason);
    } else {
      EXPECT_NO_THROW(PrintLineToFile("A line"));
      EXPECT_NO_THROW(PrintFormFeedToFile());
    }
    if (reader >= 0) {
      char got[16] = {};
      EXPECT_EQ(::read(reader, got, sizeof got), 8);
      EXPECT_EQ(std::string(got, 8), "A line\n\f");
      // The game holds the FIFO open: its reader sees no end after a line,
      // as one that reads to the end (`cat`) would, and gets the next one.
      errno = 0;
      EXPECT_EQ(::read(reader, got, sizeof got), -1);
      EXPECT_EQ(errno, EAGAIN);
      EXPECT_NO_THROW(PrintLineToFile("Next"));
      EXPECT_EQ(::read(reader, got, sizeof got), 5);
      ::close(reader);
    }
  }
}

// A stop signal that interrupts the printer file's open or a write to it
// (a spool that reads slowly, a device) ends the game as the signal does:
// 128 plus the signal, not a file error.
TEST_F(IoFaultTest, AStopSignalWhilePrintingWaitsEndsTheGameAsTheSignalDoes) {
  std::ofstream(PrinterFilePath()) << "old page\n";
  for (Op op : {Op::Open, Op::Write}) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(op == Op::Open ? "open" : "write") + " interrupted by signal " +
                   std::to_string(signal));
      pendingStopSignal = signal;
      fileops::ArmFault(op, 1, EINTR);
      try {
        PrintLineToFile("A line");
        ADD_FAILURE() << "printed on";
      } catch (const GameInterrupted& stop) {
        EXPECT_EQ(stop.exitCode, 128 + signal);
      } catch (const FatalError& e) {
        ADD_FAILURE() << "a file error: " << e.what();
      }
      fileops::Disarm();
      pendingStopSignal = 0;
    }
  }
  EXPECT_EQ(testing::FileText(PrinterFilePath()), "old page\n");
}

}  // namespace
}  // namespace torvale
