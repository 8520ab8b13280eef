// Small city scenes on the fight fixture's ground: the player with the activity bubble of radius
// 30, the mission manager, and the bundled templates (the pedestrians and the delivery van).
#pragma once

#include <string>

#include "city/Nodes.h"
#include "city/PedestrianBehaviour.h"
#include "city/PedestrianManager.h"
#include "city/RunCirclesNavRoute.h"
#include "city/TrafficPool.h"
#include "city/streetLight.h"
#include "enemies/fight_fixture.h"

namespace aw::test {

// A node object at x, z with its neighbours' ids.
inline std::string node(const std::string& id, float x, float z, const std::string& neighbours) {
  return R"({"id":")" + id + R"(","name":")" + id + R"(","tag":"PedestrianNode","position":[)" + std::to_string(x) +
         ",0," + std::to_string(z) + R"(],"components":[
      {"type":"SphereCollider","isTrigger":true,"center":[0,1,0],"radius":1},
      {"type":"Nodes","connect_Nodes":[)" +
         neighbours + "]}]}";
}

// The pedestrian manager with its pool of `count` copies of the templates.
inline std::string pedestrianManager(int count, const std::string& templates = R"("Pedestrian")") {
  return R"({"name":"PedestrianManager","components":[{"type":"PedestrianManager","noOfPeds":)" +
         std::to_string(count) + R"(,"pedsToPool":[)" + templates + "]}]}";
}

class CityFixture : public FightFixture {
 public:
  // The player starts at `playerAt` (the bubble reaches 30 around him).
  explicit CityFixture(const std::string& objects, Vec3 playerAt = {0, 0, 0}) : FightFixture(fightScene(5, objects)) {
    placePlayer(playerAt);
  }
  // What was logged, but for the fixture's own warning (its bubble lists nobody).
  std::string warnings() const {
    std::string all = diagnostics.str();
    const std::string own =
        "warning: enemyInSight on Player/Bubble: playerscript is not set; no enemy is listed in sight\n";
    if (std::size_t at = all.find(own); at != std::string::npos) all.erase(at, own.size());
    return all;
  }
  PedestrianManager& pool() { return component<PedestrianManager>("PedestrianManager"); }
  static PedestrianBehaviour& walk(SceneObject& ped) { return *ped.getComponent<PedestrianBehaviour>(); }
  // The pooled pedestrians that are out in the scene.
  std::vector<SceneObject*> placed() {
    std::vector<SceneObject*> out;
    for (const Ref<SceneObject>& ped : pool().pooledObjects)
      if (ped->activeInHierarchy()) out.push_back(ped.get());
    return out;
  }
  // The number of objects in the scene, switched on or off.
  static int objectCount() {
    int n = 0;
    Scene::forEachObject([&](SceneObject&) { ++n; });
    return n;
  }
};

}  // namespace aw::test
