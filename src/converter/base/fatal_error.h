// The level converter's fatal errors: every failure ends the run through
// FatalError, which unwinds to the program's entry; the entry prints the
// message and returns the code as the exit code.
#pragma once

#include <cstdint>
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
  kSharedMarker = 27,  // two levels of the source would be written under one marker
};

// What FatalError throws. fileName is the name printed after the message of
// errors 17 to 25; empty for the others. A hint, when there is one, is a line
// of its own after the error and its position.
struct FatalErrorSignal {
  ErrorCode code;
  std::string fileName;
  std::string hint = {};
};

[[noreturn]] inline void FatalError(ErrorCode code, std::string fileName = {}) {
  throw FatalErrorSignal{code, std::move(fileName)};
}

}  // namespace varnolt
