#include "viewer/world_dressing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "city/streetLight.h"
#include "engine/engine.h"
#include "engine/physics/collider_extent.h"
#include "platform/lock_kit.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/vehicle.h"
#include "platform/widgets.h"
#include "player/vHealthItem.h"
#include "vehicles/EnterRaft.h"
#include "world/SmallBehaviours.h"

namespace aw::viewer {

namespace {

// Module parts in these colours take the colours of the building they are laid on.
constexpr Color kWallKey{1, 0, 1, 1}, kTrimKey{0, 1, 1, 1};
constexpr float kCellWidth = 3, kCellHeight = 3.5f;  // a facade cell of the modules
// Facades farther than this from the main camera are drawn flat (their windows without reveals).
constexpr float kFarFacades = 40;
constexpr float kChunk = 24;   // metres: the city's merged meshes are cut into squares this wide
constexpr float kLowWall = 3;  // lower boxes are walls: no windows, no doors
constexpr float kPavementWidth = 2, kPavementHeight = 0.12f, kKerbWidth = 0.2f, kKerbHeight = 0.14f;
constexpr float kLaneWidth = 0.15f, kDashLength = 2, kDashStep = 5, kMinStreet = 6, kMaxStreet = 40;
// Benches and bins: one in this many of a wall's cells may have one, this far out from the wall,
// and as far from a door's middle, a trigger or a point of the game's.
constexpr std::uint32_t kFurnitureOneIn = 6;
constexpr float kBenchHalfWidth = 0.8f, kFurnitureHalfDepth = 0.25f, kFurnitureHeight = 0.9f;
constexpr float kFurnitureFromWall = 0.32f, kFurnitureFromDoor = 2.5f, kFurnitureFromTrigger = 1,
                kFurnitureFromPoint = 3;
constexpr float kPlankDepth = 0.1f;                      // the pier model's deck
constexpr float kLampHeight = 4.1f, kLampReach = 0.85f;  // the lamp's hood, from its post
// A lit bulb is drawn this many times brighter: it glows against the night's ambient light.
constexpr float kGlow = 5;
constexpr float kHeadlightRange = 16, kHeadlightIntensity = 1.6f, kVehicleLightHeight = 0.8f;
// The water's facets: at most this many cells across a surface, waves this high (metres).
constexpr int kWaterCells = 48;
constexpr float kWaveHeight = 0.08f;
constexpr Color kWaterDeep{0.1f, 0.32f, 0.38f, 1}, kWaterCrest{0.32f, 0.6f, 0.62f, 1};
// The minimap's plain picture: buildings light, streets dark, markers this far above the ground.
constexpr Color kMapBuilding{0.78f, 0.74f, 0.66f, 1}, kMapStreet{0.3f, 0.31f, 0.34f, 1},
    kMapWater{0.2f, 0.45f, 0.6f, 1}, kMapPlayer{1, 1, 1, 1};
constexpr float kMarkerHeight = 4, kMarkerSize = 2.5f;

// Facade colours: warm brick, plaster and stone, and the trim that goes with each.
constexpr std::pair<Color, Color> kFacades[] = {
    {{0.62f, 0.32f, 0.24f, 1}, {0.86f, 0.82f, 0.74f, 1}}, {{0.78f, 0.66f, 0.5f, 1}, {0.45f, 0.32f, 0.24f, 1}},
    {{0.5f, 0.27f, 0.22f, 1}, {0.32f, 0.3f, 0.3f, 1}},    {{0.72f, 0.72f, 0.66f, 1}, {0.3f, 0.38f, 0.42f, 1}},
    {{0.55f, 0.6f, 0.52f, 1}, {0.9f, 0.88f, 0.8f, 1}},    {{0.8f, 0.55f, 0.35f, 1}, {0.4f, 0.25f, 0.18f, 1}},
};

std::uint32_t hash(const std::string& text, std::uint32_t salt) {
  std::uint32_t h = 2166136261u ^ salt;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h ^ (h >> 15);
}

// A building box's seed: its colours, window pattern and doors.
std::uint32_t seedOf(const SceneObject& building, std::size_t box) {
  return hash(building.name(), static_cast<std::uint32_t>(box));
}

const std::string& materialName(const Renderer& r) {
  static const std::string none;
  return r.drawnMaterial() ? r.drawnMaterial()->name : none;
}

bool hasCapsule(const SceneObject& o) {
  for (const Collider* c : o.getComponents<Collider>())
    if (c->shape() == Collider::Shape::Capsule) return true;
  return false;
}

// What an object's renderer without a model is dressed as; empty for none.
std::string kindOf(const SceneObject& o, const Renderer& r) {
  // A renderer that names a model draws it; the pier's planks are laid across its object's boxes.
  if (!r.model.empty()) return r.model == "pier" ? "pier" : "";
  const std::string& material = materialName(r);
  if (o.getComponent<VehicleController>()) return "car";
  if (material == "deliveryVan") return "van";
  if (o.parent() && o.parent()->getComponent<RaftController>()) return "raft";
  if (material == "lampPost") return "street_lamp";
  if ((material == "brick" || material == "crate") && hasCapsule(o)) return "barrel";
  if (material == "brick") return "building";
  if (material == "asphalt") return "street";
  if (material == "crate") return "crate";
  if (material == "water" || o.getComponent<WaterMovement>()) return "water";
  return {};
}

// The boxes of an object's colliders (only the solid ones with `solidOnly`), in the world.
std::vector<Shape> colliderBoxes(const SceneObject& o, bool solidOnly = true) {
  std::vector<Shape> shapes;
  addColliderShapes(o, Shape{}, solidOnly, shapes);
  return shapes;
}

// The axis-aligned box round a collider's shape (never a model, so its bounds are known).
Box3 boxOf(const Shape& s) { return worldBounds(s).value(); }

// A building's box, as the streets round it see it.
struct Building {
  Shape box;
  Box3 bounds;
  std::uint32_t seed;
};

// What street furniture keeps clear of: the triggers' boxes, every solid box, and the points of
// objects drawn as nothing (waypoints, nodes, spawn points).
struct Clearance {
  std::vector<Box3> triggers, solids;
  std::vector<Vec3> points;
};

// One module placed in a merged mesh: turned, scaled along its own axes, then moved.
struct Placement {
  const Model* module;
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::one();
  Color wall, trim;
};

// The placed modules as meshes, one for each square of the ground `kChunk` across that the
// modules' origins lie in, so that a camera draws the parts of a block it sees. Corners that meet
// with the same normal and colour (a wall's quads, neighbouring cells) are one vertex: a software
// renderer shades each vertex once.
std::map<std::pair<int, int>, Model> merge(const std::vector<Placement>& placements) {
  std::map<std::pair<int, int>, Model> chunks;
  std::map<std::pair<int, int>, std::map<std::array<std::int32_t, 9>, std::uint32_t>> shared;
  auto quantised = [](const ModelVertex& v) {
    auto q = [](float f, float unit) { return static_cast<std::int32_t>(std::lround(f / unit)); };
    return std::array<std::int32_t, 9>{q(v.position.x, 1e-3f), q(v.position.y, 1e-3f), q(v.position.z, 1e-3f),
                                       q(v.normal.x, 1e-3f),   q(v.normal.y, 1e-3f),   q(v.normal.z, 1e-3f),
                                       q(v.color.r, 1e-3f),    q(v.color.g, 1e-3f),    q(v.color.b, 1e-3f)};
  };
  for (const Placement& p : placements) {
    std::pair<int, int> chunk{static_cast<int>(std::floor(p.position.x / kChunk)),
                              static_cast<int>(std::floor(p.position.z / kChunk))};
    Model& out = chunks[chunk];
    auto& sharing = shared[chunk];
    std::vector<std::uint32_t> index;
    for (ModelVertex v : p.module->vertices) {
      v.position = p.position + p.rotation * Vec3::scale(v.position, p.scale);
      Vec3 n{v.normal.x / p.scale.x, v.normal.y / p.scale.y, v.normal.z / p.scale.z};
      v.normal = (p.rotation * n).normalized();
      if (v.color == kWallKey) v.color = p.wall;
      if (v.color == kTrimKey) v.color = p.trim;
      auto [it, made] = sharing.try_emplace(quantised(v), static_cast<std::uint32_t>(out.vertices.size()));
      if (made) out.vertices.push_back(v);
      index.push_back(it->second);
    }
    for (std::uint32_t i : p.module->indices) out.indices.push_back(index[i]);
  }
  return chunks;
}

// How far a point is from a box.
float distanceTo(const Box3& b, Vec3 p) {
  return Vec3::distance(p, {std::clamp(p.x, b.lower.x, b.upper.x), std::clamp(p.y, b.lower.y, b.upper.y),
                            std::clamp(p.z, b.lower.z, b.upper.z)});
}

// The box round a mesh's vertices.
Box3 boundsOf(const Model& m) {
  Box3 b{Vec3::one() * 1e30f, Vec3::one() * -1e30f};
  for (const ModelVertex& v : m.vertices) {
    b.lower = {std::min(b.lower.x, v.position.x), std::min(b.lower.y, v.position.y), std::min(b.lower.z, v.position.z)};
    b.upper = {std::max(b.upper.x, v.position.x), std::max(b.upper.y, v.position.y), std::max(b.upper.z, v.position.z)};
  }
  return b;
}

// A side of a building's box, in the box's frame: its outward normal, the axis along it, its
// length, how far it stands from the box's centre, and its columns of facade cells.
struct Side {
  Vec3 normal, along;
  float length, depth;
  int columns;
};

Side sideOf(const Shape& box, int side) {
  const Vec3 normals[4] = {Vec3::forward(), Vec3::right(), Vec3::back(), -Vec3::right()};
  Side s;
  s.normal = normals[side];
  s.along = Quat::lookRotation(s.normal) * Vec3::right();
  s.length = side % 2 ? box.size.z : box.size.x;
  s.depth = (side % 2 ? box.size.x : box.size.z) / 2;
  s.columns = std::max(1, static_cast<int>(std::lround(s.length / kCellWidth)));
  return s;
}

// Where the middle of a column of facade cells lies along its side, from the side's middle.
float columnCentre(const Side& s, int column) {
  return -s.length / 2 + (static_cast<float>(column) + 0.5f) * s.length / static_cast<float>(s.columns);
}

// The column of a building's side that has the door; none (-1) on a side of one column.
int doorColumn(std::uint32_t seed, int side, int columns) {
  return columns > 1 ? static_cast<int>((seed >> 8) + static_cast<std::uint32_t>(side) * 5) % columns : -1;
}

// The facades, corners and roof of one building box, in its own frame turned into the world.
// `far`: with the cells seen from afar, flat.
void layBuilding(ModelShelf& models, const Shape& box, std::uint32_t seed, bool far, std::vector<Placement>& out) {
  auto module = [&](const std::string& name) -> const Model* {
    const GpuModel* g = models.get(name);
    return g ? &g->model : nullptr;
  };
  const std::string distance = far ? "_far" : "";
  const Model *window = module("facade_window" + distance), *narrow = module("facade_windows_narrow" + distance),
              *blank = module("facade_blank"), *doorCell = module("facade_door" + distance),
              *corner = module("facade_corner"), *roof = module("roof"), *edge = module("roof_edge");
  if (!window || !narrow || !blank || !doorCell || !corner || !roof || !edge) return;
  auto [wall, trim] = kFacades[seed % std::size(kFacades)];
  int pattern = static_cast<int>(seed / 7 % 3);
  Vec3 half = box.size * 0.5f;
  float height = box.size.y;
  bool low = height < kLowWall;
  auto place = [&](const Model* m, Vec3 local, Quat turn, Vec3 scale) {
    out.push_back({m, box.position + box.rotation * local, box.rotation * turn, scale, wall, trim});
  };
  for (int side = 0; side < 4; ++side) {
    Side sd = sideOf(box, side);
    Quat turn = Quat::lookRotation(sd.normal);
    int columns = sd.columns, floors = low ? 1 : std::max(1, static_cast<int>(std::lround(height / kCellHeight)));
    Vec3 scale{sd.length / static_cast<float>(columns) / kCellWidth, height / static_cast<float>(floors) / kCellHeight,
               1};
    int door = doorColumn(seed, side, columns);
    for (int f = 0; f < floors; ++f)
      for (int c = 0; c < columns; ++c) {
        const Model* m = low                                ? blank
                         : f == 0 && c == door              ? doorCell
                         : pattern == 1                     ? narrow
                         : pattern == 2 && (c + f) % 3 == 1 ? blank
                                                            : window;
        Vec3 local = sd.normal * sd.depth + sd.along * columnCentre(sd, c) +
                     Vec3{0, -half.y + static_cast<float>(f) * height / static_cast<float>(floors), 0};
        place(m, local, turn, scale);
      }
    place(edge, sd.normal * sd.depth + Vec3{0, half.y, 0}, turn, {sd.length, 1, 1});
  }
  for (float x : {-half.x, half.x})
    for (float z : {-half.z, half.z}) place(corner, {x, -half.y, z}, Quat::identity(), {1, height, 1});
  place(roof, {0, half.y, 0}, Quat::identity(), {box.size.x, 1, box.size.z});
}

// The ground: its slab, pavements and kerbs round the buildings that stand on it, and the lane
// marks down the middle of the streets between them.
void layStreets(ModelShelf& models, const Shape& ground, const std::vector<Box3>& buildings,
                std::vector<Placement>& out) {
  auto module = [&](const char* name) -> const Model* {
    const GpuModel* g = models.get(name);
    return g ? &g->model : nullptr;
  };
  const Model *slab = module("ground_slab"), *pavement = module("pavement"), *kerb = module("kerb"),
              *lane = module("lane_mark");
  if (!slab || !pavement || !kerb || !lane) return;
  // The slab in tiles a chunk across, so that a camera draws the ground near it first.
  int nx = std::max(1, static_cast<int>(std::ceil(ground.size.x / kChunk))),
      nz = std::max(1, static_cast<int>(std::ceil(ground.size.z / kChunk)));
  Vec3 tile{ground.size.x / static_cast<float>(nx), ground.size.y, ground.size.z / static_cast<float>(nz)};
  for (int i = 0; i < nx; ++i)
    for (int k = 0; k < nz; ++k) {
      Vec3 local{(static_cast<float>(i) + 0.5f) * tile.x - ground.size.x / 2, 0,
                 (static_cast<float>(k) + 0.5f) * tile.z - ground.size.z / 2};
      out.push_back({slab, ground.position + ground.rotation * local, ground.rotation, tile, {}, {}});
    }
  Box3 g = boxOf(ground);
  float top = g.upper.y;
  std::vector<Box3> standing;
  for (const Box3& b : buildings) {
    Vec3 c = (b.lower + b.upper) * 0.5f;
    if (std::fabs(b.lower.y - top) < 0.6f && c.x > g.lower.x && c.x < g.upper.x && c.z > g.lower.z && c.z < g.upper.z)
      standing.push_back(b);
  }
  // A ring `width` wide and `height` tall round a footprint, `inset` in from its outer edge.
  auto ring = [&](const Model* m, const Box3& b, float outer, float width, float height) {
    float x0 = b.lower.x - outer, x1 = b.upper.x + outer, z0 = b.lower.z - outer, z1 = b.upper.z + outer;
    float y = top + height / 2;
    auto strip = [&](float ax, float az, float bx, float bz) {
      out.push_back({m, {(ax + bx) / 2, y, (az + bz) / 2}, Quat::identity(), {bx - ax, height, bz - az}, {}, {}});
    };
    strip(x0, z0, x1, z0 + width);
    strip(x0, z1 - width, x1, z1);
    strip(x0, z0 + width, x0 + width, z1 - width);
    strip(x1 - width, z0 + width, x1, z1 - width);
  };
  for (const Box3& b : standing) {
    ring(pavement, b, kPavementWidth - kKerbWidth, kPavementWidth - kKerbWidth, kPavementHeight);
    ring(kerb, b, kPavementWidth, kKerbWidth, kKerbHeight);
  }
  // Streets run between facing buildings: dashes along the middle of where they face each other.
  for (int axis : {0, 2})
    for (const Box3& a : standing)
      for (const Box3& b : standing) {
        float gap = (axis == 0 ? b.lower.x - a.upper.x : b.lower.z - a.upper.z);
        if (gap < kMinStreet || gap > kMaxStreet) continue;
        float from = axis == 0 ? std::max(a.lower.z, b.lower.z) : std::max(a.lower.x, b.lower.x);
        float to = axis == 0 ? std::min(a.upper.z, b.upper.z) : std::min(a.upper.x, b.upper.x);
        float middle = axis == 0 ? (a.upper.x + b.lower.x) / 2 : (a.upper.z + b.lower.z) / 2;
        for (float s = from + kDashStep / 2; s + kDashLength / 2 < to; s += kDashStep) {
          Vec3 at = axis == 0 ? Vec3{middle, top + 0.01f, s} : Vec3{s, top + 0.01f, middle};
          Vec3 size = axis == 0 ? Vec3{kLaneWidth, 1, kDashLength} : Vec3{kDashLength, 1, kLaneWidth};
          out.push_back({lane, at, Quat::identity(), size, {}, {}});
        }
      }
}

// Benches and bins against the walls of the buildings standing on the ground: they have no
// collider, so they keep to the foot of a wall, away from its corners and doors and clear of
// the game's ways (its triggers, and the points its walkers head for and start from).
void layFurniture(ModelShelf& models, const Shape& ground, const std::vector<Building>& buildings,
                  const Clearance& clear, std::vector<Placement>& out, std::vector<StreetFurniture>& placed) {
  const GpuModel *bench = models.get("bench"), *bin = models.get("bin");
  if (!bench || !bin) return;
  Box3 g = boxOf(ground);
  // Whether the box a piece stands in meets another's `grown` metres round it.
  auto meets = [](const Box3& a, const Box3& b, float grown) {
    return a.lower.x < b.upper.x + grown && a.upper.x > b.lower.x - grown && a.lower.z < b.upper.z + grown &&
           a.upper.z > b.lower.z - grown && a.lower.y < b.upper.y && a.upper.y > b.lower.y - grown;
  };
  auto isClear = [&](const Box3& f) {
    Vec3 p = (f.lower + f.upper) * 0.5f;
    for (const Box3& b : clear.triggers)
      if (meets(f, b, kFurnitureFromTrigger)) return false;
    for (const Box3& b : clear.solids)
      if (meets(f, b, 0)) return false;
    for (Vec3 q : clear.points)
      if (Vec2{p.x - q.x, p.z - q.z}.length() < kFurnitureFromPoint && std::fabs(p.y - q.y) < 3) return false;
    return true;
  };
  for (const Building& b : buildings) {
    // Only a building of upright sides standing on this ground, not a low wall.
    if (std::fabs(std::fabs(b.box.rotation.w) - 1) > 1e-4f || b.box.size.y < kLowWall ||
        std::fabs(b.bounds.lower.y - g.upper.y) > 0.6f)
      continue;
    for (int side = 0; side < 4; ++side) {
      Side sd = sideOf(b.box, side);
      int door = doorColumn(b.seed, side, sd.columns);
      for (int c = 1; c + 1 < sd.columns; ++c) {
        if (door >= 0 && std::fabs(columnCentre(sd, c) - columnCentre(sd, door)) < kFurnitureFromDoor) continue;
        std::uint32_t pick = hash(std::to_string(side) + ":" + std::to_string(c), b.seed) % kFurnitureOneIn;
        if (pick > 1) continue;
        const GpuModel* m = pick == 0 ? bench : bin;
        Vec3 at = b.box.position + sd.normal * (sd.depth + kFurnitureFromWall) + sd.along * columnCentre(sd, c);
        at.y = g.upper.y + kPavementHeight;
        // What it stands in: its width along the wall, a quarter metre either side of its middle.
        Vec3 reach = sd.along * (pick == 0 ? kBenchHalfWidth : kFurnitureHalfDepth) + sd.normal * kFurnitureHalfDepth;
        Vec3 across{std::fabs(reach.x), 0, std::fabs(reach.z)};
        Box3 footprint{at - across + Vec3{0, 0.01f, 0}, at + across + Vec3{0, kFurnitureHeight, 0}};
        if (at.x < g.lower.x || at.x > g.upper.x || at.z < g.lower.z || at.z > g.upper.z || !isClear(footprint))
          continue;
        Quat facing = Quat::lookRotation(sd.normal);
        out.push_back({&m->model, at, facing, Vec3::one(), {}, {}});
        placed.push_back({m->name, at, facing});
      }
    }
  }
}

std::vector<float> keyOf(const std::vector<Shape>& boxes) {
  std::vector<float> key;
  for (const Shape& s : boxes)
    key.insert(key.end(), {s.position.x, s.position.y, s.position.z, s.rotation.x, s.rotation.y, s.rotation.z,
                           s.rotation.w, s.size.x, s.size.y, s.size.z});
  return key;
}

// The height of the waves at a point, their pattern carried along by the water's scroll.
float waveHeight(float x, float z) {
  return kWaveHeight * (std::sin(0.9f * x + 0.4f * z) + 0.6f * std::sin(-0.5f * x + 1.3f * z));
}

// Draws `model`, built in world space from `base`'s object, in `base`'s place.
void addWorldModel(const Shape& base, const GpuModel& model, Box3 bounds, const std::string& name,
                   std::vector<Shape>& shapes, std::vector<DrawnModel>& drawn) {
  Shape s = base;
  s.mesh = Shape::Mesh::Model;
  s.model = &model;
  s.position = {};
  s.rotation = Quat::identity();
  s.size = Vec3::one();
  s.color = {};
  s.texture = nullptr;
  s.bounds = bounds;
  shapes.push_back(s);
  drawn.push_back({base.object, name, model.model.triangles(), {}, {}, {}});
}

}  // namespace

void WorldDressing::addWater(const SceneObject& object, const Renderer& renderer, const Shape& base,
                             std::vector<Shape>& shapes, std::vector<DrawnModel>& drawn) {
  Vec2 scroll = renderer.drawnMaterial() ? renderer.drawnMaterial()->textureOffset : Vec2{};
  // Pictures repeat every four metres: the waves move as far as the picture would.
  Vec2 shift{scroll.x * 4, scroll.y * 4};
  Model surface;
  for (const Shape& box : colliderBoxes(object, false)) {
    Box3 b = boxOf(box);
    float width = b.upper.x - b.lower.x, depth = b.upper.z - b.lower.z;
    float step = std::max({1.0f, width / kWaterCells, depth / kWaterCells});
    int nx = std::max(1, static_cast<int>(std::ceil(width / step))),
        nz = std::max(1, static_cast<int>(std::ceil(depth / step)));
    auto corner = [&](int i, int k) {
      float x = b.lower.x + width * static_cast<float>(i) / static_cast<float>(nx);
      float z = b.lower.z + depth * static_cast<float>(k) / static_cast<float>(nz);
      return Vec3{x, b.upper.y + waveHeight(x - shift.x, z - shift.y), z};
    };
    auto triangle = [&](Vec3 a, Vec3 c, Vec3 d) {
      // Clockwise from above, as the engine's front faces are; lighter where the facet rides high.
      Vec3 n = Vec3::cross(c - a, d - a).normalized();
      if (n.y < 0) std::swap(c, d), n = -n;
      float rise = ((a.y + c.y + d.y) / 3 - b.upper.y) / (2 * kWaveHeight) + 0.5f;
      Color color = Color::lerp(kWaterDeep, kWaterCrest, std::clamp(rise, 0.0f, 1.0f));
      auto first = static_cast<std::uint32_t>(surface.vertices.size());
      for (Vec3 p : {a, d, c}) surface.vertices.push_back({p, n, color, {}, {}});
      surface.indices.insert(surface.indices.end(), {first, first + 1, first + 2});
    };
    for (int i = 0; i < nx; ++i)
      for (int k = 0; k < nz; ++k) {
        Vec3 p00 = corner(i, k), p10 = corner(i + 1, k), p01 = corner(i, k + 1), p11 = corner(i + 1, k + 1);
        triangle(p00, p10, p11);
        triangle(p00, p11, p01);
      }
  }
  if (surface.vertices.empty()) return;
  auto it = std::find_if(water_.begin(), water_.end(), [&](const Built& w) { return w.object == &object; });
  if (it == water_.end()) it = water_.insert(water_.end(), Built{&const_cast<SceneObject&>(object), {}, {}, {}});
  it->key.assign(1, 1);  // drawn this frame
  Box3 bounds = boundsOf(surface);
  it->chunks.clear();
  it->chunks.push_back({uploadModel("water", std::move(surface)), nullptr, bounds});
  addWorldModel(base, *it->chunks.front().near, bounds, "water", shapes, drawn);
}

void WorldDressing::addMapBlocks(const std::vector<Shape>& boxes, Color color, const Shape& base,
                                 std::vector<Shape>& shapes) {
  for (const Shape& box : boxes) {
    // A footprint a metre thick on the ground, so that markers above the streets show over it.
    Box3 b = boxOf(box);
    Shape s = box;
    s.position = {(b.lower.x + b.upper.x) / 2, b.lower.y + 0.5f * std::min(1.0f, b.upper.y - b.lower.y),
                  (b.lower.z + b.upper.z) / 2};
    s.rotation = Quat::identity();
    s.size = {b.upper.x - b.lower.x, std::min(1.0f, b.upper.y - b.lower.y), b.upper.z - b.lower.z};
    s.mesh = Shape::Mesh::Cube;
    s.castsShadow = false;
    s.color = color;
    s.layer = Layers::nameToLayer("Radar");
    s.object = base.object;
    shapes.push_back(s);
  }
}

bool WorldDressing::dressMarker(const SceneObject& object, const SpriteRenderer& sprite, const Shape& base,
                                std::vector<Shape>& shapes, std::vector<DrawnModel>& drawn) {
  if (object.layer() != Layers::nameToLayer("Radar")) return false;
  // The kind by what the marker rides on.
  const char* model = "marker_goal";
  for (const SceneObject* o = object.parent(); o; o = o->parent()) {
    if (o->compareTag("Enemy")) {
      model = "marker_enemy";
      break;
    }
    if (o->getComponent<VehicleController>() || o->compareTag("PlayerCar") || o->compareTag("Delivery")) {
      model = "marker_car";
      break;
    }
  }
  const Transform& t = object.transform();
  Vec3 scale = worldScale(t);
  float yaw = object.parent() ? object.parent()->transform().eulerAngles().y : 0;
  Color c = sprite.color;
  std::size_t before = shapes.size();
  Shape flat = base;
  flat.castsShadow = false;
  add(object, model, t.position(), Quat::euler(0, yaw, 0), Vec3::one() * (kMarkerSize * std::max(scale.x, scale.z)),
      flat, shapes, drawn, c);
  return shapes.size() > before;
}

WorldDressing::~WorldDressing() = default;

bool WorldDressing::night() {
  float brightest = 0;
  bool any = false;
  for (const auto& o : Engine::current().objects()) {
    if (!o->activeInHierarchy()) continue;
    for (const Light* l : o->getComponents<Light>())
      if (l->enabled() && l->type == LightType::Directional) {
        any = true;
        brightest = std::max(brightest, l->intensity);
      }
  }
  return any && brightest < 0.5f;
}

void WorldDressing::beginFrame() {
  added_.clear();
  night_ = night();
  std::erase_if(built_, [](const Built& b) { return !b.object; });
  // The water of objects no longer drawn goes.
  std::erase_if(water_, [](const Built& w) { return !w.object || w.key.empty(); });
  for (Built& w : water_) w.key.clear();
}

void WorldDressing::addPlayerArrow(std::vector<Shape>& shapes, std::vector<DrawnModel>& drawn) {
  for (const auto& o : Engine::current().objects())
    if (o->activeInHierarchy() && o->compareTag("Player") && o->getComponent<Animator>()) {
      const Transform& t = o->transform();
      Shape base;
      base.castsShadow = false;
      base.layer = Layers::nameToLayer("Radar");
      add(*o, "marker_player", t.position() + Vec3{0, kMarkerHeight + 0.1f, 0}, Quat::euler(0, t.eulerAngles().y, 0),
          Vec3::one() * kMarkerSize, base, shapes, drawn, kMapPlayer);
      return;
    }
}

Vec3 WorldDressing::lightPosition(const SceneObject& object) {
  const Transform& t = object.transform();
  if (!object.getComponent<streetLight>()) return t.position();
  return t.position() + Vec3{0, kLampHeight - 0.1f, 0} + t.forward() * kLampReach;
}

const std::vector<WorldDressing::Chunk>& WorldDressing::built(const SceneObject& object, const std::string& kind,
                                                              const std::vector<Shape>& boxes) {
  std::vector<float> key = keyOf(boxes);
  auto it = std::find_if(built_.begin(), built_.end(), [&](const Built& b) { return b.object == &object; });
  if (it != built_.end() && it->key == key) return it->chunks;
  std::vector<Placement> placements, far;
  std::vector<StreetFurniture> furniture;
  if (kind == "building") {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      layBuilding(models_, boxes[i], seedOf(object, i), false, placements);
      layBuilding(models_, boxes[i], seedOf(object, i), true, far);
    }
  } else {
    std::vector<Building> buildings;
    std::vector<Box3> footprints;
    Clearance clear;
    for (const auto& o : Engine::current().objects()) {
      if (!o->activeInHierarchy()) continue;
      const Renderer* r = o->getComponent<Renderer>();
      if (!r && !o->getComponent<RectTransform>()) clear.points.push_back(o->transform().position());
      auto colliders = o->getComponents<Collider>();
      // An object's triggers: all its boxes, solid ones too (they are kept clear of either way).
      if (std::any_of(colliders.begin(), colliders.end(), [](const Collider* c) { return c->isTrigger(); }))
        for (const Shape& s : colliderBoxes(*o, false)) clear.triggers.push_back(boxOf(s));
      for (const Shape& s : colliderBoxes(*o)) clear.solids.push_back(boxOf(s));
      if (!r || !r->model.empty() || kindOf(*o, *r) != "building") continue;
      std::vector<Shape> own = colliderBoxes(*o);
      for (std::size_t i = 0; i < own.size(); ++i) {
        buildings.push_back({own[i], boxOf(own[i]), seedOf(*o, i)});
        footprints.push_back(buildings.back().bounds);
      }
    }
    for (const Shape& ground : boxes) {
      layStreets(models_, ground, footprints, placements);
      layFurniture(models_, ground, buildings, clear, placements, furniture);
    }
  }
  if (it == built_.end()) it = built_.insert(built_.end(), Built{&const_cast<SceneObject&>(object), {}, {}, {}});
  it->key = std::move(key);
  it->furniture = std::move(furniture);
  it->chunks.clear();
  std::map<std::pair<int, int>, Model> fromAfar = merge(far);
  for (auto& [square, m] : merge(placements)) {
    Box3 bounds = boundsOf(m);
    auto seenFar = fromAfar.find(square);
    it->chunks.push_back({uploadModel(kind, std::move(m)),
                          seenFar == fromAfar.end() ? nullptr : uploadModel(kind, std::move(seenFar->second)), bounds});
  }
  return it->chunks;
}

