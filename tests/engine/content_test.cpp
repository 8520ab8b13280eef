// Strict loading: every error names its file, object path and field; good content loads.
#include "engine/content.h"

#include <gtest/gtest.h>

#include "app/game_types.h"
#include "engine/engine.h"
#include "platform/reflection.h"
#include "support/fixture.h"

namespace aw {
namespace {

// A behaviour whose fields cover the kinds of value that content can hold, with operations that
// leave a trace the tests can read back. Fields and operations count for the loader only once
// reflect() names them, so a new one here must be added there too.
struct Widgetish : Behaviour {
  // The enumerators below start at -1, so None is -1, Calm is 0 and Angry is 1. Content may give
  // the name or the number, and the out-of-range errors quote -1 to 1.
  AW_TYPE(Widgetish, Behaviour)
  AW_ENUM(Mood, -1, None, Calm, Angry)
  Mood mood = Mood::Calm;
  int count = 0;
  float speed = 1;
  std::string label;
  Vec3 offset;
  Ref<SceneObject> target;
  // Content names an object id here as it does for target, but the loader must go on to find a
  // Widgetish on that object, so an existing id can still be an error.
  Ref<Widgetish> partner;
  std::vector<Ref<SceneObject>> items;
  ActionList onUse;
  const Template* spawn = nullptr;
  LayerMask mask;
  struct Entry {
    int id = 0;
    bool on = false;
    AW_RECORD(Entry)
  };
  std::vector<Entry> entries;
  // Left out of reflect(), so content cannot set it: whatever it holds came from calls to Use.
  int used = 0;
  // Adds rather than assigns, so a call made twice, or one that should have been refused, shows in
  // the total.
  void Use(int n) { used += n; }
  Mood lastMood = Mood::Calm;
  // Takes the enum itself, while a caller by name passes the enumerator's number as an int.
  void Feel(Mood m) { lastMood = m; }
};
// The nested record has its own field list, which is why errors inside it can carry a path such as
// entries[0].of.
void Widgetish::Entry::reflect(Reflect<Entry>& r) { AW_FIELDS(id, on); }
void Widgetish::reflect(Reflect<Widgetish>& r) {
  AW_FIELDS(mood, count, speed, label, offset, target, partner, items, onUse, spawn, mask, entries);
  AW_OPS(Use, Feel);
  // Both names reach the same member, so {"moodAlias":"Angry"} changes mood and no second value
  // exists.
  r.field("moodAlias", &Widgetish::mood);  // the explicit form, for a content name of its own
}

// Fields and an operation with registered ranges.
struct Dial : Behaviour {
  // This type carries registered ranges, while Widgetish has none, so its numbers are limited only
  // by what the C++ type holds.
  AW_TYPE(Dial, Behaviour)
  float share = 0.5f;
  int notches = 3;
  std::vector<float> weights;
  // Keeps the last argument Turn received. A refused call must leave it as it was, which is how
  // the tests tell a refusal from a call.
  int turned = 0;
  ActionList onUse;
  void Turn(int n) { turned = n; }
};
void Dial::reflect(Reflect<Dial>& r) {
  AW_FIELDS(share, notches, weights, onUse);
  AW_OPS(Turn);
  // Ranges attach by content name, and the name may be a field or an operation. For the list
  // "weights" the range applies to each element, so [1,-2] fails at weights[1]; for "Turn" it
  // applies to the argument.
  r.range("share", Range::fraction())
      .range("notches", Range::between(0, 10))
      .range("weights", Range::atLeast(0))
      .range("Turn", Range::aboveUpTo(0, 10));
}

// Runs the check without loading a scene and flattens each error to its full text, in the order
// reported, so tests can compare plain strings.
std::vector<std::string> errorsOf(const ContentSource& src) {
  std::vector<std::string> out;
  for (auto& e : Content::check(src)) out.push_back(e.text());
  return out;
}

class ContentLoading : public ::testing::Test {
 protected:
  // Runs before each test while the registry is global, so in one process the same types are
  // registered again and again; both calls have to tolerate that.
  void SetUp() override {
    registerGameTypes();  // the base types first
    TypeRegistry::global().addAll<Widgetish, Dial>();
  }
};

// One scene uses nearly all the forms a value can take, and the test then follows the loaded
// references, actions and template at run time.
TEST_F(ContentLoading, EveryKindOfFieldResolves) {
  // Object a refers to b, which comes later in the list, so ids can only be resolved once all
  // objects are known. The second scene-like string is a template, found by its name "Crate".
  test::SceneFixture f({R"({"objects":[
    {"id":"a","name":"A","tag":"Player","layer":"Ground","components":[{"type":"Widgetish","mood":"None","count":3,"speed":2,
      "label":"hi","offset":[1,2,3],"target":"b","partner":"b","items":["a","b",null],"spawn":"Crate",
      "mask":["Ground","Characters"],"entries":[{"id":7,"on":true}],
      "onUse":[{"target":"b","type":"Widgetish","op":"Use","arg":5},{"target":"b","type":"SceneObject","op":"SetActive","arg":false}]}]},
    {"id":"b","name":"B","components":[{"type":"Widgetish","mood":1}]},
    {"id":"c","name":"C","components":[{"type":"Widgetish","moodAlias":"Angry"}]}]})"},
                       {{"templates/Crate.json", R"({"name":"Crate","components":[{"type":"Widgetish","count":9}]})"}});
  // The lookups below dereference loaded objects, so the test has to stop here if loading failed.
  ASSERT_TRUE(f.load());
  auto& w = f.component<Widgetish>("A");
  auto& b = f.component<Widgetish>("B");
  EXPECT_EQ(w.mood, Widgetish::Mood::None);
  // B gave the number 1 and C the name "Angry" under the alias; both must end as the same
  // enumerator.
  EXPECT_EQ(b.mood, Widgetish::Mood::Angry);
  EXPECT_EQ(f.component<Widgetish>("C").mood, Widgetish::Mood::Angry);
  EXPECT_EQ(w.count, 3);
  EXPECT_EQ(w.speed, 2);
  EXPECT_EQ(w.label, "hi");
  EXPECT_EQ(w.offset, (Vec3{1, 2, 3}));
  // The id "b" becomes the object for target and the Widgetish on that object for partner, so the
  // field's type decides what the same id resolves to.
  EXPECT_EQ(w.target.get(), &b.object());
  EXPECT_EQ(w.partner.get(), &b);
  ASSERT_EQ(w.items.size(), 3u);
  // A null in a list keeps its place as an empty reference: three entries were given, so the size
  // stays 3 and the last one tests false.
  EXPECT_FALSE(w.items[2]);
  // Layer names become bit positions: Ground is 8 and Characters is 9, which gives 256 | 512 =
  // 768. The object's own "layer" below stores the plain index 8 instead.
  EXPECT_EQ(w.mask.bits, (1 << 8) | (1 << 9));
  ASSERT_EQ(w.entries.size(), 1u);
  EXPECT_EQ(w.entries[0].id, 7);
  EXPECT_EQ(f.object("A").layer(), 8);
  EXPECT_TRUE(f.object("A").compareTag("Player"));

