// Story trigger volumes: objects switched by action, panels that freeze play, paged messages and
// typed conversations relayed by the mission manager.
#include <gtest/gtest.h>

#include "mission/AutoType.h"
#include "platform/sound.h"
#include "world/TriggerActions.h"
#include "world_scene.h"

namespace aw {
namespace {

using test::WorldFixture;

// The volume spans z 9 to 11 and y 0 to 2, so a move to z = 10 enters it and a move to z = 0
// leaves it. Objects and actions pair up by position: "a" gets Disable, "b" gets Enable, and "c"
// gets Disable on leaving. The tests depend on the key spelling trtriggerEnterActionList, which
// also appears in the expected warning text.
constexpr const char* kZone = R"({"id":"zone","name":"Zone","position":[0,0,10],"components":[
  {"type":"BoxCollider","isTrigger":true,"center":[0,1,0],"size":[2,2,2]},
  {"type":"TriggerActionScript","activatorTags":["Player"],"gameManager":"gm",
   "triggerEnterActionObjects":["a","b"],"trtriggerEnterActionList":["Disable","Enable"],"disableOnTriggerEnter":true,
   "triggerExitActionObjects":["c"],"trtriggerExitActionList":["Disable"]}]})";
// Each object starts in the state opposite to its action in kZone, so an action that ran shows as
// a change: A and C start on, B starts off.
constexpr const char* kObjects[] = {R"({"id":"a","name":"A"})", R"({"id":"b","name":"B","active":false})",
                                    R"({"id":"c","name":"C"})"};
// Starts well outside the volume at z = -20, and its tag is not among the activatorTags, so only
// the tag check separates it from the player.
constexpr const char* kEnemy = R"({"name":"Thug","tag":"Enemy","position":[0,0,-20],"components":[
  {"type":"Rigidbody","isKinematic":true},{"type":"CapsuleCollider","center":[0,1,0]}]})";

TEST(TriggerActionScript, SwitchesItsObjectsThenItselfOffSoItHearsNoLeave) {
  WorldFixture f({kZone, kObjects[0], kObjects[1], kObjects[2], kEnemy});
  // In and back out, so both the enter and the exit list get a chance to run wrongly for a tag
  // that is not listed.
  f.moveTo("Thug", {0, 0, 10});
  f.moveTo("Thug", {0, 0, -20});
  EXPECT_TRUE(f.object("A").activeSelf()) << "an enemy is no activator, in or out";
  EXPECT_FALSE(f.object("B").activeSelf());
  EXPECT_TRUE(f.object("C").activeSelf());
  EXPECT_TRUE(f.object("Zone").activeSelf());

  f.moveTo("Player", {0, 0, 10});
  EXPECT_FALSE(f.object("A").activeSelf());
  EXPECT_TRUE(f.object("B").activeSelf());
  EXPECT_FALSE(f.object("Zone").activeSelf());
  // Leaving would run the exit list and switch C off, but the entry has already switched the
  // volume itself off.
  f.moveTo("Player", {0, 0, 0});
  EXPECT_TRUE(f.object("C").activeSelf()) << "a volume switched off hears no leave";

  // The player stands outside at this point, so the next move counts as a fresh entry. A and B
  // still hold their switched states, which leaves the volume's own state as the evidence that the
  // entry ran again.
  f.object("Zone").setActive(true);
  f.moveTo("Player", {0, 0, 10});
  f.moveTo("Player", {0, 0, 0});
  EXPECT_FALSE(f.object("Zone").activeSelf()) << "switched on again it works as before";
}

// Both entries say Disable. The one holding a TweenPanel opens from its closed state and stops
// time, while the plain object "a" obeys the action and goes off.
TEST(TriggerActionScript, APanelEntryTogglesThePanelAndFreezesPlayWhateverItsAction) {
  WorldFixture f({R"({"id":"zone","name":"Zone","position":[0,0,10],"components":[
      {"type":"BoxCollider","isTrigger":true,"center":[0,1,0],"size":[2,2,2]},
      {"type":"TriggerActionScript","activatorTags":["Player"],
       "triggerEnterActionObjects":["orders","a"],"trtriggerEnterActionList":["Disable","Disable"]}]})",
                  R"({"id":"orders","name":"OrdersPanel","components":[{"type":"TweenPanel","realTime":true}]})",
                  kObjects[0]});
  EXPECT_FALSE(f.object("OrdersPanel").activeSelf()) << "a closed panel waits switched off";
  f.moveTo("Player", {0, 0, 10});
  EXPECT_TRUE(f.panelOpen("OrdersPanel"));
  EXPECT_FALSE(f.object("A").activeSelf());
  // The freeze has to reach both the controller's own copy and the global clock, so each is
  // checked.
  EXPECT_EQ(f.controller->timeScale, 0);
  EXPECT_EQ(Time::timeScale(), 0);
  auto logs = f.events("log");
  ASSERT_FALSE(logs.empty());
  EXPECT_NE(logs.back().find("\"text\":\"Player\""), std::string::npos) << "the entering object's name is logged";
}

