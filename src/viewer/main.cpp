// alleyway-play: `alleyway play` in a window. `alleyway play ARGS` starts this program with ARGS.
#include <iostream>

#include "app/cli.h"
#include "viewer/viewer.h"

int main(int argc, char** argv) {
  std::vector<std::string> args = {"play"};
  args.insert(args.end(), argv + 1, argv + argc);
  return aw::runCommandLine(args, std::cout, std::cerr, &aw::viewer::play);
}
