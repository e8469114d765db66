// The recording's text: written as it is read back, and read strictly, so
// that a damaged, cut or foreign file is refused with the line at fault.
#include "platform/day_recording.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "platform/virtual_console.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"
#include "shell/printer.h"
#include "shell/sound.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using Kind = RecordedInput::Kind;
namespace fs = std::filesystem;

// The four heading lines a recording opens with, newline included, so a test can append a set
// line, a races line or answers straight after it. The default version is the running game's own
// and passes the parser; another one makes a foreign recording.
std::string Heading(std::string_view version = GameVersion()) {
  return "torvale-recording 1 torvale " + std::string(version) +
         "\nseed 5\ntrack folder\nfast no\n";
}

// Four answers and the end line, numbered from 1 with rising times. The end line takes a number
// like the rest but is not kept as an input: it sets dayEnded, so this text reads back as four
// inputs.
const std::string ANSWERS =
    "1 0 key A\n2 10 pressed no\n3 20 waited 100 of 2000\n4 30 waiting yes\n5 40 end\n";

// Writes a recording with the game's own functions and parses the text again. The largest 64-bit
// seed shows that the heading holds the whole range.
TEST(DayRecording, EveryAnswerAndEveryKeyIsReadBackAsItWasWritten) {
  Recording recording;
  recording.header.seed = UINT64_MAX;
  // No track is written as "track folder". Since fast follows has_value(), the three rounds also
  // cover both paces: no for the first, yes for the other two.
  for (std::optional<Track> track :
       {std::optional<Track>(), std::optional(Track::Classic), std::optional(Track::Real)}) {
    recording.header.track = track;
    recording.header.fast = track.has_value();
    recording.inputs.clear();
    std::int64_t at = 0;
    // The steps run 0, 1, 2, 0, ..., so some neighbours share a time and others move on; equal
    // times must be accepted, as only going back is refused. After the 256 keys at stands at 255.
    for (int key = 0; key <= 255; ++key)
      recording.inputs.push_back({Kind::Key, at += key % 3, key});
    recording.inputs.push_back({Kind::Waiting, at, 1});
    recording.inputs.push_back({Kind::Waiting, at, 0});
    recording.inputs.push_back({Kind::Pressed, at, 1});
    recording.inputs.push_back({Kind::Pressed, at + 5, 0});
    // The third value is the time waited and the fourth the time asked for. These two lines take
    // both limits, 0 of 2000 and 2000 of 2000; one past the upper limit is refused in the next
    // test.
    recording.inputs.push_back({Kind::Waited, at + 2005, 0, 2000});
    recording.inputs.push_back({Kind::Waited, at + 4005, 2000, 2000});
    std::string text = RecordingHeaderText(recording.header);
    for (std::size_t i = 0; i < recording.inputs.size(); ++i)
      text += RecordedInputLine(i + 1, recording.inputs[i]);
    // The first round parses the text without an end line: a recording that stops after a whole
    // line is still good, just not ended. The second adds the end line to the same text, and the
    // inputs must come out unchanged.
    for (bool ended : {false, true}) {
      if (ended) text += RecordedInputLine(recording.inputs.size() + 1, {Kind::End, at + 9000});
      const ParsedRecording parsed = ParseRecording(text, GameVersion());
      ASSERT_TRUE(parsed.recording) << parsed.error;
      EXPECT_EQ(parsed.recording->header.seed, UINT64_MAX);
      EXPECT_EQ(parsed.recording->header.track, track);
      EXPECT_EQ(parsed.recording->header.fast, track.has_value());
      EXPECT_EQ(parsed.recording->inputs, recording.inputs);
      EXPECT_EQ(parsed.recording->dayEnded, ended);
    }
  }
  // A person can read it.
  EXPECT_EQ(RecordedInputLine(7, {Kind::Key, 1500, KEY_ENTER}), "7 1500 key enter\n");
  EXPECT_EQ(RecordedInputLine(8, {Kind::Key, 1500, ' '}), "8 1500 key space\n");
  // A byte outside plain ASCII is written as its decimal number: 0xAB is 10 * 16 + 11 = 171.
  EXPECT_EQ(RecordedInputLine(9, {Kind::Key, 1500, 0xAB}), "9 1500 key #171\n");
  EXPECT_EQ(RecordedInputLine(10, {Kind::Waited, 9000, 120, 500}), "10 9000 waited 120 of 500\n");
}