void WorldDressing::add(const SceneObject& object, const std::string& model, Vec3 position, Quat rotation, Vec3 size,
                        const Shape& base, std::vector<Shape>& shapes, std::vector<DrawnModel>& drawn, Color tint) {
  const GpuModel* m = models_.get(model);
  if (!m) return;
  Shape s = base;
  s.mesh = Shape::Mesh::Model;
  s.model = m;
  s.position = position;
  s.rotation = rotation;
  s.size = size;
  s.color = tint;
  s.texture = nullptr;
  s.object = &const_cast<SceneObject&>(object);
  shapes.push_back(s);
  drawn.push_back({s.object, model, m->model.triangles(), {}, position, rotation});
}

void WorldDressing::addVehicleLights(const SceneObject& object, const std::string& kind, float halfLength,
                                     const Shape& base, std::vector<Shape>& shapes, std::vector<DrawnModel>& drawn) {
  if (!night_) return;
  const Transform& t = object.transform();
  add(object, kind + "_lights", t.position(), t.rotation(), worldScale(t), base, shapes, drawn,
      Color{kGlow, kGlow, kGlow, 1});
  Vec3 ahead = t.forward();
  // Aimed a little down, so that the beam lies on the street ahead.
  Vec3 beam = (ahead - Vec3::up() * 0.25f).normalized();
  added_.push_back({t.transformPoint({0, kVehicleLightHeight, halfLength + 0.3f}), beam,
                    Vec3{1, 0.95f, 0.8f} * kHeadlightIntensity, kHeadlightRange});
}

