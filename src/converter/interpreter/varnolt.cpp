// The converter's main sequence and the one place that prints fatal errors.
#include "varnolt.h"

#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "converter/engine/engine.h"
#include "games/games.h"
#include "interpreter.h"
#include "messages.h"
#include "read_settings.h"
#include "symbol_table.h"
#include "varnolt_state.h"

namespace varnolt {
namespace {

// --help, -h, -?, --version or -V anywhere on the command line answers before
// anything is read. Any other word that begins with "--" is a mistyped
// option, never a symbol: no response file writes one that way.
bool AnswerQuestion(const std::vector<std::string>& args, std::ostream& out) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h" || arg == "-?") {
      ShowUsage(out);
      return true;
    }
    if (arg == "--version" || arg == "-V") {
      ShowBanner(out);
      return true;
    }
  }
  for (const std::string& arg : args) {
    if (arg.starts_with("--")) FatalError(ErrorCode::kUnknownOption, arg);
  }
  return false;
}

void WarnOfUnusedSymbols(const VarnoltState& state) {
  for (const std::string& name : UnusedSymbols(state))
    state.out << "WARNING: Symbol " << name << " is not used\n";
}

std::vector<std::string> GameDirectories(const VarnoltInvocation& invocation) {
  if (invocation.gameDirectories) return *invocation.gameDirectories;
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return games::GameSearchDirectories(invocation.env, error ? std::string(".") : here.string());
}

// Gives the exit code of a run that ends normally.
int RunMainSequence(VarnoltState& state, const VarnoltInvocation& invocation) {
  if (AnswerQuestion(state.args, state.out)) return 0;
  RunInterpreter(state);
  if (state.sourceName.empty() || !ReadSymbol(state, "HELP").empty()) {
    ShowUsage(state.out);
    return 0;
  }
  auto lookup = [&state](std::string_view name) { return ReadSymbol(state, name); };
  auto fileName = [&state](std::string_view name) { return FileNameValue(state, name); };
  ConvertWadInput input{
      state.rules, ReadSettings(lookup, fileName, invocation.clock), state.sourceName, state.destName, state.out,
      invocation.clock, GameDirectories(invocation),
  };
  input.writeHook = invocation.writeHook;
  input.listings = &state.listings;
  ConversionResult result;
  ConvertWad(input, result);
  WarnOfUnusedSymbols(state);
  return result.strictFailed ? static_cast<int>(ErrorCode::kTargetCheckFailed) : 0;
}

}  // namespace

int RunVarnolt(const VarnoltInvocation& invocation) {
  std::unique_ptr<VarnoltState> state;
  int code = 0;
  try {
    // All tables of the run are taken here, before the first argument.
    state = std::make_unique<VarnoltState>(invocation.args, invocation.env, invocation.out);
    code = RunMainSequence(*state, invocation);
  } catch (const FatalErrorSignal& signal) {
    ReportFatalError(signal, state.get(), invocation.out);
    code = static_cast<int>(signal.code);
  } catch (const std::bad_alloc&) {
    ReportFatalError({ErrorCode::kNotEnoughMemory, {}}, nullptr, invocation.out);
    code = static_cast<int>(ErrorCode::kNotEnoughMemory);
  }
  invocation.out.flush();
  return code;
}

}  // namespace varnolt
