// Fuzz target: arbitrary bytes as the WAD of a whole conversion.
#include <string>

#include "converter_run.h"
#include "fixtures.h"
#include "fuzz_bodies.h"

namespace vvfuzz {

namespace {

// 30: two levels under one marker, 40: levels of another game than FROM;
// both refused before anything is written.
bool IsWadErrorCode(int code) { return code == 0 || (code >= 17 && code <= 21) || code == 30 || code == 40; }

}  // namespace

int FuzzConvertWad(const uint8_t* data, size_t size) {
  static Workspace ws("WAD");
  static const std::string rules = ConvertRules();
  ws.Clean();
  const Bytes input(data, data + size);
  ws.Write("IN.WAD", input);
  ws.Write("RULES.RSP", rules);
  const std::string ruleRef = "@" + ws.Path("RULES.RSP");

  ConverterRun copy = RunConverter(
      ws, {"/SOURCE=" + ws.Path("IN.WAD"), "/DEST=" + ws.Path("OUT.WAD"), "/REMAP=2", "/MIX", ruleRef});
  Require(IsWadErrorCode(copy.code), "unexpected exit code of the copying run");
  Require(ws.Read("IN.WAD") == input, "the source changed although a destination was named");
  Require(copy.code == 0 || copy.output.find("ERROR: ") != std::string::npos,
          "a failed run printed no error");
  const Bytes converted = ws.Read("OUT.WAD");
  // Only a WAD's own resources, planned for the target, change its size.
  const bool planned = copy.output.find("Resources: ") != std::string::npos;
  if (copy.code == 0 && !planned) Require(converted.size() == input.size(), "the conversion changed the size");

  // Held until checked (SAFE, with no IWAD to check against): only the
  // bytes the passes change in memory, the rest copied from the source.
  ConverterRun held = RunConverter(ws, {"/SOURCE=" + ws.Path("IN.WAD"), "/DEST=" + ws.Path("HELD.WAD"), "/REMAP=2",
                                        "/MIX", "/SAFE", "/IWAD=" + ws.Path("NONE.WAD"), ruleRef});
  Require(held.code == copy.code, "held and copying runs ended differently");
  if (held.code == 0) Require(ws.Read("HELD.WAD") == converted, "held and copying runs converted differently");

  ws.Write("WORK.WAD", input);
  ConverterRun inPlace = RunConverter(ws, {"/SOURCE=" + ws.Path("WORK.WAD"), "/REMAP=2", "/MIX", ruleRef});
  Require(inPlace.code == copy.code, "in place and copying runs ended differently");
  const Bytes work = ws.Read("WORK.WAD");
  if (inPlace.code == 0) {
    Require(work == converted, "in place and copying runs converted differently");
  } else {
    Require(work == input, "a WAD refused in place was changed");
  }
  return 0;
}

}  // namespace vvfuzz
