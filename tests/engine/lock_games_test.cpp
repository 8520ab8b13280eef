// The lock kit's lock picking, plug panel and bomb wires, played through screen buttons and the
// pointer as a player plays them, and the scene data none of them can be played with.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "platform/lock_kit.h"
#include "platform/reflection.h"
#include "platform/time.h"
#include "support/fixture.h"

namespace aw {
namespace {

using test::SceneFixture;

// Stands for the mission manager, which a box off the mission's path leaves alone.
struct BoxManager : Behaviour {
  // Nothing is reflected: the scenes name the type but set no field on it.
  static void reflect(Reflect<BoxManager>&) {}
};

// A button named `name` calling `op` of the game's `type`, placed `x` pixels right of the screen's
// centre and 200 below it, away from the game's own rectangle.
std::string button(const std::string& name, const std::string& type, const std::string& op, const std::string& arg,
                   int x) {
  // The target "game" is the id boxScene gives the mini-game's object. arg is pasted in as raw
  // JSON, so a number goes in bare, a string must bring its own quotes, and an empty arg leaves
  // the key out.
  return R"({"name":")" + name + R"(","components":[{"type":"RectTransform","anchoredPosition":[)" + std::to_string(x) +
         R"(,-200],"sizeDelta":[40,40]},{"type":"Button","onClick":[{"target":"game","type":")" + type + R"(","op":")" +
         op + R"(")" + (arg.empty() ? "" : R"(,"arg":)" + arg) + "}]}]}";
}

// A box with a container, its open button, and its mini-game `game` (switched off until opened)
// with its buttons as children; a status text shows the game's state.
SceneFixture boxScene(const std::string& game, const std::vector<std::string>& buttons) {
  // Has to come before the scene is loaded, since the data below names this type.
  TypeRegistry::global().add<BoxManager, Behaviour>("BoxManager");
  std::string children;
  // The comma goes before each button but the first, so an empty list still gives a valid empty
  // array.
  for (const std::string& b : buttons) children += (children.empty() ? "" : ",") + b;
  // Both lists call Leave, so the scene looks alike after a success and a failure; tests tell them
  // apart by the lock_result event. game is pasted into the components array and may hold several
  // components separated by commas.
  return SceneFixture({R"({"objects":[
    {"id":"gm","name":"GameManager","components":[{"type":"BoxManager"}]},
    {"id":"hud","name":"HUD"},
    {"id":"status","name":"Status","components":[{"type":"Text"}]},
    {"id":"box","name":"Box","components":[{"type":"LockContainer","gameManager":"gm","screenObjects":["hud"],
      "miniGame":"game","onSuccess":[{"target":"box","type":"LockContainer","op":"Leave"}],
      "onFailure":[{"target":"box","type":"LockContainer","op":"Leave"}]}]},
    {"name":"OpenBox","components":[{"type":"Button","onClick":[{"target":"box","type":"LockContainer","op":"Open"}]}]},
    {"id":"game","name":"Game","active":false,"components":[)" +
                       game + R"(],"children":[)" + children + "]}]}"});
}

// "success", "failure", or "" while the box has not ended; more than one end fails the test.
std::string result(const SceneFixture& f) {
  auto ends = f.events("lock_result");
  // This check does not stop the function, so the first end is still returned after a second one
  // has been reported.
  EXPECT_LE(ends.size(), 1u);
  if (ends.empty()) return "";
  return nlohmann::json::parse(ends[0])["success"].get<bool>() ? "success" : "failure";
}

// Presses the named buttons 0.1 s apart after opening the box, and plays on for a second.
void play(SceneFixture& f, const std::vector<std::string>& presses) {
  // OpenBox goes at 0.1 s and the first press at 0.2 s, so the game is already switched on when
  // its buttons are used. With two presses, at 0.2 and 0.3 s, at ends as 0.4 and the scene runs
  // for 1.4 s.
  std::string timeline = R"([{"at":0.1,"action":"press","button":"OpenBox"})";
  double at = 0.2;
  for (const std::string& p : presses) {
    timeline += R"(,{"at":)" + std::to_string(at) + R"(,"action":"press","button":")" + p + R"("})";
    at += 0.1;
  }
  f.setInput(timeline + "]");
  f.runSeconds(at + 1);
}

// One flag for each lock_try event, in the order made. Presses the game ignores log no event, so
// the length of the list also tells how many presses counted.
std::vector<bool> tries(const SceneFixture& f) {
  std::vector<bool> out;
  for (const std::string& line : f.events("lock_try")) out.push_back(nlohmann::json::parse(line)["right"]);
  return out;
}

// The text sits on an object of its own, so it can still be read after the game has been switched
// off.
std::string statusText(SceneFixture& f) { return f.component<Text>("Status").text(); }

// ---------------------------------------------------------------------------------------------

SceneFixture lockScene(const std::string& fields = R"("sweetSpot":30,"tolerance":5,"picks":2)") {
  // The rectangle is 180 pixels wide for the pick's 180 degrees, from -90 to 90, so one pixel is
  // one degree. By default the lock opens from 25 to 35 degrees, and each turn button moves the
  // pick by 10.
  return boxScene(
      R"({"type":"RectTransform","sizeDelta":[180,60]},{"type":"LockPicking","container":"box",
                       "statusText":"status",)" +
          fields + "}",
      {button("Left", "LockPicking", "TurnPick", "-10", -100), button("Right", "LockPicking", "TurnPick", "10", 0),
       button("Tension", "LockPicking", "Tension", "", 100)});
}

