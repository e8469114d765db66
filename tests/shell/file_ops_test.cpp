// Creating a file afresh: whatever held its name before, nothing is written
// through it. Reading up to a count: every byte there is, however the system
// hands them over, until a stop signal ends the wait. Opening without
// waiting: whatever holds the name.
#include "shell/file_ops.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "shell/fatal.h"
#include "support/test_support.h"

namespace torvale {
namespace {

namespace fs = std::filesystem;
using testing::TempDataFolder;

// The stream is a temporary, so the text is flushed and the file closed before chmod runs. The
// explicit chmod gives the exact mode, whatever the umask took away at creation.
void Put(const fs::path& path, const std::string& text, mode_t mode) {
  std::ofstream(path, std::ios::binary) << text;
  ::chmod(path.c_str(), mode);
}

// Restores the umask a case changed.
class Umask {
 public:
  // umask returns the mask it replaces, so one call both sets the new one and saves the old. The
  // mask belongs to the whole process, hence the restoring destructor.
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

// What holds the name before the creation, beside a file elsewhere ("kept")
// that a link may point at; the new file is always regular, empty but for
// what is written through its descriptor, and "kept" is as it was.
struct Planted {
  const char* what;
  // Runs while the name is free and "kept" already exists, as both kinds of link need.
  std::function<void(const fs::path& name, const fs::path& kept)> plant;
};

const Planted PLANTED[] = {
    {"nothing", [](const fs::path&, const fs::path&) {}},
    {"a stale file", [](const fs::path& name, const fs::path&) { Put(name, "stale", 0600); }},
    {"a read-only stale file",
     [](const fs::path& name, const fs::path&) { Put(name, "stale", 0444); }},
    {"a link to a file elsewhere",
     [](const fs::path& name, const fs::path& kept) { fs::create_symlink(kept, name); }},
    {"a dangling link",
     [](const fs::path& name, const fs::path& kept) {
       // Nothing ever makes "nowhere", so if it exists afterwards, the creation followed the link.
       fs::create_symlink(kept.parent_path() / "nowhere", name);
     }},
    {"a hard link to a file elsewhere",
     [](const fs::path& name, const fs::path& kept) { fs::create_hard_link(kept, name); }},
    {"a FIFO", [](const fs::path& name, const fs::path&) { ::mkfifo(name.c_str(), 0644); }},
};

TEST(CreateFreshFile, NeverWritesThroughWhatHeldTheName) {
  TempDataFolder folder;
  const Umask mask(022);
  for (const Planted& c : PLANTED) {
    SCOPED_TRACE(c.what);
    const fs::path elsewhere = folder.path() / "elsewhere";
    fs::create_directory(elsewhere);
    const fs::path kept = elsewhere / "kept";
    Put(kept, "the player's own file", 0600);
    const fs::path name = folder.path() / "R1.DAT.new";
    c.plant(name, kept);

    // A plain write-only open would follow the links, keep the mode of a stale file, and wait on
    // the FIFO for a reader.
    const int fd = fileops::CreateFreshFile(name.c_str());
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ASSERT_EQ(::write(fd, "fresh", 5), 5);
    ::close(fd);

    // symlink_status looks at the name itself; a status that followed links would take a link to
    // "kept" for a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
    EXPECT_EQ(testing::FileText(name), "fresh");
    // 0644 is what 0666 leaves under the umask 022. The stale files were 0600 and 0444, so an old
    // mode carried over would show here.
    EXPECT_EQ(testing::PermissionBits(name), 0644u);
    EXPECT_EQ(testing::FileText(kept), "the player's own file");
    EXPECT_EQ(testing::PermissionBits(kept), 0600u);
    EXPECT_FALSE(fs::exists(elsewhere / "nowhere"));
    // Both the name and the folder go, so that the next case can plant its own thing under the
    // same name.
    fs::remove(name);
    fs::remove_all(elsewhere);
  }
}

TEST(CreateFreshFile, TakesTheUmaskAndTheAccessAsked) {
  TempDataFolder folder;
  const fs::path name = folder.path() / "made";
  {
    // The inner block puts the old umask back before the mode is checked, but the file's mode was
    // settled at creation: 0666 less 077 is 0600.
    const Umask mask(077);
    const int fd = fileops::CreateFreshFile(name.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "ab", 2), 2);
    char back[2] = {};
    EXPECT_EQ(::pread(fd, back, 2, 0), 2);  // opened for reading too
    ::close(fd);
  }
  EXPECT_EQ(testing::PermissionBits(name), 0600u);
}

TEST(CreateFreshFile, AFolderInItsPlaceStaysAndFails) {
  TempDataFolder folder;
  const fs::path name = folder.path() / "R1.DAT.new";
  fs::create_directory(name);
  std::ofstream(name / "inside") << "kept";
  // Cleared first, so that a nonzero value afterwards comes from the failed call and not from an
  // earlier one.
  errno = 0;
  // The folder is not empty, so the file inside also shows that no contents were cleared away to
  // free the name.
  EXPECT_EQ(fileops::CreateFreshFile(name.c_str()), -1);
  EXPECT_NE(errno, 0);
  EXPECT_EQ(testing::FileText(name / "inside"), "kept");
}

TEST(CreateFreshFile, FailsAsAnOpenThroughTheFaultHooks) {
  if (!fileops::HooksBuilt()) GTEST_SKIP() << "built without the fault hooks";
  TempDataFolder folder;
  const fs::path name = folder.path() / "made";
  Put(name, "stale", 0644);
  fileops::ArmFault(fileops::Op::Open, 1, ENOSPC);
  errno = 0;
  EXPECT_EQ(fileops::CreateFreshFile(name.c_str()), -1);
  EXPECT_EQ(errno, ENOSPC);
  // One call in all: a full disk is reported at once, not tried again.
  EXPECT_EQ(fileops::Calls(fileops::Op::Open), 1);
  fileops::Disarm();
  EXPECT_EQ(testing::FileText(name), "stale");  // a failed creation removes nothing
}

// A pipe whose writer hands its bytes over in pieces, with pauses between,
// so that a read comes back short while more is still to come.
class PiecewisePipe {
 public:
  explicit PiecewisePipe(std::vector<std::string> pieces) {
    if (::pipe(fds_) != 0) throw std::runtime_error("pipe");
    // The thread owns its copy of the pieces but uses fds_ through this, so the object must stay
    // where it is until the join. Its thread member and its destructor keep it from being copied
    // or moved.
    writer_ = std::thread([this, pieces = std::move(pieces)] {
      for (const std::string& piece : pieces) {
        // The pause lets the reader drain the pipe and wait, so that each piece tends to arrive as
        // a read of its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // A failed or short write ends the loop, but the write end is still closed after it. That
        // close is what gives the reader its end of file; without it, asking for 10 bytes of "abc"
        // would wait for ever.
        if (::write(fds_[1], piece.data(), piece.size()) != static_cast<ssize_t>(piece.size()))
          break;
      }
      ::close(fds_[1]);
    });
  }
  ~PiecewisePipe() {
    // Join first: were the read end closed while the writer still had pieces to hand over, its
    // write would raise SIGPIPE.
    writer_.join();
    ::close(fds_[0]);
  }
  int ReadEnd() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
  std::thread writer_;
};

TEST(ReadUpTo, GathersShortReadsUpToTheCountOrTheEnd) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::size_t asked;
    std::string got;
  };
  // In the second case the first read can give "abc", and then only two more bytes may be taken,
  // leaving "fgh" in the pipe. With no pieces the writer just closes its end, and the count is 0.
  const Case CASES[] = {
      {"all asked, in three pieces", {"abc", "de", "fgh"}, 8, "abcdefgh"},
      {"less than is there", {"abc", "defgh"}, 5, "abcde"},
      {"the end comes first", {"ab", "c"}, 10, "abc"},
      {"nothing there", {}, 4, ""},
  };
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.what);
    PiecewisePipe pipe(c.pieces);
    std::string buffer(c.asked, '\0');
    const ssize_t got = fileops::ReadUpTo(pipe.ReadEnd(), buffer.data(), c.asked);
    ASSERT_GE(got, 0) << std::strerror(errno);
    EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(got)), c.got);
  }
}

