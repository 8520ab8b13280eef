/*
 * Checks the reading of models, animation tables and variant sets, both against the content in the
 * source tree and against files broken on purpose. The bundled player model serves as the good
 * sample: it is inspected directly, copied into a scratch folder as the entry that must pass, and
 * damaged byte by byte to provoke errors. Readers return failure and fill an error text, while
 * checkModels walks a content source and ties each bad model to the object that uses it. Tests
 * with files of their own build a Scratch first, whose folder goes when the test ends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/content_folder.h"
#include "engine/models/animation_table.h"
#include "engine/models/model.h"
#include "engine/models/model_check.h"
#include "engine/models/model_variants.h"

namespace aw {
namespace {

namespace fs = std::filesystem;

// A scratch folder, removed afterwards.
struct Scratch {
  // The process id keeps test processes running side by side apart. Two Scratch objects alive in
  // one process would share the folder, and the first destroyed would empty it for both.
  fs::path path = fs::temp_directory_path() / ("aw-models-" + std::to_string(::getpid()));
  Scratch() { fs::create_directories(path / "models"); }
  ~Scratch() { fs::remove_all(path); }
};

// The test runs inside the build folder: the source tree's content is on disk.
fs::path contentFolder() { return *contentFolderOnDisk(std::nullopt); }
fs::path bundledModel(const std::string& name) { return contentFolder() / "models" / (name + ".glb"); }

TEST(Models, TheShippedHumanoidReadsWithItsSkeletonInTheEnginesFrame) {
  std::string error;
  std::optional<Model> player = Model::load(bundledModel("player"), error);
  ASSERT_TRUE(player) << error;
  EXPECT_TRUE(player->skinned());
  ASSERT_EQ(player->joints.size(), 17u);
  EXPECT_EQ(player->joints[0].name, "hips");
  EXPECT_LT(player->triangles(), 2000u);
  // The subtraction gives the joint's own index, so each parent must come earlier in the list, and
  // joint 0 must have a negative parent. One forward pass can then work out all joints from their
  // parents.
  for (const ModelJoint& j : player->joints) EXPECT_LT(j.parent, static_cast<int>(&j - player->joints.data()));
  // The character's left hand is at glTF's +x; mirrored, it lies at the engine's -x (its left).
  int left = player->joint("upper_arm.L"), right = player->joint("upper_arm.R");
  // A missing joint gives a negative index, which the cast to size_t below would turn into a huge
  // one.
  ASSERT_GE(left, 0);
  ASSERT_GE(right, 0);
  float leftX = player->joints[static_cast<std::size_t>(left)].translation.x;
  EXPECT_LT(leftX, 0);
  EXPECT_GT(player->joints[static_cast<std::size_t>(right)].translation.x, 0);
  // The mirror turns each triangle's winding about, so that the cross product of its edges still
  // points along its normal (a face seen from outside is clockwise on the engine's screen).
  const auto& v = player->vertices;
  const auto& i = player->indices;
  // The first triangle stands for the mesh: were its winding left unturned, the cross product
  // would point the other way and the dot product would be negative.
  Vec3 a = v[i[0]].position, b = v[i[1]].position, c = v[i[2]].position;
  EXPECT_GT(Vec3::dot(Vec3::cross(b - a, c - a), v[i[0]].normal), 0);
}

TEST(Models, TheClipsCoverEveryClipTheTableNamesAndStrikesLandInTheirWindows) {
  std::string error;
  std::optional<Model> clips = Model::load(bundledModel("humanoid_clips"), error);
  ASSERT_TRUE(clips) << error;
  std::ifstream f(contentFolder() / AnimationTable::kFile);
  std::stringstream text;
  text << f.rdbuf();
  AnimationTable table;
  ASSERT_TRUE(AnimationTable::read(text.str(), table, error)) << error;
  // Ties the two files together: a clip renamed in the model but not in the table fails here with
  // its controller and state. A state may have no clip of its own, so an empty name passes.
  for (const auto& [controller, c] : table.controllers)
    for (const auto& [state, s] : c.states)
      EXPECT_TRUE(s.clip.empty() || clips->clip(s.clip)) << controller << " " << state << ": " << s.clip;
  EXPECT_TRUE(clips->clip(table.seat.clip)) << "the seat's " << table.seat.clip;
  // These names are required of the model whether or not the table mentions them.
  for (const char* name :
       {"idle",        "walk",  "run",        "crouch_walk", "punch_a",      "punch_b",   "kick",        "bat_swing",
        "knife_slash", "throw", "pistol_aim", "pistol_shot", "hit_reaction", "knockdown", "knocked_out", "swim",
        "push",        "carry", "sit",        "drive",       "paddle",       "talk",      "cheer"})
    EXPECT_TRUE(clips->clip(name)) << name;
}

struct BadTable {
  const char* text;
  const char* says;
};

TEST(Models, AMalformedAnimationTableNamesThePlace) {
  // Each table has one fault, and the expected text is the path to it, such as cases[0].holding
  // for a case that does not say what it depends on.
  for (const BadTable& c : std::initializer_list<BadTable>{
           {R"({"controllers": {}})", "table.clips: missing"},
           {R"({"clips": "c", "speed": 1})", "table.speed: unknown field"},
           {R"({"clips": "c", "controllers": {"P": {"states": {"S": {}}}}})", "controllers.P.states.S: give either"},
           {R"({"clips": "c", "controllers": {"P": {"flags": [{"clip": "swim"}]}}})",
            "controllers.P.flags[0].parameter: missing"},
           {R"({"clips": "c", "controllers": {"P": {"states": {"S": {"clip": "a", "cases": [{"clip": "b"}]}}}}})",
            "controllers.P.states.S.cases[0].holding: missing"},
           {R"({"clips": "c", "seat": {"at": [0, 1]}})", "seat.at: expected [x, y, z]"},
           {R"({"clips": "c", "seat": {"clip": "drive", "side": 1}})", "seat.side: unknown field"},
           {"{", "not valid JSON"}}) {
    AnimationTable t;
    std::string error;
    EXPECT_FALSE(AnimationTable::read(c.text, t, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(Models, TheCheckNamesTheObjectAndFileOfAMissingOrMalformedModel) {
  Scratch dir;
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // check reads them.
  std::ofstream(dir.path / "models" / "broken.glb") << "glTF but not really";
  // Hero uses this intact copy and must cause no error, so the two errors expected below belong to
  // Hat and B alone.
  fs::copy_file(bundledModel("player"), dir.path / "models" / "player.glb");
  ContentSource source;
  source.files["scenes/a.json"] =
      R"({"objects": [{"name": "Hero", "components": [{"type": "MeshRenderer", "model": "player"}],
      "children": [{"name": "Hat", "components": [{"type": "MeshRenderer", "model": "nosuch"}]}]}]})";
  source.files["templates/B.json"] = R"({"name": "B", "components": [{"type": "MeshRenderer", "model": "broken"}]})";
  std::vector<ContentError> errors = checkModels(source, dir.path);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].file, "scenes/a.json");
  // The path runs through the parent, so a model on a child object is found and named in full.
  EXPECT_EQ(errors[0].objectPath, "/Hero/Hat");
  EXPECT_NE(errors[0].text().find("models/nosuch.glb"), std::string::npos) << errors[0].text();
  EXPECT_EQ(errors[1].objectPath, "/B");
  EXPECT_NE(errors[1].text().find("models/broken.glb"), std::string::npos) << errors[1].text();
}

TEST(Models, ASetOfVariantsIsCheckedModelByModel) {
  Scratch dir;
  fs::copy_file(bundledModel("player"), dir.path / "models" / "player.glb");
  ContentSource source;
  // The set mixes a model that exists with one that does not. The object asks for "crowd", yet the
  // error has to name the missing member's file and not the set.
  source.files["models/variants.json"] = R"({"crowd": ["player", "stranger"]})";
  source.files["templates/Walker.json"] =
      R"({"name": "Walker", "components": [{"type": "MeshRenderer", "model": "crowd"}]})";
  std::vector<ContentError> errors = checkModels(source, dir.path);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].objectPath, "/Walker");
  EXPECT_NE(errors[0].text().find("models/stranger.glb"), std::string::npos) << errors[0].text();

  // In turn: an empty set, a set that contains itself, a list where an object is expected, and
  // JSON that breaks off.
  for (const char* bad : {R"({"crowd": []})", R"({"crowd": ["crowd"]})", R"(["player"])", "{"}) {
    ModelVariants v;
    std::string error;
    EXPECT_FALSE(ModelVariants::read(bad, v, error)) << bad;
  }
  // A bare string in place of the list makes the variants file itself wrong, so the first error
  // names that file and not the template using the set.
  source.files["models/variants.json"] = R"({"crowd": "player"})";
  errors = checkModels(source, dir.path);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0].file, "models/variants.json");
}

// Every number after `key` in the file's JSON turned into as many nines: the same length, so
// the file stays a well-formed container whose accessors reach far past their data.
std::string withNines(std::string bytes, const std::string& key) {
  // Only digits directly after the key are replaced, so "count":36 becomes "count":99 and a key
  // followed by anything else stays. Keeping the length matters because the container stores the
  // size of its parts, which would otherwise no longer fit.
  for (std::size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1))
    for (std::size_t i = at + key.size(); i < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[i])); ++i)
      bytes[i] = '9';
  return bytes;
}

TEST(Models, AMalformedFileIsAnErrorAndNeverReadPastItsData) {
  std::ifstream f(bundledModel("player"), std::ios::binary);
  std::string good((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Makes sure that the cuts at 10 and 100 bytes really shorten the file.
  ASSERT_GT(good.size(), 1000u);
  Scratch dir;
  // The 10-byte cut ends inside the 12-byte header of a binary glTF file. The last three keep the
  // full size, so only checks of the numbers inside can catch them.
  std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"cut in its header", good.substr(0, 10)},
      {"cut in its JSON", good.substr(0, 100)},
      {"cut in its data", good.substr(0, good.size() / 2)},
      {"accessors too long", withNines(good, "\"count\":")},
      {"views past the buffer", withNines(good, "\"byteOffset\":")},
      {"indices past the vertices", withNines(good, "\"indices\":")},
  };
  for (const auto& [name, bytes] : cases) {
    fs::path file = dir.path / "models" / "bad.glb";
    // All cases reuse one file name; truncating keeps the tail of a longer earlier case from
    // remaining, and binary mode writes the bytes unchanged.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    // Fresh for each case, so a text found below was written by this load and not by the one
    // before.
    std::string error;
    EXPECT_FALSE(Model::load(file, error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

}  // namespace
}  // namespace aw
