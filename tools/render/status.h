// How a step of the renderer ends: nothing to say, or the exit code and the one line that tells
// the user what stopped the run.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace render {

enum ExitCode : int {
  kExitDone = 0,     // the job is done
  kExitFailure = 1,  // a file, the module or the system failed
  kExitUsage = 2,    // the command line asks for something that cannot be done
  // A run stopped by a signal exits with 128 plus its number: 130 for SIGINT, 143 for SIGTERM.
};

struct Failure {
  int exitCode;         // kExitFailure, kExitUsage, or 128 plus a signal's number
  std::string message;  // "subject: what is wrong", without the program name
};

// Empty when the step succeeded.
using Status = std::optional<Failure>;

inline Status UsageError(std::string message) {
  return Failure{kExitUsage, std::move(message)};
}

inline Status RunError(std::string message) {
  return Failure{kExitFailure, std::move(message)};
}

}  // namespace render
