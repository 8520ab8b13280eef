// The follow camera: it closes in on a seat held in its target's frame, looks at the target,
// glides over when retargeted, holds while play is frozen and stands without a target.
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

}  // namespace
}  // namespace aw
