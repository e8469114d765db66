// The printer operations.
#include "shell/printer.h"

namespace torvale {

PrinterBackend& Printer() { return ScopedPrinter::Installed("printer backend"); }

// The backend is looked up again on each call, so no reference is kept between lines.
void PrintLine(std::string_view text) { Printer().PrintLine(text); }
void PrintFormFeed() { Printer().FormFeed(); }

}  // namespace torvale
