// The argument stream: VARNOLT, the command line and nested response files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "varnolt_state.h"

namespace varnolt {

// A reference FILE:LABEL split at its label separator. A leading drive
// letter ("C:") is part of the file; label keeps its ":" and is empty when
// there is none.
struct ReferenceParts {
  std::string filePart;
  std::string label;
};
ReferenceParts SplitReference(std::string_view reference);

// The directory of the running program joined with the file part of name.
std::string ProgramDirPath(const platform::Environment& env, std::string_view name);
// ../share/varnolt/ beside the program's directory, where an installed
// DEFAULT.RSP lives, joined with the file part of name.
std::string InstalledDataPath(const platform::Environment& env, std::string_view name);

// One text of the stream: a response-file line, or a word of VARNOLT or a
// command-line argument, each of which is one token, blanks included.
struct StreamText {
  std::string text;
  bool oneToken = false;
};

// Takes the value of VARNOLT and rewinds to before the first argument.
void StartStream(VarnoltState& state);

// The text of the next turn, or nothing once the stream has ended.
std::optional<StreamText> NextStreamText(VarnoltState& state);

// The next cleaned line of the innermost file (comments and outer blanks
// dropped); at its end the file is closed and the line is empty.
std::string ReadResponseLine(VarnoltState& state);

// reference: a token without its "@", as written. Opens the file and
// positions it after its label.
void OpenResponseFile(VarnoltState& state, std::string_view reference);

void CloseResponseFile(VarnoltState& state);

}  // namespace varnolt