  // Both actions aim at b: the first raises its used from 0 to 5, the second switches the object
  // off. One has a component as its receiver and the other the SceneObject itself.
  w.onUse.invoke();
  EXPECT_EQ(b.used, 5);
  EXPECT_FALSE(b.object().activeSelf());

  ASSERT_NE(w.spawn, nullptr);
  // The 9 can only come from the template's content, since the default count is 0, and the
  // position is the one passed here.
  SceneObject* copy = Scene::instantiate(*w.spawn, {1, 0, 0}, Quat::identity());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getComponent<Widgetish>()->count, 9);
  EXPECT_EQ(copy->transform().position(), (Vec3{1, 0, 0}));
  // The copy is recorded once, and loading the scene's own objects adds nothing under this event
  // name.
  EXPECT_EQ(f.events("instantiate").size(), 1u);
}

TEST_F(ContentLoading, CallsByNameReachOperationsThroughTheTypeName) {
  // Two components of the same type on one object let the test tell a lookup, which yields the
  // first, from a message, which reaches both.
  test::SceneFixture f({R"({"objects":[{"name":"A","components":[{"type":"Widgetish"},{"type":"Widgetish"}]}]})"});
  ASSERT_TRUE(f.load());
  SceneObject& a = f.object("A");
  Component* first = a.getComponent("Widgetish");
  // This also justifies the static_cast further down: the pointer is the same one the typed lookup
  // returns.
  ASSERT_EQ(first, a.getComponent<Widgetish>());
  EXPECT_EQ(a.getComponent("Behaviour"), first);  // a type below the named one counts
  EXPECT_EQ(a.getComponent("Nope"), nullptr);

  EXPECT_TRUE(first->call("Use", 2));
  // Arguments travel by name without static types, so the enumerator is passed as the int 1 and
  // has to arrive as Angry.
  EXPECT_TRUE(first->call("Feel", static_cast<int>(Widgetish::Mood::Angry)));
  // An unknown operation and an argument of the wrong type both return false and do not throw.
  EXPECT_FALSE(first->call("Fly"));
  EXPECT_FALSE(first->call("Use", std::string("two")));  // logged, not called
  auto& w = static_cast<Widgetish&>(*first);
  // Only the call with 2 went through; the refused string call added nothing.
  EXPECT_EQ(w.used, 2);
  EXPECT_EQ(w.lastMood, Widgetish::Mood::Angry);

  // The first component goes from 2 to 5, while the second, never called before, goes from 0 to 3.
  a.sendMessage("Use", 3);  // every component that has it
  EXPECT_EQ(w.used, 5);
  EXPECT_EQ(a.getComponents<Widgetish>()[1]->used, 3);
}

