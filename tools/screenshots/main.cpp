// city_screenshots OUTPUT_FOLDER: the README's pictures of the city, made again the same way:
// each mission played in the viewer from its shipped winning playthrough up to a chosen moment.
// Needs a display (xvfb-run).
#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/content_folder.h"
#include "engine/engine.h"
#include "viewer/viewer.h"

namespace {
// As fast as frames draw, not kept to the clock.
aw::viewer::ViewerOptions unpaced() {
  aw::viewer::ViewerOptions o;
  o.realTime = false;
  return o;
}

struct Moment {
  int scene;
  double seconds;  // into the playthrough
  const char* file;
};
constexpr int kDrawnFrames = 8;
// Driving the getaway car, the courier's street at night under a lit lamp, swimming to the pier.
constexpr Moment kMoments[] = {
    {6, 41.0, "driving-mission6.png"}, {8, 38.0, "night-mission8.png"}, {5, 110.0, "harbour-mission5.png"}};
}  // namespace

int main(int argc, char** argv) {
  using namespace aw;
  if (argc != 2) {
    std::cerr << "usage: city_screenshots OUTPUT_FOLDER\n";
    return 2;
  }
  std::filesystem::path out = argv[1];
  std::string error;
  auto window = viewer::Window::open("Alleyway", 1280, 720, false, error);
  if (!window) {
    std::cerr << "city_screenshots: " << error << '\n';
    return 2;
  }
  std::optional<std::filesystem::path> content = contentFolderOnDisk(std::nullopt);
  if (!content) {
    std::cerr << "city_screenshots: no content folder on disk (run it from the build folder)\n";
    return 2;
  }
  auto data = std::filesystem::temp_directory_path() / "aw-city-screenshots";
  for (const Moment& m : kMoments) {
    std::filesystem::remove_all(data);
    SessionOptions o;
    o.scene = m.scene;
    o.dataDir = data;
    o.input = *content / "playthroughs" / ("mission" + std::to_string(m.scene) + "_win.json");
    std::ostringstream trace, err;
    int code = 0;
    std::unique_ptr<Engine> engine = openSession(o, &trace, err, code);
    // The playthrough runs headless up to the moment (the viewer takes its input from the
    // window); the viewer then draws a few frames of it.
    if (engine) engine->runSeconds(m.seconds);
    std::unique_ptr<viewer::Viewer> v = engine ? viewer::Viewer::open(*engine, *window, unpaced(), error) : nullptr;
    if (!v) {
      std::cerr << "city_screenshots: mission " << m.scene << ": " << err.str() << error << '\n';
      return 1;
    }
    for (int i = 0; i < kDrawnFrames; ++i)
      if (!v->step()) break;
    if (!v->picture().writePng((out / m.file).string())) {
      std::cerr << "city_screenshots: cannot write " << (out / m.file).string() << '\n';
      return 1;
    }
  }
  std::filesystem::remove_all(data);
  return 0;
}
