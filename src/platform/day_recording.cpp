// Recording a day's input and playing it back.
#include "platform/day_recording.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>

#include "shell/fatal.h"
#include "shell/file_ops.h"
#include "shell/table.h"
#include "shell/text.h"

#ifndef TORVALE_VERSION
#error "the build names the game's version (TORVALE_VERSION)"
#endif

namespace torvale {

// Writes the player's input during a day to a text file, one numbered and timed line for each
// answer the console gave, and plays such a file back. RecordingConsole passes each question to
// the console beneath and then writes the answer down. ReadRecordingFile loads the file through
// ParseRecording, which takes a line only if writing it again gives the same text. ReplayConsole
// then hands out the answers in order, with next_ as its place, and throws ReplayStopped when the
// game asks for something else. Writer and parser share the line functions, so a change of form
// belongs there.
std::string_view GameVersion() { return TORVALE_VERSION; }

namespace {

// The heading's lines: four, the set's line after them in a recording
// that names its set, and after that a short card's line.
constexpr std::size_t HEADER_LINES = 4;
constexpr std::size_t SET_LINE = HEADER_LINES + 1;
constexpr std::size_t RACES_LINE = SET_LINE + 1;
// Gives 4, 5 or 6, which is what separates a line's number in the file from its answer's number. A
// lastRace without a set does not count, because RecordingHeaderText does not write it then.
std::size_t HeadingLines(const RecordingHeader& header) {
  if (!header.set) return HEADER_LINES;
  return header.lastRace ? RACES_LINE : SET_LINE;
}
std::string RacesLine(int lastRace) { return "races " + std::to_string(lastRace); }
constexpr std::size_t DIGEST_DIGITS = 16;
constexpr std::size_t MOST_SETTINGS_DIGITS = 20;

// Fills the text from its last digit backwards, so small values keep their leading zeros: 0x1f in
// 4 digits is 001f. Bits beyond the given digits are dropped.
std::string Hex(std::uint64_t value, std::size_t digits) {
  std::string text(digits, '0');
  for (std::size_t i = digits; i-- > 0; value >>= 4)
    text[i] = "0123456789abcdef"[value & 0xF];
  return text;
}

// Capitals are refused because Hex never writes them, and an empty text is refused too.
bool LowerHex(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  });
}

// A key must become one word without a blank, since Words splits the line at blanks; hence the
// name for the space bar. Printable keys stand for themselves, the rest as a number: 200 becomes
// #200.
std::string KeyToken(unsigned char key) {
  switch (key) {
    case static_cast<unsigned char>(KEY_SPECIAL):
      return "special";
    case ' ':
      return "space";
    case static_cast<unsigned char>(KEY_ENTER):
      return "enter";
    case static_cast<unsigned char>(KEY_BACKSPACE):
      return "backspace";
    case 27:
      return "escape";
    default:
      break;
  }
  if (key >= 33 && key <= 126) return std::string(1, static_cast<char>(key));
  return "#" + std::to_string(key);
}

// The single character is tried first, so 5 means the key '5' and a lone # means that key, not the
// start of a number. A spelling KeyToken would not choose, such as #65 for A, still passes here
// and is refused when ParseRecording writes the line again.
std::optional<int> ParseKeyToken(std::string_view token) {
  if (token.size() == 1) return static_cast<unsigned char>(token[0]);
  // The names are compared with what KeyToken writes, so a key named there must also be in this
  // list to be read back.
  for (int key : {static_cast<int>(static_cast<unsigned char>(KEY_SPECIAL)), int{' '},
                  int{KEY_ENTER}, int{KEY_BACKSPACE}, 27}) {
    if (token == KeyToken(static_cast<unsigned char>(key))) return key;
  }
  if (token.size() < 2 || token[0] != '#') return std::nullopt;
  const std::optional<int> value = ParseWhole<int>(token.substr(1));
  if (!value || *value < 0 || *value > 255) return std::nullopt;
  return value;
}

