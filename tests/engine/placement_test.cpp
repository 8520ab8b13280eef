// Templates placed in scene files and in templates: overrides, scoped ids, references that reach
// the placing file, nesting, and the errors that name where.
#include <gtest/gtest.h>

#include <sstream>

#include "app/game_types.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "platform/reflection.h"
#include "support/fixture.h"

namespace aw {
namespace {

// Test component with one field for each way content can set a value: a plain int, a reference, a
// list, a nested record and a list of actions. Scene and template JSON names it by its type,
// "Part".
struct Part : Behaviour {
  AW_TYPE(Part, Behaviour)
 public:
  // Two fields, so that an override of one can show the other kept: {"on": false} laid over {"id":
  // 7, "on": true} leaves id 7 and on false.
  struct Entry {
    int id = 0;
    bool on = false;
    AW_RECORD(Entry)
  };
  int count = 0;
  Ref<SceneObject> target;
  std::vector<int> items;
  Entry entry;
  ActionList onUse;
  // Called directly by the tests and also by name from JSON, where {"op": "Add", "arg": 2} adds 2.
  void Add(int n) { count += n; }
};
void Part::Entry::reflect(Reflect<Entry>& r) { AW_FIELDS(id, on); }
// Content can set the names listed here; a misspelt one such as "cuont" is reported as an unknown
// field of Part.
void Part::reflect(Reflect<Part>& r) {
  AW_FIELDS(count, target, items, entry, onUse);
  // Makes Add an operation that an onUse entry can name.
  AW_OPS(Add);
}

// A fighter: its root aims at its own hand, and the hand has a part of its own.
const char* const kThug = R"({"id": "root", "name": "Thug", "components": [
    {"type": "Part", "count": 1, "target": "hand", "items": [1, 2, 3], "entry": {"id": 7, "on": true}}],
  "children": [{"id": "hand", "name": "Hand", "components": [{"type": "Part", "count": 10, "target": "root"}]},
               {"name": "Eyes", "components": [{"type": "Part"}]}]})";
// A head-up display whose button reaches the placing scene's "gm".
const char* const kHud = R"({"name": "Hud", "children": [{"id": "button", "name": "Button", "components": [
    {"type": "Part", "onUse": [{"target": "gm", "type": "Part", "op": "Add", "arg": 2}]}]}]})";
// A gang: two thugs, the second overridden.
const char* const kGang = R"({"name": "Gang", "children": [
    {"template": "Thug", "id": "a", "name": "A"},
    {"template": "Thug", "id": "b", "name": "B", "set": {"Hand#Part": {"count": 20}}}]})";

// A template's name is its file name without folder and extension, so "templates/Thug.json" is
// placed as "Thug". The map is built anew for each call, so a test can add files to its own copy.
std::map<std::string, std::string> templates() {
  return {{"templates/Thug.json", kThug}, {"templates/Hud.json", kHud}, {"templates/Gang.json", kGang}};
}

// The object at a path of names from a root: "T1/Hand".
SceneObject& at(test::SceneFixture& f, std::string_view path) {
  // The first name is looked up in the scene and the rest below that object: "T1/Hand/Ring" splits
  // into "T1" and "Hand/Ring".
  std::size_t slash = path.find('/');
  SceneObject& root = f.object(path.substr(0, slash));
  // A path without a slash has to stop here: npos + 1 wraps to 0, and the whole path would be
  // searched for again below the root.
  if (slash == std::string_view::npos) return root;
  Transform* t = root.transform().find(path.substr(slash + 1));
  // Throws because ASSERT_ macros work only in functions that return void; the test framework
  // reports the exception as a failure of the running test.
  if (!t) throw std::runtime_error("no object at " + std::string(path));
  return t->object();
}

// Shared by the plain tests and the parameterized error cases, so both have Part registered before
// any content loads.
class Placing : public ::testing::Test {
 protected:
  // Registration goes to a global registry and is repeated before each test, so it must come out
  // the same when several tests run in one process.
  void SetUp() override {
    registerGameTypes();
    TypeRegistry::global().addAll<Part>();
  }
  // Takes the objects as comma-separated JSON without the enclosing brackets; several can be
  // passed in one string.
  static std::string scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }
};