// Most cases spoil one thing in a recording that is first shown to parse, so a refusal can come
// from nothing else. The errors are matched as parts of the message, which leaves the rest of the
// wording free.
TEST(DayRecording, ADamagedCutOrForeignRecordingIsRefusedWithTheLineAtFault) {
  const std::string good = Heading() + ANSWERS;
  ASSERT_TRUE(ParseRecording(good, GameVersion()).recording);
  // Lines 1-4 are the heading; the answers start at line 5.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    // Replaces the first place where from occurs. It has to occur: on npos, replace would throw
    // out_of_range and the test would stop there.
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"another version", Heading("0.0.9") + ANSWERS,
       "was made by torvale \"0.0.9\", and this is torvale " + std::string(GameVersion())},
      {"another version, read no further", Heading("2.0") + "garbage\x01\n",
       "was made by torvale \"2.0\""},
      {"another format", replaced("recording 1", "recording 2"), "is in a form"},
      {"not a recording", "GIF89a\x01\x02\n", "is not a recording of a day of torvale"},
      {"empty", "", "is empty"},
      {"cut inside a line", good.substr(0, good.size() - 3), "line 9 is cut off"},
      {"cut inside the heading", good.substr(0, good.find("track")), "ends at line 2"},
      {"no newline at all", "torvale-recording 1", "line 1 is cut off"},
      {"a seed that is no number", replaced("seed 5", "seed five"), "line 2 should give the seed"},
      {"a seed with a sign", replaced("seed 5", "seed +5"), "line 2 should give the seed"},
      {"an unknown track", replaced("track folder", "track dirt"), "line 3 should give the track"},
      {"an unknown pace", replaced("fast no", "fast maybe"), "line 4 should say"},
      {"a garbled answer", replaced("key A", "key AB"), "line 5 is not an answer"},
      {"an unknown answer", replaced("pressed no", "jumped no"), "line 6 is not an answer"},
      {"a key written otherwise", replaced("key A", "key #65"), "line 5 is not an answer"},
      {"a key byte past 255", replaced("key A", "key #256"), "line 5 is not an answer"},
      {"a wait longer than asked", replaced("100 of", "2100 of"), "line 7 is not an answer"},
      {"a blank too many", replaced("10 pressed", "10  pressed"), "line 6 is not an answer"},
      {"a carriage return", replaced("yes\n", "yes\r\n"), "line 8 is not an answer"},
      {"a zero byte", replaced("key A", std::string("key \0", 5)), "line 5 is not an answer"},
      {"an answer missing", replaced("2 10 pressed no\n", ""), "line 6 should be answer 2"},
      {"a number with a leading zero", replaced("2 10", "02 10"), "line 6 should be answer 2"},
      {"time going back", replaced("4 30", "4 15"), "line 8 goes back in time"},
      {"a negative time", replaced("1 0 key", "1 -1 key"), "line 5 is not an answer"},
      {"a line after the end", good + "6 50 key A\n", "line 10 comes after the end"},
      {"a line too long", replaced("key A", "key " + std::string(200, 'A')),
       "line 5 is longer than any line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ParsedRecording parsed = ParseRecording(c.text, GameVersion());
    EXPECT_FALSE(parsed.recording);
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
  }
}

// The same path is in turn missing, a foreign recording, a directory and a good recording; the
// last shows that the path itself was not what the reader refused.
TEST(DayRecording, AFileThatCannotBeReadOrIsRefusedIsAFatalErrorNamingIt) {
  testing::TempDataFolder folder;
  const std::string path = (folder.path() / "day.rec").string();
  EXPECT_NE(testing::FatalMessage([&] {
              ReadRecordingFile(path);
            }).find("cannot open the recording " + path),
            std::string::npos);
  { std::ofstream(path, std::ios::binary) << Heading("0.0.9") << ANSWERS; }
  const std::string foreign = testing::FatalMessage([&] { ReadRecordingFile(path); });
  // rfind from position 0 asks whether the message begins with this text. The file reader puts
  // "the recording" and the path in front of the parser's error, which is why those errors start
  // with a verb.
  EXPECT_EQ(foreign.rfind("the recording " + path + " was made by torvale \"0.0.9\"", 0), 0u)
      << foreign;
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_NE(testing::FatalMessage([&] { ReadRecordingFile(path); }).find("is not a file"),
            std::string::npos);
  std::filesystem::remove(path);
  { std::ofstream(path, std::ios::binary) << Heading() << ANSWERS; }
  EXPECT_EQ(ReadRecordingFile(path).inputs.size(), 4u);
}