// Two blanks in a row give an empty word between them, and an empty line gives one empty word. The
// result therefore has at least one word, and callers may look at words[0] without a check.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  for (;;) {
    const std::size_t blank = line.find(' ', at);
    words.push_back(line.substr(at, blank == std::string_view::npos ? blank : blank - at));
    if (blank == std::string_view::npos) return words;
    at = blank + 1;
  }
}

// A line of the file as a message may show it: outside bytes as '?', cut
// short.
std::string Shown(std::string_view line) {
  std::string shown;
  for (char c : line.substr(0, 40))
    shown.push_back(c >= 32 && c <= 126 ? c : '?');
  if (line.size() > 40) shown += "...";
  return "\"" + shown + "\"";
}

// Also used by ParseSetLine to check what it read, so the form of the line is set in one place.
std::string SetLine(const RecordedSet& set) {
  return "set digest " + Hex(set.digest, DIGEST_DIGITS) + " day " + std::to_string(set.day) +
         " settings " + set.settings;
}

// The set's line read into `set`; false when it is not one as the game
// writes it.
bool ParseSetLine(std::string_view line, RecordedSet& set) {
  const std::vector<std::string_view> words = Words(line);
  // The count of words is tested first, because the tests after it index up to words[6].
  if (words.size() != 7 || words[0] != "set" || words[1] != "digest" ||
      words[2].size() != DIGEST_DIGITS || !LowerHex(words[2]) || words[3] != "day" ||
      words[5] != "settings" || words[6].size() % 2 != 0 ||
      words[6].size() > MOST_SETTINGS_DIGITS || !LowerHex(words[6]))
    return false;
  const auto day = ParseWhole<int>(words[4]);
  if (!day) return false;
  set.digest = 0;
  // Each digit moves the value up by four bits, so 1f gives 1 and then 16 + 15 = 31. Sixteen
  // digits fill the 64 bits exactly, and LowerHex has already ruled out other characters.
  for (char c : words[2])
    set.digest = set.digest << 4 | static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  set.day = *day;
  set.settings = std::string(words[6]);
  // Writing the set again catches a spelling the game does not use, such as day 07 for day 7. On
  // false, `set` may already be partly filled, so the caller must drop it.
  return line == SetLine(set);
}

std::string YesNo(int answer) { return answer != 0 ? "yes" : "no"; }

// The input written on the line, or nullopt; the caller checks that the
// line is written exactly as the recorder writes it.
std::optional<RecordedInput> ParseInputWords(const std::vector<std::string_view>& words) {
  // The words are the answer's number, its time in milliseconds, its kind and what belongs to the
  // kind. The number is not looked at here; ParseRecording checks it by writing the line again.
  if (words.size() < 3) return std::nullopt;
  const auto at = ParseWhole<std::int64_t>(words[1]);
  if (!at || *at < 0) return std::nullopt;
  RecordedInput input;
  input.atMs = *at;
  const std::string_view what = words[2];
  // Shared by the two kinds answered with yes or no; it completes the `input` that already holds
  // the time.
  const auto yesNo = [&](RecordedInput::Kind kind) -> std::optional<RecordedInput> {
    if (words.size() != 4 || (words[3] != "yes" && words[3] != "no")) return std::nullopt;
    input.kind = kind;
    input.answer = words[3] == "yes" ? 1 : 0;
    return input;
  };
  if (what == "key" && words.size() == 4) {
    const std::optional<int> key = ParseKeyToken(words[3]);
    if (!key) return std::nullopt;
    input.kind = RecordedInput::Kind::Key;
    input.answer = *key;
    return input;
  }
  if (what == "waiting") return yesNo(RecordedInput::Kind::Waiting);
  if (what == "pressed") return yesNo(RecordedInput::Kind::Pressed);
  if (what == "waited" && words.size() == 6 && words[4] == "of") {
    const auto waited = ParseWhole<int>(words[3]);
    const auto asked = ParseWhole<int>(words[5]);
    // A wait cannot last longer than was asked: 120 of 500 passes, 600 of 500 does not. When zero
    // or less was asked, only a wait of 0 is accepted.
    if (!waited || !asked || *waited < 0 || *waited > std::max(*asked, 0)) return std::nullopt;
    input.kind = RecordedInput::Kind::Waited;
    input.answer = *waited;
    input.asked = *asked;
    return input;
  }
  if (what == "end" && words.size() == 3) {
    input.kind = RecordedInput::Kind::End;
    return input;
  }
  return std::nullopt;
}

