// The render pass (cameras in depth order with their moments, then the GUI pass), the global
// render settings, materials and camera projections.
#include "platform/rendering.h"

#include <gtest/gtest.h>

#include "engine/presentation/render_system.h"
#include "probe.h"

namespace aw {
namespace {

using test::SceneFixture;

// Paints a minimap in the top right corner and a caption, like a GUI behaviour of a mission.
struct MapPainter : Behaviour {
  const Picture* texture = nullptr;
  const Material* material = nullptr;
  // Lets one painter show both sides of the rule: its update draw is refused while its onGUI draws
  // are recorded.
  bool drawEarly = false;  // also draws in update, outside the GUI pass

  void update() override {
    if (drawEarly) Gui::label({0, 0, 10, 10}, "early");
  }
  void onGUI() override {
    // The rectangle is a fraction of the screen, so at 1920 by 1080 it starts at 0.8 * 1920 = 1536
    // and 0.05 * 1080 = 54, and measures 345.6 by 302.4.
    auto w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    Gui::drawTexture({0.8f * w, 0.05f * h, 0.18f * w, 0.28f * h}, texture, material);
    Gui::label({10, 10, 200, 20}, "Level 1");
  }
  static void reflect(Reflect<MapPainter>& r) {
    r.field("texture", &MapPainter::texture)
        .field("material", &MapPainter::material)
        .field("drawEarly", &MapPainter::drawEarly);
  }
};

// Gives its camera its own fog for the camera's render only.
struct OwnFog : Behaviour {
  RenderEnvironment saved;
  void onPreRender() override {
    // The values are filled in by position, so their order has to match the fields of
    // RenderEnvironment.
    saved = {RenderSettings::fog(), RenderSettings::fogColor(), RenderSettings::fogMode(), RenderSettings::fogDensity(),
             RenderSettings::ambientLight()};
    RenderSettings::setFog(true);
    RenderSettings::setFogDensity(0.05f);
    RenderSettings::setFogMode(FogMode::Linear);
  }
  void onPostRender() override {
    // Only the three settings changed in onPreRender are put back; the fog colour and the ambient
    // light were never touched. Without this step the camera's fog would stay in the global
    // settings for whatever renders next.
    RenderSettings::setFog(saved.fog);
    RenderSettings::setFogDensity(saved.fogDensity);
    RenderSettings::setFogMode(saved.fogMode);
  }
};

// Shared by the tests that need images or materials. The mask material has no texture, while water
// names the waves image, which lets a test follow the reference from material to texture.
const std::map<std::string, std::string> kAssets = {{"assets.json", R"({
  "images":[{"name":"minimap"},{"name":"waves"}],
  "materials":[{"name":"mask","shader":"Unlit/Mask"},{"name":"water","shader":"Water","texture":"waves","color":[0,0,1]}]})"}};

class Rendering : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs before each test body, so both types are known by the time a scene naming them is
    // loaded.
    TypeRegistry::global().add<MapPainter, Behaviour>("MapPainter");
    TypeRegistry::global().add<OwnFog, Behaviour>("OwnFog");
  }
  // Reads from the current engine, so a fixture has to be alive when this is called. The result is
  // a reference into the render system; a test that compares frames takes a copy.
  static const RenderedFrame& lastFrame() { return Engine::current().system<RenderSystem>().lastFrame(); }
};

