// Stub entry until the interpreter lands.
#include "varnolt.h"

namespace varnolt {
int RunVarnolt(const VarnoltInvocation&) { return 0; }
}  // namespace varnolt