std::string HeaderLine(std::size_t index, const RecordingHeader& header) {
  switch (index) {
    case 0:
      return std::string(RECORDING_TAG) + " " + std::to_string(RECORDING_FORMAT) + " torvale " +
             header.version;
    case 1:
      return "seed " + std::to_string(header.seed);
    case 2:
      return "track " + std::string(header.track ? TrackName(*header.track) : "folder");
    default:
      return std::string("fast ") + (header.fast ? "yes" : "no");
  }
}

// Line `index` of the header read into `header`: an error text, or empty.
std::string ParseHeaderLine(std::size_t index, std::string_view line, std::string_view thisVersion,
                            RecordingHeader& header) {
  const std::vector<std::string_view> words = Words(line);
  switch (index) {
    case 0: {
      if (words[0] != RECORDING_TAG || words.size() != 4 || words[2] != "torvale")
        return "is not a recording of a day of torvale (its first line is " + Shown(line) + ")";
      header.version = std::string(words[3]);
      // The version is compared before the form number, so a file that differs in both is reported
      // as made by another version.
      if (header.version != thisVersion) {
        return "was made by torvale " + Shown(header.version) + ", and this is torvale " +
               std::string(thisVersion) + ": another version may play the day otherwise";
      }
      if (words[1] != std::to_string(RECORDING_FORMAT))
        return "is in a form this torvale does not read (" + Shown(words[1]) + ")";
      break;
    }
    case 1: {
      const auto seed = words.size() == 2 && words[0] == "seed"
                            ? ParseWhole<std::uint64_t>(words[1])
                            : std::nullopt;
      if (!seed) return "is damaged: line 2 should give the seed, not " + Shown(line);
      header.seed = *seed;
      break;
    }
    case 2: {
      if (words.size() == 2 && words[0] == "track") {
        // An empty track is right only for the word folder; any other name ParseTrack does not
        // know goes on to the error below.
        header.track = ParseTrack(words[1]);
        if (header.track || words[1] == "folder") break;
      }
      return "is damaged: line 3 should give the track, not " + Shown(line);
    }
    default: {
      if (words.size() != 2 || words[0] != "fast" || (words[1] != "yes" && words[1] != "no"))
        return "is damaged: line 4 should say whether races started fast, not " + Shown(line);
      header.fast = words[1] == "yes";
      break;
    }
  }
  // The field for this line is filled by now, so writing it again shows whether the text is exact.
  // A seed with a zero in front, for instance, is refused here.
  if (line != HeaderLine(index, header))
    return "is damaged: line " + std::to_string(index + 1) + " is not as the game writes it";
  return {};
}

}  // namespace

// The races line depends on the set's line: without a set, lastRace is left out, as HeadingLines
// and ParseRecording expect.
std::string RecordingHeaderText(const RecordingHeader& header) {
  std::string text;
  for (std::size_t i = 0; i < HEADER_LINES; ++i)
    text += HeaderLine(i, header) + "\n";
  if (header.set) text += SetLine(*header.set) + "\n";
  if (header.set && header.lastRace) text += RacesLine(*header.lastRace) + "\n";
  return text;
}

// Only the first difference is told, from the widest to the narrowest: another set, another day of
// the same set, other settings. An empty text means that the two agree.
std::string SetDiffers(const RecordedSet& recorded, const RecordedSet& here) {
  if (recorded.digest != here.digest)
    return "was recorded on another data set: its horses are not this set's";
  if (recorded.day != here.day) {
    return "was recorded at the start of day " + std::to_string(recorded.day) +
           " of this set, and the set is at day " + std::to_string(here.day) + " now";
  }
  if (recorded.settings != here.settings) {
    return "was recorded at the start of day " + std::to_string(recorded.day) +
           " with other settings (colour monitor, sound) than this set has now";
  }
  return {};
}

