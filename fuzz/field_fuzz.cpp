// The typed-field number rule on any text: never a crash, an overflow or a
// value outside what a typed field can hold, and an empty text keeps the
// previous value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int previous = static_cast<int>(data[0] | (data[1] << 8) | (data[2] << 16)) - (1 << 23);
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
  const int n = torvale::FieldNumber(text, previous);
  if (text.empty() && n != previous) std::abort();
  if (!text.empty() && (n < -1000000 || n > 1000000)) std::abort();
  // Digits first read as their number (short enough not to be capped).
  if (text.size() <= 5 && !text.empty() &&
      text.find_first_not_of("0123456789") == std::string_view::npos &&
      n != std::atoi(std::string(text).c_str()))
    std::abort();
  return 0;
}
