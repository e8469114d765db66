// The recording's text: written as it is read back, and read strictly, so
// that a damaged, cut or foreign file is refused with the line at fault.
#include "platform/day_recording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/fatal.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using Kind = RecordedInput::Kind;

// Checks the text form of a recorded day in both directions: what is written must parse back to
// the same inputs, and a text that departs from the form must be refused with a message naming the
// trouble. Heading gives the four heading lines, with this program's version unless told
// otherwise, and ANSWERS the lines that follow it. The tests join the two for a good recording and
// spoil one spot at a time. The last test sends such texts through a real file, where a refusal
// becomes a fatal error.
std::string Heading(std::string_view version = GameVersion()) {
  return "torvale-recording 1 torvale " + std::string(version) +
         "\nseed 5\ntrack folder\nfast no\n";
}

const std::string ANSWERS =
    "1 0 key A\n2 10 pressed no\n3 20 waited 100 of 2000\n4 30 waiting yes\n5 40 end\n";

TEST(DayRecording, EveryAnswerAndEveryKeyIsReadBackAsItWasWritten) {
  Recording recording;
  // The largest seed there is, which a signed or narrower number would not hold.
  recording.header.seed = UINT64_MAX;
  for (std::optional<Track> track :
       {std::optional<Track>(), std::optional(Track::Classic), std::optional(Track::Real)}) {
    recording.header.track = track;
    recording.header.fast = track.has_value();
    // The same Recording serves all three rounds, so the inputs of the round before must go.
    recording.inputs.clear();
    std::int64_t at = 0;
    // The time moves on by 0, 1 or 2, so some neighbours share a time, which has to be accepted.
    for (int key = 0; key <= 255; ++key)
      recording.inputs.push_back({Kind::Key, at += key % 3, key});
    recording.inputs.push_back({Kind::Waiting, at, 1});
    recording.inputs.push_back({Kind::Waiting, at, 0});
    recording.inputs.push_back({Kind::Pressed, at, 1});
    recording.inputs.push_back({Kind::Pressed, at + 5, 0});
    // The two ends of a wait of 2000: nothing waited, and all of it.
    recording.inputs.push_back({Kind::Waited, at + 2005, 0, 2000});
    recording.inputs.push_back({Kind::Waited, at + 4005, 2000, 2000});
    std::string text = RecordingHeaderText(recording.header);
    for (std::size_t i = 0; i < recording.inputs.size(); ++i)
      text += RecordedInputLine(i + 1, recording.inputs[i]);
    // The order matters, because the second pass adds the end line to the same text. Without that
    // line the recording is still accepted, with dayEnded false; with it the inputs are unchanged,
    // since the end is not kept as one of them.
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
  // A blank separates the fields of a line, so the space key is written as a word.
  EXPECT_EQ(RecordedInputLine(8, {Kind::Key, 1500, ' '}), "8 1500 key space\n");
  // A byte outside plain ASCII is written as its decimal number: 0xAB is 171.
  EXPECT_EQ(RecordedInputLine(9, {Kind::Key, 1500, 0xAB}), "9 1500 key #171\n");
  EXPECT_EQ(RecordedInputLine(10, {Kind::Waited, 9000, 120, 500}), "10 9000 waited 120 of 500\n");
}

TEST(DayRecording, ADamagedCutOrForeignRecordingIsRefusedWithTheLineAtFault) {
  const std::string good = Heading() + ANSWERS;
  // If the unspoiled text were refused, the refusals below would prove nothing.
  ASSERT_TRUE(ParseRecording(good, GameVersion()).recording);
  // Lines 1-4 are the heading; the answers start at line 5.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    // Changes the first match only. The text looked for must occur in the good recording, or
    // replace throws.
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* what;
    std::string text;
    // A part of the expected message, looked for anywhere in it.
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

// One path goes through four states in turn: missing, a file of another version, a directory, and
// a good recording.
TEST(DayRecording, AFileThatCannotBeReadOrIsRefusedIsAFatalErrorNamingIt) {
  testing::TempDataFolder folder;
  const std::string path = (folder.path() / "day.rec").string();
  EXPECT_NE(testing::FatalMessage([&] {
              ReadRecordingFile(path);
            }).find("cannot open the recording " + path),
            std::string::npos);
  { std::ofstream(path, std::ios::binary) << Heading("0.0.9") << ANSWERS; }
  const std::string foreign = testing::FatalMessage([&] { ReadRecordingFile(path); });
  // Searching backwards from position 0 matches only at the start, so the message must begin with
  // the path and the reason.
  EXPECT_EQ(foreign.rfind("the recording " + path + " was made by torvale \"0.0.9\"", 0), 0u)
      << foreign;
  // The file has to go first, as a directory cannot be created under a name in use.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_NE(testing::FatalMessage([&] { ReadRecordingFile(path); }).find("is not a file"),
            std::string::npos);
  std::filesystem::remove(path);
  { std::ofstream(path, std::ios::binary) << Heading() << ANSWERS; }
  // Four inputs from five lines: the end line only closes the day.
  EXPECT_EQ(ReadRecordingFile(path).inputs.size(), 4u);
}

}  // namespace
}  // namespace torvale
