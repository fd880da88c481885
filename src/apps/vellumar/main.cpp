// vellumar: the graphics merger's entry; batch mode when given options.
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "merger/merger.h"
#include "platform/console_curses.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty()) return merger::RunBatch(args, std::cout);
  std::string problem;
  std::unique_ptr<platform::CursesConsole> console = platform::CursesConsole::Open(problem);
  if (!console) {
    std::cerr << problem << "\n";
    return 1;
  }
  int status = 0;
  try {
    status = merger::RunInteractive(*console);
  } catch (const std::exception& e) {
    console->Close();
    std::cerr << "\nvellumar: " << e.what() << "\n";
    return 1;
  }
  console->Close();
  return status;
}
