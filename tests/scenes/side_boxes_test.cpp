// The radar and minimap of missions 1 to 3, and the lock kit's boxes off their paths: walked up
// to and played through screen buttons as a player does, won for a cash bonus or lost, while the
// mission goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "camera/Radar.h"
#include "mission/GameManager.h"
#include "platform/lock_kit.h"
#include "platform/tween.h"
#include "support/fixture.h"

namespace aw {
namespace {

// One row of the table below and the parameter of every test in this file. The button names in win
// and lose are pressed in list order, and a name may repeat.
struct Box {
  int scene;
  const char* container;
  const char* openButton;
  const char* notice;  // shown when the box is lost
  const char* walk;    // timeline entries that take the player from the start into the box's zone
  double openAt;       // by then he stands in it
  std::vector<const char*> win, lose;
  float bonus;
};

// Each walk is a bare run of timeline entries, with no brackets and no comma at its ends, because
// playBox splices it into a longer list. Each openAt leaves at least half a second after the
// walk's last release.
const Box kBoxes[] = {
    {1,
     "CashBox",
     "OpenCashBoxButton",
     "CashBoxJammedText",
     R"({"at":6,"action":"hold","axis":"Vertical","value":-1},{"at":9,"action":"release","axis":"Vertical"},
        {"at":9,"action":"hold","axis":"Horizontal","value":1},{"at":10.5,"action":"release","axis":"Horizontal"})",
     11,
     {"PickRightButton", "PickRightButton", "PickRightButton", "PickLeftButton", "PickRightButton", "PickRightButton",
      "TensionButton"},
     {"TensionButton", "PickRightButton", "TensionButton", "PickLeftButton", "TensionButton"},
     200},
    {2,
     "FuseBox",
     "OpenFuseBoxButton",
     "BlownFuseText",
     R"({"at":6,"action":"hold","axis":"Horizontal","value":1},{"at":8.5,"action":"release","axis":"Horizontal"},
        {"at":8.5,"action":"hold","axis":"Vertical","value":-1},{"at":10,"action":"release","axis":"Vertical"})",
     11,
     {"PlugBlue", "SocketBlue", "PlugRed", "SocketRed", "PlugGreen", "SocketGreen"},
     {"PlugRed", "SocketBlue", "PlugRed", "SocketGreen"},
     150},
    {3,
     "StrongBox",
     "OpenStrongBoxButton",
     "BombWentOffText",
     // Up the street into the yard and east to its south-east corner.
     R"({"at":6,"action":"hold","axis":"Vertical","value":1},{"at":19.8,"action":"release","axis":"Vertical"},
        {"at":19.8,"action":"hold","axis":"Horizontal","value":1},{"at":23.8,"action":"release","axis":"Horizontal"})",
     25,
     {"WireYellow", "WireBlue"},
     {"WireBlue"},
     300},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Box's namespace. Without
// it a failing test would print the parameter as raw bytes.
void PrintTo(const Box& box, std::ostream* os) { *os << box.container; }

// Walks to the box, opens it at `openAt` and presses `presses` 0.3 s apart; runs until 2 s after.
// Answers the cash held before the box was opened.
float playBox(test::SceneFixture& f, const Box& box, const std::vector<const char*>& presses) {
  // The tutorial is dismissed at 6 s, the same moment the walk's first key goes down, and its
  // entry stands first in the list. The commas between the pieces are added here.
  std::string timeline = R"([{"at":6,"action":"press","button":"TutorialOkButton"},)" + std::string(box.walk) +
                         R"(,{"at":)" + std::to_string(box.openAt) + R"(,"action":"press","button":")" +
                         box.openButton + R"("})";
  // After the loop this is 0.3 s past the last press: with openAt 11 and seven presses, they run
  // from 11.3 to 13.1 and `at` ends at 13.4.
  double at = box.openAt + 0.3;
  for (const char* p : presses) {
    timeline += R"(,{"at":)" + std::to_string(at) + R"(,"action":"press","button":")" + p + R"("})";
    at += 0.3;
  }
  f.setInput(timeline + "]");
  // Stops just short of the opening press, while the button can still be seen waiting.
  f.runSeconds(box.openAt - 0.1);
  EXPECT_TRUE(f.object(box.openButton).activeInHierarchy()) << "the button shows by the box";
  float cash = f.component<GameManager>("GameManager").cashEarned;
  // The 0.1 makes up for the early stop above, so both runs together end at `at` + 2: 10.9 + 4.5 =
  // 15.4 s in the example of seven presses.
  f.runSeconds(at - box.openAt + 0.1 + 2);
  return cash;
}

// A count other than one comes back as text such as "0 results", so a box that reports twice or
// not at all fails the comparison and shows why.
std::string boxResult(const test::SceneFixture& f) {
  auto ends = f.events("lock_result");
  if (ends.size() != 1) return std::to_string(ends.size()) + " results";
  // A missing or non-boolean "success" makes get<bool> throw, which fails the test instead of
  // passing for a loss.
  return nlohmann::json::parse(ends[0])["success"].get<bool>() ? "success" : "failure";
}