// The digest begins with a zero on purpose: it must be written as sixteen hex digits, and a text
// that drops the zero is refused further down.
const RecordedSet SET{0x0123456789abcdefull, 31, "1f00595959"};

TEST(DayRecording, TheHeadingNamesTheSetAndTheDayAndAReplayElsewhereIsToldWhatDiffers) {
  RecordingHeader header;
  header.seed = 5;
  header.set = SET;
  const std::string text = RecordingHeaderText(header);
  EXPECT_EQ(text, Heading() + "set digest 0123456789abcdef day 31 settings 1f00595959\n");
  const ParsedRecording parsed = ParseRecording(text + ANSWERS, GameVersion());
  ASSERT_TRUE(parsed.recording) << parsed.error;
  EXPECT_EQ(parsed.recording->header.set, SET);
  EXPECT_EQ(parsed.recording->inputs.size(), 4u);

  struct Case {
    const char* what;
    RecordedSet here;
    std::string says;  // empty: the same set at the same point
  };
  // Built field by field: GCC 12 takes the braced form inside the table for
  // an uninitialised string.
  const auto set = [](std::uint64_t digest, int day, const char* settings) {
    RecordedSet made;
    made.digest = digest;
    made.day = day;
    made.settings = settings;
    return made;
  };
  // The order of the checks shows here: data set, then day, then settings. The third case differs
  // in all three and is reported as another data set; the fourth differs in day and settings and
  // is reported by its day. The second differs from SET by one in the last digit of the digest.
  const Case cases[] = {
      {"the same", SET, ""},
      {"another set", set(0x0123456789abcdeeull, 31, "1f00595959"), "on another data set"},
      {"another set at another day", set(1, 32, "2000595959"), "on another data set"},
      {"a day further on", set(SET.digest, 32, "2000595959"),
       "at the start of day 31 of this set, and the set is at day 32 now"},
      {"sound turned off", set(SET.digest, 31, "1f00594e59"), "with other settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorded set goes first and the present one second; swapped, the message would give the
    // two days the wrong way round.
    const std::string differs = SetDiffers(SET, c.here);
    if (c.says.empty()) {
      EXPECT_EQ(differs, "");
    } else {
      EXPECT_NE(differs.find(c.says), std::string::npos) << differs;
    }
  }
}

TEST(DayRecording, ASetLineNotAsTheGameWritesItOrCRLFLineEndsAreRefusedAsSuch) {
  const std::string setLine = "set digest 0123456789abcdef day 31 settings 1f00595959\n";
  const std::string good = Heading() + setLine + ANSWERS;
  ASSERT_TRUE(ParseRecording(good, GameVersion()).recording);
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // The good recording with each newline turned into CR LF, as a transfer in text mode would leave
  // it.
  std::string crlf;
  for (char c : good)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"CR LF line ends", crlf, "has CR LF line ends"},
      {"CR LF, and another version", replaced(std::string(GameVersion()) + "\n", "9.9\r\n"),
       "has CR LF line ends"},
      {"a digest in capitals", replaced("0123456789abcdef", "0123456789ABCDEF"),
       "line 5 should name the set"},
      {"a digest too short", replaced("0123456789abcdef", "123456789abcdef"),
       "line 5 should name the set"},
      {"no day", replaced("day 31 ", ""), "line 5 should name the set"},
      {"a day with a leading zero", replaced("day 31", "day 031"), "line 5 should name the set"},
      {"settings of odd length", replaced("1f00595959", "1f0059595"), "line 5 should name the set"},
      {"answers numbered from the set line", replaced("1 0 key A", "2 0 key A"),
       "line 6 should be answer 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ParsedRecording parsed = ParseRecording(c.text, GameVersion());
    EXPECT_FALSE(parsed.recording);
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
  }
}

