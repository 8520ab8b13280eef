/*
 * Turns the scene's characters into models and joint matrices to draw. ModelShelf reads the
 * animation and variant tables, loads models on first need, keeps them on the GPU and decides
 * which one stands for an object. CharacterPose then runs once a frame for a character: update
 * measures its speed, choose picks a clip and a time in it from the animator, the table or the
 * movement, and pose blends the joints and builds their matrices. What it remembers between frames
 * (flags, state, stride phase, last pose) drives fades and one-time effects, so calls must follow
 * game time.
 */
#include "viewer/character_animation.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/animation/controller_graph.h"
#include "engine/engine.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "vehicles/VehicleEntry.h"
#include "viewer/gl.h"

namespace aw::viewer {

namespace {

constexpr float kStill = 0.3f;  // metres per second under which a character stands

// The layout the attribute pointers in uploadModel describe; a field added or retyped here needs
// its call there changed as well.
struct GpuVertex {
  float position[3], normal[3], color[3];
  std::uint8_t joints[4];
  float weights[4];
};

// Both lists run parallel to the model's joints. Scale is left out because clips do not change it:
// pose takes it from the joint.
struct LocalPose {
  std::vector<Vec3> translation;
  std::vector<Quat> rotation;
};

Quat nlerp(Quat a, Quat b, float t) {
  // A quaternion and its negative are the same turn. Flipping b when the dot product is below zero
  // makes the blend take the short way round.
  if (Quat::dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  float n = std::sqrt(Quat::dot(r, r));
  return n > 0 ? Quat{r.x / n, r.y / n, r.z / n, r.w / n} : Quat{};
}

// The key interval of `t` and the fraction through it.
std::pair<std::size_t, float> locate(const ModelTrack& track, float t) {
  const auto& times = track.times;
  if (times.size() < 2 || t <= times.front()) return {0, 0};
  if (t >= times.back()) return {times.size() - 1, 0};
  std::size_t i = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
  float span = times[i + 1] - times[i];
  return {i, track.step || span <= 0 ? 0 : (t - times[i]) / span};
}

// The model's rest pose with the clip applied at `time`; the clip's joints are found by name,
// and its translations count from the clip file's own rest pose.
LocalPose sample(const Model& model, const Model* clips, const std::string& name, float time) {
  LocalPose p;
  for (const ModelJoint& j : model.joints) {
    p.translation.push_back(j.translation);
    p.rotation.push_back(j.rotation);
  }
  // The model's own clip wins over the shared one of the same name. With neither, the rest pose is
  // returned as it is.
  const ModelClip* clip = model.clip(name);
  const Model* source = &model;
  if (!clip && clips) {
    clip = clips->clip(name);
    source = clips;
  }
  if (!clip) return p;
  for (const ModelTrack& track : clip->tracks) {
    // Joint numbers differ between files, so a shared clip's track is matched by name, and a track
    // for a joint this model lacks is skipped.
    int target =
        source == &model ? track.joint : model.joint(source->joints[static_cast<std::size_t>(track.joint)].name);
    if (target < 0) continue;
    auto [i, f] = locate(track, time);
    auto k = static_cast<std::size_t>(target);
    if (track.translation) {
      Vec3 a = track.translations[i], b = track.translations[std::min(i + 1, track.translations.size() - 1)];
      Vec3 rest = source->joints[static_cast<std::size_t>(track.joint)].translation;
      // Only the offset from the source's rest is carried over, so a model keeps its own
      // proportions: a joint resting at 1.0 in the clip file and keyed at 1.1 moves one resting at
      // 0.8 to 0.9. For the model's own clip the two rests cancel.
      p.translation[k] = model.joints[k].translation + Vec3::lerpUnclamped(a, b, f) - rest;
    } else {
      p.rotation[k] = nlerp(track.rotations[i], track.rotations[std::min(i + 1, track.rotations.size() - 1)], f);
    }
  }
  return p;
}

// Must look clips up in the same order as sample, or times would be scaled to another clip. The
// floor of 1 ms and the 1 s for a missing clip keep callers from dividing by zero.
float clipLength(const Model& model, const Model* clips, const std::string& name) {
  const ModelClip* c = model.clip(name);
  if (!c && clips) c = clips->clip(name);
  return c ? std::max(c->length, 1e-3f) : 1.0f;
}

// A flag is a bool or trigger that is set, or a number above zero.
bool flagSet(const Animator& animator, const std::string& name) {
  const AnimatorController::Graph& graph = animator.controller()->graph();
  int i = graph.findParameter(name);
  if (i < 0) return false;
  switch (graph.parameters[static_cast<std::size_t>(i)].type) {
    case anim::ParamType::Bool:
    case anim::ParamType::Trigger: return animator.getBool(name);
    case anim::ParamType::Int: return animator.getInteger(name) > 0;
    case anim::ParamType::Float: return animator.getFloat(name) > 0;
  }
  return false;
}

// The model the first renderer on `o` that names one names; empty when none does.
const std::string& namedModel(const SceneObject& o) {
  static const std::string none;
  for (const Renderer* r : o.getComponents<Renderer>())
    if (!r->model.empty()) return r->model;
  return none;
}

// The first active object under `object` with an animator and a model of its own.
const SceneObject* animatedDescendant(const SceneObject& object) {
  for (const Transform* child : object.transform().children()) {
    const SceneObject& o = child->object();
    if (!o.activeInHierarchy()) continue;
    if (o.getComponent<Animator>() && !namedModel(o).empty()) return &o;
    if (const SceneObject* deeper = animatedDescendant(o)) return deeper;
  }
  return nullptr;
}

// A file of the content folder as text; empty when it is not there.
std::string readFile(const std::filesystem::path& file) {
  std::ifstream f(file);
  std::stringstream text;
  text << f.rdbuf();
  return text.str();
}
}  // namespace

// Walks in the same order as animatedDescendant and skips inactive subtrees, so a name held by a
// switched-off object is not found.
const SceneObject* activeDescendant(const SceneObject& object, std::string_view name) {
  for (const Transform* child : object.transform().children()) {
    const SceneObject& o = child->object();
    if (!o.activeInHierarchy()) continue;
    if (o.name() == name) return &o;
    if (const SceneObject* deeper = activeDescendant(o, name)) return deeper;
  }
  return nullptr;
}

// A riding player is itself switched off and hangs under an active object with a VehicleEntry; the
// vehicle is the root above that. The third value is an animated model active inside the vehicle,
// or null when it has none. The first match is returned.
Riding findRiding() {
  for (const auto& o : Engine::current().objects()) {
    Transform* door = o->transform().parent();
    if (o->activeSelf() || !o->compareTag("Player") || !o->getComponent<Animator>() || !door ||
        !door->object().activeInHierarchy() || !door->object().getComponent<VehicleEntry>())
      continue;
    const SceneObject& vehicle = door->root().object();
    return {o.get(), &vehicle, animatedDescendant(vehicle)};
  }
  return {};
}

// A table that cannot be read is reported and the shelf still works. Without a folder nothing is
// read, and get returns null for every name.
ModelShelf::ModelShelf(std::optional<std::filesystem::path> contentFolder) : folder_(std::move(contentFolder)) {
  if (!folder_) return;
  std::string error;
  if (std::string text = readFile(*folder_ / AnimationTable::kFile);
      !text.empty() && !AnimationTable::read(text, table_, error))
    std::cerr << "alleyway: " << AnimationTable::kFile << ": " << error << "; characters hold their rest pose\n";
  if (std::string text = readFile(*folder_ / ModelVariants::kFile);
      !text.empty() && !ModelVariants::read(text, variants_, error))
    std::cerr << "alleyway: " << ModelVariants::kFile << ": " << error << "; sets of variants are not drawn\n";
}

// Objects take the variants of a set in turn: with three, the fourth object gets the first again.
// The choice is stored, so an object keeps its look from frame to frame. A name that is not a set
// goes straight to get.
const GpuModel* ModelShelf::forObject(const std::string& name, const SceneObject& object) {
  auto set = variants_.sets.find(name);
  if (set == variants_.sets.end()) return get(name);
  // Entries whose object handle tests null go before the search, so the list does not keep growing
  // as objects come and go.
  std::erase_if(chosen_, [](const auto& c) { return !c.first; });
  auto it = std::find_if(chosen_.begin(), chosen_.end(), [&](const auto& c) { return c.first == &object; });
  if (it == chosen_.end()) {
    std::size_t& turn = turns_[name];
    it = chosen_.insert(chosen_.end(), {const_cast<SceneObject*>(&object), set->second[turn++ % set->second.size()]});
  }
  return get(it->second);
}

ModelShelf::~ModelShelf() = default;

// Tells whether an object is a skinned body for a character above it: it names a model, has no
// animator, and some ancestor has one. The model is fetched only after those cheaper tests, since
// the first fetch loads it from disk.
bool ModelShelf::worn(const SceneObject& o) {
  const std::string& name = namedModel(o);
  if (name.empty() || o.getComponent<Animator>()) return false;
  const Transform* up = o.transform().parent();
  while (up && !up->object().getComponent<Animator>()) up = up->parent();
  const GpuModel* model = up ? get(name) : nullptr;
  return model && model->model.skinned();
}

const GpuModel* ModelShelf::look(const SceneObject& character) { return look(character, namedModel(character)); }

const GpuModel* ModelShelf::look(const SceneObject& character, const std::string& own) {
  // Down through the objects switched on, short of other characters.
  auto body = [&](auto& self, const SceneObject& o) -> const SceneObject* {
    // Tests each object's own switch, not the whole hierarchy, so a body is found even when the
    // character itself is switched off. A child with an animator is another character, and its
    // subtree is left alone.
    for (const Transform* child : o.transform().children()) {
      const SceneObject& c = child->object();
      if (!c.activeSelf() || c.getComponent<Animator>()) continue;
      if (worn(c)) return &c;
      if (const SceneObject* deeper = self(self, c)) return deeper;
    }
    return nullptr;
  };
  // A worn body comes before the character's own model and is fetched by its exact name; only the
  // own model goes through the variant sets.
  if (const SceneObject* b = character.getComponent<Animator>() ? body(body, character) : nullptr)
    return get(namedModel(*b));
  return own.empty() ? nullptr : forObject(own, character);
}

const GpuModel* ModelShelf::get(const std::string& name) {
  // The null entry is put in before loading, so a model that fails is tried and reported once, and
  // later calls return null at once. Models are held by pointer, so one handed out stays valid as
  // more are added.
  auto [it, made] = models_.try_emplace(name);
  if (!made || !folder_) return it->second.get();
  std::string error;
  std::optional<Model> model = Model::load(*folder_ / "models" / (name + ".glb"), error);
  if (!model) {
    std::cerr << "alleyway: model '" << name << "' (models/" << name << ".glb): " << error << "; drawn as its shapes\n";
    return nullptr;
  }
  it->second = uploadModel(name, std::move(*model));
  return it->second.get();
}

// Needs a current GL context. The CPU copy of the model stays in the result because posing reads
// its joints and clips.
std::unique_ptr<GpuModel> uploadModel(std::string name, Model model) {
  auto g = std::make_unique<GpuModel>();
  g->name = std::move(name);
  g->model = std::move(model);
  std::vector<GpuVertex> vertices;
  for (const ModelVertex& v : g->model.vertices) {
    GpuVertex gv{{v.position.x, v.position.y, v.position.z},
                 {v.normal.x, v.normal.y, v.normal.z},
                 {v.color.r, v.color.g, v.color.b},
                 {v.joints[0], v.joints[1], v.joints[2], v.joints[3]},
                 {v.weights[0], v.weights[1], v.weights[2], v.weights[3]}};
    // pose fills at most kMaxJoints matrices, so a higher joint number would point past the
    // palette.
    for (std::uint8_t& j : gv.joints) j = std::min<std::uint8_t>(j, kMaxJoints - 1);
    vertices.push_back(gv);
  }
  g->indexCount = static_cast<int>(g->model.indices.size());
  glGenVertexArrays(1, &g->vao);
  glGenBuffers(1, &g->vbo);
  glGenBuffers(1, &g->ebo);
  glBindVertexArray(g->vao);
  glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g->model.indices.size() * sizeof(std::uint32_t)),
               g->model.indices.data(), GL_STATIC_DRAW);
  // Describes the buffer bound at this moment and stores that in the bound vertex array, so both
  // must still be bound when it is called.
  auto attribute = [](GLuint at, GLint size, GLenum type, std::size_t offset) {
    glEnableVertexAttribArray(at);
    glVertexAttribPointer(at, size, type, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offset));
  };
  attribute(0, 3, GL_FLOAT, offsetof(GpuVertex, position));
  attribute(1, 3, GL_FLOAT, offsetof(GpuVertex, normal));
  attribute(2, 3, GL_FLOAT, offsetof(GpuVertex, color));
  // The bytes are converted to floats without scaling: joint 5 reaches the shader as 5.0, not as
  // 5/255.
  attribute(3, 4, GL_UNSIGNED_BYTE, offsetof(GpuVertex, joints));
  attribute(4, 4, GL_FLOAT, offsetof(GpuVertex, weights));
  // The vertex array remembers its index buffer, so it is unbound before other code can bind
  // another in its place.
  glBindVertexArray(0);
  return g;
}

