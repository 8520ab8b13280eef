// Random numbers, finding objects, templates under a parent, rotations in Euler degrees, and the
// bounds of positions and of the time scale.
#include <gtest/gtest.h>

#include <limits>

#include "app/game_types.h"
#include "engine/engine.h"
#include "platform/character.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/time.h"
#include "support/fixture.h"

namespace aw {
namespace {

// Checks the ranges over many draws, then that a seed fixes the whole sequence.
TEST(Random, RangesFollowThePlatformRulesAndTheSeedRepeatsThem) {
  // Builds a fresh engine for each call, so each sequence starts from its seed and not from where
  // the last one stopped.
  auto draw = [](std::uint64_t seed) {
    EngineOptions o;
    o.seed = seed;
    Engine e(o);
    std::vector<float> out;
    for (int i = 0; i < 2000; ++i) {
      float v = Random::value();
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 1);
      int r = Random::range(3, 7);
      EXPECT_GE(r, 3);
      EXPECT_LT(r, 7) << "the integer maximum is exclusive";
      // The slack allows for rounding in the length of a point at the edge of the sphere.
      EXPECT_LE(Random::insideUnitSphere().length(), 1.0f + 1e-6f);
      EXPECT_NEAR(Random::onUnitSphere().length(), 1.0f, 1e-5f);
      // Adds the float and the integer draw together, so the comparison of sequences below covers
      // both.
      out.push_back(v + static_cast<float>(r));
    }
    EXPECT_EQ(Random::range(5, 5), 5) << "an empty range answers its minimum";
    // A maximum below the minimum is treated like an empty range.
    EXPECT_EQ(Random::range(5, 2), 5);
    EXPECT_EQ(Random::range(-3, -2), -3);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(Random::range(0, 4));
    // All four values must turn up and 4 must not. The chance of 200 even draws missing one of
    // them is about 4e-25, and the fixed seeds make the outcome the same on every run.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    return out;
  };
  EXPECT_EQ(draw(42), draw(42));
  EXPECT_NE(draw(42), draw(43));
}

// The first Thug is inactive, so a search that ignored activity would return it instead of the
// second.
TEST(Finding, ByNameAndTagFindsActiveObjectsOnlyInCreationOrder) {
  test::SceneFixture f({R"({"objects":[
    {"name":"Thug","tag":"Enemy","active":false},
    {"name":"Thug","tag":"Enemy","children":[{"name":"Hidden","tag":"Player","active":false}]},
    {"name":"Boss","tag":"Enemy"}]})"});
  ASSERT_TRUE(f.load());
  SceneObject* thug = Scene::find("Thug");
  ASSERT_NE(thug, nullptr);
  EXPECT_TRUE(thug->activeInHierarchy());
  EXPECT_EQ(Scene::findWithTag("Enemy"), thug);
  // Three objects carry the tag, but the inactive Thug is left out.
  EXPECT_EQ(Scene::findAllWithTag("Enemy").size(), 2u);
  EXPECT_EQ(Scene::find("Hidden"), nullptr);
  EXPECT_EQ(Scene::findWithTag("Player"), nullptr);
  EXPECT_NE(thug->transform().find("Hidden"), nullptr) << "a child is found by path even when inactive";
}

