// The level converter's fatal errors: every failure ends the run through
// FatalError, which unwinds to the program's entry; the entry prints the
// message and returns the code as the exit code.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace varnolt {

enum class ErrorCode : uint8_t {
  kAbort = 0,  // ABORT: nothing is printed
  kSymbolTableFull = 1,
  kEndifWithoutIf = 2,
  kTooManyResponseFiles = 3,
  kResponseFileNotFound = 4,
  kResponseFileUnreadable = 5,
  kLabelNotFound = 6,
  kBadTermination = 7,
  kMissingEquals = 8,
  kBadNumber = 9,
  kReplaceTableFull = 10,
  kCommandOutsideThings = 11,
  kNoRelationalOperator = 12,
  kBadElse = 14,
  kBadEnd = 15,
  kNotEnoughMemory = 16,
  kCannotOpen = 17,
  kCannotRead = 18,
  kCannotWrite = 19,
  kTooManyEntries = 20,
  kNotAWad = 21,
  kNameTooLong = 22,
  kInterrupted = 23,  // SIGINT, SIGTERM or SIGHUP during the conversion
  kFileInUse = 24,    // another run holds the source or the destination
  kSourceChanged = 25,
  // STRICT: the conversion is written, but the target check found names
  // missing (or no IWAD to check against); nothing more is printed.
  kTargetCheckFailed = 26,
  kUnknownOption = 27,     // a command-line word "--..." that is no option
  kTooManyFileNames = 28,  // a third file name while the second exists: a shell glob
  kLevelNotFound = 29,     // LEVELS names a level the source lacks
  kSharedMarker = 30,      // two levels of the source would be written under one marker
  // The source's levels look made for another game than FROM (converted
  // already?); FORCE converts them all the same. Numbered apart from the
  // file errors above, as it is no failure of the file.
  kSourceOfOtherGame = 40,
};

// What FatalError throws. fileName is the name printed after the message of
// errors 17 to 25 and 40, or the words that errors 27 to 30 are about; empty
// for the others. reason is the system's reason of a failed file operation,
// where it gave one. A hint, when there is one, is a line of its own after
// the error and its position.
struct FatalErrorSignal {
  ErrorCode code;
  std::string fileName;
  std::string hint = {};
  std::string reason = {};
};

[[noreturn]] inline void FatalError(ErrorCode code, std::string fileName = {}, std::string hint = {}) {
  throw FatalErrorSignal{code, std::move(fileName), std::move(hint)};
}

// A file error with the system's reason: systemError is the errno value of
// the failed call, 0 when the system gave none (a short read, our own check).
[[noreturn]] inline void FatalFileError(ErrorCode code, std::string fileName, int systemError) {
  throw FatalErrorSignal{
      code, std::move(fileName), {}, systemError != 0 ? std::strerror(systemError) : ""};
}

}  // namespace varnolt
