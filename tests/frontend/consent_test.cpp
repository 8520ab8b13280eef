// The consent dialog: asked once, answered into the stored settings and the ad dispatcher; the
// front end's time scale follows whether the question is on screen.
#include <gtest/gtest.h>

#include "frontend/ConsentScript.h"
#include "frontend_fixture.h"
#include "platform/application.h"
#include "platform/character.h"

namespace aw {
namespace {

using test::FrontEnd;

// Plays the consent question through the loaded front end: scripted button presses go in, and the
// dialog, stored settings, ad start, time scale and trace are read back. An unanswered question on
// screen holds the time scale at 0, which also holds the splash; an answer is stored, starts the
// ads and lets time run. Later tests load the front end again within the same fixture, so settings
// and trace counts carry over from one start to the next. Input takes effect only in the frame run
// after it is set.
TEST(Consent, AFirstStartAsksAndHoldsTimeUntilTheAnswer) {
  FrontEnd f;
  ASSERT_TRUE(f.load(0));
  f.runFrame();
  EXPECT_TRUE(f.on("ConsentDialog"));
  EXPECT_EQ(Time::timeScale(), 0);
  // Longer than the 6.1 s that clear the splash once time runs, so it is the frozen scale that
  // keeps it up.
  f.runSeconds(7);
  EXPECT_TRUE(f.on("Disclaimer")) << "the splash waits for the answer";
  EXPECT_EQ(f.adsStarted(), 0u) << "the dispatcher is started only by the answer";
  f.setInput(R"([{"at":0,"action":"press","button":"ConsentYes"}])");
  f.runFrame();
  EXPECT_FALSE(f.on("ConsentDialog"));
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(f.adsStarted(), 1u);
  f.runSeconds(6.1);
  EXPECT_FALSE(f.on("Disclaimer"));
  // One event for opening and one for closing; showing the question again would add a third.
  auto dialogs = f.events("dialog");
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_NE(dialogs[0].find(R"("name":"consent","open":true)"), std::string::npos);
  EXPECT_NE(dialogs[1].find(R"("name":"consent","open":false)"), std::string::npos);
}

TEST(Consent, EachAnswerIsStoredAndDecidesTheNextStart) {
  struct Case {
    const char* button;
    int showConsent;  // -1: never stored
    int setConsent;
    bool consent;
    const char* log;
    // Declining stores the refusal but not that the question was shown, so only that answer brings
    // the dialog back at the next start.
    bool askedAgain;
  } cases[] = {{"ConsentYes", 1, 1, true, "Consent: Yes pressed Consent Given 1", false},
               {"ConsentNo", 1, 0, false, "Consent: No pressed Consent Given 0", false},
               {"ConsentDecline", -1, 0, false, "Consent: Decline pressed Consent Given 0", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    FrontEnd f;
    ASSERT_TRUE(f.load(0));
    f.runFrame();
    f.setInput(std::string(R"([{"at":0,"action":"press","button":")") + c.button + "\"}]");
    f.runFrame();
    EXPECT_EQ(Store::hasKey(StoredKeys::showConsent), c.showConsent >= 0);
    if (c.showConsent >= 0) {
      EXPECT_EQ(Store::getInt(StoredKeys::showConsent), c.showConsent);
    }
    // The default of -1 tells a missing key from a stored refusal, which is 0.
    EXPECT_EQ(Store::getInt(StoredKeys::setConsent, -1), c.setConsent);
    EXPECT_EQ(ConsentScript::getuserconsent(), c.consent);
    EXPECT_EQ(ConsentScript::showConsent(), c.askedAgain);
    EXPECT_EQ(f.count("log", c.log), 1u);
    // The consent value is passed on when the ads start, so a refusal starts them too, with false.
    EXPECT_EQ(f.adsStarted(c.consent ? "true" : "false"), 1u);
    EXPECT_EQ(Time::timeScale(), 1);

    // The next start of the front end.
    Scene::load(0);
    f.runFrames(2);
    EXPECT_EQ(f.on("ConsentDialog"), c.askedAgain);
    EXPECT_EQ(Time::timeScale(), c.askedAgain ? 0 : 1);
    EXPECT_EQ(f.adsStarted(), c.askedAgain ? 1u : 2u) << "an answered question starts the ads";
    if (!c.askedAgain) {
      EXPECT_EQ(f.count("log", c.consent ? "Consent Given as True" : "Consent Given as False"), 1u);
    }
  }
}

TEST(Consent, ComingFromAnotherSceneSkipsTheStartOnceAndFreezesOnlyForAShownQuestion) {
  for (bool dialogShownInSceneData : {false, true}) {
    SCOPED_TRACE(dialogShownInSceneData);
    nlohmann::json scene = test::frontEndScene();
    // Set in the scene data before loading, because in this case the start leaves the dialog as it
    // finds it.
    test::sceneObject(scene, "ConsentDialog")["active"] = dialogShownInSceneData;
    FrontEnd f(scene);
    // Must be stored before the load, since the start reads the flag and resets it to 0.
    Store::setInt(StoredKeys::Coming_From_OtherScene, 1);
    ASSERT_TRUE(f.load(0));
    f.runFrame();
    EXPECT_EQ(f.on("ConsentDialog"), dialogShownInSceneData) << "the dialog keeps its scene-data state";
    EXPECT_EQ(f.adsStarted(), 0u);
    EXPECT_EQ(Store::getInt(StoredKeys::Coming_From_OtherScene), 0);
    EXPECT_EQ(f.count("log", "Initailizing start called..."), 0u);
    // Unanswered: only a question on screen holds time; a hidden one would stall the splash.
    EXPECT_EQ(Time::timeScale(), dialogShownInSceneData ? 0 : 1);
    // Enough time for the splash to give way to the menu, but only if the time scale is 1.
    f.runSeconds(12.2);
    EXPECT_EQ(f.on("MainMenuPanel"), !dialogShownInSceneData);
  }
  // A stored value other than 0 or 1 (no part of the game writes one) counts as set, once.
  {
    FrontEnd f;
    // Anything but 0 takes the same path as 1: no question, and the flag is back at 0 afterwards.
    Store::setInt(StoredKeys::Coming_From_OtherScene, 5);
    ASSERT_TRUE(f.load(0));
    f.runFrame();
    EXPECT_FALSE(f.on("ConsentDialog"));
    EXPECT_EQ(Store::getInt(StoredKeys::Coming_From_OtherScene), 0);
  }
  // A consent object without a dialog cannot ask: it does not freeze either.
  nlohmann::json scene = test::frontEndScene();
  // Nothing is stored, so the question is still open, but with no dialog to show it must not hold
  // time or the menu would never come.
  test::setFields(scene, "Consent", "ConsentScript", R"({"dialog":null})");
  FrontEnd f(scene);
  ASSERT_TRUE(f.load(0));
  f.runSeconds(12.2);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(f.on("MainMenuPanel"));
}

TEST(Consent, ThePrivacyLinkCountsAsSeenAndAQuitClearsTheOtherSceneFlag) {
  FrontEnd f;
  ASSERT_TRUE(f.load(0));
  f.runFrame();
  f.setInput(R"([{"at":0,"action":"press","button":"PrivacyLink"}])");
  f.runFrame();
  EXPECT_EQ(Store::getInt(StoredKeys::showConsent), 1);
  // Opening the link marks the question as seen without recording any answer, so the consent key
  // must stay absent.
  EXPECT_FALSE(Store::hasKey(StoredKeys::setConsent));
  EXPECT_EQ(f.count("open_url", "https://example.com/privacy"), 1u);

  Store::setInt(StoredKeys::Coming_From_OtherScene, 1);
  Application::quit();
  // No frame runs in between, so the flag has to be cleared during the quit call itself.
  EXPECT_EQ(Store::getInt(StoredKeys::Coming_From_OtherScene), 0);
}

TEST(Consent, TheFrontEndRunsAgainAfterAFrozenMission) {
  FrontEnd f;
  // Marks the question as already shown, so that a consent dialog cannot be what holds time in
  // this test.
  Store::setInt(StoredKeys::showConsent, 1);
  ASSERT_TRUE(f.load(1));
  f.runFrame();
  Time::setPlayTimeScale(0);  // the mission's end froze play
  f.runFrame();
  // Checked a frame later to show that the freeze lasts in the mission; the 1 below is then due to
  // loading the front end.
  EXPECT_EQ(Time::timeScale(), 0);
  MainMenuController::DirectLS = true;
  Scene::load(0);
  f.runFrames(2);
  EXPECT_EQ(Time::timeScale(), 1);
  // The ad request comes only after a wait, so its arrival shows that time really advances and not
  // just that the scale reads 1.
  f.runSeconds(2.1);
  EXPECT_EQ(f.adRequests("interstitial", 1), 1u) << "the front end's waits run";
}

}  // namespace
}  // namespace aw