// A file of the ten digits, opened for reading.
class DigitsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Put(folder_.path() / "digits", "0123456789", 0644);
    fd = ::open((folder_.path() / "digits").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
  }
  void TearDown() override {
    // Done here so that a fault still armed when an assertion ends a test early does not reach the
    // next one.
    fileops::Disarm();
    ::close(fd);
  }

  TempDataFolder folder_;
  int fd = -1;
};

TEST_F(DigitsFile, PreadUpToReadsFromItsOffsetUpToTheEnd) {
  char buffer[8] = {};
  EXPECT_EQ(fileops::PreadUpTo(fd, buffer, 4, 3), 4);
  EXPECT_EQ(std::string(buffer, 4), "3456");
  // Only "789" lies at or after offset 7, so 8 asked gives 3. An offset past the end, 20 of 10,
  // gives 0 and not an error.
  EXPECT_EQ(fileops::PreadUpTo(fd, buffer, 8, 7), 3);
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_EQ(fileops::PreadUpTo(fd, buffer, 8, 20), 0);
}

// Every byte is written, however few each call puts, wherever it starts.
TEST(WriteAll, CarriesOnThroughShortAndInterruptedWrites) {
  if (!fileops::HooksBuilt()) GTEST_SKIP() << "built without the fault hooks";
  TempDataFolder folder;
  const fs::path name = folder.path() / "written";
  Put(name, "..........", 0644);
  const int fd = ::open(name.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);

  // The first write takes only "ab", and the second must go on from "cde", not from the start.
  fileops::ArmShortWrite(1, 2);
  EXPECT_EQ(fileops::WriteAll(fd, "abcde", 5), 0);
  EXPECT_EQ(fileops::Calls(fileops::Op::Write), 2);  // two bytes, then the rest
  fileops::Disarm();
  fileops::ArmFault(fileops::Op::Write, 1, EINTR);
  // The interrupted call wrote nothing and is made again at the same offset, 7. Dots 5 and 6 stay
  // untouched between the two texts.
  EXPECT_EQ(fileops::PwriteAll(fd, "XYZ", 3, 7), 0);
  EXPECT_EQ(testing::FileText(name), "abcde..XYZ");

  fileops::Disarm();
  // The two faults work together: call 1 puts one byte, 'p', and call 2 fails.
  fileops::ArmFault(fileops::Op::Write, 2, ENOSPC);
  fileops::ArmShortWrite(1, 1);
  errno = 0;
  EXPECT_EQ(fileops::PwriteAll(fd, "pq", 2, 0), -1);
  EXPECT_EQ(errno, ENOSPC);
  fileops::Disarm();
  ::close(fd);
  // A failure part of the way leaves what was already written: 'p' replaced 'a', and 'q' never
  // arrived.
  EXPECT_EQ(testing::FileText(name), "pbcde..XYZ");
}

