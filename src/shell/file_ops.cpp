// File calls, and the faults a test build can inject into them.
#include "shell/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/fatal.h"

namespace torvale::fileops {

namespace {

#ifdef TORVALE_FAULT_HOOKS
// Makes the system's file calls and, when built with TORVALE_FAULT_HOOKS, can make a chosen call
// fail, write short or be followed by a signal. Each single-call wrapper asks Fails first, which
// counts the call and may set errno and -1 in place of the real one. The looping functions go
// through those wrappers, so every round of a loop counts as a call of its own. Counters and armed
// faults share one State() for the process; without the hooks the helpers do nothing and only the
// system calls remain.
struct Faults {
  std::array<int, OP_COUNT> calls{};
  int failOp = -1;
  int failAt = 0;
  int failErr = EIO;
  int killAfterWrite = 0;
  int killSignal = SIGKILL;
  int shortWriteAt = 0;
  std::size_t shortWriteBytes = 0;
};

// The index found is compared with the value of an Op, so the names must stand in Op's order. An
// unknown name gives -1, which matches no call.
int OpFromName(const std::string& name) {
  static const char* const NAMES[OP_COUNT] = {"open", "read", "write", "flush", "rename"};
  for (int i = 0; i < OP_COUNT; ++i) {
    if (name == NAMES[i]) return i;
  }
  return -1;
}

// The game binary is armed from its environment once, at its first call.
Faults FromEnvironment() {
  Faults f;
  if (const char* fault = std::getenv("TORVALE_FAULT")) {
    std::string s(fault);
    const auto first = s.find(':');
    if (first != std::string::npos) {
      f.failOp = OpFromName(s.substr(0, first));
      const auto second = s.find(':', first + 1);
      // "read:3:5" makes the third read fail with errno 5. For "read:3" the length computed from
      // npos simply takes the rest of the text, and the errno stays EIO.
      f.failAt = std::atoi(s.substr(first + 1, second - first - 1).c_str());
      if (second != std::string::npos) f.failErr = std::atoi(s.c_str() + second + 1);
    }
  }
  if (const char* n = std::getenv("TORVALE_KILL_AFTER_WRITE")) {
    // atoi stops at the colon, so "2:15" means after the second write, with signal 15; a plain "2"
    // keeps SIGKILL.
    f.killAfterWrite = std::atoi(n);
    if (const char* sig = std::strchr(n, ':')) f.killSignal = std::atoi(sig + 1);
  }
  return f;
}

Faults& State() {
  static Faults faults = FromEnvironment();
  return faults;
}

// The errno this call is to fail with, or 0.
int Injected(Op op) {
  Faults& f = State();
  const int i = static_cast<int>(op);
  // Counted before the comparison, so calls are numbered from 1 and a failAt of 0 never matches.
  // The count then moves past failAt, so a fault strikes once.
  ++f.calls[static_cast<std::size_t>(i)];
  if (i == f.failOp && f.calls[static_cast<std::size_t>(i)] == f.failAt) return f.failErr;
  return 0;
}

// How much of an n-byte write this call may put: all of it, or the armed
// short part.
std::size_t Allowed(std::size_t n) {
  // Fails has already counted the write in progress, so the counter holds this call's own number,
  // here and in Wrote.
  const Faults& f = State();
  if (f.shortWriteAt > 0 && f.calls[static_cast<std::size_t>(Op::Write)] == f.shortWriteAt)
    return std::min(n, f.shortWriteBytes);
  return n;
}

void Wrote() {
  const Faults& f = State();
  if (f.killAfterWrite > 0 && f.calls[static_cast<std::size_t>(Op::Write)] == f.killAfterWrite)
    std::raise(f.killSignal);
}
#else
constexpr int Injected(Op) { return 0; }
constexpr std::size_t Allowed(std::size_t n) { return n; }
void Wrote() {}
#endif

template <class Result>
bool Fails(Op op, Result& result) {
  if (const int err = Injected(op)) {
    errno = err;
    result = -1;
    return true;
  }
  return false;
}

}  // namespace

int Open(const char* path, int flags, mode_t mode) {
  int fd = 0;
  if (Fails(Op::Open, fd)) return fd;
  return ::open(path, flags, mode);
}

int OpenWithoutWaiting(const char* path, int flags, struct stat& info, mode_t mode) {
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no program at its other end.
  const int fd = Open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) return fd;
  const int status = ::fcntl(fd, F_GETFL);
  // Non-blocking mode was wanted for the open only. Clearing that one bit from the flags read back
  // keeps the others, and later reads and writes wait as usual.
  if (::fstat(fd, &info) != 0 || status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    // close may change errno, so the reason of the failure is saved across it.
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

const char* NotARegularFile(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return nullptr;
  if (S_ISDIR(info.st_mode)) return "it is a folder, not a file";
  if (S_ISFIFO(info.st_mode)) return "it is a FIFO (a named pipe), not a regular file";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "it is a device, not a regular file";
  return "it is not a regular file";
}

const char* WhyItWouldWait(const char* path, int err) {
  struct stat info {};
  // ENXIO is what a non-blocking open for writing gives on a FIFO without a reader. Null means
  // that there is no special explanation and the errno has to speak for itself.
  if (err != ENXIO || ::stat(path, &info) != 0) return nullptr;
  if (S_ISFIFO(info.st_mode)) return "it is a FIFO (a named pipe) that no program is reading";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "it is a device that is not there";
  return nullptr;
}

ssize_t Read(int fd, void* buffer, std::size_t n) {
  ssize_t got = 0;
  if (Fails(Op::Read, got)) return got;
  return ::read(fd, buffer, n);
}

ssize_t Pread(int fd, void* buffer, std::size_t n, off_t offset) {
  ssize_t got = 0;
  // Shares the read counter, so an armed read fault counts Read and Pread together.
  if (Fails(Op::Read, got)) return got;
  return ::pread(fd, buffer, n, offset);
}

ssize_t Write(int fd, const void* bytes, std::size_t n) {
  ssize_t put = 0;
  if (Fails(Op::Write, put)) return put;
  put = ::write(fd, bytes, Allowed(n));
  if (put > 0) Wrote();
  return put;
}

ssize_t Pwrite(int fd, const void* bytes, std::size_t n, off_t offset) {
  ssize_t put = 0;
  if (Fails(Op::Write, put)) return put;
  put = ::pwrite(fd, bytes, Allowed(n), offset);
  if (put > 0) Wrote();
  return put;
}

int Fsync(int fd) {
  int rc = 0;
  if (Fails(Op::Flush, rc)) return rc;
  return ::fsync(fd);
}

int Ftruncate(int fd, off_t length) {
  int rc = 0;
  // A truncation counts as a write, so a fault or a signal armed for the nth write can fall on it.
  if (Fails(Op::Write, rc)) return rc;
  rc = ::ftruncate(fd, length);
  if (rc == 0) Wrote();
  return rc;
}

int Rename(const char* from, const char* to) {
  int rc = 0;
  if (Fails(Op::Rename, rc)) return rc;
  return ::rename(from, to);
}

namespace {

// One loop for both kinds of read: `readAt(bytes, count, already)` is one
// call of the system's.
template <class ReadAt>
ssize_t ReadAll(void* buffer, std::size_t n, ReadAt readAt) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t got = 0;
  while (got < n) {
    const ssize_t part = readAt(bytes + got, n - got, got);
    // An interruption with no stop signal noted is retried. With one noted the call fails and
    // errno stays EINTR, which FailFile turns into the end of the game.
    if (part < 0 && errno == EINTR && pendingStopSignal == 0) continue;
    if (part < 0) return -1;
    // End of file: the caller gets fewer bytes than it asked for, not an error.
    if (part == 0) break;
    got += static_cast<std::size_t>(part);
  }
  return static_cast<ssize_t>(got);
}

// And one for both kinds of write.
template <class WriteAt>
int WriteEvery(const void* bytes, std::size_t n, WriteAt writeAt) {
  const auto* from = static_cast<const unsigned char*>(bytes);
  std::size_t put = 0;
  while (put < n) {
    const ssize_t part = writeAt(from + put, n - put, put);
    if (part < 0 && errno == EINTR && pendingStopSignal == 0) continue;
    if (part <= 0) {
      // A write that puts nothing sets no errno, so one is supplied; trying again instead could
      // loop forever.
      if (part == 0) errno = EIO;
      return -1;
    }
    // After 60 of 100 bytes the next call starts at byte 60 and asks for the remaining 40.
    put += static_cast<std::size_t>(part);
  }
  return 0;
}

}  // namespace

ssize_t ReadUpTo(int fd, void* buffer, std::size_t n) {
  return ReadAll(buffer, n,
                 [fd](void* at, std::size_t count, std::size_t) { return Read(fd, at, count); });
}

ssize_t PreadUpTo(int fd, void* buffer, std::size_t n, off_t offset) {
  return ReadAll(buffer, n, [fd, offset](void* at, std::size_t count, std::size_t already) {
    // pread leaves the file position alone, so the bytes already read are added to the offset; the
    // lambda in ReadUpTo can ignore that count.
    return Pread(fd, at, count, offset + static_cast<off_t>(already));
  });
}

int WriteAll(int fd, const void* bytes, std::size_t n) {
  return WriteEvery(bytes, n, [fd](const void* at, std::size_t count, std::size_t) {
    return Write(fd, at, count);
  });
}

int PwriteAll(int fd, const void* bytes, std::size_t n, off_t offset) {
  return WriteEvery(bytes, n, [fd, offset](const void* at, std::size_t count, std::size_t already) {
    return Pwrite(fd, at, count, offset + static_cast<off_t>(already));
  });
}

int CreateFreshFile(const char* path, int access, mode_t mode) {
  int fd = 0;
  // Asked once for the whole creation, so the attempts below count as one open.
  if (Fails(Op::Open, fd)) return fd;
  // Another hand may plant a name again between the removal and the
  // creation; O_EXCL then refuses it, and it is removed once more.
  constexpr int ATTEMPTS = 3;
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    // A name that does not exist is already what is wanted; any other failure to remove it ends
    // the attempt.
    if (::unlink(path) != 0 && errno != ENOENT) return -1;
    fd = ::open(path, access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    // Only a name that has appeared again is worth another round. After the third, errno is still
    // EEXIST for the caller.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

#ifdef TORVALE_FAULT_HOOKS
void ArmFault(Op op, int n, int err) {
  Faults& f = State();
  // Counting restarts here, so n is relative to the arming. Faults of the other kinds stay armed
  // until Disarm.
  f.calls = {};
  f.failOp = static_cast<int>(op);
  f.failAt = n;
  f.failErr = err;
}
void ArmKillAfterWrite(int n, int signal) {
  Faults& f = State();
  f.calls = {};
  f.killAfterWrite = n;
  f.killSignal = signal;
}
void ArmShortWrite(int n, std::size_t bytes) {
  Faults& f = State();
  f.calls = {};
  f.shortWriteAt = n;
  f.shortWriteBytes = bytes;
}
// Clears the counters too, along with whatever the environment had armed.
void Disarm() { State() = Faults{}; }
int Calls(Op op) { return State().calls[static_cast<std::size_t>(op)]; }
bool HooksBuilt() { return true; }
#else
void ArmFault(Op, int, int) {}
void ArmKillAfterWrite(int, int) {}
void ArmShortWrite(int, std::size_t) {}
void Disarm() {}
int Calls(Op) { return 0; }
bool HooksBuilt() { return false; }
#endif

}  // namespace torvale::fileops
