// The radar's markers near and at the map's edge, the minimap camera over its target, and the
// map painted in the screen's corner.
#include "camera/Radar.h"

#include <gtest/gtest.h>

#include "camera/GUIManager.h"
#include "camera/miniCameraScript.h"
#include "platform/rendering.h"
#include "support/fixture.h"

namespace aw {
namespace {

using test::SceneFixture;

// Whether a marker shows is decided by its layer: the tests read these two numbers instead of
// asking whether an object is active.
constexpr int kRadar = 6, kInvisible = 7;

// The sprite sits on a child that the tests look up by name, so the template must keep the name
// radarSprite.
const char* kMarker = R"({"name":"Marker","children":[
  {"name":"radarSprite","position":[0,4,0],"components":[{"type":"SpriteRenderer"}]}]})";

// A radar of radius 50 at the origin tracking the objects placed at `positions`, named T0, T1...
SceneFixture radarScene(const std::vector<std::string>& positions) {
  // Every target is written with a leading comma, since the player's object always comes before it
  // in the list. The ids get a comma only from the second one on, so two positions give "T0","T1".
  // Each position is a JSON array as text.
  std::string targets, ids;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    std::string n = "T" + std::to_string(i);
    targets += R"(,{"id":")" + n + R"(","name":")" + n + R"(","position":)" + positions[i] + "}";
    ids += (i ? ",\"" : "\"") + n + "\"";
  }
  return SceneFixture({R"({"objects":[
    {"name":"Player","components":[{"type":"Radar","radarTemplate":"Marker","switchDistance":50,
      "helpTransform":"aim","trackedObjects":[)" +
                       ids + R"(]}],
     "children":[{"id":"aim","name":"Aim"}]})" +
                       targets + "]}"},
                      {{"templates/Marker.json", kMarker}});
}

// Holds references to the two markers of one target, so it must not be used after that target has
// been destroyed.
struct Markers {
  SceneObject& nearMarker;
  SceneObject& edgeMarker;
  int nearLayer() const { return layerOf(nearMarker); }
  int edgeLayer() const { return layerOf(edgeMarker); }
  // The marker's layer, which its sprite must share.
  static int layerOf(SceneObject& marker) {
    // A layer belongs to a single object and is not passed on to its children, so marker and
    // sprite have to be switched together. The comparison runs with every layer read, which checks
    // it in each test that uses a marker.
    int sprite = marker.transform().find("radarSprite")->object().layer();
    EXPECT_EQ(sprite, marker.layer()) << marker.path();
    return marker.layer();
  }
};

Markers markersOf(SceneFixture& f, std::size_t i) {
  Radar& radar = f.component<Radar>("Player");
  // Index i is the same target in both lists. The entries are dereferenced, so both markers must
  // exist; for a target that is gone, look at the lists themselves.
  return {*radar.radarObjects.at(i), *radar.borderObjects.at(i)};
}

void expectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

