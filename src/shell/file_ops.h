// The system calls through which the game touches its files (the data
// files, the update journal, the settings rewrite and the printer file),
// with a fault hook for the reliability tests.
//
// A build with TORVALE_FAULT_HOOKS (the test build) can be told to fail the
// n-th call of one kind with a chosen errno, or to die with SIGKILL right
// (or another signal) right after the n-th completed write, either from a
// test (Arm) or, for the game binary, from the environment:
//   TORVALE_FAULT=OP:N[:ERRNO]        OP is open, read, write, flush or
//                                     rename; ERRNO a number (default EIO)
//   TORVALE_KILL_AFTER_WRITE=N[:SIG]  the signal (default SIGKILL) raised
//                                     after the n-th write
// Without the hooks every call goes straight to the system.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <csignal>
#include <cstddef>

namespace torvale::fileops {

int Open(const char* path, int flags, mode_t mode = 0);

// Opens `path` as Open does, but never waits on what it finds there: the
// open is made with O_NONBLOCK (and O_NOCTTY, O_CLOEXEC), so that a FIFO or
// a device that nobody serves fails at once (a FIFO that no program reads,
// opened for writing: ENXIO) or opens at once (one opened for reading)
// instead of holding the program up. O_NONBLOCK is then taken off again,
// so that reads and writes go as on any file; one that waits on a FIFO or a
// device that is served but slow ends with a stop signal. `info` is what
// was opened (fstat), for the caller to refuse what is not of its kind.
// Returns the descriptor, or -1 with errno set. Counted, and failed, as an
// Open.
int OpenWithoutWaiting(const char* path, int flags, struct stat& info, mode_t mode = 0);

// Why a file of that kind is not one the programs read or write as their
// own ("it is a FIFO (a named pipe), not a regular file"), or nullptr for
// a regular file.
const char* NotARegularFile(const struct stat& info);

// Why an open of `path` without waiting failed with `err` where a plain
// open would have waited ("it is a FIFO (a named pipe) that no program is
// reading"), or nullptr when the failure was another one.
const char* WhyItWouldWait(const char* path, int err);
ssize_t Read(int fd, void* buffer, std::size_t n);
ssize_t Pread(int fd, void* buffer, std::size_t n, off_t offset);
ssize_t Write(int fd, const void* bytes, std::size_t n);
ssize_t Pwrite(int fd, const void* bytes, std::size_t n, off_t offset);
int Fsync(int fd);
// Cuts a file to `length` bytes: counted, failed and killed after as a
// Write, for it changes the file as one does.
int Ftruncate(int fd, off_t length);
int Rename(const char* from, const char* to);

// Read (or Pread from `offset`) until `n` bytes are in or the file ends,
// through short reads and interrupted calls. Returns the count, short of `n`
// only at the end of the file, or -1 with errno set by the failed call.
ssize_t ReadUpTo(int fd, void* buffer, std::size_t n);
ssize_t PreadUpTo(int fd, void* buffer, std::size_t n, off_t offset);

// Write (or Pwrite at `offset`) all `n` bytes, through short writes and
// interrupted calls. Returns 0, or -1 with errno set by the failed call
// (EIO for a write that put nothing).
int WriteAll(int fd, const void* bytes, std::size_t n);
int PwriteAll(int fd, const void* bytes, std::size_t n, off_t offset);

// Creates `path` as a new, empty regular file, never through whatever holds
// that name now: a stale file or a link there is removed first (the link
// itself, never what it points at), and the file is made with O_CREAT |
// O_EXCL | O_NOFOLLOW, so that a link planted in between is refused rather
// than followed. `mode` is narrowed by the umask, as for any new file.
// Something that cannot be removed (a folder of that name) fails with the
// errno of the removal. Returns the descriptor (close-on-exec, opened with
// `access`), or -1 with errno set. Counted, and failed, as an Open.
int CreateFreshFile(const char* path, int access = O_WRONLY, mode_t mode = 0644);

enum class Op { Open, Read, Write, Flush, Rename };
inline constexpr int OP_COUNT = 5;

// Tests only (no effect without the hooks): fail the n-th call of `op` from
// now on with `err`; raise `signal` after the n-th write from now on (0 =
// never).
// ArmShortWrite has the n-th write from now on put only its first `bytes`
// bytes and say so, as a full disk or a signal may (tests only; the game
// binary has no environment for it). Disarm forgets all three and starts the
// counts again.
void ArmFault(Op op, int n, int err);
void ArmKillAfterWrite(int n, int signal = SIGKILL);
void ArmShortWrite(int n, std::size_t bytes);
void Disarm();
// How many calls of `op` were made since the last Disarm (counted only with
// the hooks).
int Calls(Op op);
bool HooksBuilt();

}  // namespace torvale::fileops
