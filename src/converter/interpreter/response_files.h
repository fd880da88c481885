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

// Takes the value of VARNOLT and rewinds to before the first argument.
void StartStream(VarnoltState& state);

// The text of the next turn, or nothing once the stream has ended.
std::optional<std::string> NextStreamText(VarnoltState& state);

// The next cleaned line of the innermost file (comments and outer blanks
// dropped); at its end the file is closed and the line is empty.
std::string ReadResponseLine(VarnoltState& state);

// reference: an upper-cased token without its "@". Opens the file and
// positions it after its label.
void OpenResponseFile(VarnoltState& state, std::string_view reference);

void CloseResponseFile(VarnoltState& state);

}  // namespace varnolt