// A whole line looks like 12 83500 waited 120 of 500: answer 12, at 83.5 seconds, a wait of 120 ms
// out of 500. ParseRecording compares against this text, line end included.
std::string RecordedInputLine(std::size_t number, const RecordedInput& input) {
  std::string line = std::to_string(number) + " " + std::to_string(input.atMs) + " ";
  switch (input.kind) {
    case RecordedInput::Kind::Key:
      line += "key " + KeyToken(static_cast<unsigned char>(input.answer));
      break;
    case RecordedInput::Kind::Waiting:
      line += "waiting " + YesNo(input.answer);
      break;
    case RecordedInput::Kind::Pressed:
      line += "pressed " + YesNo(input.answer);
      break;
    case RecordedInput::Kind::Waited:
      line += "waited " + std::to_string(input.answer) + " of " + std::to_string(input.asked);
      break;
    case RecordedInput::Kind::End:
      line += "end";
      break;
  }
  return line + "\n";
}

std::string DescribeInput(RecordedInput::Kind kind) {
  switch (kind) {
    case RecordedInput::Kind::Key:
      return "a key";
    case RecordedInput::Kind::Waiting:
      return "a look for a waiting key";
    case RecordedInput::Kind::Pressed:
      return "a look for a pressed key";
    case RecordedInput::Kind::Waited:
      return "a wait that a key may end";
    case RecordedInput::Kind::End:
      break;
  }
  return "the end of the day";
}