TEST(LockPicking, TurningThePickToTheSweetSpotAndTensioningOpensTheLock) {
  SceneFixture f = lockScene();
  ASSERT_TRUE(f.load());
  // The turns add up to 10 + 10 - 10 + 10 + 10 = 30, right on the sweet spot.
  play(f, {"Right", "Right", "Left", "Right", "Right", "Tension"});
  EXPECT_EQ(tries(f), std::vector<bool>{true});
  EXPECT_EQ(result(f), "success");
  EXPECT_FALSE(f.object("Game").activeSelf());
  EXPECT_TRUE(f.object("HUD").activeSelf()) << "Leave shows the screen again";
  // A successful tension uses up no pick, so both are still there.
  EXPECT_EQ(statusText(f), "pick at 30°  picks left: 2");
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST(LockPicking, AWrongTensionBreaksThePickAndTheLastPickFailsTheLock) {
  SceneFixture f = lockScene();
  ASSERT_TRUE(f.load());
  // 10° lies outside 25 to 35, so this tension costs one of the two picks and leaves the box open.
  play(f, {"Right", "Tension"});
  EXPECT_EQ(f.component<LockPicking>("Game").attemptsLeft(), 1);
  EXPECT_EQ(f.component<LockPicking>("Game").pickAngle(), 0) << "a new pick starts straight";
  EXPECT_EQ(result(f), "");
  // OpenBox is not pressed again, as the box is still open. The new pick goes from 0 to -10°,
  // which misses too, and no pick is left.
  f.setInput(R"([{"at":0,"action":"press","button":"Left"},{"at":0.1,"action":"press","button":"Tension"}])");
  f.runSeconds(0.5);
  EXPECT_EQ(tries(f), (std::vector<bool>{false, false}));
  EXPECT_EQ(result(f), "failure");
}

TEST(LockPicking, ThePointerSetsThePickAcrossTheLock) {
  SceneFixture f = lockScene();
  ASSERT_TRUE(f.load());
  // The lock spans x 422 to 602 on the 1024-pixel screen: 120 pixels in is 30°.
  f.setInput(R"([{"at":0.1,"action":"press","button":"OpenBox"},
                 {"at":0.2,"action":"pointerDown","x":462,"y":288},
                 {"at":0.3,"action":"pointerMove","x":542,"y":290},
                 {"at":0.4,"action":"pointerUp","x":542,"y":290},
                 {"at":0.5,"action":"press","button":"Tension"}])");
  // Stops between the pointer's release and the tension, while the angle can still be read from an
  // open lock. The next run passes the press at 0.5 s.
  f.runSeconds(0.45);
  EXPECT_FLOAT_EQ(f.component<LockPicking>("Game").pickAngle(), 30);
  f.runSeconds(0.3);
  EXPECT_EQ(result(f), "success");
}