// Draws made in onGUI end up in the frame's command list in call order, and a draw made from
// update is refused with a message instead.
TEST_F(Rendering, TheGuiPassRecordsEachFramesDrawsAndRefusesDrawsOutsideIt) {
  SceneFixture f({R"({"objects":[
    {"name":"MiniMapCamera","components":[{"type":"Camera"},{"type":"MapPainter","texture":"minimap","material":"mask","drawEarly":true}]},
    {"name":"Idle","components":[{"type":"MapPainter","texture":"minimap","enabled":false}]}]})"},
                 kAssets);
  ASSERT_TRUE(f.load());
  // Set before the frames run, because the painter works out its rectangle from the screen size on
  // every GUI pass.
  Screen::setResolution(1920, 1080, true);
  // Two frames are run so that a list that kept growing would show up as four commands instead of
  // two.
  f.engine->runFrames(2);
  const auto& gui = lastFrame().gui;
  ASSERT_EQ(gui.size(), 2u);  // this frame's draws only, and none of the switched-off painter
  EXPECT_EQ(gui[0].kind, GuiCommand::Kind::Texture);
  EXPECT_EQ(gui[0].object, "MiniMapCamera");
  EXPECT_EQ(gui[0].texture, "minimap");
  EXPECT_EQ(gui[0].material, "mask");
  EXPECT_FLOAT_EQ(gui[0].rect.x, 1536);
  EXPECT_FLOAT_EQ(gui[0].rect.y, 54);
  EXPECT_FLOAT_EQ(gui[0].rect.width, 345.6f);
  EXPECT_FLOAT_EQ(gui[0].rect.height, 302.4f);
  EXPECT_EQ(gui[1].kind, GuiCommand::Kind::Label);
  EXPECT_EQ(gui[1].text, "Level 1");
  // The early label from update is reported here and is missing from the list above, which holds
  // only the texture and the caption.
  EXPECT_NE(f.diagnostics.str().find("Gui::label called outside the GUI pass"), std::string::npos);

  // With both pointers null the texture draw has nothing to show and is refused, so the caption is
  // the one command left in the next frame.
  f.component<MapPainter>("MiniMapCamera").texture = nullptr;
  f.component<MapPainter>("MiniMapCamera").material = nullptr;
  f.engine->runFrame();
  ASSERT_EQ(lastFrame().gui.size(), 1u);
  EXPECT_NE(f.diagnostics.str().find("Gui::drawTexture by MiniMapCamera: neither a texture nor a material"),
            std::string::npos);
}

// OwnFog sits on the Main camera alone, so its fog has to appear in that camera's recorded
// environment and nowhere else.
TEST_F(Rendering, CamerasRenderInDepthOrderEachWithWhatItsMomentsSet) {
  SceneFixture f({R"({"objects":[
    {"name":"Scene","components":[{"type":"SceneRenderSettings","fog":false,"fogDensity":0.01}]},
    {"name":"Main","tag":"MainCamera","components":[{"type":"Camera","depth":0},{"type":"OwnFog"}]},
    {"name":"MiniMap","components":[{"type":"Camera","depth":-1,"orthographic":true,"targetTexture":"minimap"}]},
    {"name":"Spare","components":[{"type":"Camera","depth":5,"enabled":false}]}]})"},
                 kAssets);
  ASSERT_TRUE(f.load());
  f.engine->runFrame();
  // Held by value, since the same variable is filled again after the next frame.
  auto cameras = lastFrame().cameras;
  ASSERT_EQ(cameras.size(), 2u);
  // Depth -1 comes before depth 0, although Main is listed first in the scene. The disabled Spare
  // camera is left out.
  EXPECT_EQ(cameras[0].camera, "MiniMap");
  EXPECT_EQ(cameras[0].target, "minimap");
  EXPECT_FALSE(cameras[0].environment.fog);
  EXPECT_EQ(cameras[1].camera, "Main");
  EXPECT_TRUE(cameras[1].environment.fog);
  EXPECT_FLOAT_EQ(cameras[1].environment.fogDensity, 0.05f);
  EXPECT_EQ(cameras[1].environment.fogMode, FogMode::Linear);
  // After its render the global fog is the scene's again.
  EXPECT_FALSE(RenderSettings::fog());
  // The scene gives no fog mode, so this is the default, put back by onPostRender after Linear was
  // used for Main.
  EXPECT_EQ(RenderSettings::fogMode(), FogMode::ExponentialSquared);

  // Switching a camera on and deactivating another's object both take effect in the next frame:
  // Main at depth 0, then Spare at depth 5.
  f.component<Camera>("Spare").setEnabled(true);
  f.object("MiniMap").setActive(false);
  f.engine->runFrame();
  cameras = lastFrame().cameras;
  ASSERT_EQ(cameras.size(), 2u);
  EXPECT_EQ(cameras[0].camera, "Main");
  EXPECT_EQ(cameras[1].camera, "Spare");
}

