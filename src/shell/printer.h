// The printer: the pages the game prints, a line at a time.
//
// Game code calls the free functions below; behind them sits one backend,
// picked by the program as the console is: the printer file of the data
// folder, or the virtual printer of the tests (see platform/).
//
// Text is code page 437 bytes, as on the screen.
#pragma once

#include <string_view>

#include "shell/scoped_backend.h"

namespace torvale {

class PrinterBackend {
 public:
  virtual ~PrinterBackend() = default;
  // One printed line, without its line end.
  virtual void PrintLine(std::string_view text) = 0;
  // The end of a printed page.
  virtual void FormFeed() = 0;
};

using ScopedPrinter = ScopedBackend<PrinterBackend>;

// The printer in use; a logic_error when none is installed.
PrinterBackend& Printer();

void PrintLine(std::string_view text);
void PrintFormFeed();

}  // namespace torvale
