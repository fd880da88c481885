// vvplay: plays a level WAD in any of the games.
#include <filesystem>
#include <iostream>

#include "platform/process.h"
#include "player/player.h"

// Packs the arguments after the program name, the environment, the output stream and a launch
// callback into one invocation, and exits with the code RunPlayer returns for it.
int main(int argc, char** argv) {
  platform::Environment env = platform::Environment::FromProcess();
  player::PlayInvocation invocation{{argv + 1, argv + argc}, env, std::cout, ".", {}};
  std::error_code error;
  // With the error_code overload a failed lookup doesn't throw, and currentDirectory keeps the "."
  // set above.
  if (std::filesystem::path cwd = std::filesystem::current_path(error); !error) invocation.currentDirectory = cwd.string();
  invocation.launch = [](const std::vector<std::string>& command) { return platform::ReplaceProcess(command); };
  const int code = player::RunPlayer(invocation);
  std::cout.flush();
  return code;
}
