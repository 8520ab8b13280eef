// The city's looks: the objects the scenes draw as their collider shapes get the generated
// modules instead (docs/world-looks.md). Buildings are facade cells, corners and roofs laid along
// their boxes, the ground its asphalt with pavements and kerbs around the buildings and lane
// marks down the streets between them, both merged into one mesh per object when first drawn;
// lamps, crates, barrels, safes, stalls and vehicles are their models at the object. Nothing here
// changes what the game does: the boxes that block are the boxes drawn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/scene.h"
#include "viewer/character_animation.h"
#include "viewer/scene_renderer.h"

namespace aw {
class Renderer;
}

namespace aw::viewer {

class WorldDressing {
 public:
  // A light the looks add: a vehicle's headlight at night.
  struct AddedLight {
    Vec3 position, direction, color;  // colour times intensity
    float range;
  };

  explicit WorldDressing(ModelShelf& models) : models_(models) {}
  ~WorldDressing();
  WorldDressing(const WorldDressing&) = delete;
  WorldDressing& operator=(const WorldDressing&) = delete;

  // Starts a frame: forgets the lights of the last, and forgets meshes of objects that are gone.
  void beginFrame();
  // The dressing of an object's renderer that names no model, added to `shapes` and `drawn`;
  // false when it has none (it is drawn as its collider shapes).
  bool dress(const SceneObject& object, const Renderer& renderer, const Shape& base, std::vector<Shape>& shapes,
             std::vector<DrawnModel>& drawn);
  // The looks of an object without a renderer: a safe, a stall; nothing for most.
  void dressBare(const SceneObject& object, std::vector<Shape>& shapes, std::vector<DrawnModel>& drawn);
  // Where a scene light shines from: a street lamp's from its hood, any other from its object.
  static Vec3 lightPosition(const SceneObject& object);
  const std::vector<AddedLight>& addedLights() const { return added_; }
  // True when the brightest sun or moon shines at under half strength: lamps glow, headlights shine.
  static bool night();

 private:
  struct Built {
    Ref<SceneObject> object;
    std::vector<float> key;  // the boxes it was built for
    std::unique_ptr<GpuModel> mesh;
  };
  const GpuModel* built(const SceneObject& object, const std::string& kind, const std::vector<Shape>& boxes);
  void add(const SceneObject& object, const std::string& model, Vec3 position, Quat rotation, Vec3 size,
           const Shape& base, std::vector<Shape>& shapes, std::vector<DrawnModel>& drawn, Color tint = {});
  void addVehicleLights(const SceneObject& object, float halfLength, float lightHeight);

  ModelShelf& models_;
  std::vector<Built> built_;
  std::vector<AddedLight> added_;
  bool night_ = false;
};

}  // namespace aw::viewer