// The panel's text already reads m0, the message at index 0, so the first press moves on to m1.
// Next names the volume by its id "zone" and calls UpdatePointText on it directly.
constexpr const char* kPagedZone = R"({"id":"zone","name":"Zone","position":[0,0,10],"components":[
  {"type":"BoxCollider","isTrigger":true,"center":[0,1,0],"size":[2,2,2]},
  {"type":"TriggerActionScript","activatorTags":["Player"],"gameManager":"gm","PointUI":"orders",
   "PointText":["m0","m1","m2","m3"]}]})";
constexpr const char* kOrdersPanel = R"({"id":"orders","name":"OrdersPanel","children":[
  {"name":"PointText","components":[{"type":"Text","text":"m0"}]},
  {"name":"Next","components":[{"type":"Button","onClick":[{"target":"zone","type":"TriggerActionScript","op":"UpdatePointText"}]}]}]})";

TEST(TriggerActionScript, FourMessagesPageWithNextAndAPressPastTheLastOnlyClicks) {
  WorldFixture f({kPagedZone, kOrdersPanel});
  auto& zone = f.component<TriggerActionScript>("Zone");
  double t = Time::realtimeAsDouble();
  // Two presses set 0.1 s apart on the real-time clock. The first short play must end with only
  // one of them handled, and the longer play takes in the second.
  f.setInput(R"([{"at":)" + std::to_string(t) + R"(,"action":"press","button":"Next"},
                 {"at":)" +
             std::to_string(t + 0.1) + R"(,"action":"press","button":"Next"}])");
  f.play(3);
  EXPECT_EQ(f.text("PointText"), "m1");
  f.play(6);
  EXPECT_EQ(f.text("PointText"), "m2");
  EXPECT_TRUE(f.object("Next").activeSelf());
  // The third press takes the index from 2 to 3, the last of four messages, and Next is hidden
  // with it.
  f.setInput(R"([{"at":)" + std::to_string(Time::realtimeAsDouble()) + R"(,"action":"press","button":"Next"}])");
  f.play(2);
  EXPECT_EQ(f.text("PointText"), "m3");
  EXPECT_FALSE(f.object("Next").activeSelf()) << "hidden on the last message";
  // Called directly because Next is now hidden. The index must stay at 3, within the list,
  // although the click still sounds.
  zone.UpdatePointText();
  EXPECT_EQ(zone.text_Index, 3);
  EXPECT_EQ(f.text("PointText"), "m3");

  auto clicks = f.events("sound");
  // Three button presses plus the direct call make four clicks.
  EXPECT_EQ(std::count_if(clicks.begin(), clicks.end(),
                          [](const std::string& l) { return l.find("\"clip\":\"click\"") != std::string::npos; }),
            4)
      << "every press clicks, the one past the end too";
  // Lines are logged for m1, m2 and m3 only. The opening m0 and the call past the end add none, so
  // the entry at position 2 carries index 3.
  auto lines = f.events("conversation_line");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[2].find(R"("object":"Zone","index":3,"text":"m3")"), std::string::npos) << lines[2];
}

// Scene data short of what the steps read: the missing part is skipped with a warning naming it.
TEST(TriggerActionScript, MissingSceneDataIsSkippedWithAWarning) {
  // Two objects share a one-entry action list, so "b" at index 1 has no action. It is declared
  // active here, unlike in kObjects, so a Disable wrongly carried over from "a" would show.
  WorldFixture f({R"({"id":"zone","name":"Zone","position":[0,0,10],"components":[
      {"type":"BoxCollider","isTrigger":true,"center":[0,1,0],"size":[2,2,2]},
      {"type":"TriggerActionScript","activatorTags":["Player"],"PointText":["m0","m1"],
       "triggerEnterActionObjects":["a","b"],"trtriggerEnterActionList":["Disable"]}]})",
                  kObjects[0], R"({"id":"b","name":"B"})"});
  f.moveTo("Player", {0, 0, 10});
  EXPECT_FALSE(f.object("A").activeSelf());
  EXPECT_TRUE(f.object("B").activeSelf());
  EXPECT_NE(f.takeDiagnostics().find(
                "TriggerActionScript on Zone: trtriggerEnterActionList has no entry 1 for B; left alone"),
            std::string::npos);

  auto& zone = f.component<TriggerActionScript>("Zone");
  // Without a panel the index still advances from 0 to 1; only the display is skipped, and the
  // warning gives the new index.
  zone.UpdatePointText();
  EXPECT_EQ(zone.text_Index, 1);
  EXPECT_NE(f.takeDiagnostics().find("TriggerActionScript on Zone: PointUI is unset; message 1 is not shown"),
            std::string::npos);
  // With the list emptied and the index back at 0, paging must neither advance nor read an entry.
  zone.PointText.clear();
  zone.text_Index = 0;
  zone.UpdatePointText();
  EXPECT_EQ(zone.text_Index, 0) << "no messages, nothing to page";
}