// A short card is part of the day: its replay must end after the same race,
// or it would play on into races the recording never saw.
TEST(DayRecording, AShortCardsLastRaceIsInTheHeadingAndReadBackStrictly) {
  const std::string setLine = "set digest 0123456789abcdef day 31 settings 1f00595959\n";
  RecordingHeader header;
  header.seed = 5;
  header.set = SET;
  header.lastRace = 3;
  const std::string text = RecordingHeaderText(header);
  EXPECT_EQ(text, Heading() + setLine + "races 3\n");
  const ParsedRecording parsed = ParseRecording(text + ANSWERS, GameVersion());
  ASSERT_TRUE(parsed.recording) << parsed.error;
  EXPECT_EQ(parsed.recording->header.lastRace, 3);
  EXPECT_EQ(parsed.recording->inputs.size(), 4u);

  // Without a races line lastRace stays empty, which stands for the whole card.
  const ParsedRecording whole = ParseRecording(Heading() + setLine + ANSWERS, GameVersion());
  ASSERT_TRUE(whole.recording) << whole.error;
  EXPECT_FALSE(whole.recording->header.lastRace);

  struct Case {
    const char* what;
    std::string races;
    std::string error;
  };
  // The races line is the sixth, after the set line. Race 9 is refused because a whole card is
  // written by leaving the line out, so that the same day has one form.
  const Case cases[] = {
      {"no race", "races 0\n", "line 6 should give the race"},
      {"the whole card", "races 9\n", "line 6 should give the race"},
      {"past the card", "races 12\n", "line 6 should give the race"},
      {"a leading zero", "races 03\n", "line 6 should give the race"},
      {"no number", "races \n", "line 6 should give the race"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ParsedRecording bad =
        ParseRecording(Heading() + setLine + c.races + ANSWERS, GameVersion());
    EXPECT_FALSE(bad.recording);
    EXPECT_NE(bad.error.find(c.error), std::string::npos) << bad.error;
  }
}

// Opening a FIFO for reading normally blocks until a writer opens it, so the reader has to find
// out what the path is without such a wait.
TEST(DayRecording, AFIFOAsTheRecordingToReplayIsRefusedWithoutWaitingOnIt) {
  testing::TempDataFolder folder;
  const std::string path = (folder.path() / "day.rec").string();
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Should the open wait for a writer after all, one comes: the test ends
  // either way, and the message tells the two apart.
  std::promise<void> read;
  // The future is taken while the thread is being made, before set_value can run. O_NONBLOCK keeps
  // the writer from hanging in its turn: with no reader at the other end its open fails at once.
  std::thread writer([&, done = read.get_future()] {
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return;
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  const std::string message = testing::FatalMessage([&] { ReadRecordingFile(path); });
  // Has to come before the join, which would otherwise sit out the writer's five seconds.
  read.set_value();
  writer.join();
  EXPECT_NE(message.find("the recording " + path + " is not a file (it is a FIFO"),
            std::string::npos)
      << message;
}

TEST(DayRecording, AWaitOfAnotherLengthSaysHowTheTwoWaitsDiffer) {
  Recording recording;
  recording.inputs.push_back({Kind::Waited, 0, 500, 500});
  VirtualConsole screen;
  ReplayConsole replay(screen, recording, "day.rec", true, [] { return 0; });
  try {
    replay.DelayUntilKeyPressed(2000);
    FAIL() << "the replay went on";
  } catch (const ReplayStopped& stop) {
    EXPECT_EQ(stop.exitCode, 1);
    EXPECT_NE(stop.message.find("at line 5: the game waits up to 2000 ms for a key, and the "
                                "recording has a wait of up to 500 ms"),
              std::string::npos)
        << stop.message;
  }
}

TEST(DayRecording, AFullDiskLeavesTheRecordingAtItsLastWholeLineAndItReplaysToThere) {
  if (!fileops::HooksBuilt()) GTEST_SKIP() << "a build without the fault hooks";
  testing::TempDataFolder folder;
  const std::string path = (folder.path() / "day.rec").string();
  VirtualConsole screen;
  screen.Keys("ABC");
  RecordingHeader header;
  header.set = SET;
  const std::string message = testing::FatalMessage([&] {
    // The clock stands at 7, so the second key is written as "2 7 key B".
    RecordingConsole recorder(screen, path, header, [] { return 7; });
    recorder.ReadKey();
    recorder.ReadKey();
    // The disk fills in the middle of the third line: part of it goes in,
    // then nothing more.
    fileops::ArmShortWrite(1, 4);
    // Armed after two keys are on disk, so that the faults fall on the third line, "3 7 key C", of
    // which four bytes go in before the disk is full.
    fileops::ArmFault(fileops::Op::Write, 2, ENOSPC);
    recorder.ReadKey();
  });
  // The faults are global to the file operations; left armed, they could strike the reading below
  // or a later test.
  fileops::Disarm();
  EXPECT_NE(message.find("write the recording " + path), std::string::npos) << message;
  const std::string text = testing::FileText(path);
  // The piece of the third line must be gone again, since a last line without its newline is
  // refused as cut off.
  EXPECT_TRUE(text.ends_with("2 7 key B\n")) << text;
  const Recording replayable = ReadRecordingFile(path);
  EXPECT_EQ(replayable.inputs.size(), 2u);
  EXPECT_FALSE(replayable.dayEnded);
}

TEST(DayRecording, TheRecordingGoesInPlaceOnlyWithItsHeadingAndKeepsTheModeOfTheFileItReplaces) {
  testing::TempDataFolder folder;
  const fs::path path = folder.path() / "day.rec";
  VirtualConsole screen;
  const auto mode = [&] {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
  };
  // A fixed umask makes the mode of a new file known, 0666 less 022 = 0644, whatever the tests are
  // started under. The old one is put back below, as it belongs to the whole process.
  const mode_t umask = ::umask(022);
  {
    RecordingConsole recorder(screen, path.string(), RecordingHeader{}, [] { return 0; });
  }
  EXPECT_EQ(mode(), 0644u);
  ::chmod(path.c_str(), 0600);
  {
    RecordingConsole recorder(screen, path.string(), RecordingHeader{}, [] { return 0; });
  }
  EXPECT_EQ(mode(), 0600u) << "the player's mode for his file";
  ::umask(umask);
  // A start that fails before the heading is on disk leaves the file that
  // was there as it was, and no temporary file beside it.
  if (fileops::HooksBuilt()) {
    { std::ofstream(path) << "keep me\n"; }
    // The heading can fail at being written, flushed or renamed into place, and each is tried in
    // turn. The old text must survive, and the single directory entry shows that no temporary file
    // is left.
    for (fileops::Op op : {fileops::Op::Write, fileops::Op::Flush, fileops::Op::Rename}) {
      fileops::ArmFault(op, 1, EIO);
      EXPECT_NE(testing::FatalMessage([&] {
                  RecordingConsole recorder(screen, path.string(), RecordingHeader{},
                                            [] { return 0; });
                }),
                "");
      fileops::Disarm();
      EXPECT_EQ(testing::FileText(path), "keep me\n");
      EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
    }
  }
}

// The recording lays over the keys and the waits alone: what is heard and
// printed meanwhile goes to the sound and the printer, and leaves no line.
TEST(DayRecording, TheSoundAndThePrinterPassTheRecordingByAndLeaveNoLineInIt) {
  testing::TempDataFolder folder;
  const std::string path = (folder.path() / "keys.rec").string();
  VirtualConsole screen;
  screen.Keys("A");
  {
    RecordingConsole recorder(screen, path, RecordingHeader{}, [] { return 0; });
    // The keys go through the recorder, while sound and printer go straight to the screen.
    // Declared after the recorder, this is undone first, so the installed console does not outlive
    // its object.
    testing::ScopedScreen installed(recorder, screen, screen);
    Tone(440);
    ToneOff();
    Beep();
    PrintLine("RACE 1");
    PrintFormFeed();
    EXPECT_EQ(ReadKey(), 'A');
  }
  // The key is answer 1 although five other calls came before it: they take no number either.
  EXPECT_EQ(testing::FileText(path), RecordingHeaderText(RecordingHeader{}) + "1 0 key A\n");
  // Tone and ToneOff leave an entry each.
  EXPECT_EQ(screen.tones().size(), 2u);
  EXPECT_EQ(screen.beeps(), 1);
  EXPECT_EQ(screen.printed(), (std::vector<std::string>{"RACE 1", "\f"}));
}

// A replay at the recorded pace sounds as the day did; hurried it is
// silent, yet the device is asked about as that day asked, so the setup
// screen and the bugle's waits are the day's own.
TEST(DayRecording, AReplaysSoundIsTheSoundBeneathAtItsPaceAndSilentHurried) {
  for (const bool hurried : {false, true}) {
    for (const bool device : {false, true}) {
      SCOPED_TRACE(std::string(hurried ? "hurried" : "paced") + (device ? "" : ", no device"));
      VirtualConsole beneath;
      beneath.soundDevice = device;
      ReplaySound sound(beneath, hurried);
      ScopedSound installed(sound);
      Beep();
      Tone(440);
      ToneOff();
      RestSpeaker();
      // The device is reported as the sound beneath has it, hurried or not; what hurrying drops is
      // the beep, the two tone calls and the speaker's rest.
      EXPECT_EQ(SoundDeviceFound(), device);
      EXPECT_EQ(beneath.beeps(), hurried ? 0 : 1);
      EXPECT_EQ(beneath.tones().size(), hurried ? 0u : 2u);
      EXPECT_EQ(beneath.speakerRests().size(), hurried ? 0u : 1u);
    }
  }
}

}  // namespace
}  // namespace torvale
