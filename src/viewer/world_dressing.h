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
class SpriteRenderer;
}  // namespace aw

namespace aw::viewer {

// A bench or bin the streets are dressed with (merged into their mesh), where it stands.
struct StreetFurniture {
  std::string model;
  Vec3 position;
  Quat rotation;
};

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
  // The dressing of an object's renderer that names no model (or names the pier), added to
  // `shapes` and `drawn`; false when it has none (it is drawn as its model or collider shapes).
  bool dress(const SceneObject& object, const Renderer& renderer, const Shape& base, std::vector<Shape>& shapes,
             std::vector<DrawnModel>& drawn);
  // A sprite on the minimap: markers by kind (an arrow for the player, a diamond for an enemy, a
  // square for a car, a ring for a goal) lying flat, in the sprite's colour; false for another.
  bool dressMarker(const SceneObject& object, const SpriteRenderer& sprite, const Shape& base,
                   std::vector<Shape>& shapes, std::vector<DrawnModel>& drawn);
  // The looks of an object without a renderer: a safe, a stall, a pier's planks; nothing for most.
  void dressBare(const SceneObject& object, std::vector<Shape>& shapes, std::vector<DrawnModel>& drawn);
  // The player's arrow on the minimap, turned as he faces.
  void addPlayerArrow(std::vector<Shape>& shapes, std::vector<DrawnModel>& drawn);
  // Where a scene light shines from: a street lamp's from its hood, any other from its object.
  static Vec3 lightPosition(const SceneObject& object);
  const std::vector<AddedLight>& addedLights() const { return added_; }
  // The benches and bins along the pavements.
  std::vector<StreetFurniture> streetFurniture() const;
  // True when the brightest sun or moon shines at under half strength: lamps glow, headlights shine.
  static bool night();

 private:
  // One square of a merged mesh: as drawn near and, for a building, as drawn from afar.
  struct Chunk {
    std::unique_ptr<GpuModel> near, far;
    Box3 bounds;
  };
  struct Built {
    Ref<SceneObject> object;
    std::vector<float> key;  // the boxes it was built for
    std::vector<Chunk> chunks;
    std::vector<StreetFurniture> furniture;  // a ground's benches and bins
  };
  // The merged meshes of a building's or a ground's boxes, made again only when the boxes change.
  const std::vector<Chunk>& built(const SceneObject& object, const std::string& kind, const std::vector<Shape>& boxes);
  void add(const SceneObject& object, const std::string& model, Vec3 position, Quat rotation, Vec3 size,
           const Shape& base, std::vector<Shape>& shapes, std::vector<DrawnModel>& drawn, Color tint = {});
  // At night: a vehicle's head and tail lights glow (its `KIND_lights` model) and its headlight shines.
  void addVehicleLights(const SceneObject& object, const std::string& kind, float halfLength, const Shape& base,
                        std::vector<Shape>& shapes, std::vector<DrawnModel>& drawn);

  // A deck of planks across the foot of each of the object's boxes.
  void addPier(const SceneObject& object, const Shape& base, std::vector<Shape>& shapes,
               std::vector<DrawnModel>& drawn);
  void addWater(const SceneObject& object, const Renderer& renderer, const Shape& base, std::vector<Shape>& shapes,
                std::vector<DrawnModel>& drawn);
  void addMapBlocks(const std::vector<Shape>& boxes, Color color, const Shape& base, std::vector<Shape>& shapes);

  ModelShelf& models_;
  std::vector<Built> built_;
  std::vector<Built> water_;  // made again every frame: the waves move
  std::vector<AddedLight> added_;
  bool night_ = false;
};

}  // namespace aw::viewer
