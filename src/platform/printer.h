// The printer: printed pages go to a text file in the data folder.
//
// A PC game printed to the parallel port; here every page is appended to
// "printer.txt" beside the data files, as UTF-8 text with a form feed after
// each page, so that `lp printer.txt` sends it to a real printer later.
#pragma once

#include <filesystem>
#include <string_view>

#include "shell/data_folder.h"  // PrinterFilePath
#include "shell/printer.h"

namespace torvale {

// One printed line (CP437) and its line end. The file is opened, appended
// to and closed for each line, so whatever was printed stays printed (a
// FIFO a spool reads is held open instead, so that its reader gets every
// page); any failure is a FatalError that names the file and the
// operation.
void PrintLineToFile(std::string_view text);
// The end of a printed page: a form feed (character 12).
void PrintFormFeedToFile();

// The game's printer: the printer file.
class PrinterFile : public PrinterBackend {
 public:
  void PrintLine(std::string_view text) override { PrintLineToFile(text); }
  void FormFeed() override { PrintFormFeedToFile(); }
};

}  // namespace torvale
