// Models drawn by the viewer and the poses of animated ones: each character's clip comes from
// its animator's current state through the state-to-clip table (or from one of its flags),
// cross-faded, with locomotion at its speed.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/models/animation_table.h"
#include "engine/models/model.h"
#include "engine/models/model_variants.h"
#include "platform/animation.h"
#include "platform/handle.h"
#include "viewer/matrix.h"

namespace aw::viewer {

constexpr int kMaxJoints = 32;  // the skinning shader's palette

// A model on the GPU: vertices of position, normal, colour, joints and weights.
struct GpuModel {
  std::string name;
  Model model;
  unsigned vao = 0, vbo = 0, ebo = 0;
  int indexCount = 0;

  GpuModel() = default;
  ~GpuModel();
  GpuModel(const GpuModel&) = delete;
  GpuModel& operator=(const GpuModel&) = delete;
};

// Puts a model on the GPU (needs a current context).
std::unique_ptr<GpuModel> uploadModel(std::string name, Model model);

// Models by name from the content folder's models/, read once; a missing or malformed one is
// said once on standard error and drawn as its object's collider shapes. Without a folder on
// disk there are none.
class ModelShelf {
 public:
  explicit ModelShelf(std::optional<std::filesystem::path> contentFolder);
  ~ModelShelf();
  ModelShelf(const ModelShelf&) = delete;
  ModelShelf& operator=(const ModelShelf&) = delete;

  const GpuModel* get(const std::string& name);
  // What a renderer naming `name` draws on `object`: one model of a set of variants, the same for
  // the object as long as it lives, taken in turn by the objects in the order they are first seen.
  const GpuModel* forObject(const std::string& name, const SceneObject& object);
  // What a character is drawn in: the model of the body it wears (below), else `own`, its
  // renderer's model.
  const GpuModel* look(const SceneObject& character, const std::string& own);
  const GpuModel* look(const SceneObject& character);  // `own`: the model its renderers name
  // Whether `o` is a body its character wears: an object under an animated one, without an
  // animator of its own, whose renderer names a skinned model (the fighter chosen on character
  // select). It is drawn as its character, posed by the character's animator, in its place.
  bool worn(const SceneObject& o);
  const AnimationTable& table() const { return table_; }
  const Model* clips();  // the table's clip model, null without one

 private:
  std::optional<std::filesystem::path> folder_;
  AnimationTable table_;
  ModelVariants variants_;
  std::vector<std::pair<Ref<SceneObject>, std::string>> chosen_;
  std::map<std::string, std::size_t> turns_;                 // per set: the next variant to give out
  std::map<std::string, std::unique_ptr<GpuModel>> models_;  // null: could not be read
};

// The player while he rides a vehicle: switched off under the vehicle's door or boarding point.
// `crew` is the vehicle's own character that stands for him there (the raft's rower), if any.
struct Riding {
  const SceneObject* player = nullptr;
  const SceneObject* vehicle = nullptr;
  const SceneObject* crew = nullptr;
};
Riding findRiding();

// The first active object of that name under `object`, depth first; null when none.
const SceneObject* activeDescendant(const SceneObject& object, std::string_view name);

// One character's animation as the viewer keeps it between frames.
class CharacterPose {
 public:
  // A burst of particles the table asks for, at a point of the model's space.
  struct Burst {
    std::string effect;
    Vec3 at;
  };
  // Advances to `gameTime` and poses the model: the joints' matrices for skinning (model space,
  // times the inverse bind), and the name of the clip that plays (empty for the rest pose). The
  // effects of a state entered or a flag raised are added to `bursts`. A `clip` given plays by the
  // clock whatever the animator says (a rider in his seat).
  void update(const SceneObject& object, const Animator* animator, const AnimationTable& table, const Model* clips,
              const Model& model, double gameTime, std::vector<Burst>& bursts, std::string_view clip = {});
  const std::vector<Mat4>& palette() const { return palette_; }
  const std::string& clip() const { return clip_; }
  // The world matrix of a joint of the model at the last update (model space).
  std::optional<Mat4> joint(int index) const;

 private:
  struct Playing {
    std::string clip;
    float time = 0;  // seconds into the clip
  };
  // Which clip plays now, and how far into it.
  Playing choose(const SceneObject& object, const Animator* animator, const AnimationTable& table, const Model* clips,
                 const Model& model, float dt, double gameTime, std::vector<Burst>& bursts, std::string_view forced);
  // The joints' matrices of the current clip, faded in from the previous one by `fade` (0 to 1).
  void pose(const Model& model, const Model* clips, float fade);

  std::string clip_;
  Playing current_, previous_;
  std::string state_;  // the animator state of the last update, and its normalised time
  float stateTime_ = 0;
  std::vector<bool> flags_;
  double fadeStart_ = -1e9, lastTime_ = -1;
  float phase_ = 0, speed_ = 0;
  Vec3 lastPosition_;
  std::vector<Mat4> palette_, world_;
};

}  // namespace aw::viewer
