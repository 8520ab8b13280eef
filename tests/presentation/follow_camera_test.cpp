// The follow camera: it closes in on a seat held in its target's frame, looks at the target,
// glides over when retargeted, holds while play is frozen and stands without a target; the
// player's third-person camera, which swings round behind him while he stands and which a wall
// between it and the player pulls in.
#include <gtest/gtest.h>

#include "platform/camera_rig.h"
#include "platform/input.h"
#include "platform/time.h"
#include "support/fixture.h"

namespace aw {
namespace {

struct Rig {
  explicit Rig(float followSpeed) {
    std::string speed = std::to_string(followSpeed);
    f = std::make_unique<test::SceneFixture>(std::vector<std::string>{R"({"objects":[
      {"id":"a","name":"A","position":[0,0,0]},
      {"id":"b","name":"B","position":[10,0,0],"rotation":[0,90,0]},
      {"name":"Cam","position":[0,5,-20],"components":[{"type":"Camera"},
        {"type":"FollowCamera","target":"a","offset":[0,2,-5],"lookOffset":[0,1,0],"followSpeed":)" +
                                                                      speed + "}]}]}"});
    EXPECT_TRUE(f->load());
    cam = &f->component<FollowCamera>("Cam");
  }
  Vec3 at() const { return cam->transform().position(); }
  std::unique_ptr<test::SceneFixture> f;
  FollowCamera* cam;
};

float distance(Vec3 a, Vec3 b) { return (a - b).length(); }

TEST(FollowCamera, ClosesInOnItsSeatBehindTheTargetAndLooksAtIt) {
  Rig r(3);
  r.f->runFrame();
  float first = distance(r.at(), {0, 2, -5});
  EXPECT_GT(first, 1) << "it glides, it does not jump";
  r.f->runSeconds(3);
  EXPECT_LT(distance(r.at(), {0, 2, -5}), 0.01f);
  Vec3 toTarget = (Vec3{0, 1, 0} - r.at()).normalized();
  EXPECT_GT(Vec3::dot(r.cam->transform().forward(), toTarget), 0.9999f);

  // Retargeted, it takes its seat in the new target's frame (turned 90 degrees: behind is -x).
  r.cam->SetTarget(&r.f->object("B"));
  r.f->runSeconds(3);
  EXPECT_LT(distance(r.at(), {5, 2, 0}), 0.01f);

  // Frozen play holds it; no target leaves it standing.
  r.cam->SetTarget(&r.f->object("A"));
  Time::setTimeScale(0);
  Vec3 held = r.at();
  r.f->runFrames(10);
  EXPECT_EQ(distance(r.at(), held), 0);
  Time::setTimeScale(1);
  r.cam->SetTarget(nullptr);
  r.f->runFrames(10);
  EXPECT_EQ(distance(r.at(), held), 0);
}

TEST(FollowCamera, ASpeedOfZeroSeatsItAtOnceAndATargetGoneLeavesItWhereItIs) {
  Rig r(0);
  r.f->runFrame();
  EXPECT_LT(distance(r.at(), {0, 2, -5}), 1e-4f);
  Scene::destroy(r.f->object("A"));
  r.f->runFrames(3);
  EXPECT_FALSE(r.cam->target);
  EXPECT_LT(distance(r.at(), {0, 2, -5}), 1e-4f);
}

// The player's camera follows at a world offset whichever way the player faces, keeps its own
// heading, and stays put while disabled.
TEST(ThirdPersonCamera, FollowsAtAWorldOffsetKeepsItsHeadingAndStopsWhenDisabled) {
  test::SceneFixture f({R"({"objects":[
    {"id":"p","name":"Player","rotation":[0,90,0]},
    {"name":"Cam","rotation":[30,0,0],"components":[{"type":"Camera"},
      {"type":"ThirdPersonCamera","target":"p","offset":[0,4,-7],"followSpeed":0}]}]})"});
  ASSERT_TRUE(f.load());
  auto& cam = f.component<ThirdPersonCamera>("Cam");
  Quat heading = cam.transform().rotation();
  f.runFrame();
  EXPECT_LT(distance(cam.transform().position(), {0, 4, -7}), 1e-4f) << "not turned with the player";
  f.object("Player").transform().setPosition({5, 0, 5});
  f.runFrame();
  EXPECT_LT(distance(cam.transform().position(), {5, 4, -2}), 1e-4f);
  EXPECT_LT(Quat::angle(cam.transform().rotation(), heading), 1e-3f);
  cam.setEnabled(false);
  f.object("Player").transform().setPosition({20, 0, 0});
  f.runFrames(3);
  EXPECT_LT(distance(cam.transform().position(), {5, 4, -2}), 1e-4f);
}

float headingOf(const Transform& t) {
  Vec3 f = t.forward();
  return std::atan2(f.x, f.z) * math::kRadToDeg;
}

// While the player walks, the stick's directions stay where they are on the screen; once he stands,
// the camera swings round behind him at its turn speed, its seat going round with it.
TEST(ThirdPersonCamera, SwingsRoundBehindThePlayerWhileHeStandsAndHoldsWhileHeWalks) {
  test::SceneFixture f({R"({"objects":[
    {"id":"p","name":"Player","rotation":[0,90,0],"components":[{"type":"ThirdPersonController"}]},
    {"name":"Cam","tag":"MainCamera","position":[0,4,-7],"rotation":[20,0,0],"components":[{"type":"Camera"},
      {"type":"ThirdPersonCamera","target":"p","offset":[0,4,-7],"followSpeed":0,"turnSpeed":90}]}]})"});
  ASSERT_TRUE(f.load());
  const Transform& cam = f.object("Cam").transform();
  Transform& player = f.object("Player").transform();
  f.runSeconds(0.5);
  EXPECT_NEAR(headingOf(cam), 45, 2) << "it turns at its speed";
  f.runSeconds(1);
  EXPECT_NEAR(headingOf(cam), 90, 1e-3);
  EXPECT_LT(distance(cam.position(), {-7, 4, 0}), 1e-3f) << "seated behind him";
  EXPECT_NEAR(Vec3::angle(cam.forward(), Vec3::up()), 110, 1e-2) << "it keeps its pitch";

