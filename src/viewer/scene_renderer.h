// Draws what the scene's cameras saw in the last frame: renderers as flat-shaded shapes of their
// colliders (a box set as its boxes), characters as their bodies, trails and lines, lit by the
// scene's lights (the first shadowing directional light casts shadows) in each camera's fog.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/presentation/render_system.h"
#include "platform/scene.h"
#include "viewer/character_animation.h"
#include "viewer/effects.h"
#include "viewer/matrix.h"

namespace aw::viewer {

// A rectangle of framebuffer pixels, origin bottom left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// An axis-aligned box: a mesh's bounds.
struct Box3 {
  Vec3 lower, upper;
};

// One drawn solid: a unit mesh (centred, 1 across) placed in the world.
struct Shape {
  enum class Mesh { Cube, Sphere, Cylinder, Model };
  Mesh mesh = Mesh::Cube;
  Vec3 position;
  Quat rotation;
  Vec3 size = Vec3::one();
  Color color;
  const Picture* texture = nullptr;
  Vec2 textureOffset;
  int layer = 0;
  Ref<SceneObject> object;
  const GpuModel* model = nullptr;      // Mesh::Model: what it draws
  const CharacterPose* pose = nullptr;  // a skinned model's joints
  bool castsShadow = true;              // false for the minimap's plain picture
  // Mesh::Model: the model's bounds in its own units, when known; a shape a camera cannot see
  // is not drawn (a model without bounds always is).
  std::optional<Box3> bounds;
};

// A model drawn in the last frame, for tests and `--draw-stats`.
struct DrawnModel {
  Ref<SceneObject> object;
  std::string model;
  std::size_t triangles = 0;
  std::string clip;  // empty for a model without clips
  Vec3 position;     // where it was placed, and turned
  Quat rotation;
};

// A corner of a triangle of the unit meshes, with its face's outward normal.
struct MeshVertex {
  Vec3 position, normal;
};

// The shapes of an object's colliders (`base` gives the rest of each shape), in the world; only
// the solid ones with `solidOnly`. A renderer without a collider is a cube of its object's scale.
void addColliderShapes(const SceneObject& o, Shape base, bool solidOnly, std::vector<Shape>& out);

// The axis-aligned box round a shape in the world; none for a model whose bounds are not known.
std::optional<Box3> worldBounds(const Shape& s);

class WorldDressing;

// The colour a camera clears to: its fog colour when it renders with fog (the distance fades
// into it), else the sky.
Color clearColor(const RenderEnvironment& environment);

class SceneRenderer {
 public:
  // Null, with the reason in `error`, when the shaders do not build (needs a current context).
  // Models come from `contentFolder`/models.
  static std::unique_ptr<SceneRenderer> create(const std::optional<std::filesystem::path>& contentFolder,
                                               std::string& error);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws each camera render of the frame, in its order: into its target picture, or into
  // `view` of the window's framebuffer. Without a camera on the screen the view is black.
  void draw(const RenderedFrame& frame, PixelRect view, double gameTime);
  // The texture a camera renders `picture` into; 0 when no camera does.
  unsigned targetTexture(const Picture* picture) const;
  // The objects of the shapes last drawn that the ray meets, nearest first, with the distance.
  std::vector<std::pair<Ref<SceneObject>, float>> pick(const Ray& ray) const;
  // The models of the last frame, in the order of their objects.
  const std::vector<DrawnModel>& drawnModels() const { return drawn_; }
  // The city's looks: what it dressed in the last frame and the lights it added.
  const WorldDressing& dressing() const { return *dressing_; }
  // The effects' particles drawn in the last frame.
  std::size_t particles() const { return effects_.particles(); }

 private:
  struct Program;
  // Each drawn character's pose, kept from frame to frame.
  using Poses = std::vector<std::pair<Ref<SceneObject>, std::unique_ptr<CharacterPose>>>;
  struct Mesh {
    unsigned vao = 0, vbo = 0;
    int count = 0;
  };
  struct Target {
    unsigned framebuffer = 0, color = 0, depth = 0;
  };
  struct Light;
  struct Trail {
    Ref<SceneObject> object;
    std::deque<std::pair<double, Vec3>> points;  // game time, position
    bool drawn = false;
  };

  SceneRenderer() = default;
  void gatherShapes(double gameTime);
  void drawMesh(const Shape& s, int jointsUniform) const;
  void addModel(const SceneObject& o, const GpuModel& model, Shape base, double gameTime, Poses& posed,
                std::string_view clip = {});
  void addSeated(const SceneObject& player, const SceneObject& vehicle, double gameTime, Poses& posed);
  void addHeld(const SceneObject& character, const Mat4& placed, const CharacterPose& pose, const Model& model);
  Mesh makeMesh(const std::vector<MeshVertex>& vertices) const;
  const Mesh& mesh(Shape::Mesh m) const;
  unsigned pictureTexture(const Picture* picture);
  const Target& target(const Picture* picture);
  void renderCamera(const Camera& camera, const RenderEnvironment& environment, float aspect,
                    const std::vector<Light>& lights);
  void renderShadowMap(const Camera& camera, const Light& light, Mat4& lightViewProjection);
  void drawCasters(const Camera& camera, const Mat4& lightViewProjection, bool moving) const;
  void drawLines(const Mat4& viewProjection);
  void updateLines(double gameTime);

  // The lit shaders by variant (picture, shadows, fog); null for one that does not build.
  const Program* litProgram(bool textured, int shadows, int fog, bool skinned);
  std::map<int, std::unique_ptr<Program>> lit_;
  std::string litError_;
  std::unique_ptr<Program> depth_, skinnedDepth_, lines_;
  std::unique_ptr<ModelShelf> models_;
  std::unique_ptr<WorldDressing> dressing_;
  Poses poses_;
  std::vector<DrawnModel> drawn_;
  Effects effects_;
  Mesh cube_, sphere_, cylinder_;
  unsigned lineVao_ = 0, lineVbo_ = 0;
  // The sun's shadow map, and the map of what stands still kept apart: copied into the sun's
  // beneath what moves, drawn again only when the still things (or the box) change.
  unsigned shadowFramebuffer_ = 0, shadowMap_ = 0, stillFramebuffer_ = 0, stillMap_ = 0;
  // What each map shows: its box and the shapes' poses.
  std::vector<float> stillKey_, movingKey_;
  std::map<const Picture*, unsigned> pictures_;
  std::map<const Picture*, Target> targets_;
  std::vector<Shape> shapes_;
  std::vector<Trail> trails_;
  std::vector<float> lineVertices_;  // x, y, z, r, g, b, a: pairs of points
};

}  // namespace aw::viewer
