// The bundled fourth mission, the night vault: its moon keeps the shadows the scene gives it, and
// the guards' rear sense lets a crouching player by but not a standing one.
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

// Up the corridor to the first guard's back, standing or crouched.
TEST(MissionFour, ACrouchingPlayerPassesTheGuardsRearSenseAndAStandingOneDoesNot) {
  for (bool crouch : {true, false}) {
    test::SceneFixture f{test::bundledContent};
    ASSERT_TRUE(f.load(4));
    f.setInput(
        std::string(R"([{"at":6.0,"action":"press","button":"TutorialOkButton"},)") +
        (crouch ? R"({"at":6.1,"action":"press","button":"CrouchButton"},)" : "") +
        R"({"at":6.2,"action":"hold","axis":"Vertical","value":1},{"at":12,"action":"release","axis":"Vertical"}])");
    f.runSeconds(12);
    EXPECT_EQ(f.component<ThirdPersonController>("Player").isCrouching, crouch);
    EXPECT_EQ(f.events("detected").empty(), crouch) << (crouch ? "crouched" : "standing");
    if (!crouch) {
      ASSERT_FALSE(f.events("detected").empty());
      EXPECT_NE(f.events("detected")[0].find(R"("vision":"RearVision")"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace aw
