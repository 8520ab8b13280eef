// The navigation mesh: built in tiles, known by a key of its input and settings, and taken from
// a bake only for that key.
#include <gtest/gtest.h>

#include "engine/navigation/navigation_system.h"
#include "engine/navigation/navmesh_builder.h"
#include "support/physics_scene.h"

namespace aw::test {
namespace {

// A 150-unit corridor: at the default cell size it is three tiles long.
TEST(NavMesh, AnAgentWalksTheLengthOfAMeshOfSeveralTiles) {
  PhysicsScene s(R"(
    {"name":"Settings","components":[{"type":"NavMeshSettings"}]},
    {"name":"Ground","components":[{"type":"BoxCollider","size":[150,1,8],"center":[0,-0.5,0]}]},
    {"name":"Pillar","position":[20,1,0],"components":[{"type":"BoxCollider","size":[2,2,5]}]},
    {"name":"Agent","position":[-70,0,0],"components":[{"type":"NavMeshAgent","speed":10,"acceleration":40}]})");
  NavMeshAgent& agent = s.component<NavMeshAgent>("Agent");
  ASSERT_TRUE(agent.setDestination({70, 0, 0}));
  s.step();
  EXPECT_GT(agent.remainingDistance(), 139.5f);
  EXPECT_LT(agent.remainingDistance(), 142.0f);  // a little way round the pillar
  s.step(1000);
  EXPECT_LT(agent.remainingDistance(), 0.5f);
  EXPECT_NEAR(s.object("Agent").transform().position().x, 70, 0.5f);
}

TEST(NavMesh, TheKeyFollowsTheStaticCollidersAndTheSettings) {
  auto keyOf = [](Vec3 box, float cellSize) {
    NavMeshInput in;
    in.addBox({0, -0.5f, 0}, Quat::identity(), {20, 0.5f, 20});
    in.addBox(box, Quat::identity(), {1, 1, 1});
    NavMeshSettings settings;
    settings.cellSize = cellSize;
    return navMeshKey(in, settings);
  };
  EXPECT_EQ(keyOf({3, 1, 0}, 0.25f), keyOf({3, 1, 0}, 0.25f));
  EXPECT_NE(keyOf({3, 1, 0}, 0.25f), keyOf({3, 1, 0.01f}, 0.25f));
  EXPECT_NE(keyOf({3, 1, 0}, 0.25f), keyOf({3, 1, 0}, 0.3f));
}

// A 30 x 30 yard with a wall across x = -5 to 5 at z = `wallZ`, and an agent at z = -5.
std::string yard(float wallZ) {
  return R"({"name":"Settings","components":[{"type":"NavMeshSettings"}]},
    {"name":"Ground","components":[{"type":"BoxCollider","size":[30,1,30],"center":[0,-0.5,0]}]},
    {"name":"Wall","position":[0,1,)" +
         std::to_string(wallZ) + R"(],"components":[{"type":"BoxCollider","size":[10,2,1]}]},
    {"name":"Agent","position":[0,0,-5],"components":[{"type":"NavMeshAgent"}]})";
}

// The distance the agent at z = -5 has to walk to (0, 0, 5).
float pathLength(PhysicsScene& s) {
  NavMeshAgent& agent = s.component<NavMeshAgent>("Agent");
  EXPECT_TRUE(agent.setDestination({0, 0, 5}));
  s.step();
  return agent.remainingDistance();
}

TEST(NavMesh, ABakedMeshIsTakenForItsKeyAndNoOther) {
  // Straight to the target past a wall out of the way; around a wall in between.
  std::uint64_t wallBetween = 0;
  static std::string wallAside;
  {
    PhysicsScene aside(yard(8));
    EXPECT_NEAR(pathLength(aside), 10, 0.3f);
    wallAside = aside.engine->system<NavigationSystem>().bake()->second;
    PhysicsScene between(yard(0));
    EXPECT_GT(pathLength(between), 14.5f);
    wallBetween = between.engine->system<NavigationSystem>().bake()->first;
  }
  // Baked under the key of the wall in between (as if the content had changed since), the mesh
  // of the wall aside is what that yard now walks: a bake is taken by its key...
  addBakedNavMesh(wallBetween, reinterpret_cast<const unsigned char*>(wallAside.data()), wallAside.size());
  {
    PhysicsScene between(yard(0));
    EXPECT_NEAR(pathLength(between), 10, 0.3f);
  }
  // ...and a yard whose colliders differ in the least has another key and builds its own.
  PhysicsScene moved(yard(0.01f));
  EXPECT_GT(pathLength(moved), 14.5f);
}

}  // namespace
}  // namespace aw::test
