// RunInterpreter: what the first token of each text of the stream does.
#include "interpreter.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "converter/base/fatal_error.h"
#include "converter/rules/rules.h"
#include "messages.h"
#include "platform/dos_file.h"
#include "response_files.h"
#include "short_text.h"
#include "symbol_table.h"

namespace varnolt {
namespace {

struct SectionHeader {
  std::string_view key;  // the first three characters after "["
  Section section;
};
constexpr SectionHeader kSectionHeaders[] = {
    {"THI", Section::kThings},   {"TEX", Section::kTextures}, {"FLO", Section::kFloors},
    {"LIN", Section::kLinedefs}, {"SEC", Section::kSectors},  {"NAM", Section::kNames},
    {"OBJ", Section::kObjects},
};

// A word of the command line itself, not of VARNOLT or a response file.
bool FromCommandLine(const VarnoltState& state) {
  return state.responseDepth == 0 && state.argIndex >= 1;
}

// After name was (re)defined or undefined.
void KeepWrittenValue(VarnoltState& state, std::string_view name, std::string_view written) {
  if (HasSymbol(state.symbols, name)) {
    state.writtenValues[std::string(name)] = written;
  } else {
    state.writtenValues.erase(std::string(name));
  }
}

// A definition ("name=value"): text as the table gets it, upper-cased and cut
// as every token is; written as the user wrote it, so that the value keeps
// its spelling.
void DefineAsWritten(VarnoltState& state, std::string_view text, std::string_view written) {
  DefineFromText(state.symbols, text, state.out);
  size_t equals = text.find('=');
  if (text.empty() || equals == 0) return;
  if (FromCommandLine(state)) state.commandLineSymbols.push_back(CutShort(text.substr(0, equals)));
  if (equals == std::string::npos) {
    KeepWrittenValue(state, CutShort(text), text);
  } else {
    KeepWrittenValue(state, CutShort(text.substr(0, equals)), written.substr(equals + 1));
  }
}

// equalsPos: position of the first "=" counted from 1 (0 for a "?" command).
void HandOverEntry(VarnoltState& state, const std::string& entry, size_t equalsPos,
                   std::string& rest) {
  RuleTables& rules = state.rules;
  switch (state.currentSection) {
    case Section::kThings:
      AddThingEntry(rules, entry, ReadSymbol(state, "ONCE"));
      break;
    case Section::kTextures:
      AddReplaceEntry(entry, equalsPos, rules.textures);
      break;
    case Section::kFloors:
      AddReplaceEntry(entry, equalsPos, rules.floors);
      break;
    case Section::kNames:
      AddReplaceEntry(entry, equalsPos, rules.names);
      break;
    case Section::kLinedefs:
      AddActionEntries(entry, rules.linedefActions);
      break;
    case Section::kSectors:
      AddActionEntries(entry, rules.sectorActions);
      break;
    case Section::kObjects:
      // One definition a line: its name may hold blanks and lower case.
      AddObjectDefinition(rules.objects, CutShort(entry + " " + rest));
      rest.clear();
      break;
  }
}

// Every token of the line from this one on must be an entry.
void ReadEntries(VarnoltState& state, std::string token, std::string& rest) {
  while (!token.empty()) {
    size_t equalsPos = 0;
    if (token[0] == '?') {
      if (state.currentSection != Section::kThings) FatalError(ErrorCode::kCommandOutsideThings);
    } else {
      size_t equals = token.find('=');
      if (equals == std::string::npos) FatalError(ErrorCode::kMissingEquals);
      equalsPos = equals + 1;
    }
    HandOverEntry(state, token, equalsPos, rest);
    token = UpperCase(NextToken(rest));
  }
}

// Skips lines of the innermost file up to the ENDIF that closes the block
// now open, or (stopAtElse) up to the block's own ELSE, or to the file's end.
void SkipBlock(VarnoltState& state, bool stopAtElse) {
  int depth = state.responseDepth;
  ResponseFrame& frame = state.Innermost();
  int level = frame.ifDepth;
  while (state.responseDepth == depth && frame.ifDepth >= level) {
    std::string line = ReadResponseLine(state);
    if (state.responseDepth != depth) return;  // the file ended inside the block
    std::string token = UpperCase(NextToken(line));
    if (token == "IFDEF" || token == "IFNDEF") {
      ++frame.ifDepth;
    } else if (token == "ENDIF") {
      --frame.ifDepth;
    } else if (token == "ELSE" && stopAtElse && frame.ifDepth == level) {
      return;
    }
  }
}

void RunKeyword(VarnoltState& state, const std::string& token, std::string& rest) {
  ResponseFrame& frame = state.Innermost();
  if (token == "IFDEF" || token == "IFNDEF") {
    std::string name = UpperCase(NextToken(rest));
    ++frame.ifDepth;
    bool defined = !ReadSymbol(state, name).empty();
    if (defined != (token == "IFDEF")) SkipBlock(state, true);
  } else if (token == "ELSE") {
    SkipBlock(state, false);  // the part before it ran
  } else if (token == "ENDIF") {
    if (frame.ifDepth == 0) FatalError(ErrorCode::kEndifWithoutIf);
    --frame.ifDepth;
  } else if (token == "SET") {
    do {
      std::string written = NextToken(rest);
      DefineAsWritten(state, UpperCase(written), written);
    } while (!rest.empty());
  } else if (token == "RETURN") {
    CloseResponseFile(state);
  } else if (token == "ABORT") {
    FatalError(ErrorCode::kAbort);
  } else if (token == "ECHO") {
    state.out << (rest.empty() ? std::string() : rest.substr(1)) << '\n';
  } else {
    state.out << "WARNING: Unknown keyword " << token << '\n';
    ReportPosition(state);
  }
}

// A word of the variable or the command line: the source, then the
// destination.
void TakeBareWord(VarnoltState& state, const std::string& token, std::string_view written) {
  if (FromCommandLine(state)) state.commandLineWords.emplace_back(written);
  for (std::string_view name : {"SOURCE", "DEST"}) {
    if (ReadSymbol(state, name).empty()) {
      DefineSymbol(state.symbols, name, token);
      KeepWrittenValue(state, name, written);
      return;
    }
  }
  state.out << "WARNING: Unknown keyword " << token << '\n';
}

// An absolute path (/home/me/x.wad) is a file name, not a symbol: its part
// before any "=" holds a second "/". /GFX and /SOURCE=/home/me/x.wad are
// symbols.
bool IsAbsolutePath(std::string_view word) {
  return word.size() > 1 && word[0] == '/' && word.substr(1, word.find('=') - 1).find('/') != std::string_view::npos;
}

void HandleText(VarnoltState& state, const StreamText& stream) {
  std::string rest = stream.text;
  std::string written = stream.oneToken ? std::exchange(rest, {}) : NextToken(rest);
  std::string token = CutShort(UpperCase(written));
  if (token.empty() || token[0] == ':') return;  // blank line or label
  if (token[0] == '@') {
    OpenResponseFile(state, std::string_view(written).substr(1));
    return;
  }
  if ((token[0] == '/' || token[0] == '-') && !(stream.oneToken && IsAbsolutePath(written))) {
    // A word that is no definition ends the line.
    for (;;) {
      DefineAsWritten(state, CutShort(UpperCase(written)).substr(1), std::string_view(written).substr(1));
      written = NextToken(rest);
      if (written.empty() || (written[0] != '/' && written[0] != '-')) return;
    }
  }
  if (token[0] == '[') {
    if (std::optional<Section> section = SectionFromHeader(token)) {
      state.currentSection = *section;
    } else {
      state.out << "WARNING: Unknown section " << token << '\n';
      ReportPosition(state);
    }
    return;
  }
  if (token[0] == '?' || token.find('=') != std::string::npos) {
    ReadEntries(state, token, rest);
  } else if (state.responseDepth > 0) {
    RunKeyword(state, token, rest);
  } else {
    TakeBareWord(state, token, written);
  }
}

// SOURCE or DEST in the user's spelling with the default extension.
std::string WadName(VarnoltState& state, std::string_view symbol) {
  std::string name = FileNameValue(state, symbol);
  if (name.empty()) return name;
  name = DefaultExtensionAsWritten(name, "WAD");
  if (name.size() > kShortStringLength) FatalError(ErrorCode::kNameTooLong, name);
  return name;
}

// A shell glob expands to existing files only: three file names where the
// second exists would overwrite it with a conversion of the first.
void RefuseGlob(const VarnoltState& state) {
  const std::vector<std::string>& words = state.commandLineWords;
  if (words.size() <= 2 || !platform::ResolveExisting(DefaultExtensionAsWritten(words[1], "WAD")))
    return;
  std::string extra;
  for (size_t i = 2; i < words.size(); ++i) extra += (i > 2 ? " " : "") + words[i];
  throw FatalErrorSignal{
      ErrorCode::kTooManyFileNames, extra,
      "One run converts one file; for several: mkdir new; for f in *.wad; do varnolt \"$f\" "
      "\"new/$f\" @:DTOH; done"};
}

}  // namespace

std::string ReadSymbol(VarnoltState& state, std::string_view name) {
  if (!state.symbolsRead.contains(name)) state.symbolsRead.emplace(name);
  return LookupSymbol(state.symbols, state.env, name);
}

std::vector<std::string> UnusedSymbols(const VarnoltState& state) {
  std::vector<std::string> unused;
  for (const std::string& name : state.commandLineSymbols) {
    if (state.symbolsRead.contains(name)) continue;
    if (std::find(unused.begin(), unused.end(), name) == unused.end()) unused.push_back(name);
  }
  return unused;
}

std::string FileNameValue(VarnoltState& state, std::string_view symbol) {
  std::string name = ReadSymbol(state, symbol);
  if (name.empty()) return name;
  if (!HasSymbol(state.symbols, symbol)) {
    name = state.env.Get(symbol);
  } else if (auto written = state.writtenValues.find(symbol); written != state.writtenValues.end()) {
    name = written->second;
  }
  if (name.size() > kShortStringLength) FatalError(ErrorCode::kNameTooLong, name);
  return name;
}

std::optional<Section> SectionFromHeader(std::string_view token) {
  std::string_view key = token.substr(1, 3);
  for (const SectionHeader& header : kSectionHeaders) {
    if (key == header.key) return header.section;
  }
  return std::nullopt;
}

void RunInterpreter(VarnoltState& state) {
  state.currentSection = Section::kThings;
  StartStream(state);
  while (std::optional<StreamText> text = NextStreamText(state)) HandleText(state, *text);
  RefuseGlob(state);
  state.sourceName = WadName(state, "SOURCE");
  state.destName = WadName(state, "DEST");
}

}  // namespace varnolt
