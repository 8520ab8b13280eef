// Writes every sound the game makes as DIR/NAME.wav (48 kHz, mono, 16-bit), the same bytes every
// run: the starting point for a modder's own sounds (content/sounds/NAME.wav replaces NAME).
#include <filesystem>
#include <fstream>
#include <iostream>

#include "viewer/audio_synth.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc != 2) {
    std::cerr << "usage: make_sounds DIR\n";
    return 2;
  }
  fs::path dir = argv[1];
  std::error_code ec;
  fs::create_directories(dir, ec);
  for (std::string_view name : aw::viewer::synthesisedClipNames()) {
    fs::path file = dir / (std::string(name) + ".wav");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!(out << aw::viewer::wavFile(*aw::viewer::synthesise(name))) || !out.flush()) {
      std::cerr << "make_sounds: cannot write " << file.string() << '\n';
      return 1;
    }
  }
  return 0;
}