// Plain pointers are enough because the cases hold string literals, which live as long as the
// program.
struct BadCase {
  const char* scene;
  const char* expected;  // a part of the one error text
};

// Inherits the fixture so that the test types are registered before each case is checked.
class ContentErrors : public ContentLoading, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ContentErrors, NamesFileObjectAndField) {
  // The single scene takes index 0, which is why the expected texts speak of scenes/scene0.json.
  auto errors = errorsOf(test::makeSource({GetParam().scene}));
  // Exactly one error is demanded, so a single mistake must not set off follow-up errors. The
  // message looks at errors[0] only when the list has one.
  ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors[0]);
  // A substring is enough, so most cases leave out the file prefix, and some stop before the end
  // of the text.
  EXPECT_NE(errors[0].find(GetParam().expected), std::string::npos) << errors[0];
}

// Each case has one mistake and otherwise valid content. The limits sit where a careless
// conversion would go wrong: 2147483648 is one past the largest int, 1099511627776 is 2^40 and
// would become 0 if cut to 32 bits, and 1e39 would turn infinite as a float. Ranges hold for a
// disabled component too, as the Dial with "enabled":false shows. Tests are named by index, so a
// case inserted in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentErrors,
    ::testing::Values(
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
                "scenes/scene0.json: A: components[0]: unknown type 'Nope'"},
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Widgetish","cuont":1}]}]})",
                "scenes/scene0.json: A: cuont: unknown field of Widgetish"},
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Widgetish","count":"3"}]}]})",
                "A: count: expected int, found string"},
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Widgetish","count":1.5}]}]})",
                "A: count: expected int, found float"},
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Widgetish","mood":"Sad"}]}]})",
                "A: mood: unknown Mood 'Sad': expected None, Calm or Angry (or a number from -1 to 1)"},
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Widgetish","mood":2}]}]})",
                "A: mood: Mood 2 is out of range: expected None, Calm or Angry (or a number from -1 to 1)"},
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Widgetish","mood":-2}]}]})",
                "A: mood: Mood -2 is out of range"},
        BadCase{
            R"({"objects":[{"name":"P","children":[{"name":"A","components":[{"type":"Widgetish","target":"zz"}]}]}]})",
            "P/A: target: unknown object id 'zz'"},
        BadCase{R"({"objects":[{"id":"b","name":"B"},{"name":"A","components":[{"type":"Widgetish","partner":"b"}]}]})",
                "A: partner: object 'b' has no component Widgetish"},
        BadCase{R"({"objects":[{"id":"x","name":"A"},{"id":"x","name":"B"}]})", "B: id: duplicate id 'x'"},
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Widgetish","offset":[1,2]}]}]})",
                "A: offset: expected a list of 3 numbers, found 2"},
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Widgetish","items":[3]}]}]})",
                "A: items[0]: expected string, found int"},
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Widgetish","entries":[{"id":1,"of":2}]}]}]})",
                "A: entries[0].of: unknown field"},
        BadCase{
            R"({"objects":[{"id":"a","name":"A","components":[{"type":"Widgetish","onUse":[{"target":"a","type":"Widgetish","op":"Fly"}]}]}]})",
            "A: onUse[0]: Widgetish has no operation 'Fly'"},
        BadCase{
            R"({"objects":[{"id":"a","name":"A","components":[{"type":"Widgetish","onUse":[{"target":"a","type":"Widgetish","op":"Use","arg":"x"}]}]}]})",
            "A: onUse[0].arg: expected int, found string"},
        BadCase{
            R"({"objects":[{"id":"a","name":"A","components":[{"type":"Widgetish","onUse":[{"target":"a","type":"Widgetish","op":"Use"}]}]}]})",
            "A: onUse[0]: Widgetish.Use needs an \"arg\" (int)"},
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Widgetish","spawn":"Nothing"}]}]})",
                "A: spawn: unknown template 'Nothing'"},
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Widgetish","mask":["Sky"]}]}]})",
                "A: mask[0]: unknown layer 'Sky'"},
        BadCase{R"({"objects":[{"name":"A","tag":"Boss"}]})", "A: tag: unknown tag 'Boss'"},
        BadCase{R"({"objects":[{"name":"A","layer":"Sky"}]})", "A: layer: unknown layer \"Sky\""},
        BadCase{R"({"objects":[{"name":"A","colour":"red"}]})", "A: colour: unknown object field"},
        BadCase{R"({"objects":[{"name":"A"}],"extra":1})", "extra: unknown field"},
        BadCase{R"({"objects":[{"name":"A"})", "scenes/scene0.json: invalid JSON"},
        // Numbers past what the field holds are refused, not wrapped or made infinite.
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Widgetish","count":2147483648}]}]})",
                "A: count: must be an integer from -2147483648 to 2147483647, found 2147483648"},
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Widgetish","count":18446744073709551615}]}]})",
                "A: count: must be an integer from -2147483648 to 2147483647, found 18446744073709551615"},
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Widgetish","mask":1099511627776}]}]})",
                "A: mask: must be an integer from -2147483648 to 2147483647, found 1099511627776"},
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Widgetish","speed":1e39}]}]})",
                "A: speed: must be a number from -3.4e38 to 3.4e38, found 1e+39"},
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Widgetish","offset":[0,-1e39,0]}]}]})",
                "A: offset[1]: must be a number from -3.4e38 to 3.4e38, found -1e+39"},
        BadCase{
            R"({"objects":[{"id":"a","name":"A","components":[{"type":"Widgetish","onUse":[{"target":"a","type":"Widgetish","op":"Use","arg":-3000000000}]}]}]})",
            "A: onUse[0].arg: must be an integer from -2147483648 to 2147483647, found -3000000000"},
        BadCase{R"({"objects":[{"name":"A","scale":[1,1e6,1]}]})",
                "A: scale: every number must lie within the world's bounds (-100000 to 100000), found [1,1000000.0,1]"},
        BadCase{R"({"objects":[{"name":"A","rotation":[0,"x",0]}]})", "A: rotation: expected a list of 3 numbers"},
        // Values outside a field's or an argument's registered range.
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Dial","share":1.5}]}]})",
                "scenes/scene0.json: A: share: must be from 0 to 1, found 1.5"},
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Dial","notches":-1}]}]})",
                "A: notches: must be from 0 to 10, found -1"},
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Dial","weights":[1,-2]}]}]})",
                "A: weights[1]: must be at least 0, found -2"},
        BadCase{
            R"({"objects":[{"id":"a","name":"A","components":[{"type":"Dial","onUse":[{"target":"a","type":"Dial","op":"Turn","arg":0}]}]}]})",
            "A: onUse[0].arg: must be above 0 and at most 10, found 0"},
        BadCase{R"({"objects":[{"name":"A","components":[{"type":"Dial","enabled":false,"share":-0.1}]}]})",
                "A: share: must be from 0 to 1, found -0.1"},
        // An object without a name is named by its place.
        BadCase{R"({"objects":[{"name":"P","children":[{"name":"x"},{"id":"y"}]}]})",
                "scenes/scene0.json: P/children[1]: name: every object needs a non-empty \"name\" string"},
        BadCase{R"({"objects":[{"name":"A"},7]})",
                "scenes/scene0.json: objects[1]: an object must be a JSON object, found int"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return "case" + std::to_string(info.index); });

