// Traffic and street lights: the pool made from its templates in turn, the treadmill of lanes,
// the first vehicles sent out, delivery vans that kill fighters, lamps lit by the player.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "city_fixture.h"

namespace aw {
namespace {

// A pool turned so that its forward axis is the world's +z, at x 50, its start 0.4 up.
std::string trafficScene(int amount, const std::string& templates = R"("DeliveryVan")", int temp = 0) {
  // The pool is not rotated, so a vehicle's local z is its world z plus 50 and its local x is its
  // world x minus 50.
  return R"({"id":"start","name":"PoolStart","position":[0,0.4,0]},
    {"name":"Traffic","position":[50,0,-50],"components":[{"type":"TrafficPool","amountToPool":)" +
         std::to_string(amount) + R"(,"objectsToPool":[)" + templates + R"(],"poolStartPos":"start","temp":)" +
         std::to_string(temp) + "}]}";
}

struct Traffic : test::CityFixture {
  explicit Traffic(const std::string& objects) : CityFixture(objects) {}
  // Hides the base fixture's pool(), which looks for a pedestrian manager that these scenes do not
  // have.
  TrafficPool& pool() { return component<TrafficPool>("Traffic"); }
  std::vector<SceneObject*> vehicles() {
    std::vector<SceneObject*> out;
    for (const Ref<SceneObject>& v : pool().pooledObjects) out.push_back(v.get());
    return out;
  }
};

// The temp field is the index of the next template and keeps its place after the pool is filled.
// With three templates and temp 2, two copies take indices 2 and 0 and leave temp at 1.
TEST(Traffic, ThePoolCopiesItsTemplatesInTurnFromTempWrappingAtTheEnd) {
  struct Case {
    int temp, amount;
    std::vector<std::string> names;
    int tempAfter;
  };
  // Fighter templates stand in for three kinds of vehicle.
  const std::string three = R"("FistFighter","MeleeFighter","GunFighter")";
  // A temp beyond the list wraps too: 7 with three templates starts at index 1, takes 1 and 2, and
  // ends at 0. An amount of 0 leaves temp as it was.
  for (const Case& c : {Case{0, 4, {"FistFighter", "MeleeFighter", "GunFighter", "FistFighter"}, 1},
                        Case{2, 2, {"GunFighter", "FistFighter"}, 1}, Case{7, 2, {"MeleeFighter", "GunFighter"}, 0},
                        Case{1, 0, {}, 1}}) {
    SCOPED_TRACE("temp " + std::to_string(c.temp));
    Traffic f(trafficScene(c.amount, three, c.temp));
    f.frames(1);
    std::vector<std::string> names;
    for (SceneObject* v : f.vehicles()) {
      names.push_back(v->name());
      EXPECT_FALSE(v->activeSelf());
      EXPECT_EQ(v->parent(), &f.object("Traffic"));
      EXPECT_EQ(v->transform().localPosition(), Vec3{}) << "copied at the pool's place";
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(f.pool().temp, c.tempAfter);
  }
}

// From 99.5 one frame adds 1.2 and gives 100.7. The track is 100 long, so the vehicle re-enters at
// 0.7 instead of 0 and keeps its spacing to the others.
TEST(Traffic, AVehiclePastTheEndOfItsTrackReentersInTheSameLaneCarryingTheOvershoot) {
  Traffic f(trafficScene(1));
  f.frames(1);
  SceneObject& van = *f.vehicles()[0];
  van.getComponent<PooledTrack>()->trackSpeed = 72;  // 1.2 units a frame
  // Placed before it is switched on, so that its first step already starts near the end of the
  // track.
  van.transform().setLocalPosition({3, 0, 99.5f});
  van.setActive(true);
  f.frames(1);
  EXPECT_TRUE(van.activeSelf()) << "the vehicle switched off is the free one";
  Vec3 at = van.transform().localPosition();
  EXPECT_NEAR(at.z, 0.7f, 1e-4f);
  EXPECT_FLOAT_EQ(at.x, 3);
  EXPECT_FLOAT_EQ(at.y, 0.4f) << "at the start's height";
  EXPECT_NEAR(van.getComponent<PooledTrack>()->moveDelta, 0.7f, 1e-4f);
  ASSERT_EQ(f.events("traffic").size(), 1u);
  // The search text stops at 0.69 because the float sum falls just short of 0.7; the digits after
  // it are left open.
  EXPECT_NE(f.events("traffic")[0].find(R"("object":"Traffic/DeliveryVan","lane":3,"z":0.69)"), std::string::npos)
      << f.events("traffic")[0];
}

// The second van leaves the track while the first is free, so the search from the front of the
// list finds the first one before the van that has just been switched off. At 9 a second a frame
// adds 0.15, enough to pass 100 from 99.9.
TEST(Traffic, AFreeVehicleEarlierInTheListIsTheOneThatReenters) {
  Traffic f(trafficScene(2));
  f.frames(1);
  SceneObject& first = *f.vehicles()[0];
  SceneObject& second = *f.vehicles()[1];
  second.transform().setLocalPosition({-2, 0, 99.9f});
  second.setActive(true);
  f.frames(1);
  EXPECT_FALSE(second.activeSelf());
  EXPECT_TRUE(first.activeSelf());
  EXPECT_FLOAT_EQ(first.transform().localPosition().x, -2);
}

TEST(Traffic, InitialTracksSendsTheFreeVehiclesOutFiftyApartAndSkipsTheRest) {
  Traffic f(trafficScene(3));
  f.frames(1);
  f.pool().InitialTracks();
  std::vector<float> xs;
  for (SceneObject* v : f.vehicles()) {
    EXPECT_TRUE(v->activeSelf());
    xs.push_back(v->transform().position().x);
  }
  // The pool stands at x 50, so the vehicles sit 50, 100 and 150 to its side, in the order of the
  // list.
  EXPECT_EQ(xs, (std::vector<float>{100, 150, 200}));
  // All three are out, so the pool has nothing left to give.
  EXPECT_EQ(f.pool().GetPooledObject(), nullptr);
}

TEST(Traffic, ADeliveryVanKillsAFighterItDrivesInto) {
  Traffic f(trafficScene(1));
  SceneObject& fighter = f.spawn("FistFighter", {50, 0, -40});
  f.frames(3);
  // Makes sure the fighter is alive before the van moves, so that the death can only come after it
  // sets off.
  ASSERT_FALSE(f.ai(fighter).isDead);
  SceneObject& van = *f.vehicles()[0];
  van.setActive(true);  // 9 a second toward the fighter, 10 ahead
  // The 10 units take about 1.1 s, so 2 s cover the impact and the van's way past the fighter. The
  // single death event shows that one run kills once.
  f.seconds(2);
  EXPECT_TRUE(f.ai(fighter).isDead);
  EXPECT_EQ(f.events("death").size(), 1u);
}

TEST(Traffic, APoolWithoutTemplatesMakesNothingAndSaysSo) {
  Traffic f(R"({"name":"Traffic","components":[{"type":"TrafficPool","amountToPool":3}]})");
  f.frames(1);
  EXPECT_TRUE(f.pool().pooledObjects.empty());
  // Both calls must cope with an empty list and leave no trace of a vehicle.
  f.pool().InitialTracks();
  f.pool().Shoot(0, 0);
  EXPECT_TRUE(f.events("traffic").empty());
  EXPECT_NE(f.diagnostics.str().find("TrafficPool on Traffic: objectsToPool: empty; the pool stays empty"),
            std::string::npos)
      << f.diagnostics.str();
}

// The lamp is 10 from the player's start and its volume has a radius of 4. The activity bubble
// already covers the lamp at that point, yet the light must stay dark until the player himself is
// inside.
TEST(StreetLight, ALampLightsWhileThePlayerIsNearAndGoesDarkWhenHeLeaves) {
  Traffic f(R"({"id":"lamp","name":"Lamp","position":[0,0,10],"components":[
      {"type":"Light","lightType":"Point","enabled":false},
      {"type":"SphereCollider","isTrigger":true,"radius":4},{"type":"streetLight"}]})");
  Light& light = f.component<Light>("Lamp");
  f.frames(3);
  EXPECT_FALSE(light.enabled());
  // One unit from the lamp, well inside its volume, so only who the visitor is can keep the light
  // off.
  SceneObject& fighter = f.spawn("FistFighter", {0, 0, 11});
  f.frames(3);
  EXPECT_FALSE(light.enabled()) << "only the player lights it";
  f.placePlayer({1, 0, 9});
  f.frames(2);
  EXPECT_TRUE(light.enabled());
  f.placePlayer({0, 0, -5});
  f.frames(2);
  EXPECT_FALSE(light.enabled());
  // One event for lighting and one for going dark; the fighter's visit must add none.
  EXPECT_EQ(f.events("street_light").size(), 2u);
  Scene::destroy(fighter);
}

}  // namespace
}  // namespace aw