// Entering opens the panel, leaving closes it, and the done list switches on a separate object.
// The script sits third in the components, a position the test without lines relies on when it
// edits this JSON.
constexpr const char* kStoryZone = R"({"id":"story","name":"StoryZone","position":[0,0,10],"components":[
  {"type":"BoxCollider","isTrigger":true,"center":[0,1,0],"size":[2,2,2]},
  {"type":"AudioSource","clip":"click"},
  {"type":"TriggerActionScript_Old","activatorTags":["Player"],"PointUI":"talk","PointText":["l0","l1","l2"],
   "TriggerEnter_Events":[{"target":"talk","type":"SceneObject","op":"SetActive","arg":true}],
   "TriggerExit_Events":[{"target":"talk","type":"SceneObject","op":"SetActive","arg":false}],
   "Trigger_ConversationDone_OK":[{"target":"done","type":"SceneObject","op":"SetActive","arg":true}]}]})";
// The typed line is the panel's first text widget, the one Next empties.
constexpr const char* kTalkPanel = R"({"id":"talk","name":"TalkPanel","active":false,"children":[
  {"name":"Line","components":[{"type":"Text"},{"type":"AutoType"}]},
  {"name":"Title","components":[{"type":"Text","text":"Boss"}]},
  {"name":"Next","active":false,"components":[{"type":"Button","onClick":[{"target":"gm","type":"GameManager","op":"ConversationUpdate"}]}]},
  {"name":"OK","components":[{"type":"Button","interactable":false,"onClick":[{"target":"gm","type":"GameManager","op":"ConversationComplete"}]}]}]})";
// Starts off, so finding it on proves that an event list ran.
constexpr const char* kDone = R"({"id":"done","name":"Done","active":false})";

TEST(TriggerActionScript_Old, ThreeLinesTypeThroughTheManagersRelaysAndOkConfirms) {
  WorldFixture f({kStoryZone, kTalkPanel, kDone});
  // The first line is handed to the typer at start, before anyone enters. storyIndex therefore
  // names the next line to type, one ahead of the line showing: 1 while l0 is up.
  auto& story = f.component<TriggerActionScript_Old>("StoryZone");
  auto& typer = f.component<AutoType>("Line");
  EXPECT_EQ(typer.story, "l0");
  EXPECT_EQ(story.storyIndex, 1);
  EXPECT_TRUE(f.object("Next").activeSelf()) << "every button under the panel is switched on";

  f.moveTo("Player", {0, 0, 10});
  EXPECT_TRUE(f.object("TalkPanel").activeSelf());
  // OK is declared non-interactable in the panel, so it must have been enabled by now for the
  // press further down to work.
  EXPECT_TRUE(f.component<Button>("OK").interactable);
  auto sounds = f.events("sound");
  ASSERT_FALSE(sounds.empty());
  EXPECT_NE(sounds.back().find(R"("object":"StoryZone")"), std::string::npos) << "the volume's own sound";
  f.play(10);
  EXPECT_EQ(f.text("Line"), "l0");
  // The player's controller names the volume it stands in; the buttons reach it through the manager.
  f.gm->currentAreaOfBreak = &story;
  // The press travels from Next to the manager's ConversationUpdate and on to the volume in
  // currentAreaOfBreak, which types l1 and raises storyIndex to 2.
  f.setInput(R"([{"at":)" + std::to_string(Time::realtimeAsDouble()) + R"(,"action":"press","button":"Next"}])");
  f.play(10);
  EXPECT_EQ(f.text("Line"), "l1") << "typed afresh, not after the last line";
  EXPECT_EQ(f.text("Title"), "Boss");
  // Calls the relay itself, without the button. It types l2 and brings storyIndex to 3, the number
  // of lines, and Next goes off.
  f.gm->ConversationUpdate();
  f.play(10);
  EXPECT_EQ(f.text("Line"), "l2");
  EXPECT_FALSE(f.object("Next").activeSelf());
  f.gm->ConversationUpdate();
  EXPECT_EQ(story.storyIndex, 3) << "past the last line nothing happens";
  // Only l1 and l2 are logged; l0, typed at start, and the call past the end are not.
  EXPECT_EQ(f.events("conversation_line").size(), 2u);

  // OK goes through the manager's ConversationComplete, which runs the volume's done list and logs
  // a single conversation_done.
  f.setInput(R"([{"at":)" + std::to_string(Time::realtimeAsDouble()) + R"(,"action":"press","button":"OK"}])");
  f.play(2);
  EXPECT_TRUE(f.object("Done").activeSelf());
  auto done = f.events("conversation_done");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_NE(done[0].find("\"object\":\"StoryZone\""), std::string::npos);

  f.moveTo("Player", {0, 0, 0});
  EXPECT_FALSE(f.object("TalkPanel").activeSelf()) << "the exit events";
}