TEST_F(DigitsFile, ReadUpToRetriesAnInterruptedCallAndPassesOnAFailure) {
  if (!fileops::HooksBuilt()) GTEST_SKIP() << "built without the fault hooks";
  char buffer[10] = {};

  fileops::ArmFault(fileops::Op::Read, 1, EINTR);
  EXPECT_EQ(fileops::ReadUpTo(fd, buffer, sizeof buffer), 10);
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  EXPECT_EQ(fileops::Calls(fileops::Op::Read), 2);  // the interrupted one, then all

  // Arming starts the count of calls afresh, so call 1 is the next read, though two were made
  // before.
  fileops::ArmFault(fileops::Op::Read, 1, EINTR);
  // The read above left the file position at the end; the bytes from offset 2 still come, as the
  // position plays no part.
  EXPECT_EQ(fileops::PreadUpTo(fd, buffer, 4, 2), 4);
  EXPECT_EQ(std::string(buffer, 4), "2345");

  fileops::ArmFault(fileops::Op::Read, 1, EIO);
  errno = 0;
  EXPECT_EQ(fileops::PreadUpTo(fd, buffer, 4, 0), -1);
  EXPECT_EQ(errno, EIO);
}

// --- Opening without waiting -------------------------------------------------

// What may hold a name the programs open, and what an open without waiting
// makes of it: a FIFO that no program reads fails at once for writing, any
// other kind opens at once, says what it is, and is left to block again as
// a file does.
TEST(OpenWithoutWaiting, NeverWaitsAndSaysWhatItOpened) {
  TempDataFolder folder;
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    int flags;
    int err;             // of a failed open, or 0
    mode_t kind;         // of what was opened
    const char* saying;  // NotARegularFile, or WhyItWouldWait for a failure
  };
  const Case cases[] = {
      {"a regular file", [](const fs::path& p) { Put(p, "text", 0644); }, O_WRONLY | O_APPEND, 0,
       S_IFREG, nullptr},
      {"a FIFO no program reads, to write",
       [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, O_WRONLY, ENXIO, 0,
       "it is a FIFO (a named pipe) that no program is reading"},
      {"a FIFO no program writes, to read",
       [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, O_RDONLY, 0, S_IFIFO,
       "it is a FIFO (a named pipe), not a regular file"},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
       O_WRONLY, 0, S_IFCHR, "it is a device, not a regular file"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, O_RDONLY, 0, S_IFDIR,
       "it is a folder, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path name = folder.path() / "opened";
    fs::remove_all(name);
    c.make(name);
    struct stat info {};
    errno = 0;
    const int fd = fileops::OpenWithoutWaiting(name.c_str(), c.flags, info);
    if (c.err != 0) {
      EXPECT_EQ(fd, -1);
      EXPECT_EQ(errno, c.err);
      const char* why = fileops::WhyItWouldWait(name.c_str(), c.err);
      EXPECT_STREQ(why ? why : "", c.saying);
      continue;
    }
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(info.st_mode & S_IFMT, c.kind);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "reads and writes wait as on any file";
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    const char* notRegular = fileops::NotARegularFile(info);
    EXPECT_STREQ(notRegular ? notRegular : "", c.saying ? c.saying : "");
    ::close(fd);
  }
  // A failure that is no wait is the system's to tell.
  EXPECT_EQ(fileops::WhyItWouldWait((folder.path() / "opened").c_str(), ENOENT), nullptr);
}

// A stop signal that interrupts a call ends its wait: the call is tried
// again only while none came, and the failure it leaves is the signal's,
// not the file's.
TEST_F(DigitsFile, AnInterruptedCallIsTriedAgainOnlyWhileNoStopSignalCame) {
  if (!fileops::HooksBuilt()) GTEST_SKIP() << "built without the fault hooks";
  for (int signal : {0, SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    pendingStopSignal = signal;
    char buffer[10] = {};
    fileops::ArmFault(fileops::Op::Read, 1, EINTR);
    errno = 0;
    const ssize_t got = fileops::ReadUpTo(fd, buffer, sizeof buffer);
    EXPECT_EQ(got, signal == 0 ? 10 : -1);
    if (signal != 0) {
      EXPECT_EQ(errno, EINTR);
    }
    const int writable = ::open((folder_.path() / "digits").c_str(), O_WRONLY);
    fileops::ArmFault(fileops::Op::Write, 1, EINTR);
    EXPECT_EQ(fileops::PwriteAll(writable, "x", 1, 0), signal == 0 ? 0 : -1);
    ::close(writable);
    fileops::Disarm();
    try {
      FailFile("printer.txt", "print to", EINTR);
    } catch (const GameInterrupted& stop) {
      EXPECT_NE(signal, 0);
      EXPECT_EQ(stop.exitCode, 128 + signal);
    } catch (const FatalError& e) {
      EXPECT_EQ(signal, 0) << e.what();
      EXPECT_EQ(std::string(e.what()), "cannot print to printer.txt: Interrupted system call");
    }
  }
  pendingStopSignal = 0;
}

}  // namespace
}  // namespace torvale
