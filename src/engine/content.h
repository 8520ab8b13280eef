// The game's content: the project file (scenes by build index, layers, tags), named assets,
// templates and scenes, read strictly from JSON. See docs/content-format.md.
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include <array>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/ads/ad_script.h"
#include "platform/physics.h"
#include "platform/reflection.h"

namespace aw {

class Engine;
class Placements;
struct PrintedIds;

struct ContentError {
  std::string file;
  std::string objectPath;
  std::string field;
  std::string message;
  std::string text() const;
};

// Content files by path relative to the content folder ("scenes/mission1.json").
struct ContentSource {
  std::map<std::string, std::string> files;

  static bool fromDirectory(const std::filesystem::path& dir, ContentSource& out, std::string& error);
  // The content folder compiled into the executable.
  static const ContentSource& embedded();
};

class Content : public std::enable_shared_from_this<Content> {
 public:
  // Reads everything it can; every problem is added to `errors`.
  static std::shared_ptr<Content> load(const ContentSource& source, std::vector<ContentError>& errors);
  // Looks at a scene after its first frame (`roots`: the scene's root objects) or at a template
  // just built (its one root), `file` naming where it came from.
  using Inspector = std::function<void(const std::string& file, const std::vector<SceneObject*>& roots, bool scene)>;
  // Loads, then loads every scene into a scratch engine as a run does and plays its first frame,
  // and builds every template: every error at once. `inspect`, when given, sees each of them.
  static std::vector<ContentError> check(const ContentSource& source, const Inspector& inspect = {});
  // Builds every template into a scratch engine: the errors of their files. `inspect`, when
  // given, sees each template just built.
  std::vector<ContentError> templateErrors(const Inspector& inspect = {}) const;

  Content();
  ~Content();

  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  std::string sceneName(int index) const;
  std::string sceneFile(int index) const;
  // Creates the scene's objects, not yet in the world (see Engine::addToWorld); `print` gathers
  // what printing the scene needs.
  std::vector<SceneObject*> buildScene(int index, Engine& engine, std::vector<ContentError>& errors,
                                       PrintedIds* print = nullptr) const;
  // Writes scene `index` as built, its templates expanded, in the scene file format; false with
  // the errors when it does not build.
  bool printScene(int index, std::ostream& out, std::vector<ContentError>& errors) const;
  // Creates a copy of the template, not yet in the world.
  SceneObject* buildTemplate(const Template& tmpl, Engine& engine, Transform* parent,
                             std::vector<ContentError>& errors) const;
  static bool builtFromContent(const SceneObject& object) { return object.source_ != nullptr; }
  // The object's path with each template instance it lies in named by its template:
  // "Thug1 (template FistFighter)/rightforearm".
  static std::string placedPath(const SceneObject& object);
  // Creates a copy of a live object from the content that built it, not yet in the world; null
  // for an object not built from content.
  static SceneObject* buildCopy(const SceneObject& original, Engine& engine, Transform* parent,
                                std::vector<ContentError>& errors);

  const Template* findTemplate(std::string_view name) const;
  // The template a field names, noted as one a run may instantiate.
  const Template* templateForField(std::string_view name) const;
  const Asset* findAsset(const AssetKind& kind, std::string_view name) const;

  int layer(std::string_view name) const;  // -1 when unknown
  const std::string& layerName(int layer) const { return layers_[static_cast<std::size_t>(layer & 31)]; }
  bool knownTag(std::string_view tag) const { return tags_.count(std::string(tag)) > 0; }
  // The project's physics settings, applied when a physics world starts.
  const PhysicsSettings& physics() const { return physics_; }
  // The ad networks' ids and the simulated networks' scripts.
  const AdProjectSettings& ads() const { return ads_; }

  static const std::array<std::string, 32>& builtinLayers();
  // The table project.json is read with.
  static const TypeInfo& projectFields();

  // The loader's record of where an object came from; read by buildCopy.
  static void setSource(SceneObject& object, std::shared_ptr<const ObjectSource> source) {
    object.source_ = std::move(source);
  }

 private:
  struct SceneFile;
  struct TemplateFile;
  std::vector<std::unique_ptr<SceneFile>> scenes_;
  std::map<std::string, std::unique_ptr<TemplateFile>, std::less<>> templates_;
  std::map<std::pair<const AssetKind*, std::string>, std::unique_ptr<Asset>, std::less<>> assets_;
  std::array<std::string, 32> layers_;
  std::set<std::string> tags_;
  PhysicsSettings physics_;
  AdProjectSettings ads_;
  std::unique_ptr<Placements> placements_;            // expanded once, on first use
  mutable std::set<const Template*> namedTemplates_;  // by a field read so far
};

}  // namespace aw