// Goes through the text once, line by line, and returns either a recording or an error. A
// recording without its end line is accepted with dayEnded false, so the day of a game that was
// killed can still be replayed up to there.
ParsedRecording ParseRecording(std::string_view text, std::string_view thisVersion) {
  ParsedRecording parsed;
  Recording recording;
  std::size_t lineNo = 0;
  std::size_t at = 0;
  std::int64_t lastMs = 0;
  // parsed.recording is filled only at the very end, so a refusal carries an error and no
  // half-read recording.
  const auto refuse = [&](std::string error) {
    parsed.error = std::move(error);
    return parsed;
  };
  const auto damaged = [&](const std::string& why) {
    return refuse("is damaged: line " + std::to_string(lineNo) + " " + why);
  };
  if (text.empty()) return refuse("is empty");
  while (at < text.size()) {
    ++lineNo;
    const std::size_t end = text.find('\n', at);
    const std::string_view line =
        text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (line.size() > RECORDING_MAX_LINE) return damaged("is longer than any line the game writes");
    // Tested before the heading is read, because the CR would stick to the version, the last word
    // of the line, and be reported as another version.
    if (lineNo == 1 && end != std::string_view::npos && line.ends_with('\r')) {
      return refuse(
          "has CR LF line ends, and the game ends its lines with LF alone (was it copied "
          "through a program that changed them?)");
    }
    // The version comes before every other check: another version's file
    // may be written otherwise.
    if (lineNo == 1 && end != std::string_view::npos) {
      const std::string error = ParseHeaderLine(0, line, thisVersion, recording.header);
      if (!error.empty()) return refuse(error);
    }
    // The recorder ends each line with LF, so a last line without one was not written whole and
    // its answer may be shortened.
    if (end == std::string_view::npos) return damaged("is cut off");
    at = end + 1;
    if (lineNo == 1) continue;
    if (lineNo <= HEADER_LINES) {
      const std::string error = ParseHeaderLine(lineNo - 1, line, thisVersion, recording.header);
      if (!error.empty()) return refuse(error);
      continue;
    }
    // The set's line is optional. Answers begin with a number, so a fifth line that does not start
    // with this word is read as answer 1.
    if (lineNo == SET_LINE && line.starts_with("set ")) {
      RecordedSet set;
      if (!ParseSetLine(line, set))
        return damaged("should name the set and the day it was recorded on, not " + Shown(line));
      recording.header.set = set;
      continue;
    }
    if (lineNo == RACES_LINE && recording.header.set && line.starts_with("races ")) {
      const std::vector<std::string_view> words = Words(line);
      const auto lastRace = words.size() == 2 ? ParseWhole<int>(words[1]) : std::nullopt;
      // Only a card cut short has this line, so the last race of a full day is refused as its
      // value.
      if (!lastRace || *lastRace < 1 || *lastRace >= RACES_PER_DAY || line != RacesLine(*lastRace))
        return damaged("should give the race a short card ended after, not " + Shown(line));
      recording.header.lastRace = *lastRace;
      continue;
    }
    if (recording.dayEnded) return damaged("comes after the end of the day");
    const std::size_t number = lineNo - HeadingLines(recording.header);
    if (number > RECORDING_MAX_EVENTS) return damaged("is past the most a recording holds");
    const std::vector<std::string_view> words = Words(line);
    const std::optional<RecordedInput> input = ParseInputWords(words);
    // The missing input must be tested first, as the second half uses its value. The comparison
    // also covers the number at the start, so a lost or doubled line shows up at once; the branch
    // below only picks the clearer message.
    if (!input || std::string(line) + "\n" != RecordedInputLine(number, *input)) {
      if (!words.empty() && words[0] != std::to_string(number))
        return damaged("should be answer " + std::to_string(number) + ": " + Shown(line));
      return damaged("is not an answer as the game writes it: " + Shown(line));
    }
    // Two answers in the same millisecond are allowed; only a step back is refused.
    if (input->atMs < lastMs) return damaged("goes back in time");
    lastMs = input->atMs;
    if (input->kind == RecordedInput::Kind::End) {
      // The end is kept as a flag and not among the inputs, so ReplayConsole can tell a finished
      // day from a recording that just stops.
      recording.dayEnded = true;
    } else {
      recording.inputs.push_back(*input);
    }
  }
  // Four lines are enough: a heading without answers is a valid recording with no inputs.
  if (lineNo < HEADER_LINES)
    return refuse("is damaged: it ends at line " + std::to_string(lineNo) + ", in its heading");
  parsed.recording = std::move(recording);
  return parsed;
}

Recording ReadRecordingFile(const std::string& path) {
  // Opened without waiting: a FIFO that no one writes is refused below,
  // not waited on.
  const int fd = fileops::Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) FailFile(path, "open the recording", errno);
  std::string text;
  // Room for five heading lines and one line more than the most answers, each at full length with
  // its LF. A races line still fits, because the end line is itself numbered among the answers.
  const std::size_t most =
      SET_LINE * (RECORDING_MAX_LINE + 1) + (RECORDING_MAX_EVENTS + 1) * (RECORDING_MAX_LINE + 1);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // Kept before the close, which may set errno itself.
    const int err = errno;
    ::close(fd);
    FailFile(path, "read the recording", err);
  }
  // The type is tested along with the size, since st_size is a length of contents only for a
  // regular file. The text about size stays when none of the cases below applies.
  if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > most) {
    ::close(fd);
    std::string why = " is larger than any recording of a day";
    if (S_ISDIR(info.st_mode)) {
      why = " is not a file (it is a folder)";
    } else if (S_ISFIFO(info.st_mode)) {
      why = " is not a file (it is a FIFO, a named pipe, and a recording is read from a file)";
    } else if (!S_ISREG(info.st_mode)) {
      why = " is not a file (it is a device or a socket)";
    }
    throw FatalError("the recording " + path + why);
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = fileops::Read(fd, buffer, sizeof buffer);
    // A signal that arrives during the read is no error; the read is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      FailFile(path, "read the recording", err);
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > most) break;  // it grew while being read
  }
  ::close(fd);
  ParsedRecording parsed = ParseRecording(text, GameVersion());
  if (!parsed.recording) throw FatalError("the recording " + path + " " + parsed.error);
  return std::move(*parsed.recording);
}

