// Scene data the city's behaviours cannot use: a warning naming the object and the field, and
// the rest of the scene plays on.
#include <gtest/gtest.h>

#include <cctype>

#include "city_fixture.h"

namespace aw {
namespace {

// One faulty scene. The text in what labels the case and also becomes its test name, objects is
// added to the fixture's scene, and warning is the part of the log that must appear.
struct BadData {
  const char* what;
  std::string objects;
  const char* warning;
};

class CitySceneData : public ::testing::TestWithParam<BadData> {};

// Three seconds of play give the behaviours time to start and to run with the faulty data, so a
// case also fails if the scene cannot go on. The search is for a part of the log, which lets a
// case cause further warnings.
TEST_P(CitySceneData, IsNamedAndLeftOut) {
  test::CityFixture f(GetParam().objects);
  f.seconds(3);
  EXPECT_NE(f.warnings().find(GetParam().warning), std::string::npos) << f.warnings();
}

// The bare node is about 4 from the player at the origin, so the bubble reaches it and the pool's
// one pedestrian is sent there. Without that placing its warning would not appear.
INSTANTIATE_TEST_SUITE_P(
    Cases, CitySceneData,
    ::testing::Values(
        BadData{"a runner without waypoints",
                R"({"id":"r","name":"Runner","components":[{"type":"NavMeshAgent"},{"type":"CharacterSteering"},
                    {"type":"RunCirclesNavRoute","nma":"r","aicc":"r"}]})",
                "RunCirclesNavRoute on Runner: waypoint: empty; the runner stands"},
        BadData{
            "a runner without its agent and steering",
            R"({"id":"w","name":"W"},{"name":"Runner","components":[{"type":"RunCirclesNavRoute","waypoint":["w"]}]})",
            "RunCirclesNavRoute on Runner: nma: not set; the runner never arrives"},
        BadData{
            "a pedestrian without its agent",
            R"({"name":"Walker","components":[{"type":"Rigidbody","isKinematic":true},{"type":"PedestrianBehaviour"}]})",
            "PedestrianBehaviour on Walker: nma: not set; the pedestrian cannot walk"},
        BadData{"a node that is not one",
                test::pedestrianManager(1) + R"(,{"name":"Bare","tag":"PedestrianNode","position":[3,0,3],
                    "components":[{"type":"SphereCollider","isTrigger":true}]})",
                "the node Bare has no Nodes; it has nowhere to go"},
        BadData{
            "a traffic pool without its start",
            R"({"name":"Traffic","components":[{"type":"TrafficPool","amountToPool":1,"objectsToPool":["DeliveryVan"]}]})",
            "TrafficPool on Traffic: poolStartPos: not set; vehicles re-enter at height 0"},
        BadData{"a lamp without a light", R"({"name":"Lamp","components":[{"type":"SphereCollider","isTrigger":true},
                    {"type":"streetLight"}]})",
                "streetLight on Lamp: no Light on the object"},
        BadData{"a lamp without a volume", R"({"name":"Lamp","components":[{"type":"Light"},{"type":"streetLight"}]})",
                "streetLight on Lamp: no trigger collider; the player is never near"}),
    [](const ::testing::TestParamInfo<BadData>& info) {
      // GoogleTest accepts only letters, digits and underscores here, so "a lamp without a light"
      // becomes a_lamp_without_a_light. Names must also be unique, so two cases may not share a
      // description.
      std::string name;
      // The cast is needed because isalnum is undefined for negative values, which a plain char
      // can hold.
      for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
}  // namespace aw
