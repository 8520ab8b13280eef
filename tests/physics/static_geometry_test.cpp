// Static geometry: rays through the static index answer as the broadphase walk does, statics
// asleep in the broadphase still meet sleeping bodies when they are placed or moved, and
// queries see layer changes at once.
#include <gtest/gtest.h>

#include <random>

#include "engine/physics/physics_world.h"
#include "support/physics_scene.h"

namespace aw::test {
namespace {

using Log = std::vector<std::string>;

// A block of every kind of collider: turned boxes, spheres, capsules, a large turned box set,
// triggers, an ignore-raycast box, a kinematic capsule and a resting crate.
std::string block() {
  std::string s = R"({"name":"Ground","components":[{"type":"BoxCollider","size":[80,1,80],"center":[0,-0.5,0]}]},
    {"name":"Yard","position":[20,0,-20],"rotation":[0,30,0],"components":[{"type":"BoxSetCollider","boxes":[)";
  for (int i = 0; i < 24; ++i)
    s += std::string(i ? "," : "") + R"({"center":[)" + std::to_string(i % 6 * 3 - 8) + ",1," +
         std::to_string(i / 6 * 3 - 5) + R"(],"size":[2,)" + std::to_string(1 + i % 4) + R"(,2],"rotation":[0,)" +
         std::to_string(i * 17) + ",0]}";
  s += "]}]}";
  for (int i = 0; i < 60; ++i) {
    int x = i % 8 * 9 - 32, z = i / 8 * 9 - 32;
    const char* shape = i % 5 == 0   ? R"({"type":"SphereCollider","radius":1.5})"
                        : i % 5 == 1 ? R"({"type":"CapsuleCollider","radius":0.8,"height":4,"direction":2})"
                        : i % 7 == 3 ? R"({"type":"BoxCollider","size":[3,3,3],"isTrigger":true})"
                                     : R"({"type":"BoxCollider","size":[3,5,2]})";
    s += R"(,{"name":"S)" + std::to_string(i) + R"(",)" + (i % 11 == 4 ? R"("layer":"Ignore Raycast",)" : "") +
         R"("position":[)" + std::to_string(x) + "," + std::to_string(1 + i % 3) + "," + std::to_string(z) +
         R"(],"rotation":[)" + std::to_string(i * 7 % 40) + "," + std::to_string(i * 29) + R"(,0],"components":[)" +
         shape + "]}";
  }
  s +=
      R"(,{"name":"Guard","position":[3,1,3],"components":[{"type":"CapsuleCollider"},{"type":"Rigidbody","isKinematic":true}]},
    {"name":"Crate","position":[-3,0.5,4],"components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]})";
  return s;
}

// Random rays from the block's air, every direction, lengths and masks mixed: the index's
// answer and the broadphase walk's are the same, to the bit.
void expectRaysAlike(PhysicsScene& s, std::uint32_t seed) {
  PhysicsWorld& world = s.engine->system<PhysicsWorld>();
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> across(-40, 40), up(0.2f, 8), unit(-1, 1), length(1, 120);
  const int masks[] = {Layers::kDefaultQueryMask, Layers::kAll, 1 << Layers::kDefault};
  int hits = 0;
  for (int i = 0; i < 4000; ++i) {
    Vec3 from{across(rng), up(rng), across(rng)}, dir{unit(rng), unit(rng) * 0.5f, unit(rng)};
    float reach = i % 10 == 0 ? Physics::kInfinity : length(rng);
    int mask = masks[i % 3];
    RaycastHit a, b;
    bool viaIndex = Physics::raycast(from, dir, a, reach, mask);
    bool viaBroadphase = world.raycastThroughBroadphase(from, dir, b, reach, mask);
    ASSERT_EQ(viaIndex, viaBroadphase) << "ray " << i;
    if (!viaIndex) continue;
    ++hits;
    ASSERT_EQ(a.collider, b.collider) << "ray " << i;
    EXPECT_EQ(a.distance, b.distance) << "ray " << i;
    EXPECT_TRUE(a.point == b.point) << "ray " << i;
    EXPECT_TRUE(a.normal == b.normal) << "ray " << i;
  }
  EXPECT_GT(hits, 1000);  // the rays do meet things
}

TEST(StaticIndex, RandomRaysHitExactlyWhatTheBroadphaseWalkHits) {
  PhysicsScene s(block());
  s.step(5);
  expectRaysAlike(s, 1);
  // A few statics moved answer from the moving tree until the index is built again...
  for (int i = 0; i < 60; i += 13) s.object("S" + std::to_string(i)).transform().translate({1, 0, 0.5f});
  expectRaysAlike(s, 2);
  // ...and, most moved, from a new index; triggers off as well.
  for (int i = 0; i < 60; ++i) s.object("S" + std::to_string(i)).transform().rotate({0, 15, 0});
  Physics::setQueriesHitTriggers(false);
  expectRaysAlike(s, 3);
  s.step();
  expectRaysAlike(s, 4);
}

TEST(StaticIndex, QueriesSeeALayerChangeAtOnce) {
  PhysicsScene s(R"({"name":"Wall","position":[0,0,5],"components":[{"type":"BoxCollider","size":[4,4,1]}]})");
  s.step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
  s.object("Wall").setLayer(Layers::kIgnoreRaycast);
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
  s.object("Wall").setLayer(Layers::kDefault);
  EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
}

// Statics sleep so that resting bodies cost nothing; one placed or moved is awake for the step
// after, so a sleeping crate still hears of it.
TEST(StaticIndex, StaticsPlacedOrMovedStillMeetASleepingCrate) {
  PhysicsScene s(R"(
    {"name":"Ground","components":[{"type":"BoxCollider","size":[20,1,20],"center":[0,-0.5,0]}]},
    {"name":"Wall","active":false,"position":[1,0.5,0],"components":[{"type":"BoxCollider","size":[1,1,1]}]},
    {"name":"Crate","position":[0,0.5,0],"components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]})");
  s.record("Crate");
  s.step(250);  // settled and asleep
  EXPECT_EQ(takeMoments(), (Log{"Crate.onCollisionEnter Ground"}));
  s.object("Wall").setActive(true);
  s.step(2);
  EXPECT_EQ(takeMoments(), (Log{"Crate.onCollisionEnter Wall"}));
  s.object("Ground").transform().setPosition({0, -3, 0});
  s.step(2);
  EXPECT_EQ(takeMoments(), (Log{"Crate.onCollisionExit Ground"}));
}

}  // namespace
}  // namespace aw::test