// Two copies under one parent show that each has children of its own.
TEST(Templates, ACopyUnderAParentKeepsItsLocalPlacementAndItsOwnReferences) {
  test::SceneFixture f({R"({"objects":[{"name":"Rack","position":[10,0,0]}]})"},
                       {{"templates/Crate.json", R"({"name":"Crate","position":[0,1,0],
                          "children":[{"id":"lid","name":"Lid"}],
                          "components":[{"type":"SceneLoader"}]})"}});
  ASSERT_TRUE(f.load());
  const Template* crate = Scene::findTemplate("Crate");
  ASSERT_NE(crate, nullptr);
  SceneObject* a = Scene::instantiate(*crate, &f.object("Rack").transform());
  SceneObject* b = Scene::instantiate(*crate, &f.object("Rack").transform());
  ASSERT_TRUE(a && b && a != b);
  // The template's position is read as local to the parent: (10, 0, 0) plus (0, 1, 0).
  EXPECT_EQ(a->transform().position(), (Vec3{10, 1, 0}));
  EXPECT_EQ(a->parent(), &f.object("Rack"));
  EXPECT_NE(a->transform().find("Lid"), b->transform().find("Lid"));
  // An unknown name gives null, with no exception.
  EXPECT_EQ(Scene::findTemplate("Barrel"), nullptr);
  EXPECT_EQ(f.events("instantiate").size(), 2u);
}

// Component for the copy tests: count tells authored from run-time values, inside refers to an
// object within the copied tree and outside to one beyond it.
struct Holder : Behaviour {
  AW_TYPE(Holder, Behaviour)
  int count = 0;
  Ref<SceneObject> inside, outside;
};
void Holder::reflect(Reflect<Holder>& r) { AW_FIELDS(count, inside, outside); }

// Copies a live object, then copies that copy, following one reference into the tree and one out
// of it.
TEST(Templates, ALiveObjectCopiesAsAuthoredWithReferencesIntoTheCopy) {
  // Both registrations must come before the load, since the scene names Holder by type.
  registerGameTypes();
  TypeRegistry::global().addAll<Holder>();
  test::SceneFixture f({R"({"objects":[{"id":"boss","name":"Boss"},
    {"id":"g","name":"Guard","active":false,
     "components":[{"type":"Holder","count":3,"inside":"hat","outside":"boss"}],
     "children":[{"id":"hat","name":"Hat"}]}]})"});
  ASSERT_TRUE(f.load());
  SceneObject& guard = f.object("Guard");
  guard.getComponent<Holder>()->count = 9;  // run-time state is not copied

  // This overload takes a position and a rotation in place of a parent.
  SceneObject* copy = Scene::instantiate(guard, {1, 2, 3}, Quat::identity());
  ASSERT_NE(copy, nullptr);
  auto* held = copy->getComponent<Holder>();
  // The authored 3, not the 9 written to the live guard above.
  EXPECT_EQ(held->count, 3);
  // A reference into the copied tree moves to the copy's own Hat, while the one to Boss further
  // down stays on the shared object.
  EXPECT_EQ(held->inside.get(), &copy->transform().find("Hat")->object());
  EXPECT_NE(held->inside.get(), &guard.transform().find("Hat")->object());
  EXPECT_EQ(held->outside.get(), &f.object("Boss"));
  EXPECT_FALSE(copy->activeSelf()) << "switched on by the caller, as authored";
  EXPECT_EQ(copy->transform().position(), (Vec3{1, 2, 3}));
  // Counted here, before the later copies add events of their own.
  ASSERT_EQ(f.events("instantiate").size(), 1u);
  EXPECT_NE(f.events("instantiate")[0].find(R"("original":"Guard")"), std::string::npos);

  // A copy of the copy refers into itself; a destroyed outside object reads as empty.
  Scene::destroy(f.object("Boss"));
  // Runs a frame after the destroy, so that Boss is gone before the next copy is made.
  f.engine->runFrame();
  // The source is itself a copy, so a copy must count as built from content too.
  SceneObject* second = Scene::instantiate(*copy, &f.object("Guard").transform());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->parent(), &guard);
  EXPECT_EQ(second->getComponent<Holder>()->inside.get(), &second->transform().find("Hat")->object());
  EXPECT_FALSE(second->getComponent<Holder>()->outside);

  // Only what content built can be copied.
  EXPECT_EQ(Scene::instantiate(Scene::create("Made"), {0, 0, 0}, Quat::identity()), nullptr);
  EXPECT_NE(f.trace.str().find("cannot copy Made: it was not built from content"), std::string::npos);
}

// A position or scale from code past the world's bounds (or not a number) is refused, the old
// value kept, and reported once for the object rather than every frame it is tried.
TEST(Bounds, PositionsAndScalesPastTheWorldAreRefusedAndReportedOnce) {
  // Van has a parent so that the report can show its full path, Parent/Van.
  test::SceneFixture f({R"({"objects":[{"name":"Parent","children":[{"name":"Van","position":[1,2,3]}]}]})"});
  ASSERT_TRUE(f.load());
  Transform& van = f.object("Van").transform();
  // Three bad writes in each of three frames make nine refusals, which must lead to one report.
  for (int frame = 0; frame < 3; ++frame) {
    // Added to the current (1, 2, 3), so the refused position in the report reads (1, 2, 3.5e+07).
    van.translate({0, 0, 3.5e7f});
    van.setLocalPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    van.setLocalScale({1, 1e30f, 1});
    f.runFrame();
  }
  EXPECT_EQ(van.localPosition(), (Vec3{1, 2, 3}));
  EXPECT_EQ(van.localScale(), Vec3::one());
  // A valid write still goes through after the refusals: being reported does not lock the object.
  van.setPosition({99999, 0, 0});
  EXPECT_EQ(van.position(), (Vec3{99999, 0, 0})) << "inside the bounds is fine";
  std::string log = f.diagnostics.str();
  const std::string report = "Transform on Parent/Van: local position (1, 2, 3.5e+07) lies outside the world's bounds";
  ASSERT_NE(log.find(report), std::string::npos) << log;
  // Searches on from just past the first report, by the part that names the object, so a second
  // report about NaN or scale would be found as well.
  EXPECT_EQ(log.find("Transform on Parent/Van", log.find(report) + 1), std::string::npos) << "once:\n" << log;
}