// Ranges are plain data of the registry; a value at a bound loads, one past it keeps the field's
// value, and an operation called by name refuses an argument outside its range with a warning.
TEST_F(ContentLoading, RangesBoundFieldsAndArgumentsWhereverTheyAreSet) {
  const TypeInfo& dial = *TypeRegistry::global().find("Dial");
  // The lines below dereference the range, so its presence is required first.
  ASSERT_TRUE(dial.field("share")->range);
  EXPECT_EQ(dial.field("share")->range->min, 0);
  EXPECT_EQ(dial.field("share")->range->max, 1);
  // aboveUpTo leaves out its lower bound, so Turn refuses 0 but accepts 10, whereas between, used
  // for notches, accepts both ends.
  EXPECT_FALSE(dial.operation("Turn")->range->minInclusive);
  // A field without a registered range has an empty one, so code that reads it must test it first.
  EXPECT_FALSE(dial.field("onUse")->range);

  // A sits exactly on two bounds, share at 1 and notches at 0, and must cause no error; B is past
  // the upper bound.
  test::SceneFixture f({R"({"objects":[{"name":"A","components":[{"type":"Dial","share":1,"notches":0}]},
    {"name":"B","components":[{"type":"Dial","share":2}]}]})"},
                       {{"templates/Knob.json", R"({"name":"Knob","components":[{"type":"Dial","notches":11}]})"}});
  // Only B's error comes back from this load, although Knob.json holds a bad value as well.
  std::vector<std::string> errors = f.loadWithErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("B: share: must be from 0 to 1, found 2"), std::string::npos) << errors[0];
  // The full check does report the template, and its text is compared whole: file, then object,
  // then field, then the rule with the value found.
  std::vector<std::string> checked = errorsOf(
      test::makeSource({R"({"objects":[]})"},
                       {{"templates/Knob.json", R"({"name":"Knob","components":[{"type":"Dial","notches":11}]})"}}));
  ASSERT_EQ(checked.size(), 1u);
  EXPECT_EQ(checked[0], "templates/Knob.json: Knob: notches: must be from 0 to 10, found 11");

  test::SceneFixture ok({R"({"objects":[{"name":"A","components":[{"type":"Dial","share":1,"notches":0}]}]})"});
  ASSERT_TRUE(ok.load());
  Dial& a = ok.component<Dial>("A");
  EXPECT_EQ(a.share, 1);
  EXPECT_EQ(a.notches, 0);
  // 10 is the included upper bound and is passed on; 11 is refused before Turn runs, so turned
  // still reads 10 below.
  EXPECT_TRUE(a.call("Turn", 10));
  EXPECT_FALSE(a.call("Turn", 11));
  EXPECT_EQ(a.turned, 10);
  // A refusal at run time gives the caller only false; the reason goes to the diagnostics, with
  // the type, the operation and the range.
  EXPECT_NE(ok.diagnostics.str().find("operation Dial.Turn: the argument must be above 0 and at most 10, found 11; "
                                      "refused"),
            std::string::npos)
      << ok.diagnostics.str();
}

