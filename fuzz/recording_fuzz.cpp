// A recording of a day is outside input: any bytes are read without a
// crash, and a recording that is taken is exactly what the recorder would
// write for what was read from it, so nothing loose gets through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/day_recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace torvale;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ParsedRecording parsed = ParseRecording(text, GameVersion());
  if (!parsed.recording) {
    if (parsed.error.empty()) std::abort();
    return 0;
  }
  const Recording& recording = *parsed.recording;
  std::string again = RecordingHeaderText(recording.header);
  for (std::size_t i = 0; i < recording.inputs.size(); ++i)
    again += RecordedInputLine(i + 1, recording.inputs[i]);
  if (recording.dayEnded) {
    // The end line's time is not kept; it is the last line of the text.
    const std::size_t last = text.rfind('\n', text.size() - 2);
    again += std::string(text.substr(last + 1));
  }
  if (again != text) std::abort();
  return 0;
}
