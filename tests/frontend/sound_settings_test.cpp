// The settings panel's sound rows on the bundled front end: each press steps or mutes its
// channel, shows it, and stores only what changed.
#include <gtest/gtest.h>

#include "frontend/MainMenuController.h"
#include "frontend/SoundSettings.h"
#include "frontend/StoredFlags.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "support/fixture.h"

namespace aw {
namespace {

// The bundled front end with its settings panel open.
struct SettingsPanel : test::SceneFixture {
  // Both keys are stored before the load, so the front end starts with them already in place. A
  // negative storedMusic leaves the music key unset, and the panel then shows its default of 80%.
  explicit SettingsPanel(int storedMusic = -1) : SceneFixture(test::bundledContent) {
    Store::setInt(StoredKeys::showConsent, 1);
    if (storedMusic >= 0) Store::setInt(StoredKeys::MusicVolume, storedMusic);
    EXPECT_TRUE(load(0));
    object("Mainmenu").setActive(true);
    runFrame();
    component<MainMenuController>("Mainmenu").Settings();
    runFrame();
  }
  SoundSettings& rows() { return component<SoundSettings>("SettingsPanel"); }
  std::string label(std::string_view name) { return component<Text>(name).text(); }
  std::size_t writes() const { return events("setting").size(); }
};

TEST(SoundSettings, PressesStepAndMuteEachChannelAndShowIt) {
  SettingsPanel f;
  EXPECT_EQ(f.label("MusicLabel"), "Music 80%");
  EXPECT_EQ(f.label("EffectsLabel"), "Effects 80%");
  // Counted after the panel is open, so settings written while the fixture was set up are left out
  // of the comparison.
  std::size_t before = f.writes();
  // Each step is 10: 80 goes to 90, then 100, and the third press finds the channel at its top.
  // That makes two writes for three presses.
  f.rows().MusicUp();
  f.rows().MusicUp();
  f.rows().MusicUp();  // past 100 changes nothing
  EXPECT_EQ(Store::getInt(StoredKeys::MusicVolume), 100);
  EXPECT_EQ(f.label("MusicLabel"), "Music 100%");
  EXPECT_EQ(f.writes(), before + 2) << "a press that changes nothing writes nothing";
  // Eight presses take 80 down to 0; the ninth checks that the channel stops there and does not go
  // negative.
  for (int i = 0; i < 9; ++i) f.rows().EffectsDown();
  EXPECT_EQ(Store::getInt(StoredKeys::EffectsVolume), 0);
  f.rows().EffectsMute();
  EXPECT_EQ(f.label("EffectsLabel"), "Effects 0% (muted)");
  // The fallback passed here is the opposite of the expected answer, as it is in the check after
  // the second press. A key that was never written would therefore fail the test.
  EXPECT_TRUE(StoredFlags::GetBool(StoredKeys::EffectsMuted, false));
  f.rows().EffectsMute();
  EXPECT_FALSE(StoredFlags::GetBool(StoredKeys::EffectsMuted, true));
  // Muting one channel must leave the other's key unwritten, not store it as false.
  EXPECT_FALSE(Store::hasKey(StoredKeys::MusicMuted));
}

TEST(SoundSettings, TheBundledButtonsCallTheirRows) {
  SettingsPanel f;
  // The presses are 0.1 s apart and all fall inside the half second run below. Music steps from 80
  // to 70 and effects from 80 to 90. The mute comes last and only marks the label: the stored 70
  // stays.
  f.setInput(R"([{"at":0,"action":"press","button":"MusicDownButton"},
                 {"at":0.1,"action":"press","button":"EffectsUpButton"},
                 {"at":0.2,"action":"press","button":"MusicMuteButton"}])");
  f.runSeconds(0.5);
  EXPECT_EQ(Store::getInt(StoredKeys::MusicVolume), 70);
  EXPECT_EQ(Store::getInt(StoredKeys::EffectsVolume), 90);
  EXPECT_EQ(f.label("MusicLabel"), "Music 70% (muted)");
}

TEST(SoundSettings, AStoredVolumeOutOfRangeIsReportedReadAsTheNearestAndKept) {
  // 250 is clamped to 100 for the label only. The store keeps 250, because reading a bad value
  // must not rewrite it.
  SettingsPanel f(250);
  EXPECT_NE(f.diagnostics.str().find("\"MusicVolume\" holds 250"), std::string::npos) << f.diagnostics.str();
  EXPECT_EQ(f.label("MusicLabel"), "Music 100%");
  EXPECT_EQ(Store::getInt(StoredKeys::MusicVolume), 250);
}

}  // namespace
}  // namespace aw