bool WorldDressing::dress(const SceneObject& object, const Renderer& renderer, const Shape& base,
                          std::vector<Shape>& shapes, std::vector<DrawnModel>& drawn) {
  std::string kind = kindOf(object, renderer);
  if (kind.empty()) return false;
  const Transform& t = object.transform();
  std::size_t before = shapes.size();
  if (kind == "pier") {
    addPier(object, base, shapes, drawn);
  } else if (kind == "water") {
    addWater(object, renderer, base, shapes, drawn);
    addMapBlocks(colliderBoxes(object, false), kMapWater, base, shapes);
  } else if (kind == "building" || kind == "street") {
    std::vector<Shape> boxes = colliderBoxes(object);
    addMapBlocks(boxes, kind == "building" ? kMapBuilding : kMapStreet, base, shapes);
    const Camera* camera = Camera::main();
    if (!boxes.empty())
      for (const Chunk& c : built(object, kind, boxes)) {
        bool far = c.far && camera && distanceTo(c.bounds, camera->transform().position()) > kFarFacades;
        addWorldModel(base, far ? *c.far : *c.near, c.bounds, kind, shapes, drawn);
      }
  } else if (kind == "crate" || kind == "barrel") {
    // Fitted to each solid box: a capsule counts as its bounding box.
    std::vector<Shape> boxes;
    for (const Collider* c : object.getComponents<Collider>()) {
      if (c->isTrigger()) continue;
      Shape s;
      s.position = t.transformPoint(c->center());
      s.rotation = t.rotation();
      Vec3 scale = worldScale(t);
      if (c->shape() == Collider::Shape::Capsule) {
        CapsuleExtent e = capsuleExtent(*static_cast<const CapsuleCollider*>(c), scale);
        float along = e.cylinder + 2 * e.radius, across = 2 * e.radius;
        s.size = e.axis == 0   ? Vec3{along, across, across}
                 : e.axis == 2 ? Vec3{across, across, along}
                               : Vec3{across, along, across};
        boxes.push_back(s);
      } else if (c->shape() == Collider::Shape::Box) {
        s.size = boxHalfExtents(static_cast<const BoxCollider*>(c)->size(), scale) * 2;
        boxes.push_back(s);
      }
    }
    for (const Shape& b : boxes) add(object, kind, b.position, b.rotation, b.size, base, shapes, drawn);
  } else {
    add(object, kind, t.position(), t.rotation(), worldScale(t), base, shapes, drawn);
    if (kind == "car") {
      for (const CarWheel& w : object.getComponent<VehicleController>()->wheels)
        if (w.object && w.object->activeInHierarchy()) {
          const Transform& wt = w.object->transform();
          add(*w.object, "wheel", wt.position(), wt.rotation(), worldScale(wt), base, shapes, drawn);
        }
      addVehicleLights(object, kind, 1.85f, base, shapes, drawn);
    } else if (kind == "van") {
      addVehicleLights(object, kind, 2.3f, base, shapes, drawn);
    } else if (kind == "street_lamp") {
      const SceneObject* lamp = object.parent();
      const Light* light = lamp ? lamp->getComponent<Light>() : nullptr;
      if (light && light->enabled() && night_)
        add(object, "lamp_bulb", t.position(), t.rotation(), worldScale(t), base, shapes, drawn,
            Color{kGlow, kGlow, kGlow, 1});
    }
  }
  return shapes.size() > before;
}

