// Banner, usage text, fatal error messages and the position line.
#include "messages.h"

#include "short_text.h"

namespace varnolt {
namespace {

// Each element is one output line without its line break, which ShowUsage adds, so an empty string
// gives a blank line. The lines about words that begin with "/" state in prose the test that
// IsAbsolutePath in the interpreter makes: /home/me/x.wad has its second "/" before any "=", while
// /SOURCE=/home/me/x.wad has it after. A change to either needs the other changed too.
constexpr std::string_view kUsage[] = {
    "Interchange maps among [ULTIMATE] DOOM, DOOM II and HERETIC.",
    "",
    "Usage: VARNOLT <input> [output] [/symbol[=[value]]]... <@response>...",
    "",
    "  input        name of wad file to convert",
    "  output       name of output file (if omitted, the source is overwritten)",
    "  symbol       symbol to define (/symbol=value) or undefine (/symbol=)",
    "  @response    name of response file",
    "",
    "To convert levels from game_A to game_B use the appropriate response file,",
    "following this convention: D=DOOM, UD=ULTIMATE DOOM, D2=DOOM II, H=HERETIC.",
    "Example for DOOM to HERETIC conversion:  VARNOLT input output @:DTOH",
    "Example for DOOM II to DOOM conversion:  VARNOLT input output @:D2TOD",
    "",
    "If you use the wads built by VELLUMAR you should define the GFX symbol.",
    "Example for HERETIC to DOOM conversion:  VARNOLT input output /GFX @:HTOD",
    "",
    "Full instructions are contained inside VARNOLT.DOC: this file and the official",
    "response file DEFAULT.RSP are part of the VARNOLT distribution package.",
    "",
    "A word that begins with \"/\" and holds another \"/\" before any \"=\" is a file",
    "name (/home/me/x.wad); /GFX, /TO=D2 and /SOURCE=/home/me/x.wad are symbols.",
    "--help, -h or -? shows this text, --version the version line.",
};

}  // namespace

// Gives the fixed part of an error line. A text that ends in ": " is completed by
// ReportFatalError, which appends the file name or words right after it, so the trailing blank
// must stay. An empty text leaves the line to what the signal itself carries. The views refer to
// string literals and stay valid for the whole run.
std::string_view ErrorMessage(ErrorCode code) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new code without a text.
  switch (code) {
    case ErrorCode::kAbort:
      return "";
    case ErrorCode::kSymbolTableFull:
      return "Symbol table full!";
    case ErrorCode::kEndifWithoutIf:
      return "ENDIF without IF";
    case ErrorCode::kTooManyResponseFiles:
      return "Too many nested response files!";
    case ErrorCode::kResponseFileNotFound:
      return "Cannot find response file!";
    case ErrorCode::kResponseFileUnreadable:
      return "Cannot read response file!";
    case ErrorCode::kLabelNotFound:
      return "Label not found in response file!";
    case ErrorCode::kBadTermination:
      return "Expression incorrectly terminated";
    case ErrorCode::kMissingEquals:
      return "Missing '=' in expression!";
    case ErrorCode::kBadNumber:
      return "Bad number in expression!";
    case ErrorCode::kReplaceTableFull:
      return "Replace table full!";
    case ErrorCode::kCommandOutsideThings:
      return "Command not allowed outside THINGS section!";
    case ErrorCode::kNoRelationalOperator:
      return "No valid relational operator specified!";
    case ErrorCode::kBadElse:
      return "Bad ?ELSE expression found!";
    case ErrorCode::kBadEnd:
      return "Bad ?END expression found!";
    case ErrorCode::kNotEnoughMemory:
      return "Not enough memory!";
    case ErrorCode::kCannotOpen:
      return "Cannot open file: ";
    case ErrorCode::kCannotRead:
      return "Cannot read from file: ";
    case ErrorCode::kCannotWrite:
      return "Cannot write to file: ";
    case ErrorCode::kTooManyEntries:
      return "Too many entries in file: ";
    case ErrorCode::kNotAWad:
      return "File is not a valid WAD: ";
    case ErrorCode::kNameTooLong:
      return "File name longer than 255 characters: ";
    case ErrorCode::kInterrupted:
      return "Interrupted, nothing changed in file: ";
    case ErrorCode::kFileInUse:
      return "File in use by another program: ";
    case ErrorCode::kSourceChanged:
      return "File changed while it was converted: ";
    case ErrorCode::kTargetCheckFailed:
      return "";
    case ErrorCode::kUnknownOption:
      return "Unknown option: ";
    case ErrorCode::kTooManyFileNames:
      return "More than two file names: ";
    case ErrorCode::kLevelNotFound:
      return "Level not in the source: ";
    case ErrorCode::kSourceOfOtherGame:
      return "Levels made for another game in file: ";
    case ErrorCode::kSharedMarker:
      return "Two levels would be written under one marker: ";
  }
  // Reached only by a value that matches no case; the caller then still prints its "ERROR: "
  // prefix.
  return "";
}

namespace {

// Names the innermost response file alone, not the files that opened it. At depth 0 the text comes
// from outside a response file, so there is no line to report. The stream is a parameter because
// warnings go to state.out, while a fatal error goes to the stream its caller chose.
void WritePosition(const VarnoltState& state, std::ostream& out) {
  if (state.responseDepth <= 0) return;
  const ResponseFrame& frame = state.Innermost();
  out << "(Line " << frame.lineNumber << " in file " << frame.name << ")\n";
}

}  // namespace

void ReportPosition(const VarnoltState& state) { WritePosition(state, state.out); }

// The pieces form a single line; each one after the first brings its own leading blank.
void ShowBanner(std::ostream& out) {
  out << "VARNOLT"
      << " v3.2"
      << " - by the VARNOLT developers -"
      << " VERSION 951116" << '\n';
}

void ShowUsage(std::ostream& out) {
  ShowBanner(out);
  for (std::string_view line : kUsage) out << line << '\n';
}

// Prints, in this order, the message with its name, the reason, the position and the hint, leaving
// out those that are empty or don't apply. A null state only suppresses the position.
void ReportFatalError(const FatalErrorSignal& signal, const VarnoltState* state,
                      std::ostream& out) {
  // The number of the code decides below what is printed, so renumbering the enumeration means
  // adapting these ranges. For example, code 12 may show a position but 13 never does, and code 25
  // shows its name upper-cased while 27 keeps the spelling given.
  int code = static_cast<int>(signal.code);
  // Code 0 ends silently: even a reason or hint in the signal is not shown.
  if (code == 0) return;
  out << "ERROR: " << ErrorMessage(signal.code);
  // Names are shown upper-cased, as every token is, whatever their spelling
  // on disk.
  if ((code >= 17 && code <= 25) || signal.code == ErrorCode::kSourceOfOtherGame) out << UpperCase(signal.fileName);
  // The words of a command line, or level names, as they were given.
  if (code >= 27 && code <= 30) out << signal.fileName;
  // Ends the error line only now, since the name belongs on the same line as the message.
  out << '\n';
  if (!signal.reason.empty()) out << "Reason: " << signal.reason << '\n';
  // This relies on the response frames still standing as they did when the error arose; closing
  // them before the report would lose the line number.
  if (code >= 1 && code <= 12 && state != nullptr) WritePosition(*state, out);
  if (!signal.hint.empty()) out << signal.hint << '\n';
}

}  // namespace varnolt