// The start is fixed when the clock is made, and copies of the clock share it. A steady clock is
// used so that setting the computer's time during the day cannot make the answers go back in time.
DayClock SteadyDayClock() {
  const auto start = std::chrono::steady_clock::now();
  return [start] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
  };
}

// --- Recording ---------------------------------------------------------------

RecordingConsole::RecordingConsole(ConsoleBackend& inner, std::string path,
                                   const RecordingHeader& header, DayClock clock)
    : ForwardingConsole(inner), file_(std::move(path), "the recording"), clock_(std::move(clock)) {
  // The heading must be the first thing in the file, ahead of any answer, because ParseRecording
  // finds its lines by position.
  file_.Write(RecordingHeaderText(header));
  file_.PutInPlace();
}

RecordingConsole::~RecordingConsole() = default;

// Line by line, straight to the file: what a killed game wrote is there.
void RecordingConsole::Put(const RecordedInput& input) {
  // Counted up before writing, so the first answer is number 1, as ParseRecording expects.
  file_.Write(RecordedInputLine(++count_, input));
}

char RecordingConsole::ReadKey() {
  const char key = inner_.ReadKey();
  // The clock is read after the key has come, so the time is that of the answer and not of the
  // question. The cast keeps keys above 127 positive: byte 200 is stored as 200, not -56.
  Put({RecordedInput::Kind::Key, clock_(), static_cast<unsigned char>(key)});
  return key;
}

bool RecordingConsole::KeyWaiting() {
  const bool waiting = inner_.KeyWaiting();
  // A no is recorded as well: the replay must answer each look the game takes, not only those that
  // found a key.
  Put({RecordedInput::Kind::Waiting, clock_(), waiting ? 1 : 0});
  return waiting;
}

bool RecordingConsole::KeyPressed() {
  const bool pressed = inner_.KeyPressed();
  Put({RecordedInput::Kind::Pressed, clock_(), pressed ? 1 : 0});
  return pressed;
}

int RecordingConsole::DelayUntilKeyPressed(int ms) {
  const int waited = inner_.DelayUntilKeyPressed(ms);
  // The length asked for is kept beside the length waited, so that Take can notice a game that now
  // waits differently.
  Put({RecordedInput::Kind::Waited, clock_(), waited, ms});
  return waited;
}

// To be called after the last answer, since ParseRecording refuses any line that follows the end.
void RecordingConsole::DayEnded() { Put({RecordedInput::Kind::End, clock_()}); }

// --- Replaying ---------------------------------------------------------------

ReplayConsole::ReplayConsole(ConsoleBackend& inner, Recording recording, std::string path,
                             bool hurried, DayClock clock)
    : ForwardingConsole(inner),
      recording_(std::move(recording)),
      path_(std::move(path)),
      hurried_(hurried),
      clock_(std::move(clock)) {}

std::string ReplayConsole::Where() const {
  // This is the time of the last answer given, not the clock's; the test for 0 keeps the index
  // from going below the first input. 83500 ms is shown as 1:23.
  const std::int64_t ms = next_ == 0 ? 0 : recording_.inputs[next_ - 1].atMs;
  char when[32];
  std::snprintf(when, sizeof when, "%lld:%02lld", static_cast<long long>(ms / 60000),
                static_cast<long long>(ms / 1000 % 60));
  return "after " + std::to_string(next_) + " answers, " + when + " into the day";
}

std::string ReplayConsole::AtLine() const {
  return " at line " + std::to_string(next_ + 1 + HeadingLines(recording_.header));
}