// The context that made these objects must still be current here.
GpuModel::~GpuModel() {
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ebo);
}

// The shared clips live in an ordinary model file that is loaded and kept by get. Null leaves each
// model with just its own clips.
const Model* ModelShelf::clips() {
  if (table_.clips.empty()) return nullptr;
  const GpuModel* m = get(table_.clips);
  return m ? &m->model : nullptr;
}

void CharacterPose::update(const SceneObject& object, const Animator* animator, const AnimationTable& table,
                           const Model* clips, const Model& model, double gameTime, std::vector<Burst>& bursts,
                           std::string_view clip) {
  // A negative last time marks the first call, where there is no earlier position to measure from.
  // A clock that runs backwards also gives 0, which leaves speed and stride as they were.
  float dt = lastTime_ < 0 ? 0 : static_cast<float>(std::max(0.0, gameTime - lastTime_));
  lastTime_ = gameTime;
  Vec3 position = object.transform().position();
  if (dt > 0) {
    Vec3 moved = position - lastPosition_;
    // Height is dropped, so falling or being lifted does not make the legs run.
    moved.y = 0;
    // At 60 frames a second each step closes a sixth of the gap; from 0.1 s upwards the new speed
    // is taken whole, so a long frame cannot overshoot.
    speed_ += (moved.length() / dt - speed_) * std::min(1.0f, dt * 10);  // smoothed over ~0.1 s
  }
  lastPosition_ = position;

  Playing next = choose(object, animator, table, clips, model, dt, gameTime, bursts, clip);
  // The outgoing clip keeps the time it had, so the fade starts from a held pose. A new time in
  // the same clip starts no fade.
  if (next.clip != current_.clip) {
    previous_ = current_;
    fadeStart_ = gameTime;
  }
  current_ = next;
  clip_ = current_.clip;
  pose(model, clips, table.fade > 0 ? static_cast<float>((gameTime - fadeStart_) / table.fade) : 1);
}

