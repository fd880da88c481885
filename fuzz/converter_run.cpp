// One in-process run of the level converter in a workspace.
#include "converter_run.h"

#include <sstream>

#include "converter/interpreter/varnolt.h"

namespace vvfuzz {

ConverterRun RunConverter(const Workspace& ws, const std::vector<std::string>& args) {
  platform::Environment env({"PATH=/usr/bin"}, ws.Path("VARNOLT"));
  std::ostringstream out;
  varnolt::VarnoltInvocation invocation{args, env, out, [] {
                                          return platform::DosTime{12, 34, 56, 78};
                                        }};
  ConverterRun run;
  run.code = varnolt::RunVarnolt(invocation);
  run.output = out.str();
  return run;
}

}  // namespace vvfuzz