class SideBox : public ::testing::TestWithParam<Box> {};

TEST_P(SideBox, PlayedRightItPaysItsBonusAndPlayGoesOn) {
  const Box& box = GetParam();
  test::SceneFixture f{test::bundledContent};
  ASSERT_TRUE(f.load(box.scene));
  float cash = playBox(f, box, box.win);
  EXPECT_EQ(boxResult(f), "success");
  // Measured against the cash held at the opening, so the check doesn't depend on what the mission
  // had paid before.
  EXPECT_FLOAT_EQ(f.component<GameManager>("GameManager").cashEarned, cash + box.bonus);
  EXPECT_TRUE(f.object("Controls").activeInHierarchy()) << "the controls come back";
  // Asks for the button's own flag, so a hidden parent can't make this pass.
  EXPECT_FALSE(f.object(box.openButton).activeSelf()) << "an opened box is done with";
  EXPECT_FALSE(f.component<TweenPanel>("LevelCompletePanel").isOpen());
  EXPECT_FALSE(f.component<TweenPanel>("LevelFailedPanel").isOpen());
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST_P(SideBox, PlayedWrongItStaysShutAndPlayGoesOn) {
  const Box& box = GetParam();
  test::SceneFixture f{test::bundledContent};
  ASSERT_TRUE(f.load(box.scene));
  playBox(f, box, box.lose);
  EXPECT_EQ(boxResult(f), "failure");
  EXPECT_TRUE(f.object(box.notice).activeSelf());
  EXPECT_TRUE(f.object("Controls").activeInHierarchy());
  EXPECT_FALSE(f.object(box.openButton).activeSelf());
  EXPECT_FALSE(f.component<TweenPanel>("LevelFailedPanel").isOpen()) << "the box is off the mission's path";
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST_P(SideBox, TheRadarMarksTheTargetsAndTheMinimapFollowsThePlayer) {
  const Box& box = GetParam();
  test::SceneFixture f{test::bundledContent};
  ASSERT_TRUE(f.load(box.scene));
  auto& gm = f.component<GameManager>("GameManager");
  SceneObject& minimap = f.object("MiniMapCamera");
  // Compares addresses: the manager must refer to this very object, not to another camera of the
  // same name.
  ASSERT_EQ(gm.minimapCam.get(), &minimap);
  EXPECT_EQ(minimap.parent(), gm.player_Cam.get());
  // With no presses the box is opened and left unplayed, and the scene runs on for 2.3 s after the
  // opening.
  playBox(f, box, {});
  auto& radar = f.component<Radar>("Player");
  // Stops the test on a mismatch, since the loop uses one index for both lists.
  ASSERT_EQ(radar.radarObjects.size(), radar.trackedObjects.size());
  for (std::size_t i = 0; i < radar.trackedObjects.size(); ++i) {
    SCOPED_TRACE(radar.trackedObjects[i]->name());
    EXPECT_EQ(radar.radarObjects[i]->parent(), radar.trackedObjects[i].get());
    EXPECT_EQ(radar.borderObjects[i]->parent(), radar.trackedObjects[i].get());
    EXPECT_NE(radar.radarObjects[i]->layer(), radar.borderObjects[i]->layer()) << "one of the two shows";
  }
  EXPECT_TRUE(std::find(radar.trackedObjects.begin(), radar.trackedObjects.end(),
                        Ref<SceneObject>(&f.object(box.container))) != radar.trackedObjects.end())
      << "the box is on the radar";
  // Height is left out: the camera has to stay over the player only in x and z.
  Vec3 player = f.object("Player").transform().position(), cam = minimap.transform().position();
  EXPECT_FLOAT_EQ(cam.x, player.x);
  EXPECT_FLOAT_EQ(cam.z, player.z);
  auto draws = f.guiDraws();
  ASSERT_EQ(draws.size(), 1u);
  // The upper right corner of the mission's 1024 × 576 screen.
  EXPECT_FLOAT_EQ(draws[0].rect.x, 819.2f);
  // The rectangle in fractions of the screen: x is 0.8 and the width 0.18 of 1024, y is 0.05 and
  // the height 0.28 of 576. The right edge is at 1003.52, which leaves a margin of 20.48 pixels.
  EXPECT_FLOAT_EQ(draws[0].rect.y, 28.8f);
  EXPECT_FLOAT_EQ(draws[0].rect.width, 184.32f);
  EXPECT_FLOAT_EQ(draws[0].rect.height, 161.28f);
  EXPECT_EQ(draws[0].texture, "minimap");
}

// The container's name becomes the end of the test's name, as in Missions/SideBox.…/CashBox.
// GoogleTest needs these names unique and made of letters, digits and underscores, so a new row
// needs a container name of its own.
INSTANTIATE_TEST_SUITE_P(Missions, SideBox, ::testing::ValuesIn(kBoxes),
                         [](const auto& info) { return std::string(info.param.container); });

}  // namespace
}  // namespace aw
