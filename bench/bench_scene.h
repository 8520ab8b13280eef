// Loads a benchmark's one-scene content into an engine.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "engine/content.h"
#include "engine/engine.h"

namespace aw::bench {

// False, with the benchmark skipped, when the scene does not load.
inline bool loadScene(Engine& engine, const std::string& sceneJson, benchmark::State& state) {
  ContentSource src;
  src.files["project.json"] = R"({"scenes":["bench"]})";
  src.files["scenes/bench.json"] = sceneJson;
  std::vector<ContentError> errors;
  engine.setContent(Content::load(src, errors));
  if (errors.empty() && engine.loadScene(0)) return true;
  state.SkipWithError("the bench scene does not load");
  return false;
}

}  // namespace aw::bench