TEST(LockPicking, TheToleranceIsInclusiveAndThePickStopsAtNinetyDegrees) {
  struct Case {
    float turn;
    bool opens;
  };
  // 25 and 35 are the two edges of 30 ± 5 and still open the lock; 24.9 and 35.1 fall just
  // outside. A turn of 500 is held at 90, which misses.
  for (Case c : {Case{24.9f, false}, Case{25, true}, Case{35, true}, Case{35.1f, false}, Case{500, false}}) {
    SCOPED_TRACE(c.turn);
    // A fresh scene for each case, because a success ends the box and a miss uses up a pick.
    SceneFixture f = lockScene();
    ASSERT_TRUE(f.load());
    // With no presses this just opens the box. The turns are then called directly, since the
    // buttons move in steps of 10 and could not reach 24.9.
    play(f, {});
    auto& lock = f.component<LockPicking>("Game");
    lock.TurnPick(c.turn);
    EXPECT_LE(lock.pickAngle(), 90);
    lock.Tension();
    EXPECT_EQ(tries(f), std::vector<bool>{c.opens});
  }
}

// ---------------------------------------------------------------------------------------------

SceneFixture plugScene() {
  std::vector<std::string> buttons;
  for (int i = 0; i < 3; ++i) {
    // The plugs stand in a row from x = -300 and the sockets from x = 100, 60 pixels apart, so the
    // 40-pixel buttons do not overlap.
    buttons.push_back(button("Plug" + std::to_string(i), "PlugPanel", "SelectPlug", std::to_string(i), -300 + 60 * i));
    buttons.push_back(
        button("Socket" + std::to_string(i), "PlugPanel", "SelectSocket", std::to_string(i), 100 + 60 * i));
  }
  // sockets is indexed by plug and holds that plug's socket: plug 0 belongs in socket 2, plug 1 in
  // socket 0 and plug 2 in socket 1.
  return boxScene(R"({"type":"PlugPanel","container":"box","statusText":"status","sockets":[2,0,1],"maxAttempts":2})",
                  buttons);
}

TEST(PlugPanel, EveryPlugInItsOwnSocketOpensThePanel) {
  SceneFixture f = plugScene();
  ASSERT_TRUE(f.load());
  // Plug 1 goes first: the plugs may be connected in any order, as long as each meets its own
  // socket.
  play(f, {"Plug1", "Socket0", "Plug0", "Socket2", "Plug2", "Socket1"});
  EXPECT_EQ(tries(f), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(result(f), "success");
  EXPECT_EQ(statusText(f), "3 of 3 connected  attempts left: 2");
}

TEST(PlugPanel, EachWrongConnectionCostsAnAttemptAndTheLastFailsThePanel) {
  SceneFixture f = plugScene();
  ASSERT_TRUE(f.load());
  // Socket 0 is wrong for plug 0. Socket 2 would be right, but by then no plug is held, so that
  // press is not a try.
  play(f, {"Plug0", "Socket0", "Socket2"});
  EXPECT_EQ(tries(f), std::vector<bool>{false}) << "the wrong socket drops the plug: the next socket finds none";
  // -1 stands for no plug in hand.
  EXPECT_EQ(f.component<PlugPanel>("Game").selectedPlug(), -1);
  // This presses OpenBox a second time on a box that is still open. The attempt already lost stays
  // lost, so one more wrong socket reaches the limit of 2.
  play(f, {"Plug0", "Socket1"});
  EXPECT_EQ(tries(f), (std::vector<bool>{false, false}));
  EXPECT_EQ(result(f), "failure");
}

TEST(PlugPanel, APlugInPlaceAndATakenSocketAreLeftAlone) {
  SceneFixture f = plugScene();
  ASSERT_TRUE(f.load());
  // Socket2 comes first with no plug held and does nothing. Plug 0 then goes into socket 2, cannot
  // be picked up again, and plug 1 finds that socket taken. None of these refusals costs an
  // attempt.
  play(f, {"Socket2", "Plug0", "Socket2", "Plug0", "Plug1", "Socket2"});
  auto& panel = f.component<PlugPanel>("Game");
  EXPECT_EQ(tries(f), std::vector<bool>{true}) << "only plug 0 into socket 2 was a try";
  EXPECT_EQ(panel.connected(), 1);
  EXPECT_EQ(panel.selectedPlug(), 1) << "plug 0 could not be taken again; plug 1 waits for a free socket";
  EXPECT_EQ(panel.attemptsLeft(), 2);
  EXPECT_EQ(result(f), "");
}

// ---------------------------------------------------------------------------------------------

SceneFixture bombScene(const std::string& timeLimit = "20") {
  std::vector<std::string> buttons;
  int x = -200;
  // purple gets a button but is not among the scene's wires, so a test can ask for a wire that
  // does not exist.
  for (const char* wire : {"red", "blue", "green", "purple"}) {
    // The wire's name is wrapped in quotes here because button() pastes its argument in as raw
    // JSON.
    buttons.push_back(button(std::string("Cut_") + wire, "BombWires", "Cut", std::string("\"") + wire + "\"", x));
    x += 80;
  }
  // green is a wire that is in no cut order, so cutting it is always wrong. timeLimit is text
  // pasted in as a JSON number.
  return boxScene(R"({"type":"BombWires","container":"box","statusText":"status","wires":["red","blue","green"],
                     "cutOrder":["blue","red"],"timeLimit":)" +
                      timeLimit + "}",
                  buttons);
}

