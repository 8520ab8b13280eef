#include "world.h"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "props.h"

namespace aw::models {

namespace {
// Parts in these exact colours take the colours of the building they are placed on.
constexpr Color kWallKey{1, 0, 1, 1}, kTrimKey{0, 1, 1, 1};
constexpr Color kGlass{0.2f, 0.28f, 0.36f, 1}, kSill{0.75f, 0.72f, 0.66f, 1};
constexpr Color kDoor{0.35f, 0.2f, 0.12f, 1}, kStep{0.5f, 0.5f, 0.5f, 1};
constexpr Color kAsphalt{0.25f, 0.25f, 0.27f, 1}, kPavement{0.52f, 0.5f, 0.48f, 1}, kKerb{0.68f, 0.66f, 0.62f, 1};
constexpr Color kLane{0.92f, 0.9f, 0.78f, 1}, kRoof{0.3f, 0.29f, 0.3f, 1};
constexpr Color kIron{0.2f, 0.22f, 0.25f, 1}, kBulb{1, 0.9f, 0.65f, 1};
constexpr Color kWood{0.6f, 0.45f, 0.25f, 1}, kDarkWood{0.42f, 0.3f, 0.17f, 1};
constexpr Color kTyre{0.1f, 0.1f, 0.11f, 1}, kHub{0.7f, 0.72f, 0.75f, 1};
constexpr Color kHeadLight{1, 0.97f, 0.8f, 1}, kTailLight{0.85f, 0.08f, 0.06f, 1};
constexpr Color kBumper{0.2f, 0.2f, 0.22f, 1};

// Facade cells are this wide and tall; the viewer scales them to fit a wall.
constexpr float kCellWidth = 3, kCellHeight = 3.5f;

// A flat rectangle around `c` spanned by the half axes `r` (right) and `u` (up), facing r × u.
void face(MeshBuilder& m, Vec3 c, Vec3 r, Vec3 u, Color color) {
  m.quad(0, c - r - u, c + r - u, c + r + u, c - r + u, color);
}

// A ledge standing out of the wall at z = 0: its front and top only (the rest is never seen
// from the street), centred on x at height y.
void ledge(MeshBuilder& m, float x, float y, float halfWidth, float halfHeight, float depth, Color color) {
  face(m, {x, y, depth}, {halfWidth, 0, 0}, {0, halfHeight, 0}, color);
  face(m, {x, y + halfHeight, depth / 2}, {halfWidth, 0, 0}, {0, 0, -depth / 2}, color);
}

// The wall from `left` to `right` (the cell's full height) with a rectangular opening (x0..x1,
// y0..y1) set back by `depth`, lined with trim and closed by `fill` (glass or a door) at its back.
void openingWall(MeshBuilder& m, float left, float right, float x0, float x1, float y0, float y1, float depth,
                 Color fill) {
  const float h = kCellHeight;
  auto wall = [&](float a0, float a1, float b0, float b1) {
    if (a1 - a0 < 1e-4f || b1 - b0 < 1e-4f) return;
    face(m, {(a0 + a1) / 2, (b0 + b1) / 2, 0}, {(a1 - a0) / 2, 0, 0}, {0, (b1 - b0) / 2, 0}, kWallKey);
  };
  wall(left, x0, 0, h);
  wall(x1, right, 0, h);
  wall(x0, x1, 0, y0);
  wall(x0, x1, y1, h);
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2, hz = depth / 2;
  // The reveals face into the opening.
  face(m, {x0, cy, -hz}, {0, 0, -hz}, {0, hy, 0}, kTrimKey);
  face(m, {x1, cy, -hz}, {0, 0, hz}, {0, hy, 0}, kTrimKey);
  face(m, {cx, y1, -hz}, {hx, 0, 0}, {0, 0, -hz}, kTrimKey);
  face(m, {cx, y0, -hz}, {hx, 0, 0}, {0, 0, hz}, kTrimKey);
  face(m, {cx, cy, -depth}, {hx, 0, 0}, {0, hy, 0}, fill);
}

// An opening in a cell's wall: x0..x1 across, y0..y1 up.
struct Opening {
  float x0, x1, y0, y1;
};
constexpr Opening kWindow{-0.6f, 0.6f, 1.0f, 2.6f}, kNarrowLeft{-1.0f, -0.4f, 0.8f, 2.8f},
    kNarrowRight{0.4f, 1.0f, 0.8f, 2.8f}, kDoorway{-0.55f, 0.55f, 0, 2.3f};

// A window with its sill, in the wall from `left` to `right`.
void windowWall(MeshBuilder& m, float left, float right, Opening o) {
  openingWall(m, left, right, o.x0, o.x1, o.y0, o.y1, 0.15f, kGlass);
  ledge(m, (o.x0 + o.x1) / 2, o.y0 - 0.04f, (o.x1 - o.x0) / 2 + 0.12f, 0.05f, 0.12f, kSill);
}

constexpr float kHalfCell = kCellWidth / 2;

MeshBuilder windowCell() {
  MeshBuilder m;
  windowWall(m, -kHalfCell, kHalfCell, kWindow);
  return m;
}

MeshBuilder narrowWindowsCell() {
  MeshBuilder m;
  windowWall(m, -kHalfCell, 0, kNarrowLeft);
  windowWall(m, 0, kHalfCell, kNarrowRight);
  return m;
}

MeshBuilder blankCell() {
  MeshBuilder m;
  face(m, {0, kCellHeight / 2, 0}, {kHalfCell, 0, 0}, {0, kCellHeight / 2, 0}, kWallKey);
  ledge(m, 0, 3.2f, kHalfCell, 0.08f, 0.1f, kTrimKey);  // a band between floors
  return m;
}

MeshBuilder doorCell() {
  MeshBuilder m;
  openingWall(m, -kHalfCell, kHalfCell, kDoorway.x0, kDoorway.x1, kDoorway.y0, kDoorway.y1, 0.2f, kDoor);
  m.box(0, {0, 0.06f, 0.2f}, {0.75f, 0.06f, 0.2f}, kStep);
  m.box(0, {0, 2.55f, 0.35f}, {0.85f, 0.04f, 0.35f}, kTrimKey);   // the canopy
  m.box(0, {0.35f, 1.1f, -0.17f}, {0.04f, 0.04f, 0.03f}, kSill);  // the handle
  return m;
}

// The cells as seen from afar: the wall flat, its windows and door panes laid on it (their
// reveals, sills and canopies are too small to see).
MeshBuilder farCell(const std::vector<Opening>& panes, Color pane) {
  MeshBuilder m;
  face(m, {0, kCellHeight / 2, 0}, {kHalfCell, 0, 0}, {0, kCellHeight / 2, 0}, kWallKey);
  for (Opening o : panes)
    face(m, {(o.x0 + o.x1) / 2, (o.y0 + o.y1) / 2, 0.02f}, {(o.x1 - o.x0) / 2, 0, 0}, {0, (o.y1 - o.y0) / 2, 0}, pane);
  return m;
}

// A pilaster on a building's corner: 1 tall, its centre on the corner.
MeshBuilder cornerPost() {
  MeshBuilder m;
  m.box(0, {0, 0.5f, 0}, {0.2f, 0.5f, 0.2f}, kTrimKey);
  return m;
}

// The parapet along a roof's edge: 1 long, its outer face at z = 0.
MeshBuilder roofEdge() {
  MeshBuilder m;
  m.box(0, {0, 0.2f, -0.15f}, {0.5f, 0.2f, 0.15f}, kTrimKey);
  return m;
}

// A unit square at y = 0, facing up.
MeshBuilder tile(Color color) {
  MeshBuilder m;
  face(m, {}, {0.5f, 0, 0}, {0, 0, -0.5f}, color);
  return m;
}

// A unit cube, its top in `top` and its sides in `side`.
MeshBuilder slab(Color top, Color side) {
  MeshBuilder m;
  face(m, {0, 0.5f, 0}, {0.5f, 0, 0}, {0, 0, -0.5f}, top);
  face(m, {0, 0, 0.5f}, {0.5f, 0, 0}, {0, 0.5f, 0}, side);
  face(m, {0, 0, -0.5f}, {-0.5f, 0, 0}, {0, 0.5f, 0}, side);
  face(m, {0.5f, 0, 0}, {0, 0, -0.5f}, {0, 0.5f, 0}, side);
  face(m, {-0.5f, 0, 0}, {0, 0, 0.5f}, {0, 0.5f, 0}, side);
  face(m, {0, -0.5f, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}, side);
  return m;
}

MeshBuilder streetLamp() {
  MeshBuilder m;
  m.lathe(0, {}, {{0, 0.14f, 0.14f}, {0.3f, 0.12f, 0.12f}, {0.3f, 0.07f, 0.07f}, {4.3f, 0.06f, 0.06f}}, 8, kIron);
  m.box(0, {0, 4.3f, 0.4f}, {0.04f, 0.04f, 0.45f}, kIron);  // the arm
  m.box(0, {0, 4.2f, 0.85f}, {0.2f, 0.08f, 0.25f}, kIron);  // the hood
  return m;
}

// The lamp's light, drawn over the hood's underside when it is lit.
MeshBuilder lampBulb() {
  MeshBuilder m;
  m.box(0, {0, 4.08f, 0.85f}, {0.15f, 0.04f, 0.2f}, kBulb);
  return m;
}

// A unit crate, centred: a box with boards across each face.
MeshBuilder crate() {
  MeshBuilder m;
  m.box(0, {}, {0.47f, 0.47f, 0.47f}, kWood);
  for (float s : {-1.0f, 1.0f}) {
    m.box(0, {0, s * 0.42f, 0}, {0.5f, 0.06f, 0.5f}, kDarkWood);
    m.box(0, {s * 0.42f, 0, 0}, {0.06f, 0.5f, 0.5f}, kDarkWood);
  }
  return m;
}

// A unit barrel, centred, standing.
MeshBuilder barrel() {
  MeshBuilder m;
  Color steel{0.3f, 0.42f, 0.55f, 1}, hoop{0.2f, 0.25f, 0.3f, 1};
  m.lathe(0, {0, -0.5f, 0}, {{0, 0.44f, 0.44f}, {0.5f, 0.5f, 0.5f}, {1, 0.44f, 0.44f}}, 10, steel);
  for (float y : {-0.3f, 0.3f}) m.lathe(0, {0, y - 0.03f, 0}, {{0, 0.49f, 0.49f}, {0.06f, 0.49f, 0.49f}}, 10, hoop);
  return m;
}

// A safe standing on the floor at the origin, its door to +Z.
MeshBuilder safe() {
  MeshBuilder m;
  Color body{0.25f, 0.3f, 0.28f, 1}, metal{0.75f, 0.72f, 0.6f, 1};
  m.box(0, {0, 0.55f, 0}, {0.45f, 0.55f, 0.4f}, body);
  m.box(0, {0, 0.55f, 0.41f}, {0.36f, 0.45f, 0.02f}, Color{0.3f, 0.36f, 0.33f, 1});
  m.lathe(0, {0, 0.7f, 0.42f}, {{0, 0.09f, 0.09f}, {0.04f, 0.09f, 0.09f}}, 10, metal);  // the dial
  m.box(0, {0.2f, 0.45f, 0.45f}, {0.03f, 0.1f, 0.03f}, metal);                          // the handle
  for (float x : {-0.35f, 0.35f}) m.box(0, {x, 0.03f, 0}, {0.06f, 0.03f, 0.35f}, Color{0.1f, 0.1f, 0.1f, 1});
  return m;
}

// An open stall: four posts and a striped awning over a 2 m square, a counter at its back.
MeshBuilder stall() {
  MeshBuilder m;
  Color stripeA{0.85f, 0.2f, 0.18f, 1}, stripeB{0.95f, 0.92f, 0.85f, 1};
  for (float x : {-1.0f, 1.0f})
    for (float z : {-1.0f, 1.0f}) m.box(0, {x, 1.2f, z}, {0.05f, 1.2f, 0.05f}, kDarkWood);
  for (int i = 0; i < 6; ++i)
    m.box(0, {-1.1f + 0.44f * static_cast<float>(i), 2.45f, 0}, {0.22f, 0.05f, 1.15f}, i % 2 ? stripeA : stripeB);
  m.box(0, {0, 0.5f, -1.0f}, {1.0f, 0.5f, 0.2f}, kWood);
  return m;
}

// A park bench standing at the origin, facing +z, its back (at z = -0.25) against a wall.
MeshBuilder bench() {
  MeshBuilder m;
  for (int i = 0; i < 3; ++i)  // the seat's slats
    m.box(0, {0, 0.45f, -0.16f + 0.13f * static_cast<float>(i)}, {0.8f, 0.025f, 0.05f}, kWood);
  for (int i = 0; i < 2; ++i)  // the back's
    m.box(0, {0, 0.62f + 0.16f * static_cast<float>(i), -0.22f}, {0.8f, 0.05f, 0.02f}, kWood);
  for (float x : {-0.68f, 0.68f}) {  // iron ends: legs and the back's post
    m.box(0, {x, 0.22f, 0.12f}, {0.03f, 0.22f, 0.03f}, kIron);
    m.box(0, {x, 0.45f, -0.22f}, {0.03f, 0.45f, 0.03f}, kIron);
    m.box(0, {x, 0.41f, -0.04f}, {0.03f, 0.02f, 0.19f}, kIron);
  }
  return m;
}

// A litter bin standing at the origin: a slatted green drum on a post, under a rim.
MeshBuilder bin() {
  MeshBuilder m;
  Color green{0.2f, 0.38f, 0.28f, 1}, rim{0.16f, 0.2f, 0.18f, 1};
  m.lathe(0, {0, 0.25f, 0}, {{0, 0.2f, 0.2f}, {0.6f, 0.23f, 0.23f}}, 8, green);
  m.lathe(0, {0, 0.82f, 0}, {{0, 0.25f, 0.25f}, {0.06f, 0.25f, 0.25f}}, 8, rim);
  m.box(0, {0, 0.13f, 0}, {0.05f, 0.13f, 0.05f}, kIron);
  return m;
}

// A deck of planks across a unit square at y = 0..0.1, on posts.
MeshBuilder pier() {
  MeshBuilder m;
  for (int i = 0; i < 8; ++i)
    m.box(0, {0, 0.05f, -0.5f + 0.0625f + 0.125f * static_cast<float>(i)}, {0.5f, 0.05f, 0.055f},
          i % 2 ? kWood : kDarkWood);
  return m;
}

// A wheel, centred on its axle along x: radius 0.32 m.
MeshBuilder wheel() {
  MeshBuilder m, upright;
  upright.lathe(0, {0, -0.11f, 0}, {{0, 0.32f, 0.32f}, {0.22f, 0.32f, 0.32f}}, 12, kTyre);
  upright.lathe(0, {0, -0.115f, 0}, {{0, 0.17f, 0.17f}, {0.23f, 0.17f, 0.17f}}, 6, kHub);
  m.append(upright, Quat::angleAxis(90, Vec3::forward()), {});
  return m;
}

// The head and tail lights of a vehicle `2 halfLength` long, its nose at +z; `grown` metres
// larger all round for the glow drawn over them at night.
void vehicleLights(MeshBuilder& m, float halfWidth, float halfLength, float lightY, float grown = 0) {
  Vec3 more = Vec3::one() * grown;
  for (float x : {-1.0f, 1.0f}) {
    m.box(0, {x * (halfWidth - 0.22f), lightY, halfLength + 0.01f}, Vec3{0.14f, 0.07f, 0.03f} + more, kHeadLight);
    m.box(0, {x * (halfWidth - 0.18f), lightY, -halfLength - 0.01f}, Vec3{0.12f, 0.07f, 0.03f} + more, kTailLight);
  }
}

// The lights and bumpers of a vehicle.
void vehicleFront(MeshBuilder& m, float halfWidth, float halfLength, float lightY, float bumperY) {
  vehicleLights(m, halfWidth, halfLength, lightY);
  for (float z : {-1.0f, 1.0f})
    m.box(0, {0, bumperY, z * (halfLength + 0.03f)}, {halfWidth + 0.02f, 0.09f, 0.08f}, kBumper);
}

// The car's and the van's lights as they glow at night (the viewer draws them brighter).
constexpr float kCarHalfWidth = 0.8f, kCarHalfLength = 1.85f, kVanHalfWidth = 0.98f, kVanHalfLength = 2.3f;
constexpr float kLightHeight = 0.8f, kGlowGrowth = 0.01f;
MeshBuilder lightsOf(float halfWidth, float halfLength) {
  MeshBuilder m;
  vehicleLights(m, halfWidth, halfLength, kLightHeight, kGlowGrowth);
  return m;
}

// The small car, standing on the ground at its origin, nose to +z; its wheels are drawn apart.
MeshBuilder car() {
  MeshBuilder m;
  Color paint{0.16f, 0.34f, 0.62f, 1};
  m.box(0, {0, 0.72f, 0}, {0.8f, 0.32f, 1.85f}, paint);  // the body, clear of the wheels' tops
  // The cabin: a tapered lathe of four sides, glass all round below a painted roof.
  m.lathe(0, {0, 1.04f, -0.2f}, {{0, 0.74f, 1.0f}, {0.36f, 0.62f, 0.7f}}, 4, kGlass);
  m.box(0, {0, 1.42f, -0.2f}, {0.62f, 0.03f, 0.7f}, paint);
  for (float x : {-1.0f, 1.0f}) m.box(0, {x * 0.32f, 1.2f, -0.2f}, {0.04f, 0.2f, 0.02f}, paint);  // pillars
  vehicleFront(m, kCarHalfWidth, kCarHalfLength, kLightHeight, 0.48f);
  return m;
}

// The delivery van: a cab and a tall box body, its wheels fixed to it.
MeshBuilder van() {
  MeshBuilder m;
  Color paint{0.95f, 0.55f, 0.1f, 1}, box{0.92f, 0.9f, 0.86f, 1};
  m.box(0, {0, 1.35f, -0.5f}, {1.0f, 0.95f, 1.75f}, box);
  m.box(0, {0, 0.85f, 1.75f}, {0.98f, 0.5f, 0.55f}, paint);
  m.lathe(0, {0, 1.35f, 1.6f}, {{0, 0.96f, 0.4f}, {0.5f, 0.9f, 0.28f}}, 4, kGlass);
  m.box(0, {0, 0.6f, -0.5f}, {1.0f, 0.1f, 1.76f}, paint);  // a stripe along the box
  vehicleFront(m, kVanHalfWidth, kVanHalfLength, kLightHeight, 0.42f);
  MeshBuilder w = wheel();
  for (float x : {-0.85f, 0.85f})
    for (float z : {-1.5f, 1.55f}) m.append(w, Quat::identity(), {x, 0.32f, z});
  return m;
}

// The raft: planks across two logs with a pair of oars resting on it, its deck 0.4 m up.
MeshBuilder raft() {
  MeshBuilder m, log, oar;
  log.lathe(0, {0, -1.5f, 0}, {{0, 0.16f, 0.16f}, {3, 0.16f, 0.16f}}, 8, kDarkWood);
  for (float x : {-0.75f, 0.75f}) m.append(log, Quat::angleAxis(90, Vec3::right()), {x, 0.16f, 0});
  for (int i = 0; i < 10; ++i)
    m.box(0, {0, 0.36f, -1.35f + 0.3f * static_cast<float>(i)}, {1.0f, 0.04f, 0.13f}, i % 2 ? kWood : kDarkWood);
  oar.lathe(0, {0, -1.1f, 0}, {{0, 0.03f, 0.03f}, {1.7f, 0.03f, 0.03f}}, 6, kWood);
  oar.box(0, {0, 0.85f, 0}, {0.01f, 0.25f, 0.1f}, kWood);
  for (float x : {-1.0f, 1.0f}) m.append(oar, Quat::angleAxis(80, Vec3::right()), {x * 0.6f, 0.45f, 0.1f});
  return m;
}
// Minimap markers: flat shapes 1 across lying face up a little above y = 0, white (the viewer
// colours them by kind), the arrow pointing to +z.
MeshBuilder flat(const std::vector<Vec3>& outline) {
  MeshBuilder m;
  // Fanned from the centre.
  Vec3 centre{};
  for (Vec3 p : outline) centre = centre + p * (1.0f / static_cast<float>(outline.size()));
  for (std::size_t i = 0; i < outline.size(); ++i) {
    Vec3 a = outline[i], b = outline[(i + 1) % outline.size()];
    if (Vec3::cross(a - centre, b - centre).y < 0) std::swap(a, b);  // facing up
    m.triangle(0, centre + Vec3{0, 0.02f, 0}, a + Vec3{0, 0.02f, 0}, b + Vec3{0, 0.02f, 0}, Color{1, 1, 1, 1});
  }
  return m;
}

MeshBuilder playerArrow() { return flat({{0, 0, 0.5f}, {-0.4f, 0, -0.45f}, {0, 0, -0.2f}, {0.4f, 0, -0.45f}}); }
MeshBuilder enemyDiamond() { return flat({{0, 0, 0.45f}, {-0.35f, 0, 0}, {0, 0, -0.45f}, {0.35f, 0, 0}}); }
MeshBuilder carSquare() { return flat({{-0.3f, 0, 0.45f}, {-0.3f, 0, -0.45f}, {0.3f, 0, -0.45f}, {0.3f, 0, 0.45f}}); }
MeshBuilder goalStar() {
  std::vector<Vec3> points;
  for (int i = 0; i < 10; ++i) {
    float a = 3.14159265f * static_cast<float>(i) / 5, r = i % 2 ? 0.22f : 0.5f;
    points.push_back({std::sin(a) * r, 0, std::cos(a) * r});
  }
  return flat(points);
}
}  // namespace

int writeWorldModels(const std::filesystem::path& out, std::string& error) {
  const std::vector<std::pair<const char*, std::function<MeshBuilder()>>> models = {
      {"facade_window", windowCell},
      {"facade_windows_narrow", narrowWindowsCell},
      {"facade_blank", blankCell},
      {"facade_door", doorCell},
      {"facade_window_far", [] { return farCell({kWindow}, kGlass); }},
      {"facade_windows_narrow_far",
       [] {
         return farCell({kNarrowLeft, kNarrowRight}, kGlass);
       }},
      {"facade_door_far", [] { return farCell({kDoorway}, kDoor); }},
      {"facade_corner", cornerPost},
      {"roof_edge", roofEdge},
      {"roof", [] { return tile(kRoof); }},
      {"ground_slab",
       [] {
         return slab(kAsphalt, Color{0.2f, 0.2f, 0.21f, 1});
       }},
      {"pavement", [] { return slab(kPavement, kKerb); }},
      {"kerb", [] { return slab(kKerb, kKerb); }},
      {"lane_mark", [] { return tile(kLane); }},
      {"street_lamp", streetLamp},
      {"lamp_bulb", lampBulb},
      {"crate", crate},
      {"barrel", barrel},
      {"safe", safe},
      {"stall", stall},
      {"pier", pier},
      {"bench", bench},
      {"bin", bin},
      {"wheel", wheel},
      {"car", car},
      {"van", van},
      {"car_lights", [] { return lightsOf(kCarHalfWidth, kCarHalfLength); }},
      {"van_lights", [] { return lightsOf(kVanHalfWidth, kVanHalfLength); }},
      {"raft", raft},
      {"marker_player", playerArrow},
      {"marker_enemy", enemyDiamond},
      {"marker_car", carSquare},
      {"marker_goal", goalStar},
  };
  for (const auto& [name, make] : models) {
    GlbWriter glb;
    writeStaticMesh(glb, name, make());
    if (!glb.write(out / (std::string(name) + ".glb"), error)) return -1;
  }
  return static_cast<int>(models.size());
}

}  // namespace aw::models
