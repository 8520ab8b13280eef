// Agents on the navigation mesh built from a small walled yard.
#include "platform/navigation.h"

#include <gtest/gtest.h>

#include "support/physics_scene.h"

namespace aw::test {
namespace {

// A 40 x 40 ground with a wall from x = -5 to 5 across z = 0, an agent south of the wall and a
// target north of it.
std::string yard(const std::string& agentComponents, const std::string& extra = "") {
  // Builds the scene's object list as JSON text. The ground's top lies at y = 0 and the wall
  // stands on it, 2 high. The agent's components are spliced into its array, and `extra` follows
  // the agent's closing brace, so it must begin with a comma when it adds objects.
  return R"(
    {"name":"Settings","components":[{"type":"NavMeshSettings","agentRadius":0.5}]},
    {"name":"Ground","components":[{"type":"BoxCollider","size":[40,1,40],"center":[0,-0.5,0]}]},
    {"name":"Wall","position":[0,1,0],"components":[{"type":"BoxCollider","size":[10,2,1]}]},
    {"id":"target","name":"Target","position":[0,0,5]},
    {"name":"Agent","position":[0,0,-5],"components":[)" +
         agentComponents + "]}" + extra;
}

// Distance over the ground only; a difference in height between an agent and its target does not
// count.
float flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
// Half the wall's size each way, 5 by 0.5. The comparisons are strict, so touching a face is not
// inside, and height is ignored.
bool insideWall(Vec3 p) { return std::fabs(p.x) < 5 && std::fabs(p.z) < 0.5f; }

// The distance must be measured along the path: the straight line is only 10. By way of (5.5, -1)
// and (5.5, 1) the legs are about 6.8 + 2 + 6.8 = 15.6.
TEST(Navigation, RemainingDistanceFollowsTheBentPath) {
  PhysicsScene s(yard(R"({"type":"NavMeshAgent"})"));
  NavMeshAgent& agent = s.component<NavMeshAgent>("Agent");
  ASSERT_TRUE(agent.isOnNavMesh());
  EXPECT_EQ(agent.remainingDistance(), 0) << "no destination";
  ASSERT_TRUE(agent.setDestination({0, 0, 5}));
  s.step();
  // Around a corner of the wall, kept half a unit (the agent's radius) off it: about 15.6.
  EXPECT_GT(agent.remainingDistance(), 14.5f);
  EXPECT_LT(agent.remainingDistance(), 16.5f);
  float before = agent.remainingDistance();
  s.step(25);
  // Half a second from standing, accelerating at 8 toward 3.5 per second.
  EXPECT_GT(before - agent.remainingDistance(), 0.9f);
  // At 8 per second squared the agent reaches 3.5 after 0.44 seconds and 0.77 units, and has
  // covered about 0.98 after 25 steps, just over the lower bound. The upper bound is full speed
  // from the first step, 1.75.
  EXPECT_LT(before - agent.remainingDistance(), 25 * 0.02f * agent.speed);
}

TEST(Navigation, SteeringWalksAroundTheWallToAMovingTargetAndStops) {
  PhysicsScene s(yard(R"({"type":"NavMeshAgent","speed":4,"stoppingDistance":1.5},{"type":"Locomotion"},
                        {"type":"CharacterSteering","target":"target"})"));
  Transform& agent = s.object("Agent").transform();
  Transform& target = s.object("Target").transform();
  auto& steering = s.component<CharacterSteering>("Agent");
  auto& loco = s.component<Locomotion>("Agent");
  bool crossed = false;
  float fastest = 0;
  for (int i = 0; i < 400; ++i) {
    // Two seconds in, at no more than 4 per second, the agent is still on its way round the wall,
    // so the steering has to follow the target to its new place.
    if (i == 100) target.setPosition({6, 0, 8});  // the target walks off while chased
    s.step();
    // Looked at after every step, because the final position alone would not show a walk through
    // the wall. The top speed is kept for the same reason: by the end the agent stands at 0.
    crossed = crossed || insideWall(agent.position());
    fastest = std::max(fastest, loco.speed());
  }
  EXPECT_FALSE(crossed);
  EXPECT_NEAR(flat(agent.position(), target.position()), 1.5f, 0.35f);
  EXPECT_TRUE(steering.standing());
  EXPECT_EQ(loco.speed(), 0);
  EXPECT_GT(fastest, 3.5f);

  steering.setTarget(nullptr);
  // The old target moves far off after it has been cleared; an agent still following it would
  // leave its place within these 50 steps.
  target.setPosition({-6, 0, -8});
  Vec3 stood = agent.position();
  s.step(50);
  EXPECT_LT(flat(agent.position(), stood), 0.1f) << "no target: stands";
}

TEST(Navigation, SmallTargetMovesKeepThePath) {
  PhysicsScene s(yard(R"({"type":"NavMeshAgent"})"));
  NavMeshAgent& agent = s.component<NavMeshAgent>("Agent");
  agent.setDestination({0, 0, 5});
  Vec3 first = agent.destination();
  agent.setDestination({0.05f, 0, 5});
  // Compared exactly: the 0.05 shift leaves the old destination in force, while the move of a
  // whole unit below replaces it.
  EXPECT_EQ(agent.destination(), first);
  agent.setDestination({1, 0, 5});
  EXPECT_NEAR(agent.destination().x, 1, 0.05f);
}

// Moving the object by hand re-seats the agent there; disabling it stops it where it is.
TEST(Navigation, TeleportReseatsAndDisableStops) {
  PhysicsScene s(yard(R"({"type":"NavMeshAgent"},{"type":"CharacterSteering","target":"target"})"));
  Transform& agent = s.object("Agent").transform();
  s.step(20);
  agent.setPosition({12, 0, 12});
  s.step();
  EXPECT_LT(flat(agent.position(), {12, 0, 12}), 0.2f) << "walks on from where it was put";
  s.step(40);
  // From (12, 12) to the target is about 13.9, so the agent must have come within 12.9, walking
  // from its new place.
  EXPECT_LT(flat(agent.position(), {0, 0, 5}), flat({12, 0, 12}, {0, 0, 5}) - 1);

  NavMeshAgent& nav = s.component<NavMeshAgent>("Agent");
  nav.setEnabled(false);
  Vec3 stopped = agent.position();
  s.step(20);
  EXPECT_EQ(agent.position(), stopped);
  EXPECT_FALSE(nav.isOnNavMesh());
  // No destination is given again by the test; the steering still has its target and sends the
  // agent on.
  nav.setEnabled(true);
  s.step(40);
  EXPECT_GT(flat(agent.position(), stopped), 1) << "back on the mesh, it walks again";
}

// With a simulated body the agent moves through it, so its collider still enters triggers.
TEST(Navigation, AgentWithABodyKeepsTriggersWorking) {
  PhysicsScene s(yard(
      R"({"type":"NavMeshAgent","stoppingDistance":0.5},{"type":"CharacterSteering","target":"target"},
                        {"type":"CapsuleCollider","center":[0,1,0]},{"type":"Rigidbody","freezeRotation":true})",
      R"(,{"name":"Door","position":[6,1,0],"components":[{"type":"BoxCollider","size":[2,2,2],"isTrigger":true}]})"));
  s.record("Door");
  // Moving the target to x = 3 settles which way round is shorter: about 13.5 by the east end
  // against 18.2 by the west. At x = 0 both would be equal, and the agent might miss the door,
  // which spans x = 5 to 7.
  s.object("Target").transform().setPosition({3, 0, 5});  // round the east end, through the door
  s.step(400);
  EXPECT_LT(flat(s.object("Agent").transform().position(), {3, 0, 5}), 0.8f);
  std::vector<std::string> log = takeMoments();
  ASSERT_FALSE(log.empty()) << "the agent passes the door beside the wall's east end";
  EXPECT_EQ(log.front(), "Door.onTriggerEnter Agent");
}

// A body its agent leaves standing is let fall asleep; a body that hits it, or a walk, wakes it.
TEST(Navigation, AStandingBodyWakesWhenHitOrSentOff) {
  PhysicsScene s(yard(
      R"({"type":"NavMeshAgent"},{"type":"CapsuleCollider","center":[0,1,0]},
          {"type":"Rigidbody","mass":70,"freezeRotation":true})",
      R"(,{"name":"Ball","position":[6,1,-5],"components":[{"type":"SphereCollider","radius":0.3},
                                                          {"type":"Rigidbody","mass":50,"useGravity":false}]})"));
  Transform& agent = s.object("Agent").transform();
  s.step(200);  // four seconds standing
  const Vec3 stood = agent.position();
  // The version tells whether the transform was written at all, which comparing positions could
  // not show if the same values were written again.
  const std::uint64_t version = agent.version();
  s.step(10);
  EXPECT_EQ(agent.version(), version) << "standing still";
  // The ball flies without gravity at the height of the capsule's centre. Starting 6 units away at
  // 10 per second, it arrives well within the 60 steps below.
  s.object("Ball").getComponent<Rigidbody>()->setVelocity({-10, 0, 0});
  float pushed = 0;
  for (int i = 0; i < 60; ++i) {
    s.step();
    // The largest shift is kept, so the hit counts wherever the agent is by the last step.
    pushed = std::max(pushed, flat(agent.position(), stood));
  }
  EXPECT_GT(pushed, 0.05f) << "the ball moves it";
  ASSERT_TRUE(s.component<NavMeshAgent>("Agent").setDestination({-8, 0, -8}));
  s.step(200);
  EXPECT_LT(flat(agent.position(), {-8, 0, -8}), 0.5f) << "walked off";
}

// Two faults with two ways of reporting: steering without an agent is an error of the scene, while
// an agent without a mesh is reported in the diagnostics and its setDestination returns false.
TEST(Navigation, MissingMeshOrAgentIsReported) {
  std::vector<std::string> errors;
  PhysicsScene s(R"({"name":"Ground","components":[{"type":"BoxCollider","size":[40,1,40],"center":[0,-0.5,0]}]},
                    {"name":"Agent","components":[{"type":"NavMeshAgent"},{"type":"CharacterSteering"}]},
                    {"name":"Lonely","components":[{"type":"CharacterSteering"}]})",
                 &errors);
  s.step();
  EXPECT_NE(s.diagnostics.str().find("NavMeshAgent on Agent: the scene has no navigation mesh (add NavMeshSettings)"),
            std::string::npos)
      << s.diagnostics.str();
  // Found as the scene starts: an error of its file.
  EXPECT_EQ(errors, std::vector<std::string>{
                        "scenes/scene0.json: CharacterSteering on Lonely needs a NavMeshAgent on the same object"});
  EXPECT_FALSE(s.component<NavMeshAgent>("Agent").setDestination({3, 0, 3}));
}

