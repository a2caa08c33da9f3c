// The command line: `cvsim run` and `cvsim check` beside the console program, parsed by CLI11.
#pragma once

namespace cvsim {

// Exit status of a usage error (EX_USAGE of sysexits.h): an unknown option, a missing or
// malformed value. It differs from every status of a run (0 to 3), so that a script cannot
// mistake a mistyped command for a rejected deck (2).
inline constexpr int exit_usage = 64;

// Runs the command that argv[1] on names and returns the exit status. Help and version go to
// standard output with status 0; a usage error goes to standard error with the usage line of
// the command and status 64.
int command_line(int argc, const char* const* argv);

}  // namespace cvsim
