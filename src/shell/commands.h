// How the player runs the game's two programs, torvale and torvale-newdata,
// told in messages so that what a message says works when it is typed.
//
// A newcomer who only ran `make play` has neither program on the PATH; an
// installed game has both. So a message names a program by its name when
// the PATH finds that very program, and by its full path otherwise.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace torvale {

// The running program's file, from how it was started: argv[0] with a slash
// is a path (from the folder it was started in), a bare name is what the
// PATH found. Empty when neither leads to a file.
std::filesystem::path RunningProgram(std::string_view argv0, std::string_view pathVariable);

// The command that runs program `name` that came with `self`: the file of
// that name beside it (installed), in tools/ below it or one folder up (the
// build tree). Its bare name when the PATH finds that same file, or when no
// such file is there at all; otherwise its full path, quoted for the shell
// where it needs it.
std::string CommandFor(std::string_view name, const std::filesystem::path& self,
                       std::string_view pathVariable);

// Both of the above for this process (argv[0] and the environment's PATH).
std::string CommandFor(std::string_view name, const char* argv0);

}  // namespace torvale
