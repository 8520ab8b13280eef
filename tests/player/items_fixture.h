// Helpers for the tests of pickups, shop points, explosives and the item list: objects added to
// the combat scene, copies of bundled templates, and walking the player about.
#pragma once

#include <string>

#include "combat_fixture.h"

namespace aw::test {

// Adds an object to the scene's roots.
inline std::function<void(json&)> withObjects(std::vector<json> objects) {
  return [objects](json& scene) {
    for (const json& o : objects) scene["objects"].push_back(o);
  };
}

// Puts the player at `at` and runs two frames, so the physics steps see the move.
inline void placePlayer(CombatFixture& f, Vec3 at) {
  f.object("Player").transform().setPosition(at);
  f.run(2);
}

// A copy of a bundled template (an explosive, a pickup, a prop) at `at`.
inline SceneObject& place(const char* templateName, Vec3 at) {
  const Template* t = Scene::findTemplate(templateName);
  SceneObject* o = t ? Scene::instantiate(*t, at, Quat()) : nullptr;
  if (!o) throw std::runtime_error(std::string("cannot copy ") + templateName);
  return *o;
}

// Counts occurrences of `needle` in `haystack`.
inline std::size_t count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

}  // namespace aw::test