TEST_F(ContentLoading, TheProjectFileNamesItsBadFields) {
  struct Case {
    const char* project;
    const char* expected;
  };
  // Errors give the path through the JSON, with dots for keys and brackets for list places. Custom
  // layers run from 8 to 31, and the key must be written plainly: "08" is refused just like "5".
  // The last two cases lack a required list and have the wrong kind of root.
  for (Case c :
       {Case{R"({"scenes":["scene0"],"layer":{}})", "project.json: layer: unknown field"},
        Case{R"({"scenes":["scene0"],"layers":{"5":"Roof"}})", "project.json: layers.5: layers 8 to 31"},
        Case{R"({"scenes":["scene0"],"layers":{"08":"Roof"}})", "project.json: layers.08: layers 8 to 31"},
        Case{R"({"scenes":["scene0"],"layers":{"9":""}})", "project.json: layers.9: expected a layer name"},
        Case{R"({"scenes":["scene0"],"tags":["Boss",3]})", "project.json: tags[1]: expected string"},
        Case{R"({"scenes":["scene0"],"physics":{"gravity":1}})", "project.json: physics.gravity: expected"},
        Case{R"({"scenes":["scene0"],"ads":{"ids":{"ProviderAAppId":3}}})",
             "project.json: ads.ids.ProviderAAppId: expected string"},
        Case{R"({"scenes":["scene0"],"ads":{"simulation":{"ProviderA":{"interstitial":{"every":0}}}}})",
             "project.json: ads.simulation.ProviderA.interstitial.every: must be at least 1"},
        Case{R"({"scenes":["scene0"],"ads":{"simulation":{"ProviderC":{"latency":-1}}}})",
             "project.json: ads.simulation.ProviderC.latency: must not be negative"},
        Case{R"({"scenes":["scene0"],"ads":{"simulation":{"ProviderB":{"rewarded":{"show":[{"event":"Rewarded"}]}}}}})",
             "project.json: ads.simulation.ProviderB.rewarded.show[0].event: "},
        Case{R"({"scenes":["scene0"],"ads":{"simulation":{"ProviderD":{"rewarded":{}}}}})",
             "project.json: ads.simulation.ProviderD.rewarded: unknown field"},
        Case{R"({"layers":{}})", "project.json: scenes: expected a list of scene names"},
        Case{R"([])", "project.json: expected object, found list"}}) {
    SCOPED_TRACE(c.project);
    // The scene is empty and valid, so what is reported must come from the project file.
    auto errors = errorsOf(test::makeSource({R"({"objects":[]})"}, {{"project.json", c.project}}));
    // Further errors may follow, but there must be a first one, since the next line reads it and
    // expects it to match.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
  }
}

