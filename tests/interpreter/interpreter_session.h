// Runs the converter in-process with an environment and output of the test's own.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "converter/base/fatal_error.h"
#include "converter/interpreter/interpreter.h"
#include "converter/interpreter/messages.h"
#include "converter/interpreter/short_text.h"
#include "converter/interpreter/varnolt.h"
#include "converter/interpreter/varnolt_state.h"
#include "platform/environment.h"
#include "support/typed_names.h"

namespace varnolt_test {

// Drives the converter inside the test process, with the environment, program path and output
// stream chosen by the test. Interpret works on a fresh state through RunInterpreter and keeps
// that state for later checks, while Program goes through RunVarnolt and leaves the state member
// alone. Symbol reads the kept state, so Interpret has to run first. Both entry points write to
// the same stream, which nothing here clears, so a second run in one session adds to the text of
// the first.
struct Session {
  explicit Session(std::vector<std::string> envVars = {},
                   std::string programPath = "/NOWHERE/VARNOLT")
      : env(std::move(envVars), std::move(programPath)) {}

  // The stream only; fatal errors are printed as the program prints them.
  int Interpret(std::vector<std::string> args) {
    // Replaces the state of an earlier call, so references taken into that one end here.
    state = std::make_unique<varnolt::VarnoltState>(std::move(args), env, out);
    try {
      varnolt::RunInterpreter(*state);
    } catch (const varnolt::FatalErrorSignal& signal) {
      // The state outlives the throw, so the report can still take the response file and line
      // number from it.
      varnolt::ReportFatalError(signal, state.get(), out);
      return static_cast<int>(signal.code);
    }
    return 0;
  }

  int Program(std::vector<std::string> args) {
    return varnolt::RunVarnolt({std::move(args), env, out});
  }

  std::string Symbol(std::string_view name) {
    return varnolt::LookupSymbol(state->symbols, env, name);
  }

  // Declared ahead of the state and therefore destroyed after it.
  platform::Environment env;
  std::ostringstream out;
  std::unique_ptr<varnolt::VarnoltState> state;
};

inline void WriteText(const std::string& path, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // converter opens the file. Binary mode keeps line ends as the test wrote them.
  std::ofstream(path, std::ios::binary) << text;
}

using testsupport::Typed;

inline const std::string& UsageText() {
  // The whole text with its final newline, so a test can append it to other expected output and
  // compare everything at once.
  static const std::string text =
      "VARNOLT v3.2 - by the VARNOLT developers - VERSION 951116\n"
      "Interchange maps among [ULTIMATE] DOOM, DOOM II and HERETIC.\n"
      "\n"
      "Usage: VARNOLT <input> [output] [/symbol[=[value]]]... <@response>...\n"
      "\n"
      "  input        name of wad file to convert\n"
      "  output       name of output file (if omitted, the source is overwritten)\n"
      "  symbol       symbol to define (/symbol=value) or undefine (/symbol=)\n"
      "  @response    name of response file\n"
      "\n"
      "To convert levels from game_A to game_B use the appropriate response file,\n"
      "following this convention: D=DOOM, UD=ULTIMATE DOOM, D2=DOOM II, H=HERETIC.\n"
      "Example for DOOM to HERETIC conversion:  VARNOLT input output @:DTOH\n"
      "Example for DOOM II to DOOM conversion:  VARNOLT input output @:D2TOD\n"
      "\n"
      "If you use the wads built by VELLUMAR you should define the GFX symbol.\n"
      "Example for HERETIC to DOOM conversion:  VARNOLT input output /GFX @:HTOD\n"
      "\n"
      "Full instructions are contained inside VARNOLT.DOC: this file and the official\n"
      "response file DEFAULT.RSP are part of the VARNOLT distribution package.\n"
      "\n"
      "A word that begins with \"/\" and holds another \"/\" before any \"=\" is a file\n"
      "name (/home/me/x.wad); /GFX, /TO=D2 and /SOURCE=/home/me/x.wad are symbols.\n"
      "--help, -h or -? shows this text, --version the version line.\n";
  return text;
}

}  // namespace varnolt_test