// The three forms of key in "set": "#Part" is a component on the root, "Hand#Part" a component on
// a named part, and "Eyes" the part's own fields.
TEST_F(Placing, OverridesReachNestedPartsMergeRecordsAndReplaceLists) {
  test::SceneFixture f({scene(R"({"template": "Thug", "id": "t1", "name": "T1", "position": [1, 0, 0], "set": {
      "#Part": {"items": [9], "entry": {"on": false}},
      "Hand#Part": {"count": 5},
      "Eyes": {"active": false}}})")},
                       templates());
  ASSERT_TRUE(f.load());
  SceneObject& t1 = f.object("T1");
  Part& root = *t1.getComponent<Part>();
  // The override of "#Part" does not name count, so the template's 1 stays.
  EXPECT_EQ(root.count, 1);
  // A list is replaced whole: [9] over [1, 2, 3] leaves one element, not four and not [9, 2, 3].
  EXPECT_EQ(root.items, (std::vector<int>{9}));
  // A record is merged field by field, so id keeps the template's 7 while on changes.
  EXPECT_EQ(root.entry.id, 7);
  EXPECT_FALSE(root.entry.on);
  // Position stands beside "set" on the placement itself, which speaks for the instance's root.
  EXPECT_EQ(t1.transform().localPosition(), (Vec3{1, 0, 0}));
  EXPECT_EQ(at(f, "T1/Hand").getComponent<Part>()->count, 5);
  EXPECT_FALSE(at(f, "T1/Eyes").activeSelf());
  // The template itself is untouched: a copy made at run time has its own values.
  SceneObject* copy = Scene::instantiate(*Scene::findTemplate("Thug"), nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getComponent<Part>()->items, (std::vector<int>{1, 2, 3}));
  // Still the template's 10, although T1's hand was set to 5.
  EXPECT_EQ(copy->transform().find("Hand")->object().getComponent<Part>()->count, 10);
}