// The first that applies wins: a forced clip, a raised flag, the clip of the state, then standing,
// walking or running. A forced clip returns before the flags and state are looked at, so their
// memory stays as it was.
CharacterPose::Playing CharacterPose::choose(const SceneObject& object, const Animator* animator,
                                             const AnimationTable& table, const Model* clips, const Model& model,
                                             float dt, double gameTime, std::vector<Burst>& bursts,
                                             std::string_view forced) {
  // Loops on the game clock: at 5.3 s a 2 s clip is at 1.3. Characters playing the same clip this
  // way move in step.
  auto byClock = [&](const std::string& clip) {
    return Playing{clip, std::fmod(static_cast<float>(gameTime), clipLength(model, clips, clip))};
  };
  if (!forced.empty()) return byClock(std::string(forced));
  const AnimationTable::Controller* known =
      animator && animator->controller() ? table.controller(animator->controller()->name) : nullptr;
  // A character the table does not know stands, walks and runs as it really moves.
  static const AnimationTable::Controller kMoving;  // its states all play locomotion
  const AnimationTable::Controller& c = known ? *known : kMoving;
  AnimatorStateInfo state;
  // During a transition the state being entered counts, so its clip and effect start with the
  // transition and not after it.
  if (known) state = animator->isInTransition(0) ? animator->nextState(0) : animator->currentState(0);

  // A raised flag plays its clip, whatever the state.
  std::string flagged;
  flags_.resize(c.flags.size());
  // The loop runs through all flags even after one has chosen the clip, so each remembers its
  // value. An effect fires only on the frame its flag goes up; of several raised flags the first
  // in the table gives the clip.
  for (std::size_t i = 0; i < c.flags.size(); ++i) {
    const AnimationTable::Flag& flag = c.flags[i];
    bool set = flagSet(*animator, flag.parameter);
    if (set && !flags_[i] && !flag.effect.empty()) bursts.push_back({flag.effect, {}});
    flags_[i] = set;
    if (set && flagged.empty()) flagged = flag.clip;
  }
  auto it = c.states.find(state.name);
  const AnimationTable::StateClip& s = it == c.states.end() ? c.otherwise : it->second;
  // A state also counts as entered when its time drops back, which catches a strike started again
  // from itself. The small margin ignores rounding.
  bool entered = state.name != state_ || state.normalizedTime + 1e-4f < stateTime_;
  state_ = std::string(state.name);
  stateTime_ = state.normalizedTime;
  if (entered && !s.effect.empty()) {
    // Where the joint was at the last pose: a frame behind, which a burst does not show.
    std::optional<Mat4> from = joint(s.at.empty() ? -1 : model.joint(s.at));
    bursts.push_back({s.effect, from ? Vec3{from->m[12], from->m[13], from->m[14]} : Vec3{}});
  }
  if (!flagged.empty()) return byClock(flagged);

  if (!s.clip.empty()) {
    // The state's own time: a strike's contact falls in the state's damage window.
    float t =
        state.loop ? state.normalizedTime - std::floor(state.normalizedTime) : std::min(state.normalizedTime, 1.0f);
    std::string clip = s.clip;
    // The first case whose named object is active under the character replaces the clip, so what
    // it holds decides the movement.
    for (const AnimationTable::Case& k : s.cases)
      if (activeDescendant(object, k.holding)) {
        clip = k.clip;
        break;
      }
    // The state's progress is stretched over the clip: halfway through the state, a 0.8 s clip is
    // at 0.4 s.
    return {clip, t * clipLength(model, clips, clip)};
  }
  // A parameter is read as a share of runSpeed: 0.5 means half of it. Without one, the measured
  // speed is used.
  float speed = s.speedParameter.empty() || !animator->hasParameter(s.speedParameter)
                    ? speed_
                    : std::clamp(animator->getFloat(s.speedParameter), 0.0f, 1.0f) * table.runSpeed;
  if (speed < kStill) return byClock(s.still);
  // Strides at the character's speed: one phase for walk and run, so they blend in step.
  bool running = speed > (table.walkSpeed + table.runSpeed) * 0.5f;
  std::string clip = running ? "run" : "walk";
  float length = clipLength(model, clips, clip);
  // At the clip's own speed it plays at its natural rate, and at half that speed a stride takes
  // twice as long, which keeps the feet from sliding. The phase is a share of the stride, so it
  // carries over when walk and run differ in length.
  phase_ += dt * speed / (running ? table.runSpeed : table.walkSpeed) / length;
  phase_ -= std::floor(phase_);
  return {clip, phase_ * length};
}