TEST(BombWires, CuttingTheWiresInOrderDefusesTheBomb) {
  SceneFixture f = bombScene();
  ASSERT_TRUE(f.load());
  // The second press on blue falls on a wire already cut: it logs no try and does not count as a
  // wrong cut, though red is the one due.
  play(f, {"Cut_blue", "Cut_blue", "Cut_red"});
  EXPECT_EQ(tries(f), (std::vector<bool>{true, true})) << "a cut wire cannot be cut again";
  EXPECT_EQ(result(f), "success");
  EXPECT_TRUE(f.component<BombWires>("Game").isCut("red"));
  // About 19.7 s are left at the last cut, and the text shows them as 20.
  EXPECT_EQ(statusText(f), "20 s  2 of 2 cut");
}

TEST(BombWires, AWrongCutFailsAtOnce) {
  for (const char* first : {"Cut_red", "Cut_green"}) {  // out of order, and a wire not to cut
    SCOPED_TRACE(first);
    SceneFixture f = bombScene();
    ASSERT_TRUE(f.load());
    // The later cut of blue reaches a bomb that has already failed, so no second try is logged.
    play(f, {first, "Cut_blue"});
    EXPECT_EQ(tries(f), std::vector<bool>{false});
    EXPECT_EQ(result(f), "failure");
  }
}

TEST(BombWires, AMissingWireIsNamedAndCutsNothing) {
  SceneFixture f = bombScene();
  ASSERT_TRUE(f.load());
  play(f, {"Cut_purple"});
  EXPECT_TRUE(tries(f).empty());
  // The whole output is compared, so this warning must be the only one. The slip costs nothing: no
  // try is logged.
  EXPECT_EQ(f.diagnostics.str(), "warning: BombWires on Game: no wire named 'purple'; nothing cut\n");
}

TEST(BombWires, TheTimerRunsWithPlayAndFailsTheBombWhenItRunsOut) {
  SceneFixture f = bombScene("2");
  ASSERT_TRUE(f.load());
  // The box is opened at 2.5 s, later than the 2 s limit, so a timer running since loading would
  // already have failed the bomb. By 3.4 s it has used 0.9 s, which leaves 1.1.
  f.setInput(R"([{"at":2.5,"action":"press","button":"OpenBox"},{"at":2.6,"action":"press","button":"Cut_blue"}])");
  f.runSeconds(3.4);
  EXPECT_EQ(result(f), "") << "the timer starts when the box is opened";
  auto& bomb = f.component<BombWires>("Game");
  // The margin leaves room for the timer to be a frame off, about 0.017 s at 60 Hz.
  EXPECT_NEAR(bomb.timeLeft(), 1.1f, 0.03f);
  Time::setTimeScale(0);
  // Three seconds is well over the 1.1 s left, so a timer that ignored the time scale would run
  // out here.
  f.runSeconds(3);
  EXPECT_EQ(result(f), "") << "a frozen game stops the timer";
  EXPECT_NEAR(bomb.timeLeft(), 1.1f, 0.03f);
  // 1.1 s is shown as 2 s: the text rounds up, so it does not read 0 while time remains.
  EXPECT_EQ(statusText(f), "2 s  1 of 2 cut");
  Time::setTimeScale(1);
  // One second leaves about 0.1 s, so the bomb still holds; the 0.2 s after that take it past
  // zero.
  f.runSeconds(1);
  EXPECT_EQ(result(f), "");
  f.runSeconds(0.2);
  EXPECT_EQ(result(f), "failure");
  EXPECT_EQ(tries(f), std::vector<bool>{true}) << "no wrong cut: the time ran out";
}

