// Response files and the order in which the argument stream is read.
#include "response_files.h"

#include <algorithm>
#include <vector>

#include "converter/base/fatal_error.h"
#include "short_text.h"
#include "symbol_table.h"

namespace varnolt {

// "C:RULES:MAIN" is searched from index 2 and splits into "C:RULES" and ":MAIN"; ":MAIN" alone
// gives an empty file part. A single letter before the first colon counts as a drive, so "A:X" is
// a file without a label.
ReferenceParts SplitReference(std::string_view reference) {
  // A drive letter's ":" is no label separator.
  size_t from = 0;
  char drive = reference.empty() ? '\0' : UpperCase(reference.substr(0, 1))[0];
  if (reference.size() >= 2 && reference[1] == ':' && drive >= 'A' && drive <= 'Z') from = 2;
  size_t colon = reference.find(':', from);
  if (colon == std::string_view::npos) return {std::string(reference), {}};
  return {std::string(reference.substr(0, colon)), std::string(reference.substr(colon))};
}

namespace {

// The program's directory with its last "\\" or "/", or empty.
std::string ProgramDirectory(const platform::Environment& env) {
  std::string program = GetEnvValue(env, "");
  size_t cut = program.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : program.substr(0, cut + 1);
}

std::string_view FilePart(std::string_view name) {
  size_t slash = name.find_last_of("\\/");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace

// Directories in name are dropped. When the program's path has no directory, the result is the
// bare file part, relative to the current directory.
std::string ProgramDirPath(const platform::Environment& env, std::string_view name) {
  return CutShort(ProgramDirectory(env) + std::string(FilePart(name)));
}

// Goes one directory up by text alone: a program in "/opt/bin/" gives "/opt/share/varnolt/". From
// the relative "bin/" the parent is the current directory, so the path starts at "share/".
std::string InstalledDataPath(const platform::Environment& env, std::string_view name) {
  std::string directory = ProgramDirectory(env);
  if (!directory.empty()) directory.pop_back();
  size_t cut = directory.find_last_of("\\/");
  std::string parent = cut == std::string::npos ? (directory.empty() ? "../" : "") : directory.substr(0, cut + 1);
  return parent + "share/varnolt/" + std::string(FilePart(name));
}

void StartStream(VarnoltState& state) {
  state.envRest = GetEnvValue(state.env, "VARNOLT");
  state.argIndex = -1;
}

// An open response file goes first, so its lines are used up before the next word or argument is
// taken. An empty text does not mean the end: blank lines, an empty VARNOLT and a closing file
// give one too.
std::optional<StreamText> NextStreamText(VarnoltState& state) {
  // With two arguments argIndex runs from 0 to 3, and the stream ends at 3. The last argument
  // leaves it at 2, so a response file opened by that argument is still read.
  if (state.argIndex > static_cast<int>(state.args.size())) return std::nullopt;
  if (state.responseDepth > 0) return StreamText{ReadResponseLine(state)};
  if (state.argIndex < 0) {
    std::string token = NextToken(state.envRest);
    if (state.envRest.empty()) state.argIndex = 0;
    return StreamText{token, true};
  }
  ++state.argIndex;
  // The whole argument, uncut: a file name in it is refused rather than cut.
  if (state.argIndex <= static_cast<int>(state.args.size()))
    return StreamText{TrimSeparators(state.args[static_cast<size_t>(state.argIndex) - 1]), true};
  return StreamText{};  // past the last argument: the stream ends next turn
}

// The end of the file and a blank line both return an empty text; a caller that must tell them
// apart compares responseDepth before and after.
std::string ReadResponseLine(VarnoltState& state) {
  ResponseFrame& frame = state.Innermost();
  std::string& line = frame.line;
  platform::TextReader::Result result = frame.file.ReadLine(line, kShortStringLength);
  if (result == platform::TextReader::Result::End) {
    CloseResponseFile(state);
    return {};
  }
  // Counted before the failure check, so that the reported position names the line that could not
  // be read.
  ++frame.lineNumber;
  if (result == platform::TextReader::Result::Failed)
    FatalError(ErrorCode::kResponseFileUnreadable);
  size_t comment = line.find(';');
  if (comment != std::string::npos) line.erase(comment);
  return TrimSeparators(line);
}

namespace {

// A name tried for a response file: upper-cased as shown, and as written.
struct TriedName {
  std::string shown;
  std::string path;
};

std::string JoinNames(const std::vector<std::string>& names, std::string_view separator) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : std::string(separator)) + name;
  return joined;
}

}  // namespace

// The new frame is filled above the innermost one and becomes current once the file is open. Until
// then an error is reported at the caller's line.
void OpenResponseFile(VarnoltState& state, std::string_view reference) {
  // Also guards the index into responseStack below, which has no slot for an eleventh file.
  if (state.responseDepth == kMaxResponseDepth) FatalError(ErrorCode::kTooManyResponseFiles);
  ReferenceParts parts = SplitReference(reference);
  std::string label = UpperCase(parts.label);
  TriedName name{UpperCase(parts.filePart), parts.filePart};
  if (name.path.empty()) {
    // A bare ":LABEL" inside a response file means that same file, which is opened again in a new
    // frame; the caller keeps its place.
    if (state.responseDepth > 0) name = {state.Innermost().name, state.Innermost().path};
    else name = {"DEFAULT", "DEFAULT"};
  }
  if (name.path.size() > kShortStringLength) FatalError(ErrorCode::kNameTooLong, name.path);

  int callerDepth = state.responseDepth;
  ResponseFrame& frame = state.responseStack[static_cast<size_t>(callerDepth)];
  // Frames are reused after a close, so the counts of an earlier file must be cleared.
  frame.ifDepth = 0;
  frame.lineNumber = 0;
  TriedName withExtension{DefaultExtension(name.shown, "RSP"), DefaultExtensionAsWritten(name.path, "RSP")};
  // The order is the search order, and the first that opens wins. For "rules" these are "rules",
  // "rules.rsp", then "rules.rsp" beside the program and in the installed data directory.
  const TriedName candidates[] = {
      name,
      withExtension,
      {ProgramDirPath(state.env, withExtension.shown), ProgramDirPath(state.env, withExtension.path)},
      {InstalledDataPath(state.env, withExtension.shown), InstalledDataPath(state.env, withExtension.path)},
  };
  std::vector<std::string> tried;
  const TriedName* opened = nullptr;
  for (const TriedName& t : candidates) {
    if (std::find(tried.begin(), tried.end(), t.shown) != tried.end()) continue;  // a name with a "."
    tried.push_back(t.shown);
    if (frame.file.Open(t.path, &state.texts)) {
      opened = &t;
      break;
    }
  }
  if (opened == nullptr) {
    throw FatalErrorSignal{ErrorCode::kResponseFileNotFound, {}, "Looked for: " + JoinNames(tried, ", ")};
  }
  frame.name = opened->shown;
  frame.path = opened->path;
  // Must come before the label search, because ReadResponseLine reads from the innermost frame.
  ++state.responseDepth;

  if (label.empty()) return;
  std::vector<std::string> labels;  // those the file holds, for the message
  for (;;) {
    std::string line = ReadResponseLine(state);
    // The depth is back at the caller's, so the file ended without the label and is already
    // closed.
    if (state.responseDepth == callerDepth) {
      throw FatalErrorSignal{ErrorCode::kLabelNotFound, {},
                             "Label " + label + " not found in " + opened->shown + "; labels: " +
                                 (labels.empty() ? std::string("none") : JoinNames(labels, " "))};
    }
    // The line comes trimmed: only one that starts with ":" holds a label.
    if (line.empty() || line[0] != ':') continue;
    // The first word alone is compared, in capitals, so ":Main some text" matches ":MAIN". The
    // rest of that line is discarded, and the stream goes on with the line below it.
    std::string token = UpperCase(NextToken(line));
    if (token == label) return;
    if (std::find(labels.begin(), labels.end(), token) == labels.end()) labels.push_back(token);
  }
}

// Needs an open file. The caller's frame becomes the innermost again with its line number and
// ifDepth untouched.
void CloseResponseFile(VarnoltState& state) {
  state.Innermost().file.Close();
  --state.responseDepth;
}

}  // namespace varnolt
