// The follow camera: it closes in on a seat held in its target's frame, looks at the target,
// glides over when retargeted, holds while play is frozen and stands without a target; the
// player's third-person camera.
#include <gtest/gtest.h>

#include "platform/camera_rig.h"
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

}  // namespace
}  // namespace aw
