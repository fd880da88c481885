// vellumar: the graphics merger's entry; batch mode when given options.
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "games/games.h"
#include "merger/merger.h"
#include "platform/console_curses.h"
#include "platform/environment.h"

// Collects the current directory and the game directories first, since both modes need them.
// Arguments lead to RunBatch without opening a console; otherwise RunInteractive runs on a curses
// console, and failure to open one ends with status 1.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::error_code error;
  merger::Surroundings here;
  if (std::filesystem::path cwd = std::filesystem::current_path(error); !error) here.currentDirectory = cwd.string();
  here.gameDirectories = games::GameSearchDirectories(platform::Environment::FromProcess(), here.currentDirectory);
  if (!args.empty()) return merger::RunBatch(args, std::cout, here);
  std::string problem;
  std::unique_ptr<platform::CursesConsole> console = platform::CursesConsole::Open(problem);
  if (!console) {
    std::cerr << problem << "\n";
    return 1;
  }
  int status = 0;
  try {
    status = merger::RunInteractive(*console, here);
  } catch (const std::exception& e) {
    // The console must be closed before printing, or the message would go to a screen that curses
    // still controls.
    console->Close();
    std::cerr << "\nvellumar: " << e.what() << "\n";
    return 1;
  }
  console->Close();
  return status;
}
