// The mission tests' small scene with a player that has a body, plus the objects a test adds, for
// the world's volumes and bodies. The player stands at the origin; volumes are placed away from it.
#pragma once

#include <initializer_list>

#include "mission/mission_fixture.h"

namespace aw::test {

inline nlohmann::json worldScene(std::initializer_list<const char*> objects) {
  nlohmann::json scene = missionScene();
  for (auto& o : scene["objects"])
    if (o["name"] == "Player") {
      o["components"].push_back(nlohmann::json::parse(R"({"type":"Rigidbody","isKinematic":true})"));
      o["components"].push_back(
          nlohmann::json::parse(R"({"type":"CapsuleCollider","center":[0,1,0],"radius":0.4,"height":1.8})"));
    }
  addObjects(scene, objects);
  return scene;
}

struct WorldFixture : MissionFixture {
  explicit WorldFixture(std::initializer_list<const char*> objects) : MissionFixture(1, worldScene(objects)) { play(); }
  // Puts the object there and lets the physics see it.
  void moveTo(std::string_view name, Vec3 position, int frames = 3) {
    object(name).transform().setPosition(position);
    play(frames);
  }
  // The warnings so far, which a test has looked at: the fixture's end expects none left.
  std::string takeDiagnostics() {
    std::string d = diagnostics.str();
    diagnostics.str("");
    return d;
  }
};

}  // namespace aw::test