TEST(Navigation, AgentsOfAFreshSceneWaitQuietlyForItsMesh) {
  PhysicsScene s(yard(R"({"type":"NavMeshAgent"})"));
  s.step(3);
  EXPECT_EQ(s.diagnostics.str(), "");
  EXPECT_TRUE(s.component<NavMeshAgent>("Agent").isOnNavMesh());
  // Thirty units up there is no mesh near enough to seat the agent, so it leaves the mesh and says
  // so, in contrast to the silence of the first steps.
  s.object("Agent").transform().setPosition({0, 30, 0});  // far above the yard
  s.step(3);
  EXPECT_FALSE(s.component<NavMeshAgent>("Agent").isOnNavMesh());
  EXPECT_NE(s.diagnostics.str().find("NavMeshAgent on Agent is not near the navigation mesh"), std::string::npos);
}

}  // namespace
}  // namespace aw::test

namespace aw::test {
namespace {

TEST(Navigation, SettingsTheMeshCannotUseAreAnErrorOfTheSceneNotACrash) {
  // One ground object as JSON text. Its scale multiplies the collider's size, which is how the
  // second case gets a ground 100000 x 100000 = 10000000000 units wide.
  auto ground = [](const char* size, const char* scale = "[1,1,1]") {
    return std::string(R"({"name":"Ground","scale":)") + scale + R"(,"components":[{"type":"BoxCollider","size":)" +
           size + "}]}";
  };
  struct Case {
    const char* settings;
    std::string ground;
    const char* error;
  };
  // The cell counts follow from width divided by cell size: 400 / 0.001 = 400000, and 10000000000
  // / 0.25 = 40000000000, far past a 32-bit int.
  const Case cases[] = {
      {R"("cellSize":0.001)", ground("[400,1,400]"), "a cellSize of 0.001000 makes a 400000 x 400000 cell mesh"},
      // A ground too big for the physics world (reported too) has more cells than an int counts.
      {R"("cellSize":0.25)", ground("[100000,1,100000]", "[100000,1,100000]"),
       "a cellSize of 0.250000 makes a 40000000000 x 40000000000 cell mesh"},
      {R"("cellSize":0)", ground("[40,1,40]"), "cellSize, cellHeight and agentHeight must be from 0.001 to 100"},
      {R"("cellHeight":1e-30)", ground("[40,1,40]"), "cellSize, cellHeight and agentHeight must be from 0.001 to 100"},
      {R"("maxAgents":2000000000)", ground("[40,1,40]"), "maxAgents from 1 to 4096"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    std::vector<std::string> errors;
    PhysicsScene s(std::string(R"({"name":"Settings","components":[{"type":"NavMeshSettings",)") + c.settings + "}]}," +
                       c.ground + R"(,{"name":"Agent","components":[{"type":"NavMeshAgent"}]})",
                   &errors);
    ASSERT_FALSE(errors.empty());
    // The mesh error is looked for last in the list, because the oversized ground adds a physics
    // error as well; the number of errors is therefore not fixed.
    EXPECT_NE(errors.back().find("scenes/scene0.json: navigation mesh of Settings: NavMeshSettings: "),
              std::string::npos)
        << errors.back();
    EXPECT_NE(errors.back().find(c.error), std::string::npos) << errors.back();
    // The scene must still step after its mesh was refused, with the agent simply off the mesh.
    s.step(2);
    EXPECT_FALSE(s.component<NavMeshAgent>("Agent").isOnNavMesh());
  }
}

}  // namespace
}  // namespace aw::test
