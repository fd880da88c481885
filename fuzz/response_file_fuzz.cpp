// Fuzz target: arbitrary bytes as a response file, its tables then used on a
// small fixed WAD.
#include <filesystem>
#include <string>
#include <vector>

#include "converter_run.h"
#include "fixtures.h"
#include "fuzz_bodies.h"

namespace vvfuzz {

namespace {

// The shipped rules, so that references such as @:DTOH find their labels.
std::string ShippedRules() {
  Bytes bytes = wadgen::ReadFile(VV_SOURCE_DIR "/data/DEFAULT.RSP");
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

int FuzzResponseFile(const uint8_t* data, size_t size) {
  static Workspace ws("RSP");
  static const Bytes wad = LevelWad();
  static const std::string shipped = ShippedRules();
  ws.Clean();
  ws.Write("IN.WAD", wad);
  ws.Write("DEFAULT.RSP", shipped);
  ws.Write("FUZZ.RSP", Bytes(data, data + size));

  // The names come after the response file, so it cannot send the
  // conversion to another file.
  const std::vector<std::string> args = {"@" + ws.Path("FUZZ.RSP"), "/SOURCE=" + ws.Path("IN.WAD"),
                                         "/DEST=" + ws.Path("OUT.WAD")};
  ConverterRun run = RunConverter(ws, args);
  Require(run.code >= 0 && run.code <= 21 && run.code != 13, "unexpected exit code");
  Require(run.code == 0 || run.output.find("ERROR: ") != std::string::npos,
          "a failed run printed no error");
  Require(ws.Read("IN.WAD") == wad, "the source changed although a destination was named");
  const Bytes converted = ws.Read("OUT.WAD");
  if (run.code == 0 && ws.Exists("OUT.WAD") && run.output.find("Resources: ") == std::string::npos) {
    Require(converted.size() == wad.size(), "the conversion changed the size");
  }
  // A second run in the same process sees nothing of the first.
  ConverterRun again = RunConverter(ws, args);
  Require(again.code == run.code && again.output == run.output, "a second run ended differently");
  Require(ws.Read("OUT.WAD") == converted, "a second run converted differently");
  return 0;
}

}  // namespace vvfuzz
