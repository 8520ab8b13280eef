/*
 * Runs the command line without passing a viewer.
 */
#include <iostream>

#include "app/cli.h"

int main(int argc, char** argv) {
  // Leaves out argv[0], the program's own name.
  std::vector<std::string> args(argv + 1, argv + argc);
  return aw::runCommandLine(args, std::cout, std::cerr);
}
