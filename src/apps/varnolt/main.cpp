// varnolt: the level converter's entry.
#include <iostream>

#include "converter/interpreter/varnolt.h"

// Hands the arguments after the program name, the environment and std::cout to RunVarnolt and
// returns its code.
int main(int argc, char** argv) {
  platform::Environment env = platform::Environment::FromProcess();
  varnolt::VarnoltInvocation invocation{{argv + 1, argv + argc}, env, std::cout};
  int code = varnolt::RunVarnolt(invocation);
  std::cout.flush();
  return code;
}