// The first scene sets every environment value and the second sets none, so whatever is read after
// the second load must be the defaults.
TEST_F(Rendering, ALoadRestoresTheDefaultsUnlessTheSceneSetsItsOwn) {
  SceneFixture f({R"({"objects":[{"name":"Env","components":[{"type":"SceneRenderSettings","fog":true,
                    "fogColor":[0.1,0.1,0.1],"fogMode":1,"fogDensity":0.2,"ambientLight":[1,1,1]}]}]})",
                  R"({"objects":[{"name":"Plain"}]})"});
  ASSERT_TRUE(f.load(0));
  EXPECT_TRUE(RenderSettings::fog());
  EXPECT_EQ(RenderSettings::fogMode(), FogMode::Linear);
  EXPECT_EQ(RenderSettings::ambientLight(), (Color{1, 1, 1, 1}));
  f.engine->runFrame();
  RenderSettings::setFogDensity(0.9f);  // a change during play does not outlive the scene
  f.engine->runFrame();
  // The second scene has no SceneRenderSettings, so neither the first scene's density of 0.2 nor
  // the 0.9 set during play may be left.
  ASSERT_TRUE(f.load(1));
  EXPECT_FALSE(RenderSettings::fog());
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.01f);
  EXPECT_EQ(RenderSettings::ambientLight(), (Color{0.2f, 0.2f, 0.2f, 1}));
  // Valid modes run from 1 to 3. The load has already put the mode back to ExponentialSquared, so
  // the check shows that 7 was not stored.
  RenderSettings::setFogMode(static_cast<FogMode>(7));
  EXPECT_EQ(RenderSettings::fogMode(), FogMode::ExponentialSquared);
  EXPECT_NE(f.diagnostics.str().find("7 is no fog mode"), std::string::npos);
}

// Two renderers share one asset, which shows whether a change made through one of them leaks into
// the asset or into the other.
TEST_F(Rendering, ARenderersOwnMaterialIsACopyThatLeavesTheAssetAlone) {
  SceneFixture f({R"({"objects":[{"name":"River","components":[{"type":"MeshRenderer","material":"water"}]},
                                 {"name":"Lake","components":[{"type":"MeshRenderer","material":"water"}]}]})"},
                 kAssets);
  ASSERT_TRUE(f.load());
  auto& river = f.component<Renderer>("River");
  auto& lake = f.component<Renderer>("Lake");
  ASSERT_NE(river.sharedMaterial(), nullptr);
  EXPECT_EQ(river.sharedMaterial()->texture->name, "waves");
  // The first call to material() gives the river its own copy. Later calls return that same copy,
  // which is why the offset is still there on the next line.
  river.material().textureOffset = {5, 0};
  EXPECT_EQ(river.material().textureOffset, (Vec2{5, 0}));
  EXPECT_EQ(river.material().shader, "Water");
  EXPECT_EQ(river.sharedMaterial()->textureOffset, (Vec2{0, 0}));
  // The lake's material still starts from the untouched asset, so its offset is zero.
  EXPECT_EQ(lake.material().textureOffset, (Vec2{0, 0}));
}

