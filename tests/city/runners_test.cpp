// Waypoint runners: looping and one-way routes, stop points, and restarts on enabling.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "city_fixture.h"

namespace aw {
namespace {

using Route = RunCirclesNavRoute;

// A runner at the origin far from the player, and waypoints W0.. at the given x, z.
std::string runnerScene(const std::vector<Vec2>& points, const std::string& routeFields = "") {
  // Both strings grow in the same loop, so the order of the route's ids matches the order of the
  // points.
  std::string objects, ids;
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::string id = "W" + std::to_string(i);
    // Each waypoint object ends with a comma because the runner's object follows it in the list.
    // The y of the Vec2 becomes the world's z, and the height is 0.
    objects += R"({"id":")" + id + R"(","name":")" + id + R"(","position":[)" + std::to_string(points[i].x) + ",0," +
               std::to_string(points[i].y) + "]},";
    // The comma goes before every id but the first, so two points give "W0","W1" and no trailing
    // comma.
    ids += (i ? ",\"" : "\"") + id + "\"";
  }
  // The route finds its agent and steering through the runner's own id. Anything in routeFields is
  // appended after the waypoint list and so must begin with a comma. The route's speed of 4
  // differs from the agent's 3, and the timings in these tests count on 4.
  return objects + R"({"id":"runner","name":"Runner","position":[0,0,0],"components":[
      {"type":"Rigidbody","mass":70,"freezeRotation":true},
      {"type":"CapsuleCollider","center":[0,0.9,0],"radius":0.3,"height":1.8},
      {"type":"NavMeshAgent","speed":3,"angularSpeed":540,"acceleration":20,"radius":0.3,"height":1.8},
      {"type":"CharacterSteering"},
      {"type":"RunCirclesNavRoute","speed":4,"nma":"runner","aicc":"runner","waypoint":[)" +
         ids + "]" + routeFields + "}]}";
}

class Runner : public test::CityFixture {
 public:
  explicit Runner(const std::vector<Vec2>& points, const std::string& routeFields = "")
      : CityFixture(runnerScene(points, routeFields), {-35, 0, -35}) {}
  Route& route() { return component<Route>("Runner"); }
  // Null when the steering has no target, as after the end of a one-way route.
  SceneObject* target() { return component<CharacterSteering>("Runner").target.get(); }
  // The waypoints reached, in order, from the trace.
  std::vector<int> reached() {
    std::vector<int> out;
    for (const std::string& line : events("runner")) out.push_back(nlohmann::json::parse(line)["reached"].get<int>());
    return out;
  }
};

// A triangle of sides 6 to 8.5: at 4 a second each leg takes about 2 s, and the 2 s lock lets
// every arrival count.
const std::vector<Vec2> kTriangle{{6, 0}, {6, 6}, {0, 6}};

// The test reads the route's two indices right after each arrival, when the current one already
// points to the next waypoint and the previous one to the waypoint just reached.
TEST(Runners, ALoopOfThreeVisitsEachInTurnWithThePreviousOneTrailing) {
  Runner f(kTriangle);
  f.frames(1);
  EXPECT_EQ(f.target(), &f.object("W0"));
  EXPECT_FLOAT_EQ(f.route().nma->stoppingDistance, Route::kStoppingDistance);
  std::vector<std::pair<int, int>> seen;  // (previous, current) after each arrival
  // Steps of 0.25 s are much shorter than a leg, so an arrival is seen before the next one changes
  // the indices again. The limit of 100 steps, 25 s of game time, ends the loop if the runner gets
  // stuck.
  for (int step = 0; step < 100 && seen.size() < 5; ++step) {
    std::size_t before = f.events("runner").size();
    f.seconds(0.25);
    if (f.events("runner").size() > before) seen.emplace_back(f.route().previousWaypoint, f.route().currentWaypoint);
  }
  std::vector<int> reached = f.reached();
  ASSERT_GE(reached.size(), 5u);
  EXPECT_EQ(std::vector<int>(reached.begin(), reached.begin() + 5), (std::vector<int>{0, 1, 2, 0, 1}))
      << "waypoint 0 is reached, not skipped at the start";
  ASSERT_GE(seen.size(), 4u);
  // After reaching waypoint 0 the pair is (0, 1). After the third arrival, at waypoint 2, the next
  // index wraps and the pair is (2, 0).
  EXPECT_EQ(seen[0], (std::pair<int, int>{0, 1}));
  EXPECT_EQ(seen[2], (std::pair<int, int>{2, 0})) << "2 trails after wrapping to 0";
  EXPECT_EQ(seen[3], (std::pair<int, int>{0, 1}));
  EXPECT_EQ(f.warnings(), "");
}

TEST(Runners, EveryEnablingRestartsAtTheFirstWaypointAndCountsItsArrival) {
  Runner f(kTriangle);
  // Long enough to reach waypoints 0 and 1 but not 2, so the restart has to move the index back
  // from 2.
  f.seconds(4.5);
  ASSERT_EQ(f.route().currentWaypoint, 2);
  f.route().setEnabled(false);
  f.route().setEnabled(true);
  EXPECT_EQ(f.route().currentWaypoint, 0);
  EXPECT_EQ(f.target(), &f.object("W0"));
  // Switched off inside the arrival lock: its routine ends with the object, the lock must not.
  f.frames(1);
  // Set by hand to put the route inside its arrival lock. If the lock outlived the switching off,
  // the restarted route would ignore its arrivals.
  f.route().triggerHit = true;
  f.object("Runner").setActive(false);
  f.object("Runner").setActive(true);
  EXPECT_FALSE(f.route().triggerHit);
  // Arrivals from before the restart stay in the trace, so their count serves as the index of the
  // first new one.
  std::size_t before = f.reached().size();
  f.seconds(6);
  ASSERT_GT(f.reached().size(), before);
  EXPECT_EQ(f.reached()[before], 0) << "the restarted route arrives at waypoint 0 first";
}

// The three legs add up to 18 units, about 4.5 s at 4 a second. The rest of the 12 s would reveal
// a fourth arrival or a runner drifting away from its last waypoint.
TEST(Runners, AOneWayRouteEndsAtItsLastWaypointKinematic) {
  Runner f(kTriangle, R"(,"repeatWaypoints":false)");
  f.seconds(12);
  EXPECT_EQ(f.reached(), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(f.route().enabled());
  EXPECT_EQ(f.target(), nullptr);
  EXPECT_TRUE(f.component<Rigidbody>("Runner").isKinematic());
  EXPECT_LT(Vec3::distance(f.object("Runner").transform().position(), f.object("W2").transform().position()), 1.5f);
}

TEST(Runners, AStopPointTurnsAOneWayRunnerTowardItAtTheNextArrival) {
  Runner f({{6, 0}, {6, 6}, {0, 6}, {-6, 6}, {-6, 0}}, R"(,"repeatWaypoints":false)");
  f.route().isStop(true);
  f.route().SetStopPoint(4);
  // With five waypoints the last valid index is 4, so 5 and -1 lie just outside either end.
  // Neither may replace the 4 already set.
  f.route().SetStopPoint(5);  // outside the route: ignored
  f.route().SetStopPoint(-1);
  EXPECT_EQ(f.route().stopWaypoint, 4);
  f.seconds(12);
  // Waypoint 4 leaves no arrival in the trace: the route switches itself off at waypoint 0, and
  // the steering target it leaves behind carries the runner the last 12 units.
  EXPECT_EQ(f.reached(), (std::vector<int>{0})) << "the runner is done after its first arrival";
  EXPECT_FALSE(f.route().enabled());
  EXPECT_EQ(f.route().currentWaypoint, 0);
  EXPECT_EQ(f.target(), &f.object("W4"));
  EXPECT_LT(Vec3::distance(f.object("Runner").transform().position(), f.object("W4").transform().position()), 1.5f)
      << "it walks to the stop waypoint and stays";
  EXPECT_NE(f.diagnostics.str().find("RunCirclesNavRoute on Runner: stopWaypoint: 5 is outside the route of 5"),
            std::string::npos)
      << f.diagnostics.str();
}

TEST(Runners, ARouteOfOneWaypointLoopsOnItOrEndsOnArrival) {
  for (bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "looping" : "one-way");
    Runner f({{5, 0}}, loop ? "" : R"(,"repeatWaypoints":false)");
    f.seconds(7);
    EXPECT_EQ(f.route().enabled(), loop);
    EXPECT_EQ(f.reached().front(), 0);
    if (loop)
      EXPECT_GE(f.reached().size(), 2u) << "an arrival every 2 s on the spot";
    else
      EXPECT_EQ(f.reached().size(), 1u);
  }
}

// The fighter's state machine reaches the route by its name: noticing the player stops it,
// returning to watching restarts it at waypoint 0.
TEST(Runners, AFighterOnARouteStopsWhenItNoticesThePlayerAndRestartsWhenItWatchesAgain) {
  test::CityFixture f(R"({"id":"W0","name":"W0","position":[6,0,20]},{"id":"W1","name":"W1","position":[-6,0,20]})",
                      {0, 0, -10});
  SceneObject& guard = f.spawn("FistFighter", {0, 0, 20});
  // The route is added in code to a copied template, so its waypoints, agent and steering must all
  // be filled in before the next frame runs.
  auto& route = guard.addComponent<Route>();
  route.speed = 2;
  route.waypoint = {&f.object("W0"), &f.object("W1")};
  route.nma = guard.getComponent<NavMeshAgent>();
  route.aicc = guard.getComponent<CharacterSteering>();
  f.ai(guard).Optimized_AI = EnemyAI_Alternate::OPTIMIZED_AI::NO;  // the bubble never wakes a runner
  // At 2 a second the 6 units to W0 take about 3 s, so after 5 s the guard is on the way to W1 and
  // a restart at 0 can be told apart.
  f.seconds(5);
  ASSERT_GE(route.currentWaypoint, 1) << "on its way";
  // The route must be off by the time the steering turns to the player, since both give the same
  // CharacterSteering its target.
  f.ai(guard).PlayerDetected();
  EXPECT_FALSE(route.enabled());
  EXPECT_EQ(guard.getComponent<CharacterSteering>()->target.get(), f.player);
  f.seconds(1);
  // Cleared by hand so that the fighter goes back to watching without having to lose sight of the
  // player in the scene.
  f.ai(guard).playerDetected = false;
  f.ai(guard).IdleWatch();
  EXPECT_TRUE(route.enabled());
  EXPECT_EQ(route.currentWaypoint, 0);
  EXPECT_EQ(guard.getComponent<CharacterSteering>()->target.get(), &f.object("W0"));
}

}  // namespace
}  // namespace aw
