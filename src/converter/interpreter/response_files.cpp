// Response files and the order in which the argument stream is read.
#include "response_files.h"

#include "converter/base/fatal_error.h"
#include "short_text.h"
#include "symbol_table.h"

namespace varnolt {

ReferenceParts SplitReference(std::string_view reference) {
  // A drive letter's ":" is no label separator.
  size_t from = 0;
  if (reference.size() >= 2 && reference[1] == ':' && reference[0] >= 'A' && reference[0] <= 'Z')
    from = 2;
  size_t colon = reference.find(':', from);
  if (colon == std::string_view::npos) return {std::string(reference), {}};
  return {std::string(reference.substr(0, colon)), std::string(reference.substr(colon))};
}

std::string ProgramDirPath(const platform::Environment& env, std::string_view name) {
  std::string program = GetEnvValue(env, "");
  size_t cut = program.find_last_of("\\/");
  std::string directory = cut == std::string::npos ? std::string() : program.substr(0, cut + 1);
  size_t slash = name.find_last_of("\\/");
  std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
  return CutShort(directory + std::string(file));
}

void StartStream(VarnoltState& state) {
  state.envRest = GetEnvValue(state.env, "VARNOLT");
  state.argIndex = -1;
}

std::optional<std::string> NextStreamText(VarnoltState& state) {
  if (state.argIndex > static_cast<int>(state.args.size())) return std::nullopt;
  if (state.responseDepth > 0) return ReadResponseLine(state);
  if (state.argIndex < 0) {
    std::string token = NextToken(state.envRest);
    if (state.envRest.empty()) state.argIndex = 0;
    return token;
  }
  ++state.argIndex;
  if (state.argIndex <= static_cast<int>(state.args.size()))
    return CutShort(state.args[static_cast<size_t>(state.argIndex) - 1]);
  return std::string();  // past the last argument: the stream ends next turn
}

std::string ReadResponseLine(VarnoltState& state) {
  ResponseFrame& frame = state.Innermost();
  std::string line;
  platform::TextReader::Result result = frame.file.ReadLine(line, kShortStringLength);
  if (result == platform::TextReader::Result::End) {
    CloseResponseFile(state);
    return {};
  }
  ++frame.lineNumber;
  if (result == platform::TextReader::Result::Failed)
    FatalError(ErrorCode::kResponseFileUnreadable);
  size_t comment = line.find(';');
  if (comment != std::string::npos) line.erase(comment);
  return TrimSeparators(line);
}

void OpenResponseFile(VarnoltState& state, std::string_view reference) {
  if (state.responseDepth == kMaxResponseDepth) FatalError(ErrorCode::kTooManyResponseFiles);
  ReferenceParts parts = SplitReference(reference);
  std::string name = parts.filePart;
  if (name.empty()) name = state.responseDepth > 0 ? state.Innermost().name : "DEFAULT";

  int callerDepth = state.responseDepth;
  ResponseFrame& frame = state.responseStack[static_cast<size_t>(callerDepth)];
  frame.ifDepth = 0;
  frame.lineNumber = 0;
  if (!frame.file.Open(name)) {
    name = DefaultExtension(name, "RSP");
    if (!frame.file.Open(name)) {
      name = ProgramDirPath(state.env, name);
      if (!frame.file.Open(name)) FatalError(ErrorCode::kResponseFileNotFound);
    }
  }
  frame.name = name;
  ++state.responseDepth;

  if (parts.label.empty()) return;
  for (;;) {
    std::string line = ReadResponseLine(state);
    if (state.responseDepth == callerDepth) FatalError(ErrorCode::kLabelNotFound);
    if (UpperCase(NextToken(line)) == parts.label) return;
  }
}

void CloseResponseFile(VarnoltState& state) {
  state.Innermost().file.Close();
  --state.responseDepth;
}

}  // namespace varnolt
