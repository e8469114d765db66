// A recorded day: the seed it was played with and every answer the keyboard
// gave, so that the same set plays the same day again.
//
// The game reads its input only through the console's input calls, and a
// day follows from its seed, its set and what those calls answered. So a
// recording keeps the answer of every call in order, with the time it came
// (milliseconds since the day began): the key ReadKey gave, whether
// KeyWaiting and KeyPressed said yes, how long DelayUntilKeyPressed waited.
// A typed field is its keys, one by one. Played back, the same answers in
// the same order make the same day, whatever the pace it is shown at.
//
// The file is plain text, one line each:
//   torvale-recording 1 torvale 0.1      the format and the game's version
//   seed 1234                            the day's seed
//   track folder | classic | real        the track the game was told, if any
//   fast no | yes                        every race started hurried
//   set digest 9f3a... day 31 settings 1f00...   the set and the point it
//                                        began at
//   races 3                              a short card's last race (only
//                                        where --races gave one)
//   17 5230 key A                        number, time, answer
//   18 5230 key enter
//   19 9000 pressed no
//   20 11000 waited 2000 of 2000
//   21 11000 waiting yes
//   22 63000 end                         the day played to its end
// A key is its character (33..126), space, enter, backspace, escape,
// special (a key with no character) or #n for any other byte. A recording
// without the end line is a day that stopped there (interrupted, killed):
// it plays up to its last answer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/console.h"
#include "shell/output_file.h"
#include "shell/sound.h"
#include "shell/track.h"

namespace torvale {

// The version of the game that plays a day; another version may draw the
// day otherwise, so it refuses the recordings of this one.
std::string_view GameVersion();

inline constexpr std::string_view RECORDING_TAG = "torvale-recording";
inline constexpr int RECORDING_FORMAT = 1;
// A recording is outside input: what it may hold is bounded.
inline constexpr std::size_t RECORDING_MAX_LINE = 100;
inline constexpr std::size_t RECORDING_MAX_EVENTS = 1'000'000;

// What the day was recorded on, as a journal ties a change to its set:
// the digest of the set's permanent horse file, the day it was to play and
// its settings record (in hex). A replay plays only on that set at that
// point.
struct RecordedSet {
  std::uint64_t digest = 0;
  int day = 0;
  std::string settings;
  friend bool operator==(const RecordedSet&, const RecordedSet&) = default;
};

struct RecordingHeader {
  std::string version{GameVersion()};
  std::uint64_t seed = 0;
  std::optional<Track> track;  // none: the folder's own
  bool fast = false;
  std::optional<RecordedSet> set;  // none: a recording that does not say
  std::optional<int> lastRace;     // a short card's last race (--races)
};

// What differs between the set a recording was made on and this one, as
// the words after "the recording FILE"; empty when it is the same set at
// the same point.
std::string SetDiffers(const RecordedSet& recorded, const RecordedSet& here);

struct RecordedInput {
  enum class Kind { Key, Waiting, Pressed, Waited, End };
  Kind kind = Kind::Key;
  std::int64_t atMs = 0;
  int answer = 0;  // the key's byte 0..255, 1/0 for yes/no, the ms waited
  int asked = 0;   // the ms a DelayUntilKeyPressed was asked to wait
  friend bool operator==(const RecordedInput&, const RecordedInput&) = default;
};

struct Recording {
  RecordingHeader header;
  std::vector<RecordedInput> inputs;  // without the end line
  bool dayEnded = false;              // the end line was there
};

// The lines as the recorder writes them (each with its '\n'); event n is
// the n-th answer, from 1.
std::string RecordingHeaderText(const RecordingHeader& header);
std::string RecordedInputLine(std::size_t number, const RecordedInput& input);
// What an input is, for messages: "the key A", "a key test", ...
std::string DescribeInput(RecordedInput::Kind kind);

// Reads a recording strictly: every line exactly as the recorder writes it,
// numbered from 1 in order, times never going back, nothing after the end
// line, the last line whole. A recording by another version is refused
// first, naming both versions; one whose lines end in CR LF (a copy that
// changed them) says so. The error names the line at fault.
struct ParsedRecording {
  std::optional<Recording> recording;
  std::string error;
};
ParsedRecording ParseRecording(std::string_view text, std::string_view thisVersion);

// The file read and parsed; a FatalError naming the file when it cannot
// be read or is refused. It is opened without waiting: a FIFO or a device
// is refused, never waited on.
Recording ReadRecordingFile(const std::string& path);

// Passes every call to the backend beneath; the two below change only the
// input calls (and a replay the waits). The sound and the printer are
// backends of their own, never laid over: a recording keeps the keys alone.
class ForwardingConsole : public ConsoleBackend {
 public:
  explicit ForwardingConsole(ConsoleBackend& inner) : inner_(inner) {}
  void ClearScreen() override { inner_.ClearScreen(); }
  void ClearToEol() override { inner_.ClearToEol(); }
  void GotoXY(int column, int row) override { inner_.GotoXY(column, row); }
  void Write(std::string_view text) override { inner_.Write(text); }
  void SetTextColor(int colour) override { inner_.SetTextColor(colour); }
  void SetBackground(int colour) override { inner_.SetBackground(colour); }
  Pen CurrentPen() const override { return inner_.CurrentPen(); }
  void SetCursorVisible(bool on) override { inner_.SetCursorVisible(on); }
  void SaveScreen() override { inner_.SaveScreen(); }
  void RestoreScreen() override { inner_.RestoreScreen(); }
  char ReadKey() override { return inner_.ReadKey(); }
  bool KeyWaiting() override { return inner_.KeyWaiting(); }
  bool KeyPressed() override { return inner_.KeyPressed(); }
  void DropTypedAhead() override { inner_.DropTypedAhead(); }
  void Delay(int ms) override { inner_.Delay(ms); }
  int DelayUntilKeyPressed(int ms) override { return inner_.DelayUntilKeyPressed(ms); }