TEST_F(Rendering, BadRenderingDataNamesWhatIsWrong) {
  struct Case {
    const char* component;
    const char* error;
  };
  // The expected texts are searched for within the message, so a case may give just its beginning,
  // as the Blurry one does.
  for (Case c :
       {Case{R"({"type":"Light","shadows":3})",
             "Lamp: shadows: LightShadows 3 is out of range: expected None, Hard or Soft (or a number from 0 to 2)"},
        Case{R"({"type":"Light","shadows":"Blurry"})", "Lamp: shadows: unknown LightShadows 'Blurry': expected None"},
        Case{R"({"type":"Light","shadows":1.5})", "Lamp: shadows: expected a LightShadows name, found float"},
        Case{R"({"type":"SceneRenderSettings","fogMode":0})",
             "Lamp: fogMode: FogMode 0 is out of range: expected Linear, Exponential or ExponentialSquared (or a "
             "number from 1 to 3)"},
        Case{R"({"type":"Camera","targetTexture":"screen"})", "Lamp: targetTexture: unknown images 'screen'"},
        Case{R"({"type":"Renderer"})", "type 'Renderer' cannot be added to an object"}}) {
    SCOPED_TRACE(c.component);
    // No fixture is built in this test, so the game types are registered directly before the check
    // has to resolve component names.
    registerGameTypes();
    auto errors = Content::check(test::makeSource(
        {std::string(R"({"objects":[{"name":"Lamp","components":[)") + c.component + "]}]}"}, kAssets));
    // Exactly one error per fault; the assertion also stops the test before errors[0] is read from
    // an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text().find(c.error), std::string::npos) << errors[0].text();
  }
}

// The component's own "type" key names it, so its light type is written `lightType`.
TEST_F(Rendering, ALightsTypeIsSetFromSceneData) {
  // The number 2 selects Spot, just as a name would.
  SceneFixture f({R"({"objects":[{"name":"Lamp","components":[{"type":"Light","lightType":2,"range":4}]}]})"});
  ASSERT_TRUE(f.load());
  EXPECT_EQ(f.component<Light>("Lamp").type, LightType::Spot);
}

TEST_F(Rendering, ScreenPointsAndWorldPointsMapBackAndForthInBothProjections) {
  for (bool orthographic : {false, true}) {
    SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
    // The camera is moved off the origin and turned about two axes, so a conversion that skipped
    // the position or the rotation would not pass.
    SceneFixture f({std::string(R"({"objects":[{"name":"Cam","position":[3,10,-4],"rotation":[30,20,0],
      "components":[{"type":"Camera","orthographicSize":8,"orthographic":)") +
                    (orthographic ? "true" : "false") + "}]}]}"});
    ASSERT_TRUE(f.load());
    const Camera& cam = f.component<Camera>("Cam");
    // The third coordinate is the depth in front of the camera, and it has to survive the round
    // trip along with the two screen coordinates.
    for (Vec3 s : {Vec3{512, 288, 10}, Vec3{0, 576, 25}, Vec3{1000, 30, 3}}) {
      Vec3 back = cam.worldToScreenPoint(cam.screenToWorldPoint(s));
      EXPECT_NEAR(back.x, s.x, 1e-2f);
      EXPECT_NEAR(back.y, s.y, 1e-2f);
      EXPECT_NEAR(back.z, s.z, 1e-3f);
      // The ray through the point passes through the world point of every depth.
      Ray ray = cam.screenPointToRay({s.x, s.y});
      // The distance from the ray's origin to the world point is used as the ray parameter, so
      // this holds only if the ray's direction has unit length.
      Vec3 onRay = ray.point(Vec3::distance(ray.origin, cam.screenToWorldPoint(s)));
      EXPECT_NEAR(Vec3::distance(onRay, cam.screenToWorldPoint(s)), 0, 1e-3f);
    }
    if (orthographic) {
      // The top edge of the view lies orthographicSize above the camera's axis.
      Vec3 top =
          cam.transform().inverseTransformDirection(cam.screenToWorldPoint({512, 576, 5}) - cam.transform().position());
      // The offset from the camera is turned into the camera's own axes, where its y is the
      // orthographicSize of 8. The depth of 5 plays no part in an orthographic view.
      EXPECT_NEAR(top.y, 8, 1e-4f);
    }
  }
}

}  // namespace
}  // namespace aw