// Emptying and typing can hit different widgets. With Line first, it is cleared and then reads l1.
// With Title first, Title loses "Boss" while Line keeps l0 and has l1 appended, giving l0l1.
TEST(TriggerActionScript_Old, NextEmptiesThePanelsFirstTextWidgetWhicheverItIs) {
  struct Case {
    const char* first;  // the child of the panel listed first
    const char* line;   // the typed line's widget after Next
    const char* title;
  };
  for (Case c : {Case{"Line", "l1", "Boss"}, Case{"Title", "l0l1", ""}}) {
    SCOPED_TRACE(c.first);
    nlohmann::json panel = nlohmann::json::parse(kTalkPanel);
    nlohmann::json& children = panel["children"];
    // Only the first two children trade places, so the order changes for the Title case alone.
    if (children[0]["name"] != c.first) std::swap(children[0], children[1]);
    // The named string owns the characters behind c_str(), keeping the pointer valid while the
    // fixture exists.
    std::string text = panel.dump();
    WorldFixture f({kStoryZone, text.c_str(), kDone});
    f.moveTo("Player", {0, 0, 10});
    // Lets l0 finish typing first; the l0l1 result needs the whole first line in place before the
    // next one starts.
    f.play(10);
    f.component<TriggerActionScript_Old>("StoryZone").UpdatePointText();
    f.play(10);
    EXPECT_EQ(f.text("Line"), c.line) << "the typer appends to what it finds";
    EXPECT_EQ(f.text("Title"), c.title);
  }
}

TEST(TriggerActionScript_Old, AConversationWithoutLinesWarnsAtStartAndStillFiresItsLists) {
  nlohmann::json zone = nlohmann::json::parse(kStoryZone);
  // Index 2 is the script, after the collider and the audio source in kStoryZone.
  zone["components"][2]["PointText"] = nlohmann::json::array();
  std::string text = zone.dump();
  WorldFixture f({text.c_str(), kTalkPanel, kDone});
  EXPECT_NE(f.takeDiagnostics().find("TriggerActionScript_Old on StoryZone: PointText is empty"), std::string::npos);
  f.moveTo("Player", {0, 0, 10});
  EXPECT_TRUE(f.object("TalkPanel").activeSelf());
  // With nothing to type the call leaves Next switched on, unlike reaching the last line of a real
  // conversation, and the text stays empty.
  f.component<TriggerActionScript_Old>("StoryZone").UpdatePointText();
  EXPECT_TRUE(f.object("Next").activeSelf());
  EXPECT_EQ(f.text("Line"), "");
}

TEST(TriggerActionScript_Old, WithoutAPanelOnlyTheListsAndTheCountRun) {
  WorldFixture f({R"({"name":"StoryZone","position":[0,0,10],"components":[
      {"type":"BoxCollider","isTrigger":true,"center":[0,1,0],"size":[2,2,2]},
      {"type":"TriggerActionScript_Old","activatorTags":["Player"],"PointText":["l0","l1"],
       "TriggerEnter_Events":[{"target":"done","type":"SceneObject","op":"SetActive","arg":true}]}]})",
                  kDone});
  auto& story = f.component<TriggerActionScript_Old>("StoryZone");
  // The count starts at 1 even with no panel to type into, the same as with one.
  EXPECT_EQ(story.storyIndex, 1);
  f.moveTo("Player", {0, 0, 10});
  EXPECT_TRUE(f.object("Done").activeSelf());
  story.UpdatePointText();
  EXPECT_EQ(story.storyIndex, 2);
  EXPECT_NE(f.takeDiagnostics().find("PointUI is unset; line 1 is not typed"), std::string::npos);
}

}  // namespace
}  // namespace aw