TEST(Radar, ATargetWithinTheRadiusShowsItsOwnMarkerAndOneBeyondShowsTheEdgeMarker) {
  // 30 units off, exactly at the radius, and 80 units off on the line (0.6, 0, 0.8).
  SceneFixture f = radarScene({"[18,0,24]", "[30,0,40]", "[48,0,64]"});
  ASSERT_TRUE(f.load());
  f.runFrames(3);
  // Target 1 is at (30, 0, 40), a distance of exactly 50, and counts as inside: the switch to the
  // edge marker needs a greater distance than the radius.
  for (std::size_t i : {0u, 1u}) {
    SCOPED_TRACE(i);
    Markers m = markersOf(f, i);
    EXPECT_EQ(m.nearLayer(), kRadar);
    EXPECT_EQ(m.edgeLayer(), kInvisible);
    EXPECT_EQ(m.nearMarker.parent()->name(), "T" + std::to_string(i));
    EXPECT_EQ(m.edgeMarker.parent()->name(), "T" + std::to_string(i));
  }
  expectNear(markersOf(f, 0).nearMarker.transform().position(), {18, 0, 24});
  Markers far = markersOf(f, 2);
  EXPECT_EQ(far.nearLayer(), kInvisible);
  EXPECT_EQ(far.edgeLayer(), kRadar);
  // The target's direction (0.6, 0, 0.8) times the radius of 50 gives (30, 0, 40). The edge marker
  // is placed there although it is a child of the target 80 units away.
  expectNear(far.edgeMarker.transform().position(), {30, 0, 40});
  expectNear(far.nearMarker.transform().position(), {48, 0, 64});  // the near marker stays on its target
  EXPECT_EQ(far.edgeMarker.parent()->name(), "T2");
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST(Radar, MarkersSwitchAsTheTargetCrossesTheRadiusAndTheEdgeMarkerFollowsItsBearing) {
  SceneFixture f = radarScene({"[0,0,80]"});
  ASSERT_TRUE(f.load());
  f.runFrames(3);
  expectNear(markersOf(f, 0).edgeMarker.transform().position(), {0, 0, 50});
  // Still beyond the radius, but in another direction: the marker has to leave (0, 0, 50) for
  // (-50, 0, 0), which shows that the bearing is taken anew and not kept from the start.
  f.object("T0").transform().setPosition({-60, 0, 0});
  f.runFrames(3);
  expectNear(markersOf(f, 0).edgeMarker.transform().position(), {-50, 0, 0});
  // With the target at -60 and the edge marker at -50, the marker is 10 units off in x. Moving the
  // target to -20 carries its child along by 40, from -50 to -10.
  f.object("T0").transform().setPosition({-20, 0, 0});
  f.runFrames(3);
  Markers m = markersOf(f, 0);
  EXPECT_EQ(m.nearLayer(), kRadar);
  EXPECT_EQ(m.edgeLayer(), kInvisible);
  // A hidden edge marker is not moved: it rides along with its target, 10 units ahead of it.
  expectNear(m.edgeMarker.transform().position(), {-10, 0, 0});
}

TEST(Radar, ADestroyedTargetIsSkippedAndTheListsStayAligned) {
  SceneFixture f = radarScene({"[0,0,80]", "[0,0,20]", "[70,0,0]"});
  ASSERT_TRUE(f.load());
  f.runFrames(3);
  // The middle target goes, because only then would a list that closed the gap give T2's markers a
  // wrong index. Its own markers are its children and go with it, leaving empty entries at index
  // 1.
  Scene::destroy(f.object("T1"));
  f.runFrames(3);
  Radar& radar = f.component<Radar>("Player");
  ASSERT_EQ(radar.radarObjects.size(), 3u);
  ASSERT_EQ(radar.borderObjects.size(), 3u);
  EXPECT_FALSE(radar.radarObjects[1]);
  EXPECT_FALSE(radar.borderObjects[1]);
  // T2 crosses from 70 to 10, so its markers must switch. Had its entries moved or its updates
  // stopped, the near marker would still be on the invisible layer.
  f.object("T2").transform().setPosition({10, 0, 0});
  f.runFrames(3);
  EXPECT_EQ(markersOf(f, 2).nearLayer(), kRadar) << "the entries after the gone one still follow their targets";
  EXPECT_EQ(markersOf(f, 0).edgeLayer(), kRadar);
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST(Radar, WithoutATemplateOrAnAimNoMarkerIsMadeOrMovedAndTheFieldIsNamed) {
  SceneFixture f({R"({"objects":[
    {"name":"Player","components":[{"type":"Radar","switchDistance":50,"trackedObjects":["t"]}]},
    {"id":"t","name":"T","position":[0,0,80]}]})"});
  ASSERT_TRUE(f.load());
  f.runFrames(3);
  Radar& radar = f.component<Radar>("Player");
  // The list still gets one entry for the tracked object, an empty one, so the indices agree with
  // the targets even when no marker could be made.
  EXPECT_EQ(radar.radarObjects.size(), 1u);
  EXPECT_FALSE(radar.radarObjects[0]);
  EXPECT_NE(f.diagnostics.str().find("warning: Radar on Player: radarTemplate: is not set"), std::string::npos);
  EXPECT_NE(f.diagnostics.str().find("warning: Radar on Player: helpTransform: is not set"), std::string::npos);
}

TEST(MiniCamera, FollowsItsTargetsXAndZAndKeepsItsHeight) {
  SceneFixture f({R"({"objects":[
    {"name":"PlayerCamera","position":[0,3,-6],"rotation":[15,0,0],"children":[
      {"name":"MiniMapCamera","position":[0,0,15],"rotation":[34,0,0],
       "components":[{"type":"Camera","orthographic":true},{"type":"miniCameraScript","MiniMapTarget":"car"}]}]},
    {"id":"car","name":"Car","position":[4,0,2]}]})"});
  ASSERT_TRUE(f.load());
  Transform& cam = f.object("MiniMapCamera").transform();
  // The height follows from the parent's position and tilt, so it is read from the loaded scene
  // and not written as a number. The camera is a child of another camera, and both height and
  // rotation are compared in world space.
  float height = cam.position().y;
  Quat rotation = cam.rotation();
  f.runFrame();
  expectNear(cam.position(), {4, height, 2});
  // The car also rises to 1.5 here; the camera takes over -30 and 12 and must ignore the change in
  // y.
  f.object("Car").transform().setPosition({-30, 1.5f, 12});
  f.runFrame();
  expectNear(cam.position(), {-30, height, 12});
  EXPECT_EQ(cam.rotation(), rotation);
}