TEST_F(ContentLoading, ATreeTooDeepIsAnErrorNotACrash) {
  std::string scene;
  // Each pass opens an object and its children list, and the second loop closes both with "]}", so
  // the JSON is well formed with the leaf under 5000 parents.
  for (int i = 0; i < 5000; ++i) scene += R"({"name":"n","children":[)";
  scene += R"({"name":"leaf"})";
  for (int i = 0; i < 5000; ++i) scene += "]}";
  auto errors = errorsOf(test::makeSource({R"({"objects":[)" + scene + "]}"}));
  // The descent has to stop at the limit: going on would add an error for each deeper level, or
  // use up the stack.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("children: objects may nest at most 100 levels deep"), std::string::npos);
}

// Error texts never walk the value: a field nested 20,000 lists deep is reported at once.
TEST_F(ContentLoading, ADeeplyNestedValueIsAnErrorNotAStackOverflow) {
  std::string nested = "1";
  // Wraps the value once per pass, ending with 20,000 brackets on each side of the 1.
  for (int i = 0; i < 20000; ++i) nested = "[" + nested + "]";
  // One key belongs to the object and the other to a component, so both ways of reading a field
  // are tried.
  for (const char* key : {R"("layer":)", R"("components":[{"type":"Widgetish","count":)"}) {
    SCOPED_TRACE(key);
    // key[0] is a quote, so key[1] is the first letter of the name. A 'c' means the components
    // form, which must also close the component and its list; "layer" needs only the object's
    // brace.
    std::string object = std::string(R"({"name":"A",)") + key + nested + (key[1] == 'c' ? "}]}" : "}");
    auto errors = errorsOf(test::makeSource({R"({"objects":[)" + object + "]}"}));
    ASSERT_EQ(errors.size(), 1u);
    // The text names the kind of value found and not its contents, so its cost does not grow with
    // the nesting.
    EXPECT_NE(errors[0].find("found list"), std::string::npos) << errors[0];
  }
}