// Both instances carry the template ids "root" and "hand", so these must be scoped by placement.
// From outside, a part is reached by the placement's id, a slash and the template's id, as in
// "t2/hand".
TEST_F(Placing, AnInstancePlacedTwiceHasStateOfItsOwnAndItsReferencesStayInside) {
  test::SceneFixture f({scene(R"({"template": "Thug", "id": "t1", "name": "T1"},
      {"template": "Thug", "id": "t2", "name": "T2"},
      {"name": "Boss", "components": [{"type": "Part", "target": "t2/hand"}]})")},
                       templates());
  ASSERT_TRUE(f.load());
  SceneObject& hand1 = at(f, "T1/Hand");
  SceneObject& hand2 = at(f, "T2/Hand");
  EXPECT_EQ(f.object("T1").getComponent<Part>()->target.get(), &hand1);
  EXPECT_EQ(f.object("T2").getComponent<Part>()->target.get(), &hand2);
  // The hand aims at "root", the id the template gives its own root. The placement gives that
  // object the id "t1", yet the template's reference must still find it.
  EXPECT_EQ(hand1.getComponent<Part>()->target.get(), &f.object("T1"));
  EXPECT_EQ(f.object("Boss").getComponent<Part>()->target.get(), &hand2);
  hand1.getComponent<Part>()->Add(4);
  // The template's 10 plus 4; the other hand stays at 10, which shows that the two share no state.
  EXPECT_EQ(hand1.getComponent<Part>()->count, 14);
  EXPECT_EQ(hand2.getComponent<Part>()->count, 10);
  // Placed at load time, the instances are ordinary scene objects: nothing was instantiated.
  EXPECT_TRUE(f.events("instantiate").empty());
}

// Overrides are addressed by names ("A/Hand#Part") and references by ids ("g/b/hand"), each path
// going through the gang into a thug. Overrides from both levels apply: the scene's on A, the
// gang's own on B.
TEST_F(Placing, ATemplatePlacesTemplatesAndTheSceneReachesThroughBoth) {
  test::SceneFixture f({scene(R"({"template": "Gang", "id": "g", "name": "G", "set": {"A/Hand#Part": {"count": 30}}},
      {"name": "Boss", "components": [{"type": "Part", "target": "g/b/hand"}]})")},
                       templates());
  ASSERT_TRUE(f.load());
  EXPECT_EQ(at(f, "G/A/Hand").getComponent<Part>()->count, 30);
  // Set by the gang, which raises the thug's 10 to 20; the scene's "set" names only A and must not
  // disturb it.
  EXPECT_EQ(at(f, "G/B/Hand").getComponent<Part>()->count, 20);
  EXPECT_EQ(f.object("Boss").getComponent<Part>()->target.get(), &at(f, "G/B/Hand"));
  EXPECT_EQ(at(f, "G/B").getComponent<Part>()->target.get(), &at(f, "G/B/Hand"));
}

// The Hud template has no object with the id "gm", so the lookup goes on to the scene that places
// it.
TEST_F(Placing, AReferenceTheTemplateLacksResolvesInThePlacingScene) {
  test::SceneFixture f({scene(R"({"id": "gm", "name": "GM", "components": [{"type": "Part"}]},
      {"template": "Hud", "name": "Hud"})")},
                       templates());
  ASSERT_TRUE(f.load());
  // Runs Add(2) on GM's Part through the action list, taking its count from 0 to 2.
  at(f, "Hud/Button").getComponent<Part>()->onUse.invoke();
  EXPECT_EQ(f.object("GM").getComponent<Part>()->count, 2);
}

// The id "hand" exists both in the scene and in the template, so each target shows which scope was
// searched. The component added to T1's root is the second Part there, after the template's own,
// hence index 1 in the check.
TEST_F(Placing, ChildrenAndComponentsThePlacementAddsBelongToThePlacingScene) {
  test::SceneFixture f({scene(R"({"id": "hand", "name": "SceneHand"},
      {"template": "Thug", "id": "t1", "name": "T1", "components": [{"type": "Part", "target": "hand"}],
       "children": [{"name": "Hat", "index": 1, "components": [{"type": "Part", "target": "hand"}]},
                    {"name": "Boots"}],
       "set": {"Hand": {"children": [{"id": "ring", "name": "Ring", "components": [{"type": "Part", "target": "hand"}]}]}}},
      {"name": "Jeweller", "components": [{"type": "Part", "target": "ring"}]})")},
                       templates());
  ASSERT_TRUE(f.load());
  // References resolve in the instance first, then in the scene.
  EXPECT_EQ(f.object("T1").getComponents<Part>()[1]->target.get(), &at(f, "T1/Hand"));
  // Hat sits under T1 but was written in the scene, so its "hand" is the scene's object and not
  // the instance's.
  EXPECT_EQ(at(f, "T1/Hat").getComponent<Part>()->target.get(), &f.object("SceneHand"));
  // An added child takes the place it names among the template's; the others follow them.
  std::vector<std::string> names;
  for (Transform* child : f.object("T1").transform().children()) names.push_back(child->object().name());
  // Index 1 puts Hat between the template's Hand at 0 and Eyes; Boots gives no index and goes to
  // the end.
  EXPECT_EQ(names, (std::vector<std::string>{"Hand", "Hat", "Eyes", "Boots"}));
  // Ring is added by way of "set", below the instance's own Hand, and its "hand" still means the
  // scene's object rather than its parent.
  EXPECT_EQ(at(f, "T1/Hand/Ring").getComponent<Part>()->target.get(), &f.object("SceneHand"));
  // An added child's id belongs to the scene as written: "ring" needs no "t1/" before it.
  EXPECT_EQ(f.object("Jeweller").getComponent<Part>()->target.get(), &at(f, "T1/Hand/Ring"));
}

// The keys of one "set" are all matched against the template's names. "A/Hand#Part" must find its
// part even if A has already become Alpha.
TEST_F(Placing, ARenamedPartIsStillReachedByItsTemplateNameInTheSameSet) {
  // Keys are read in any order: the renames of a part and of its parent come after the others.
  test::SceneFixture f({scene(R"({"template": "Gang", "id": "g", "name": "G", "set": {
      "A": {"name": "Alpha"}, "A/Hand": {"name": "AlphaHand"}, "A/Hand#Part": {"count": 40}, "A/Eyes": {"active": false}}},
      {"name": "Boss", "components": [{"type": "Part", "target": "g/a/hand"}]})")},
                       templates());
  ASSERT_TRUE(f.load());
  // Once loaded, the path of names uses the new ones.
  SceneObject& hand = at(f, "G/Alpha/AlphaHand");
  EXPECT_EQ(hand.getComponent<Part>()->count, 40);
  EXPECT_FALSE(at(f, "G/Alpha/Eyes").activeSelf());
  // Ids do not follow names, so "g/a/hand" still leads to the renamed hand.
  EXPECT_EQ(f.object("Boss").getComponent<Part>()->target.get(), &hand);
  EXPECT_EQ(at(f, "G/B/Hand").getComponent<Part>()->count, 20);
}

// The source here is a placed object in the scene, not the template, so the copy has to carry what
// the placement changed.
TEST_F(Placing, ACopyOfAPlacedInstanceKeepsItsOverrides) {
  test::SceneFixture f({scene(R"({"template": "Thug", "id": "t1", "name": "T1", "set": {"Hand#Part": {"count": 5}}})")},
                       templates());
  ASSERT_TRUE(f.load());
  SceneObject* copy = Scene::instantiate(f.object("T1"), nullptr);
  ASSERT_NE(copy, nullptr);
  SceneObject& hand = copy->transform().find("Hand")->object();
  // 5 from the placement; a copy made from the bare template would have 10.
  EXPECT_EQ(hand.getComponent<Part>()->count, 5);
  // The root's target is resolved again inside the copy and does not point back at T1's hand.
  EXPECT_EQ(copy->getComponent<Part>()->target.get(), &hand);
}

// One case: the objects of a scene, in the form scene() takes, and the text that loading it must
// report.
struct BadPlacement {
  const char* objects;
  const char* expected;  // a part of the one error text
};

// Placing supplies the registration and scene(); the second base supplies GetParam().
class PlacementErrors : public Placing, public ::testing::WithParamInterface<BadPlacement> {};

TEST_P(PlacementErrors, NameTheSceneThePlacementAndTheTemplate) {
  auto files = templates();
  // Gives the mass case a Rigidbody to override.
  files["templates/Crate.json"] =
      R"({"name": "Crate", "children": [{"name": "Lid", "components": [{"type": "Rigidbody"}]}]})";
  // Two templates that place each other. They are present in every case, but only the case that
  // places Loop1 expects the cycle to be reported.
  files["templates/Loop1.json"] = R"({"name": "L1", "children": [{"template": "Loop2"}]})";
  files["templates/Loop2.json"] = R"({"name": "L2", "children": [{"template": "Loop1"}]})";
  test::SceneFixture f({scene(GetParam().objects)}, files);
  std::vector<std::string> errors = f.loadWithErrors();
  // Must stop the test here, since the next check reads errors[0].
  ASSERT_FALSE(errors.empty());
  // Matches part of the first error only, so a case may leave out the leading scene path.
  EXPECT_NE(errors[0].find(GetParam().expected), std::string::npos) << errors[0];
}

// A fault in the placement's own keys is named by the path to the key, as in "T1:
// set.#Part.cuont". The generator at the end names each case by its index, as in "case0", because
// test names may not contain the JSON's punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementErrors,
    ::testing::Values(
        BadPlacement{R"({"template": "Thug", "name": "T1", "set": {"Foot#Part": {"count": 1}}})",
                     "scenes/scene0.json: T1: set.Foot#Part: template Thug has no part 'Foot'"},
        BadPlacement{R"({"template": "Thug", "name": "T1", "set": {"Hand#Light": {"range": 1}}})",
                     "T1: set.Hand#Light: template Thug has no Light on part 'Hand'"},
        BadPlacement{R"({"template": "Thug", "name": "T1", "set": {"#Part": {"cuont": 1}}})",
                     "T1: set.#Part.cuont: unknown field of Part"},
        BadPlacement{R"({"template": "Thug", "name": "T1", "set": {"Hand": {"colour": "red"}}})",
                     "T1: set.Hand.colour: a part's own fields are name, active, tag, layer, position, rotation, "
                     "scale, components and children"},
        BadPlacement{R"({"template": "Thug", "name": "T1", "set": {"Hand#Part": 3}})",
                     "T1: set.Hand#Part: expected an object of fields"},
        BadPlacement{R"({"template": "Nobody", "name": "T1"})", "T1: template: unknown template 'Nobody'"},
        BadPlacement{R"({"template": "Thug", "name": "T1", "colour": "red"})",
                     "T1: colour: unknown field of a template placement"},
        BadPlacement{R"({"name": "A", "@template": "Thug"})", "A: @template: unknown object field"},
        BadPlacement{
            R"({"template": "Loop1", "name": "L"})",
            "templates/Loop2.json: L2/children[0]: template: templates place one another in a cycle: Loop1 -> Loop2 -> "
            "Loop1"},
        // A fault inside an instance is named by the instance and its template.
        BadPlacement{R"({"template": "Thug", "name": "T1", "set": {"Hand#Part": {"count": "x"}}})",
                     "scenes/scene0.json: T1 (template Thug)/Hand: count: expected int, found string"},
        BadPlacement{R"({"template": "Crate", "name": "C1", "set": {"Lid#Rigidbody": {"mass": -1}}})",
                     "scenes/scene0.json: C1 (template Crate)/Lid: mass: must be from 0.01 to 100000, found -1"},
        BadPlacement{R"({"template": "Hud", "name": "H"})",
                     "H (template Hud)/Button: onUse[0].target: unknown object id 'gm' in template Hud or "
                     "scenes/scene0.json"},
        BadPlacement{R"({"id": "t1", "name": "X"}, {"template": "Thug", "id": "t1", "name": "T1"})",
                     "T1: id: duplicate id 't1'"}),
    [](const ::testing::TestParamInfo<BadPlacement>& info) { return "case" + std::to_string(info.index); });

// Printing replaces each placement by plain objects with full scoped ids. The result has to load
// without any templates and print to the same text again.
TEST_F(Placing, APrintedSceneHasItsTemplatesExpandedAndLoadsAsItStands) {
  std::string authored = scene(R"({"id": "gm", "name": "GM", "components": [{"type": "Part", "target": "g/b/hand"}]},
      {"template": "Gang", "id": "g", "name": "G"}, {"template": "Hud", "name": "Hud"}, {"template": "Hud", "name": "Hud2"})");
  std::vector<ContentError> errors;
  std::shared_ptr<Content> content = Content::load(test::makeSource({authored}, templates()), errors);
  std::ostringstream printed;
  // The error text is read only if there is one, since a failed print need not have added any.
  ASSERT_TRUE(content->printScene(0, printed, errors)) << (errors.empty() ? "" : errors[0].text());
  // Checks a nested object with its full id, a reference rewritten to such an id, the gang's child
  // "a", and a reference to the scene's "gm".
  for (const char* expected : {R"({"id": "g/b/hand", "name": "Hand")", R"("target": "g/b/hand")",
                               R"({"id": "g/a", "name": "A")", R"("target": "gm")"})
    EXPECT_NE(printed.str().find(expected), std::string::npos) << expected << "\n" << printed.str();
  // Searches the whole text for the word, which works because no name or id in this scene contains
  // it.
  EXPECT_EQ(printed.str().find("template"), std::string::npos) << printed.str();

  // Loaded again, without the templates, it prints the same.
  std::shared_ptr<Content> again = Content::load(test::makeSource({printed.str()}), errors);
  // The source behind this print was given no templates, so a placement left in the text could not
  // have been expanded.
  std::ostringstream reprinted;
  ASSERT_TRUE(again->printScene(0, reprinted, errors)) << (errors.empty() ? "" : errors[0].text());
  // Equal text also shows that ids with slashes are read back as ordinary ids.
  EXPECT_EQ(reprinted.str(), printed.str());
}

}  // namespace
}  // namespace aw