// ---------------------------------------------------------------------------------------------

// Scene data a game cannot be played with, found as its scene loads, though the game waits
// switched off: an error naming the game's object and field (the first of them, where one fault
// brings another).
TEST(LockGames, UnplayableSceneDataIsAnErrorNamingTheField) {
  // game is the inside of a component after its "type": key, so it starts with the quoted type
  // name and may go on with fields. error is the text that the first reported error must contain.
  struct Case {
    const char* game;
    const char* error;
  };
  // Some cases break more than one rule. A cut order of red with no wires also names an unknown
  // wire, yet the empty wires field has to be reported first.
  const Case cases[] = {
      {R"("SafeDial","code":"")", "Game: SafeDial.code: is empty: no entry opens the safe"},
      {R"("SafeDial","code":"12a")", "Game: SafeDial.code: '12a' holds more than the digits 0 to 9"},
      {R"("SafeDial","maxAttempts":0)", "Game: SafeDial.maxAttempts: must be above 0, found 0"},
      {R"("LockPicking","sweetSpot":120)", "Game: LockPicking.sweetSpot: must lie within -90 to 90, found 120"},
      {R"("LockPicking","tolerance":-1)", "Game: LockPicking.tolerance: must be at least 0, found -1"},
      {R"("LockPicking","picks":0)", "Game: LockPicking.picks: must be above 0, found 0"},
      {R"("PlugPanel")", "Game: PlugPanel.sockets: is empty: there is no plug to connect"},
      {R"("PlugPanel","sockets":[1,-1])", "Game: PlugPanel.sockets: holds a socket below 0"},
      {R"("PlugPanel","sockets":[1,0,1])", "Game: PlugPanel.sockets: names socket 1 for two plugs"},
      {R"("PlugPanel","sockets":[0],"maxAttempts":-2)", "Game: PlugPanel.maxAttempts: must be above 0, found -2"},
      {R"("BombWires","cutOrder":["red"])", "Game: BombWires.wires: is empty"},
      {R"("BombWires","wires":["red","red"],"cutOrder":["red"])", "Game: BombWires.wires: names 'red' twice"},
      {R"("BombWires","wires":["red"])", "Game: BombWires.cutOrder: is empty: no cut defuses the bomb"},
      {R"("BombWires","wires":["red"],"cutOrder":["red","purple"])",
       "Game: BombWires.cutOrder: names 'purple', which is not one of the wires"},
      {R"("BombWires","wires":["red","blue"],"cutOrder":["red","red"])", "Game: BombWires.cutOrder: names 'red' twice"},
      {R"("BombWires","wires":["red"],"cutOrder":["red"],"timeLimit":0)",
       "Game: BombWires.timeLimit: must be above 0, found 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    // The game object is inactive in this scene and stays so, which shows that the data is checked
    // at load and not when the box is opened.
    SceneFixture f = boxScene(std::string(R"({"type":)") + c.game + R"(,"container":"box"})", {});
    std::vector<std::string> errors = f.loadWithErrors();
    // Stops the test before errors[0] is read from an empty list.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
  }
}

TEST(LockGames, PlayableSceneDataLoadsCleanly) {
  // Values at the edge of what is allowed: a code with a leading zero, a sweet spot at the very
  // end of its range with no tolerance, socket numbers with gaps, and a wire that is never to be
  // cut.
  for (const char* game : {R"("SafeDial","code":"0451")", R"("LockPicking","sweetSpot":-90,"tolerance":0)",
                           R"("PlugPanel","sockets":[5,3])", R"("BombWires","wires":["a","b"],"cutOrder":["b"])"}) {
    SCOPED_TRACE(game);
    SceneFixture f = boxScene(std::string(R"({"type":)") + game + R"(,"container":"box"})", {});
    EXPECT_TRUE(f.loadWithErrors().empty());
    // Unset references are reported when play starts, not at load, so frames have to run before
    // the diagnostics can be called empty.
    f.runFrames(2);
    EXPECT_EQ(f.diagnostics.str(), "");
  }
}

}  // namespace
}  // namespace aw