  // The stick's right is now the world's -z: he turns and walks that way, the camera holds.
  Input::setAxis("Horizontal", 1);
  f.runSeconds(1);
  EXPECT_NEAR(std::abs(headingOf(player)), 180, 1);
  EXPECT_LT(player.position().z, -3);
  EXPECT_NEAR(player.position().x, 0, 1e-3);
  EXPECT_NEAR(headingOf(cam), 90, 1e-3);
  Input::setAxis("Horizontal", 0);
  f.runSeconds(1.5);
  EXPECT_NEAR(std::abs(headingOf(cam)), 180, 1e-3);
  EXPECT_LT(distance(cam.position(), player.position() + Vec3{0, 4, 7}), 1e-3f);
}

// The player at the origin, his camera's seat at (0, 4, -7) and, between them, a wall whose face
// toward the player lies at z = -2.75.
std::string wallScene(const std::string& wall, const std::string& wallLayers = R"(["Default","Ground"])") {
  return R"({"objects":[
    {"id":"p","name":"Player","components":[{"type":"CapsuleCollider","center":[0,1,0],"radius":0.4,"height":1.8}]},
    {"name":"Wall","position":[0,2,-3],)" +
         wall + R"(},
    {"name":"Cam","position":[0,4,-7],"rotation":[20,0,0],"components":[{"type":"Camera"},
      {"type":"ThirdPersonCamera","target":"p","offset":[0,4,-7],"lookOffset":[0,1.5,0],"followSpeed":0,
       "wallLayers":)" +
         wallLayers + "}]}]}";
}

constexpr float kWallFace = -2.75f;
const std::string kSolidWall = R"("components":[{"type":"BoxCollider","size":[6,4,0.5]}])";

struct WallCase {
  const char* what;
  std::string wall, wallLayers;
  bool pullsIn;
};

TEST(ThirdPersonCamera, AWallBetweenItAndThePlayerPullsItInToThePlayersSide) {
  const WallCase cases[] = {
      {"a solid wall", kSolidWall, R"(["Default","Ground"])", true},
      {"a wall on the ground layer", R"("layer":"Ground",)" + kSolidWall, R"(["Ground"])", true},
      {"a wall on a layer it leaves out", kSolidWall, R"(["Ground"])", false},
      {"a wall that does not clip the camera", R"("layer":"IgnoreWallClipping",)" + kSolidWall,
       R"(["Default","IgnoreWallClipping"])", false},
      {"a trigger volume", R"("components":[{"type":"BoxCollider","isTrigger":true,"size":[6,4,0.5]}])",
       R"(["Default"])", false},
  };
  for (const WallCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::SceneFixture f({wallScene(c.wall, c.wallLayers)});
    ASSERT_TRUE(f.load());
    f.runFrame();
    Vec3 at = f.object("Cam").transform().position();
    if (!c.pullsIn) {
      EXPECT_LT(distance(at, {0, 4, -7}), 1e-4f);
      continue;
    }
    EXPECT_GT(at.z, kWallFace + 0.25f) << "the camera and its near plane stay on the player's side";
    EXPECT_LT(at.z, kWallFace + 0.5f) << "it comes no nearer than the wall makes it";
    Vec3 towardSeat = (Vec3{0, 4, -7} - Vec3{0, 1.5f, 0}).normalized();
    EXPECT_GT(Vec3::dot((at - Vec3{0, 1.5f, 0}).normalized(), towardSeat), 0.9999f)
        << "pulled in along the line from his head to its seat";
  }
}

TEST(ThirdPersonCamera, ClearOfTheWallItGlidesBackOutToItsSeat) {
  test::SceneFixture f({wallScene(kSolidWall)});
  ASSERT_TRUE(f.load());
  auto& cam = f.component<ThirdPersonCamera>("Cam");
  cam.followSpeed = 3;
  f.runFrame();
  float pulled = f.object("Cam").transform().position().z;
  ASSERT_GT(pulled, kWallFace);

  // The player walks through a doorway: past the wall's end the camera is free again.
  f.object("Player").transform().setPosition({6, 0, 0});
  f.runFrame();
  EXPECT_GT(distance(cam.transform().position(), {6, 4, -7}), 1) << "it glides, it does not jump";
  f.runSeconds(4);
  EXPECT_LT(distance(cam.transform().position(), {6, 4, -7}), 0.01f);
}

}  // namespace
}  // namespace aw
