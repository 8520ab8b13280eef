// A behaviour for the presentation tests: counts the calls action lists make on it.
#pragma once

#include <map>
#include <string>

#include "app/game_types.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "platform/reflection.h"
#include "support/fixture.h"

namespace aw::test {

struct Probe : Behaviour {
  std::map<std::string, int> calls;

  void Ping() { ++calls["Ping"]; }
  void Pong() { ++calls["Pong"]; }

  static void reflect(Reflect<Probe>& r) { r.op("Ping", &Probe::Ping).op("Pong", &Probe::Pong); }
  static void registerType() { TypeRegistry::global().add<Probe, Behaviour>("Probe"); }
};

// The number of trace lines of `event` that also hold `text`.
inline int countEvents(const SceneFixture& f, std::string_view event, std::string_view text = {}) {
  int n = 0;
  for (const std::string& line : f.events(event))
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace aw::test
