// The dispatcher's object of the front end and the mission's reward button, as the game's scenes
// carry them (ads_scene_objects.json), on networks that fill every load.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ads_fixture.h"

namespace aw::test {
namespace {

std::string sourceFile(const std::string& relative) {
  std::ifstream in(std::string(ALLEYWAY_SOURCE_DIR) + "/" + relative);
  if (!in) ADD_FAILURE() << "cannot read " << relative;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SceneObjects : public SceneFixture {
 public:
  SceneObjects()
      : SceneFixture({sourceFile("tests/ads/ads_scene_objects.json")}, {{"project.json", adsProject("{}")}}) {
    EXPECT_TRUE(load(0));
    runFrame();
  }
  std::size_t shows() const {
    std::size_t n = 0;
    for (const std::string& line : events("ad_show")) n += line.find("\"ok\":true") != std::string::npos;
    return n;
  }
};

TEST(AdSceneObjects, EveryPlacementOfTheFrontEndsDispatcherServesItsKind) {
  SceneObjects f;
  AdsManager& ads = f.component<AdsManager>("AdsManager");
  ads.Initialize(true);
  f.runSeconds(4);
  for (int placement : {1, 2, 3, 4, 5, 7}) {
    SCOPED_TRACE(placement);
    std::size_t before = f.shows();
    ads.ShowInterstitial(placement);
    EXPECT_EQ(f.shows(), before + 1);
    f.runSeconds(4);
  }
  for (int placement : {0, 6}) {
    SCOPED_TRACE(placement);
    EXPECT_TRUE(ads.ShowRewardedVideo(placement));
    f.runSeconds(1);  // not watched to the end yet
    ads.ShowBanner(8);
    ads.HideBanner();
    f.runSeconds(7);
  }
  EXPECT_EQ(f.events("ad_banner").size(), 4u);
  EXPECT_EQ(f.events("ad_reward").size(), 2u);
  // Placement 6 belongs to the front end's level popup, which this scene lacks.
  EXPECT_NE(f.diagnostics.str().find("placement 6"), std::string::npos);
}

TEST(AdSceneObjects, TheRewardButtonPaysFiftyCash) {
  SceneObjects f;
  f.component<AdsManager>("AdsManager").Initialize(true);
  f.runSeconds(4);
  f.setInput(R"([{"at":4.1,"action":"press","button":"RewardButton"}])");
  f.runSeconds(8);
  EXPECT_EQ(f.component<GameManager>("GameManager").cashEarned, 550);
  EXPECT_EQ(f.diagnostics.str(), "");
}

}  // namespace
}  // namespace aw::test