std::vector<StreetFurniture> WorldDressing::streetFurniture() const {
  std::vector<StreetFurniture> all;
  for (const Built& b : built_) all.insert(all.end(), b.furniture.begin(), b.furniture.end());
  return all;
}

void WorldDressing::addPier(const SceneObject& object, const Shape& base, std::vector<Shape>& shapes,
                            std::vector<DrawnModel>& drawn) {
  // A solid pier is decked on its top, where it is walked on; a pier that is only a volume (a
  // trigger) across its foot.
  std::vector<Shape> solid = colliderBoxes(object);
  bool onTop = !solid.empty();
  for (const Shape& box : onTop ? solid : colliderBoxes(object, false)) {
    Box3 b = boxOf(box);
    add(object, "pier",
        {(b.lower.x + b.upper.x) / 2, onTop ? b.upper.y - kPlankDepth : b.lower.y, (b.lower.z + b.upper.z) / 2},
        Quat::identity(), {b.upper.x - b.lower.x, 1, b.upper.z - b.lower.z}, base, shapes, drawn);
  }
}

void WorldDressing::dressBare(const SceneObject& object, std::vector<Shape>& shapes, std::vector<DrawnModel>& drawn) {
  Shape base;
  base.layer = object.layer();
  // Older scenes mark a pier by its name only.
  if (object.name().rfind("Pier", 0) == 0) {
    addPier(object, base, shapes, drawn);
    return;
  }
  const char* model = object.getComponent<LockContainer>() ? "safe"
                      : object.getComponent<vHealthItem>() ? "stall"
                                                           : nullptr;
  if (!model) return;
  const Transform& t = object.transform();
  add(object, model, t.position(), t.rotation(), worldScale(t), base, shapes, drawn);
}

}  // namespace aw::viewer
