// Engine systems in their typed slots, and components found by class.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/engine.h"

namespace aw::test {
namespace {

std::vector<std::string>* gLog = nullptr;

struct First : EngineSystem {
  void render() override { gLog->push_back("first"); }
};
struct Second : EngineSystem {
  Second() { Engine::current().system<First>(); }  // needs First, installed before itself
  void render() override { gLog->push_back("second"); }
};
struct Third : EngineSystem {
  void render() override { gLog->push_back("third"); }
};

TEST(EngineSystems, OneOfEachTypePerEngineInstalledOnFirstUseAndRunInThatOrder) {
  std::vector<std::string> log;
  gLog = &log;
  Engine engine;
  Third& third = engine.system<Third>();
  Second& second = engine.system<Second>();
  EXPECT_EQ(&engine.system<Third>(), &third);
  EXPECT_EQ(&engine.system<Second>(), &second);
  engine.runFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"third", "first", "second"}));
  {
    Engine other;
    EXPECT_NE(&other.system<Third>(), &third);
    log.clear();
    other.runFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"third"}));
  }
  EXPECT_EQ(&Engine::current().system<Third>(), &third);
}

// A system installed inside another's moment (a component of a new kind switched on in a physics
// step) joins the list under the loop: every system still runs, the new ones from that moment on.
template <int N>
struct Late : EngineSystem {
  void physicsStep(float) override { gLog->push_back("late" + std::to_string(N)); }
};
struct Installer : EngineSystem {
  void physicsStep(float) override {
    if (!gLog->empty()) return;
    gLog->push_back("installer");
    [&]<int... N>(std::integer_sequence<int, N...>) { (Engine::current().system<Late<N>>(), ...); }
    (std::make_integer_sequence<int, 20>{});
  }
};

TEST(EngineSystems, OneInstalledDuringAPhaseRunsInItWithoutUpsettingTheLoop) {
  std::vector<std::string> log;
  gLog = &log;
  Engine engine;
  engine.system<Installer>();
  engine.runFrames(2);  // a physics step in the second frame
  ASSERT_GE(log.size(), 21u);
  EXPECT_EQ(log[0], "installer");
  for (int n = 0; n < 20; ++n) EXPECT_EQ(log[static_cast<std::size_t>(n) + 1], "late" + std::to_string(n));
}

struct Base : Component {};
struct Derived : Base {};
struct Other : Component {};
struct Face {
  virtual ~Face() = default;
};
struct Faced : Component, Face {};
template <int N>
struct Many : Base {};

// getComponent answers as dynamic_cast does, asked again and again, for more classes than its
// table of answers holds.
TEST(GetComponent, AnswersAsTheLanguageCastDoes) {
  Engine engine;
  SceneObject& a = Scene::create("A");
  Other& other = a.addComponent<Other>();
  Derived& derived = a.addComponent<Derived>();
  Faced& faced = a.addComponent<Faced>();
  SceneObject& b = Scene::create("B");
  b.addComponent<Base>();
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(a.getComponent<Base>(), &derived);
    EXPECT_EQ(a.getComponent<Derived>(), &derived);
    EXPECT_EQ(a.getComponent<Other>(), &other);
    EXPECT_EQ(a.getComponent<Face>(), static_cast<Face*>(&faced));
    EXPECT_EQ(b.getComponent<Derived>(), nullptr);
    EXPECT_EQ(b.getComponent<Face>(), nullptr);
    EXPECT_EQ(a.getComponents<Base>().size(), 1u);
  }
  SceneObject& crowd = Scene::create("Crowd");
  crowd.addComponent<Other>();
  [&]<int... N>(std::integer_sequence<int, N...>) { (crowd.addComponent<Many<N>>(), ...); }
  (std::make_integer_sequence<int, 80>());
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(crowd.getComponents<Base>().size(), 80u);
    EXPECT_EQ(crowd.getComponents<Other>().size(), 1u);
    EXPECT_EQ(crowd.getComponent<Derived>(), nullptr);
    EXPECT_EQ(crowd.getComponent<Many<79>>(), crowd.components().back().get());
  }
}

}  // namespace
}  // namespace aw::test