TEST(GUIManager, PaintsTheMapInTheUpperRightCornerOfTheScreen) {
  SceneFixture f(
      {R"({"objects":[
    {"name":"MiniMapCamera","components":[{"type":"Camera","targetTexture":"minimap"},
      {"type":"GUIManager","MiniMapTexture":"minimap","MiniMapMaterial":"mask"}]}]})"},
      {{"assets.json", R"({"images":[{"name":"minimap"}],"materials":[{"name":"mask","texture":"minimap"}]})"}});
  ASSERT_TRUE(f.load());
  // The resolution changes after loading, and the rectangle matches the new size, so it is worked
  // out from the screen as it is when painting.
  Screen::setResolution(1920, 1080, true);
  f.runFrames(2);
  auto draws = f.guiDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].object, "MiniMapCamera");
  // The numbers are shares of 1920 by 1080: x is 0.8 and the width 0.18 of the screen's width, y
  // is 0.05 and the height 0.28 of its height. The right edge falls at 1881.6, which leaves 38.4
  // pixels free.
  EXPECT_FLOAT_EQ(draws[0].rect.x, 1536);
  EXPECT_FLOAT_EQ(draws[0].rect.y, 54);
  EXPECT_FLOAT_EQ(draws[0].rect.width, 345.6f);
  EXPECT_FLOAT_EQ(draws[0].rect.height, 302.4f);
  EXPECT_EQ(draws[0].texture, "minimap");
  EXPECT_EQ(draws[0].material, "mask");
  EXPECT_EQ(f.component<GUIManager>("MiniMapCamera").offset, 10);

  // A disabled component paints nothing in the next frame, and the list of draws starts anew with
  // each frame, so the earlier one is gone.
  f.component<GUIManager>("MiniMapCamera").setEnabled(false);
  f.runFrame();
  EXPECT_TRUE(f.guiDraws().empty()) << "switched off until a cutscene hands over";
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST(GUIManager, WithNothingToPaintItNamesTheFieldOnceAndDrawsNothing) {
  SceneFixture f({R"({"objects":[{"name":"Map","components":[{"type":"Camera"},{"type":"GUIManager"}]}]})"});
  ASSERT_TRUE(f.load());
  f.runFrames(3);
  EXPECT_TRUE(f.guiDraws().empty());
  // The whole output is compared after three frames, so a warning repeated in each frame would
  // fail. One line covers both fields, as neither a texture nor a material is set.
  EXPECT_EQ(f.diagnostics.str(),
            "warning: GUIManager on Map: MiniMapTexture: is not set, nor MiniMapMaterial: no map is painted\n");
}

}  // namespace
}  // namespace aw