TEST_F(ContentLoading, CheckReportsEveryErrorAtOnce) {
  auto src =
      test::makeSource({R"({"objects":[{"name":"A","tag":"Boss","components":[{"type":"Nope"}]}]})",
                        R"({"objects":[{"name":"B","layer":"Sky"}]})"},
                       {{"templates/T.json", R"({"name":"T","components":[{"type":"Widgetish","count":false}]})"}});
  // The four are the tag and the component type in the first scene, the layer in the second and
  // the count in the template: an error in one file does not hide those in others.
  EXPECT_EQ(errorsOf(src).size(), 4u);
  // Only the file goes; the source still expects the scene, so its absence must be reported by
  // path.
  src.files.erase("scenes/scene1.json");
  auto errors = errorsOf(src);
  // The errors of the other files remain, so the missing file is looked for among them at no fixed
  // place.
  EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                          [](const std::string& e) { return e == "scenes/scene1.json: file is missing"; }));
}

// The bundled files are parsed when first used; a copy that changes one must still report its
// errors as the content loads, not when (or if) a run gets to the file.
TEST_F(ContentLoading, AnEditedCopyOfTheBundledContentReportsItsErrorsAtLoad) {
  registerGameTypes();
  std::vector<ContentError> errors;
  ContentSource src = ContentSource::embedded();
  // The unchanged content must load without errors first, or the errors after the edit could not
  // be put down to the edit.
  ASSERT_TRUE(Content::load(src, errors));
  EXPECT_TRUE(errors.empty());
  // Both texts break off in the middle of a value, so they fail in the JSON parser before any
  // field is looked at.
  src.files["scenes/mission8.json"] = R"({"objects":[)";
  src.files["templates/Grenade.json"] = R"({"name":)";
  Content::load(src, errors);
  std::vector<std::string> files;
  for (const ContentError& e : errors) files.push_back(e.file);
  // The comparison is exact: one error for each edited file, the scene before the template, and
  // nothing from the untouched files.
  EXPECT_EQ(files, (std::vector<std::string>{"scenes/mission8.json", "templates/Grenade.json"}));
}

TEST_F(ContentLoading, AFailedLoadKeepsTheCurrentSceneAndReportsWithoutCrashing) {
  test::SceneFixture f({R"({"objects":[{"name":"Keep"}]})",
                        R"({"objects":[{"name":"A","components":[{"type":"Widgetish","count":"x"}]}]})"});
  // Scene 0 loads even though scene 1 has a bad count.
  ASSERT_TRUE(f.load(0));
  std::vector<ContentError> errors;
  // The new scene must be found bad before the old one is taken down: Keep is still there
  // afterwards and the build index is still 0.
  EXPECT_FALSE(f.engine->loadScene(1, &errors));
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_NE(Scene::find("Keep"), nullptr);
  EXPECT_EQ(Scene::buildIndex(), 0);
  // Index 7 is beyond the two scenes and must fail with false as well.
  EXPECT_FALSE(f.engine->loadScene(7, &errors));
}

TEST_F(ContentLoading, SceneLoadsAtFrameEndAndPersistentObjectsSurvive) {
  test::SceneFixture f({R"({"objects":[{"name":"Menu"},{"name":"Ads"}]})", R"({"objects":[{"name":"Mission"}]})"});
  ASSERT_TRUE(f.load(0));
  // A Ref, unlike a raw pointer, can still be asked after its object is gone, which the check
  // after the load relies on.
  Ref<SceneObject> menu = Scene::find("Menu");
  // Only Ads is marked, so Menu shows what happens to an object that is not.
  Scene::keepAcrossLoads(*Scene::find("Ads"));
  // This only asks for the change: the index stays 0 until runFrame has finished the frame, so
  // code running in the same frame still sees the old scene.
  Scene::load(1);
  EXPECT_EQ(Scene::buildIndex(), 0);
  f.engine->runFrame();
  EXPECT_EQ(Scene::buildIndex(), 1);
  EXPECT_FALSE(menu);
  EXPECT_NE(Scene::find("Ads"), nullptr);
  EXPECT_NE(Scene::find("Mission"), nullptr);
  // One event for the first load and one for the switch.
  EXPECT_EQ(f.events("scene_loaded").size(), 2u);
}

}  // namespace
}  // namespace aw