// Checks the next answer against the question, waits until its time has come and only then moves
// on. The place is not advanced before a throw, so the message names the line that did not fit.
const RecordedInput& ReplayConsole::Take(RecordedInput::Kind kind, int asked) {
  // Running out has two meanings. If the recording has no end line, the replay has simply reached
  // its limit and stops with 0; if the recorded day did end, the game is asking for more than it
  // did then, and stops with 1.
  if (next_ >= recording_.inputs.size()) {
    if (!recording_.dayEnded) {
      throw ReplayStopped{
          "the replay of " + path_ + " stopped where its recording ends (" + Where() + ")", 0};
    }
    throw ReplayStopped{"the day went another way than the recording " + path_ +
                            ": its day ended " + Where() + ", and this one asks for " +
                            DescribeInput(kind) + " (was it recorded on this set?)",
                        1};
  }
  const RecordedInput& input = recording_.inputs[next_];
  if (input.kind != kind) {
    throw ReplayStopped{"the day went another way than the recording " + path_ + AtLine() +
                            ": the game asks for " + DescribeInput(kind) + ", the recording has " +
                            DescribeInput(input.kind) + " (was it recorded on this set?)",
                        1};
  }
  // Only a wait carries a length to compare; for the other kinds `asked` has no meaning.
  if (kind == RecordedInput::Kind::Waited && input.asked != asked) {
    throw ReplayStopped{"the day went another way than the recording " + path_ + AtLine() +
                            ": the game waits up to " + std::to_string(asked) +
                            " ms for a key, and the recording has a wait of up to " +
                            std::to_string(input.asked) + " ms (was it recorded on this set?)",
                        1};
  }
  // The wait beneath shows the screen as it stands and notices a stop
  // signal, hurried or not.
  std::int64_t wait = hurried_ ? 0 : input.atMs - clock_();
  // The body runs at least once, even when the answer is already due, so the wait beneath gets its
  // turn at each answer. A replay that is behind makes `wait` negative, which the clamp turns into
  // 0; a very long wait is cut into steps that fit an int.
  do {
    const int step = static_cast<int>(std::clamp<std::int64_t>(wait, 0, INT_MAX / 2));
    inner_.Delay(step);
    wait -= step;
  } while (wait > 0);
  // Keys pressed while watching are no one's: they are not left to reach
  // the shell once the replay is over.
  inner_.DropTypedAhead();
  ++next_;
  return input;
}

// Turns the stored 0 to 255 back into the char that was recorded, the reverse of the cast in
// RecordingConsole::ReadKey.
char ReplayConsole::ReadKey() { return static_cast<char>(Take(RecordedInput::Kind::Key).answer); }

bool ReplayConsole::KeyWaiting() { return Take(RecordedInput::Kind::Waiting).answer != 0; }

bool ReplayConsole::KeyPressed() { return Take(RecordedInput::Kind::Pressed).answer != 0; }

// The answer was timed after the wait was over, so the pause in Take already covers it and no
// further delay is needed here.
int ReplayConsole::DelayUntilKeyPressed(int ms) {
  return Take(RecordedInput::Kind::Waited, ms).answer;
}

// Time spent here is not added to the recorded times: Take measures what is left by the clock and
// waits only for the rest.
void ReplayConsole::Delay(int ms) { inner_.Delay(hurried_ ? 0 : ms); }

// A hurried day would only click: it is shown without its sound.
void ReplaySound::Beep() {
  if (!hurried_) inner_.Beep();
}
void ReplaySound::Tone(int hz) {
  if (!hurried_) inner_.Tone(hz);
}
void ReplaySound::ToneOff() {
  if (!hurried_) inner_.ToneOff();
}
void ReplaySound::Rest() {
  if (!hurried_) inner_.Rest();
}

// The counterpart of the check in Take: there the game asks for more than was recorded, here it
// ended with answers left over. An empty text means that each answer was used.
std::string ReplayConsole::CheckEnded() const {
  if (next_ == recording_.inputs.size()) return {};
  return "the day went another way than the recording " + path_ + ": this one ended " + Where() +
         ", and the recording goes on for " + std::to_string(recording_.inputs.size() - next_) +
         " more answers (was it recorded on this set?)";
}

}  // namespace torvale
