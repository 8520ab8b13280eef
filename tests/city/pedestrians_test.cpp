// Pedestrians: the pool made once at start, placed by the activity bubble at the nodes it
// reaches, walking the node graph, taken back when the bubble leaves them, never reused dead.
#include <gtest/gtest.h>

#include "city_fixture.h"

namespace aw {
namespace {

using test::CityFixture;
using test::node;
using test::pedestrianManager;

// Two nodes 8 apart, each the other's only neighbour, out of the bubble's reach from the
// player's start; from kNear it reaches both.
std::string pair(int peds) {
  // The neighbours argument is pasted straight into a JSON list, so each id carries its own
  // quotes. Because each node lists only the other, the next target is fixed once it is known
  // which node placed the pedestrian.
  return pedestrianManager(peds) + "," + node("A", 30, 0, R"("B")") + "," + node("B", 30, 8, R"("A")");
}
// From kStart node A is about 74 away and B about 78, far beyond the bubble's 30. From kNear both
// are about 15.5 away, since x differs by 15 and z by 4.
constexpr Vec3 kStart{-35, 0, -35}, kNear{15, 0, 4};

// Starting at kStart lets the pool be made before any node is in reach, so a test decides when the
// first pedestrian comes out by moving the player.
struct City : CityFixture {
  explicit City(const std::string& objects) : CityFixture(objects, kStart) {}
};

// The check uses activeSelf, not activeInHierarchy: each copy must itself be switched off rather
// than just hidden by its parent.
TEST(Pedestrians, ThePoolIsMadeOnceSwitchedOffUnderTheManager) {
  City f(pair(3));
  f.frames(3);
  ASSERT_EQ(f.pool().pooledObjects.size(), 3u);
  for (const Ref<SceneObject>& ped : f.pool().pooledObjects) {
    EXPECT_FALSE(ped->activeSelf());
    EXPECT_EQ(ped->parent(), &f.object("PedestrianManager"));
    EXPECT_TRUE(ped->compareTag("Pedestrian"));
  }
  EXPECT_TRUE(f.placed().empty()) << "no node is inside the bubble";
}

// Both nodes enter the bubble together while the pool holds a single pedestrian, so one node gets
// it and the other must go without.
TEST(Pedestrians, ABubbleReachingANodePlacesOneThereWhoWalksTheGraph) {
  City f(pair(1));
  f.frames(3);
  f.placePlayer(kNear);
  f.frames(2);
  ASSERT_EQ(f.placed().size(), 1u) << "one pedestrian, two nodes reached in the same step";
  SceneObject& ped = *f.placed()[0];
  PedestrianBehaviour& walk = f.walk(ped);
  SceneObject* first = walk.ParentNode.get();
  ASSERT_TRUE(first);
  // Which node wins the pedestrian is not fixed, so the test reads it from ParentNode and derives
  // the expected target instead of naming A or B.
  SceneObject* other = first == &f.object("A") ? &f.object("B") : &f.object("A");
  EXPECT_EQ(walk.currentTargetNode.get(), other) << "the node's only neighbour";
  EXPECT_EQ(f.events("pedestrian").size(), 1u);
  f.frames(2);
  EXPECT_EQ(walk.aicc->target.get(), other) << "the node's volume sends it on";
  EXPECT_FLOAT_EQ(walk.nma->speed, walk.speed) << "its first outing at its own speed";
  EXPECT_FLOAT_EQ(walk.nma->stoppingDistance, PedestrianBehaviour::kStoppingDistance);
  // Back and forth: each node's volume sends it on to the other, 8 apart at 1.2 a second.
  std::vector<SceneObject*> heading{other};
  // Starts above any distance possible here. It is lowered only while heading holds two entries,
  // that is from the first turn on, so it records how near the pedestrian came to the far node
  // when it turned back.
  float closest = 100;
  // Sixteen seconds at 60 frames a second. A full 8 units would take 6.7 s, but the turn comes at
  // the edge of a volume of radius 1, so three turns fit and a fourth does not.
  for (int frame = 0; frame < 60 * 16; ++frame) {
    f.frames(1);
    // Only changes of target are recorded, so the list stays a sequence of turns however many
    // frames a leg takes.
    if (walk.currentTargetNode.get() != heading.back()) heading.push_back(walk.currentTargetNode.get());
    if (heading.size() == 2)
      closest = std::min(closest, Vec3::distance(ped.transform().position(), other->transform().position()));
  }
  EXPECT_EQ(heading, (std::vector<SceneObject*>{other, first, other, first}));
  EXPECT_LT(closest, 1.5f) << "it turns inside the node's volume";
  EXPECT_EQ(f.warnings(), "");
}

// The pool has one pedestrian, so the reference taken on the first outing still names the one that
// comes out on the second.
TEST(Pedestrians, OneLeftBehindGoesBackToThePoolAndWalksItsNextOutingAtHalfAUnitASecond) {
  City f(pair(1));
  f.frames(3);
  f.placePlayer(kNear);
  f.frames(3);
  ASSERT_EQ(f.placed().size(), 1u);
  SceneObject& ped = *f.placed()[0];
  f.placePlayer(kStart);  // more than 30 from both nodes and the pedestrian
  f.frames(3);
  EXPECT_FALSE(ped.activeSelf());
  // Both node references must be empty in the pool, so nothing of the old walk carries over into
  // the next placing.
  EXPECT_FALSE(f.walk(ped).ParentNode);
  EXPECT_FALSE(f.walk(ped).currentTargetNode);
  f.placePlayer(kNear);
  f.frames(3);
  ASSERT_TRUE(ped.activeSelf());
  EXPECT_FLOAT_EQ(ped.getComponent<NavMeshAgent>()->speed, PedestrianManager::kPlacedSpeed);
  EXPECT_FLOAT_EQ(ped.getComponent<NavMeshAgent>()->stoppingDistance, PedestrianBehaviour::kStoppingDistance);
  EXPECT_EQ(f.pool().pooledObjects.size(), 1u);
  EXPECT_EQ(f.events("pedestrian").size(), 3u) << "placed, returned, placed";
}

// The first blow is small enough to leave the pedestrian alive, which shows the change to a
// fighter apart from the death that follows.
TEST(Pedestrians, AStruckPedestrianFightsBackAndDeadIsNeverReused) {
  City f(pair(1));
  f.frames(3);
  f.placePlayer(kNear);
  f.frames(3);
  ASSERT_EQ(f.placed().size(), 1u);
  SceneObject& ped = *f.placed()[0];
  f.ai(ped).GetHit(10, false);
  EXPECT_FALSE(f.walk(ped).enabled());
  EXPECT_FALSE(f.walk(ped).allowMovement);
  EXPECT_TRUE(ped.compareTag("Enemy")) << "the bubble no longer takes it back";
  f.ai(ped).GetHit(1000, false);
  f.seconds(6);
  EXPECT_FALSE(ped.activeSelf()) << "switched off 5 s after its death";
  // The pedestrian is switched off like a free one, yet the pool must not offer it: being inactive
  // is not enough to be reused.
  EXPECT_EQ(f.pool().GetPooledObject(), nullptr);
  // A direct request at a node, with nothing free in the pool, must leave the dead pedestrian
  // where it is.
  f.pool().Shoot(f.object("A"));
  EXPECT_FALSE(ped.activeSelf());
  EXPECT_EQ(f.gm->enemiesDefeated, 0) << "a pedestrian's death is not the mission's";
}

TEST(Pedestrians, AnEmptyPoolPlacesNobody) {
  struct Case {
    const char* what;
    std::string manager;
    const char* warning;
  };
  // Asking for zero copies is a valid setting and must stay silent, hence the null warning. Asking
  // for two without a template is a mistake in the data and must be reported.
  for (const Case& c : {Case{"no pedestrians", pedestrianManager(0), nullptr},
                        Case{"no templates", pedestrianManager(2, ""),
                             "PedestrianManager on PedestrianManager: pedsToPool: empty; the pool stays empty"}}) {
    SCOPED_TRACE(c.what);
    // The node is about 7 from the player at the origin, so it is in reach from the start and only
    // the empty pool can keep it from placing anyone.
    CityFixture f(c.manager + "," + node("A", 5, 5, R"("A")"));
    f.frames(3);
    EXPECT_TRUE(f.pool().pooledObjects.empty());
    EXPECT_TRUE(f.events("pedestrian").empty());
    if (c.warning)
      EXPECT_NE(f.diagnostics.str().find(c.warning), std::string::npos) << f.diagnostics.str();
    else
      EXPECT_EQ(f.warnings(), "");
  }
}

TEST(Pedestrians, ANodeWithoutNeighboursSendsNobodyOnAndSaysSo) {
  CityFixture f(pedestrianManager(1) + "," + node("Dead end", 5, 5, ""));
  f.frames(4);
  ASSERT_EQ(f.placed().size(), 1u) << "placed all the same";
  EXPECT_FALSE(f.walk(*f.placed()[0]).currentTargetNode);
  EXPECT_NE(f.diagnostics.str().find("the node Dead end has an empty connect_Nodes; it has nowhere to go"),
            std::string::npos)
      << f.diagnostics.str();
}

TEST(Pedestrians, APedestrianWithoutABodyIsToldItNeverMeetsTheNodes) {
  City f(pair(1));
  f.frames(3);
  SceneObject& ped = *f.pool().pooledObjects[0];
  // The body is removed while the pedestrian still waits in the pool, before its first outing.
  Scene::destroy(*ped.getComponent<Rigidbody>());
  f.frames(1);
  // Called by hand because the player stays at kStart, from where the bubble reaches no node.
  f.pool().Shoot(f.object("A"));
  f.frames(2);
  EXPECT_NE(f.diagnostics.str().find("PedestrianBehaviour on PedestrianManager/Pedestrian: no Rigidbody"),
            std::string::npos)
      << f.diagnostics.str();
}

}  // namespace
}  // namespace aw