 protected:
  ConsoleBackend& inner_;
};

// Milliseconds since the day began: the steady clock in the game, the
// virtual clock in tests.
using DayClock = std::function<std::int64_t()>;
// The steady clock, counted from the moment this is called.
DayClock SteadyDayClock();

// Writes a recording of the day while the backend beneath plays it. The
// file is made afresh beside its path (never through a link) and put in
// place once its heading is on disk, so that a start that fails before
// leaves what was there; then every line is written as it comes, so a game
// killed at any moment leaves a recording of the day up to then. A failed
// write is a FatalError naming the file, and leaves the recording at its
// last whole line (a full disk cuts no line), which replays to there.
class RecordingConsole : public ForwardingConsole {
 public:
  RecordingConsole(ConsoleBackend& inner, std::string path, const RecordingHeader& header,
                   DayClock clock);
  ~RecordingConsole() override;
  RecordingConsole(const RecordingConsole&) = delete;
  RecordingConsole& operator=(const RecordingConsole&) = delete;

  char ReadKey() override;
  bool KeyWaiting() override;
  bool KeyPressed() override;
  int DelayUntilKeyPressed(int ms) override;
  // The day played to its end: nothing more will be asked.
  void DayEnded();

 private:
  void Put(const RecordedInput& input);
  OutputFile file_;
  DayClock clock_;
  std::size_t count_ = 0;
};

// How a replay stopped before the game's own end: where its recording
// ends (exit code 0), or where the day went another way than the recording
// (the set differs; exit code 1). The message says which.
struct ReplayStopped {
  std::string message;
  int exitCode;
};

// Plays a recording back: every input call gets the recorded answer, at the
// recorded time (the waits beneath sleep until then) or, hurried, at once,
// each screen still shown on the way (and no sound played: ReplaySound).
// The keyboard
// beneath gives the game nothing: what is pressed meanwhile is dropped. A
// call the recording does not have next is ReplayStopped.
class ReplayConsole : public ForwardingConsole {
 public:
  ReplayConsole(ConsoleBackend& inner, Recording recording, std::string path, bool hurried,
                DayClock clock);

  char ReadKey() override;
  bool KeyWaiting() override;
  bool KeyPressed() override;
  int DelayUntilKeyPressed(int ms) override;
  void DropTypedAhead() override {}
  void Delay(int ms) override;

  // After the game's own end: empty when the day and the recording ended
  // together, else what differed (every answer not used is a day that went
  // another way).
  std::string CheckEnded() const;
  std::size_t answersUsed() const { return next_; }

 private:
  const RecordedInput& Take(RecordedInput::Kind kind, int asked = 0);
  std::string Where() const;
  std::string AtLine() const;
  Recording recording_;
  std::string path_;
  bool hurried_;
  DayClock clock_;
  std::size_t next_ = 0;
};

// The sound of a replay: the sound beneath at the recorded pace; none at
// all hurried, where it would only click. The device is still asked about
// either way, so that every screen says of it what it said that day.
class ReplaySound : public SoundBackend {
 public:
  ReplaySound(SoundBackend& inner, bool hurried) : inner_(inner), hurried_(hurried) {}
  void Beep() override;
  void Tone(int hz) override;
  void ToneOff() override;
  void Rest() override;
  bool DeviceFound() override { return inner_.DeviceFound(); }

 private:
  SoundBackend& inner_;
  bool hurried_;
};

}  // namespace torvale
