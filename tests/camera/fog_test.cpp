// Fog per camera, observed in each frame's camera renders.
#include <gtest/gtest.h>

#include "camera/FogDensity.h"
#include "platform/rendering.h"
#include "support/fixture.h"

namespace aw {
namespace {

using test::SceneFixture;
using Modes = FogDensity::FogModes;

// A fogged player camera (depth 0) and a plain minimap camera (depth 1), in a scene whose own fog
// is given by `settings`.
SceneFixture fogScene(const std::string& settings, const std::string& cameraFog) {
  // Both arguments are pasted into a component object right after a comma, so each must hold at
  // least one JSON member and no enclosing braces. The fogged camera has the lower depth and
  // renders first: fog it failed to take back would show up in the minimap's render.
  return SceneFixture({R"({"objects":[
    {"name":"Env","components":[{"type":"SceneRenderSettings",)" +
                       settings + R"(}]},
    {"name":"PlayerCamera","components":[{"type":"Camera"},{"type":"FogDensity",)" +
                       cameraFog + R"(}]},
    {"name":"MiniMapCamera","components":[{"type":"Camera","depth":1}]}]})"});
}

TEST(FogDensity, TheCameraRendersWithItsOwnFogAndTheOthersWithTheScenes) {
  SceneFixture f = fogScene(R"("fog":true,"fogDensity":0.01,"fogMode":"Linear","fogColor":[0.5,0.5,0.5])",
                            R"("fog":true,"fogDensity":0.05,"fogMode":"ExponentialSquared","fogColor":[0.2,0.3,0.4])");
  ASSERT_TRUE(f.load());
  // The second frame starts from whatever the first one left behind, so a value that is not
  // restored would show here. The renders read next are those of the last frame alone, one per
  // camera.
  f.runFrames(2);
  auto renders = f.cameraRenders();
  ASSERT_EQ(renders.size(), 2u);
  EXPECT_EQ(renders[0].camera, "PlayerCamera");
  EXPECT_TRUE(renders[0].environment.fog);
  EXPECT_FLOAT_EQ(renders[0].environment.fogDensity, 0.05f);
  EXPECT_EQ(renders[0].environment.fogMode, FogMode::ExponentialSquared);
  EXPECT_EQ(renders[0].environment.fogColor, (Color{0.2f, 0.3f, 0.4f, 1}));
  EXPECT_EQ(renders[1].camera, "MiniMapCamera");
  EXPECT_FLOAT_EQ(renders[1].environment.fogDensity, 0.01f);
  EXPECT_EQ(renders[1].environment.fogMode, FogMode::Linear);
  EXPECT_EQ(renders[1].environment.fogColor, (Color{0.5f, 0.5f, 0.5f, 1}));
  // The scene's mode is kept in the component's own numbering, where Linear is 2, although the
  // platform's Linear is 1.
  EXPECT_EQ(f.component<FogDensity>("PlayerCamera").previousFogMode, Modes::Linear);
}

TEST(FogDensity, ASceneWithoutFogStaysWithoutForTheOtherCameras) {
  SceneFixture f = fogScene(R"("fog":false)", R"("fog":true,"fogDensity":0.05)");
  ASSERT_TRUE(f.load());
  f.runFrame();
  auto renders = f.cameraRenders();
  ASSERT_EQ(renders.size(), 2u);
  // The switch goes on for the first camera and off again before the second renders. Reading
  // RenderSettings after the frame shows that it also stays off between frames.
  EXPECT_TRUE(renders[0].environment.fog);
  EXPECT_FALSE(renders[1].environment.fog);
  EXPECT_FALSE(RenderSettings::fog());
}

TEST(FogDensity, WithoutItsOwnFogTheCameraSeesTheScenesAndChangesNothing) {
  // The camera's density of 0.9 and its Linear mode differ from the scene's 0.02 and Exponential,
  // so either one slipping through while its own fog is off would be seen in one of the two
  // renders.
  SceneFixture f = fogScene(R"("fog":true,"fogDensity":0.02,"fogMode":"Exponential")",
                            R"("fog":false,"fogDensity":0.9,"fogMode":"Linear")");
  ASSERT_TRUE(f.load());
  f.runFrame();
  for (const auto& r : f.cameraRenders()) {
    SCOPED_TRACE(r.camera);
    EXPECT_TRUE(r.environment.fog);
    EXPECT_FLOAT_EQ(r.environment.fogDensity, 0.02f);
    EXPECT_EQ(r.environment.fogMode, FogMode::Exponential);
  }
}

// Its own numbering (Exponential 0, ExponentialSquared 1, Linear 2) meets the platform's (Linear 1,
// Exponential 2, ExponentialSquared 3) by name, on the way in and on the way back.
TEST(FogDensity, FogModesMapByNameBothWays) {
  struct Case {
    Modes own;
    FogMode platform;
  };
  // All nine pairs are run, because the camera's mode is converted on the way in and the scene's
  // on the way back. A plain cast would turn the camera's Linear, 2, into the platform's
  // Exponential, and its Exponential, 0, into no mode at all.
  for (const Case& camera :
       {Case{Modes::Exponential, FogMode::Exponential}, Case{Modes::ExponentialSquared, FogMode::ExponentialSquared},
        Case{Modes::Linear, FogMode::Linear}})
    for (FogMode scene : {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared}) {
      SCOPED_TRACE(testing::Message() << "camera " << static_cast<int>(camera.own) << ", scene "
                                      << static_cast<int>(scene));
      // Both modes are written as bare numbers, and the same number means different things in the
      // two places: 1 is Linear for the scene but ExponentialSquared for the camera.
      SceneFixture f = fogScene(R"("fog":true,"fogMode":)" + std::to_string(static_cast<int>(scene)),
                                R"("fog":true,"fogMode":)" + std::to_string(static_cast<int>(camera.own)));
      ASSERT_TRUE(f.load());
      f.runFrame();
      auto renders = f.cameraRenders();
      ASSERT_EQ(renders.size(), 2u);
      EXPECT_EQ(renders[0].environment.fogMode, camera.platform);
      EXPECT_EQ(renders[1].environment.fogMode, scene);
      // Read after the frame, when both cameras are done: the scene's mode must have survived the
      // trip through the component's numbering and back.
      EXPECT_EQ(RenderSettings::fogMode(), scene);
    }
}

TEST(FogDensity, AModeOutsideTheThreeLeavesTheSceneModeAsItIs) {
  SceneFixture f = fogScene(R"("fog":true,"fogMode":"Exponential")", R"("fog":true)");
  ASSERT_TRUE(f.load());
  // Set in code after loading and before the first frame, so that the value 7 reaches the
  // conversion directly. It matches none of the three names, so the scene's Exponential stays in
  // force for this camera, and no message is written.
  f.component<FogDensity>("PlayerCamera").fogMode = static_cast<Modes>(7);
  f.runFrame();
  EXPECT_EQ(f.cameraRenders()[0].environment.fogMode, FogMode::Exponential);
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST(DisableFog, RendersWithoutFogAndLeavesTheSwitchAsSceneDataSays) {
  // The scene starts with fog in both runs, so only FogInScene differs. With false, the fog stays
  // off after the camera has rendered: the switch is set from that field, not put back to what it
  // was before.
  for (bool fogInScene : {false, true}) {
    SCOPED_TRACE(fogInScene);
    SceneFixture f({R"({"objects":[
      {"name":"Env","components":[{"type":"SceneRenderSettings","fog":true}]},
      {"name":"Clear","components":[{"type":"Camera"},{"type":"DisableFog","FogInScene":)" +
                    std::string(fogInScene ? "true" : "false") + R"(}]},
      {"name":"After","components":[{"type":"Camera","depth":1}]}]})"});
    ASSERT_TRUE(f.load());
    // Two frames are run so that the second begins with the switch as the component left it; the
    // camera that clears the fog must still render without it when FogInScene has turned it on
    // again.
    f.runFrames(2);
    auto renders = f.cameraRenders();
    ASSERT_EQ(renders.size(), 2u);
    EXPECT_FALSE(renders[0].environment.fog);
    // This camera has the higher depth and renders second, so it sees the switch after the other
    // camera's render.
    EXPECT_EQ(renders[1].environment.fog, fogInScene) << "even though the scene started with fog";
    EXPECT_EQ(RenderSettings::fog(), fogInScene);
  }
}

}  // namespace
}  // namespace aw