// Every write of the time scale is bounded: a larger one would make each frame run physics steps
// without end. The refusal names who asked.
TEST(Bounds, ATimeScaleAboveTheLargestIsRefusedNamingTheCaller) {
  test::SceneFixture f({R"({"objects":[{"name":"Player","components":[{"type":"ThirdPersonController"}]}]})"});
  ASSERT_TRUE(f.load());
  f.runFrame();
  // The largest value itself is allowed; 101 is the first whole number refused.
  Time::setTimeScale(100);
  EXPECT_EQ(Time::timeScale(), 100);
  Time::setTimeScale(101);
  Time::setPlayTimeScale(1e4f);
  EXPECT_EQ(Time::timeScale(), 100);
  auto& controller = f.component<ThirdPersonController>("Player");
  // A call by name checks the argument against the operation's range of 0 to 100 and answers false
  // without running it.
  EXPECT_FALSE(controller.call("PauseGame", 10000));
  // A direct call skips that range check, so the bound on the time scale has to catch it. The
  // value becomes a float, which is why the message shows 2.14748e+09.
  controller.PauseGame(2147483647);
  f.runFrame();
  EXPECT_EQ(Time::timeScale(), 1) << "the controller copies its own scale, unchanged";
  std::string log = f.diagnostics.str();
  for (const char* said : {"Time.setTimeScale: time scale 101 is above the largest, 100; refused",
                           "Time.setPlayTimeScale: time scale 10000 is above the largest, 100; refused",
                           "operation ThirdPersonController.PauseGame: the argument must be from 0 to 100, found 10000",
                           "ThirdPersonController on Player: PauseGame: time scale 2.14748e+09 is above the largest"})
    EXPECT_NE(log.find(said), std::string::npos) << said << " in\n" << log;
  Time::setPlayTimeScale(1);
}

// Compares rotations and not the angles themselves, since different Euler triples can describe the
// same rotation.
TEST(Rotations, EulerAnglesRoundTripInZeroTo360AndLookAtFacesTheTarget) {
  // Includes angles at 0, just below 360, and an X of 89, close to 90 where turns about Y and Z
  // become hard to tell apart.
  for (Vec3 e : {Vec3{0, 0, 0}, Vec3{10, 20, 30}, Vec3{350, 90, 0}, Vec3{45, 270, 180}, Vec3{89, 0, 0}}) {
    Vec3 back = Quat::euler(e).eulerAngles();
    // The angle between the two rotations in degrees, with room for float error.
    EXPECT_LT(Quat::angle(Quat::euler(back), Quat::euler(e)), 0.05f) << e.x << " " << e.y << " " << e.z;
    for (float c : {back.x, back.y, back.z}) {
      EXPECT_GE(c, 0);
      EXPECT_LT(c, 360);
    }
  }
  // Negative angles come back in the range from 0: -90 + 360 = 270.
  EXPECT_NEAR(Quat::euler(0, -90, 0).eulerAngles().y, 270, 1e-3);
  // Turning 90 degrees about Y faces +X; the forward of a look rotation is its direction.
  Vec3 f = Quat::euler(0, 90, 0) * Vec3::forward();
  EXPECT_NEAR(f.x, 1, 1e-6);
  // Scene::create is used here without a scene fixture, so the test keeps an engine of its own
  // alive.
  Engine e;
  SceneObject& o = Scene::create("Eye");
  o.transform().lookAt({0, 0, -5});
  // From the origin towards (0, 0, -5) the forward is (0, 0, -1), a half turn about Y from the
  // default +Z.
  EXPECT_NEAR(o.transform().forward().z, -1, 1e-5);
  EXPECT_NEAR(o.transform().eulerAngles().y, 180, 1e-3);
}

}  // namespace
}  // namespace aw