// Blends joints relative to their parents first and multiplies down the skeleton after, so limbs
// keep their lengths during a fade. Both samples come from the same model, so their lists match in
// size.
void CharacterPose::pose(const Model& model, const Model* clips, float fade) {
  LocalPose pose = sample(model, clips, current_.clip, current_.time);
  if (fade < 1) {
    LocalPose from = sample(model, clips, previous_.clip, previous_.time);
    for (std::size_t j = 0; j < pose.rotation.size(); ++j) {
      pose.rotation[j] = nlerp(from.rotation[j], pose.rotation[j], fade);
      pose.translation[j] = Vec3::lerpUnclamped(from.translation[j], pose.translation[j], fade);
    }
  }
  std::size_t n = model.joints.size();
  world_.assign(n, Mat4{});
  palette_.assign(std::min<std::size_t>(n, kMaxJoints), Mat4{});
  for (std::size_t j = 0; j < n; ++j) {
    const ModelJoint& joint = model.joints[j];
    Mat4 local = Mat4::pose(pose.translation[j], pose.rotation[j], joint.scale);
    // Reads the parent's finished matrix, so parents must come before their children in the
    // model's joint list.
    world_[j] = joint.parent < 0 ? local : world_[static_cast<std::size_t>(joint.parent)] * local;
    if (j < palette_.size() && model.skinned()) {
      Mat4 inverseBind;
      std::copy(model.inverseBind[j].begin(), model.inverseBind[j].end(), inverseBind.m);
      // The inverse bind matrix takes a vertex from the bind pose into the joint's space, and the
      // joint's matrix puts it where the pose has it. World matrices are kept for every joint,
      // palette entries only up to kMaxJoints.
      palette_[j] = world_[j] * inverseBind;
    }
  }
}

// Relative to the model, not the scene. Empty for -1, for a joint out of range and before the
// first pose, which lets choose ask for a joint that may not exist.
std::optional<Mat4> CharacterPose::joint(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= world_.size()) return std::nullopt;
  return world_[static_cast<std::size_t>(index)];
}

}  // namespace aw::viewer
