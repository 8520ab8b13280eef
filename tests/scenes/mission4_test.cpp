// The bundled fourth mission, the night vault: its moon keeps the shadows the scene gives it, and
// the guards' rear sense lets a crouching or disguised player by but not a standing one.
#include <gtest/gtest.h>

#include "frontend/StoredFlags.h"
#include "platform/character.h"
#include "platform/rendering.h"
#include "platform/store.h"
#include "support/fixture.h"

namespace aw {
namespace {

TEST(MissionFour, TheMoonKeepsItsHardShadowsWhateverTheGraphicsSetting) {
  for (int graphics : {0, 1}) {
    test::SceneFixture f{test::bundledContent};
    Store::setInt(StoredKeys::Graphics, graphics);
    ASSERT_TRUE(f.load(4));
    f.runFrame();
    EXPECT_EQ(f.component<Light>("Moon").shadows, LightShadows::Hard) << "Graphics " << graphics;
  }
  test::SceneFixture f{test::bundledContent};
  ASSERT_TRUE(f.load(5));
  f.runFrame();
  EXPECT_EQ(f.component<Light>("Sun").shadows, LightShadows::Soft) << "another mission follows the setting";
}

// Up the corridor to the first guard's back: standing, crouched, or in the uniform from the
// locker (put on here as the locker does it, the body's collider giving way to the uniform's).
TEST(MissionFour, TheGuardsRearSenseHearsAStandingPlayerButNotACrouchingOrDisguisedOne) {
  struct Case {
    const char* name;
    bool crouch, disguise, heard;
  };
  for (const Case& c : {Case{"standing", false, false, true}, Case{"crouched", true, false, false},
                        Case{"disguised", false, true, false}}) {
    SCOPED_TRACE(c.name);
    test::SceneFixture f{test::bundledContent};
    ASSERT_TRUE(f.load(4));
    if (c.disguise) {
      f.object("PoliceDisguise").setActive(true);
      f.object("Body").setActive(false);
    }
    f.setInput(std::string(R"([{"at":6.0,"action":"press","button":"TutorialOkButton"},)") +
               (c.crouch ? R"({"at":6.1,"action":"press","button":"CrouchButton"},)" : "") +
               R"({"at":6.2,"action":"hold","axis":"Vertical","value":1},)" +
               (c.crouch ? R"({"at":12,"action":"release","axis":"Vertical"}])"
                         : R"({"at":7.7,"action":"release","axis":"Vertical"}])"));
    f.runSeconds(12);
    EXPECT_EQ(f.component<ThirdPersonController>("Player").isCrouching, c.crouch);
    std::vector<std::string> detected = f.events("detected");
    ASSERT_EQ(detected.size(), c.heard ? 1u : 0u);
    if (c.heard) {
      EXPECT_NE(detected[0].find(R"("vision":"RearVision")"), std::string::npos) << detected[0];
    }
  }
}

}  // namespace
}  // namespace aw
