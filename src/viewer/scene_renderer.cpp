/*
 * Turns the live scene into pictures. Once a frame `draw` has `gatherShapes` flatten the active
 * objects into `shapes_`, lays out lines and trails in `lineVertices_`, collects the lights, and
 * then renders every camera from those same lists, to the window or to a texture. `renderCamera`
 * brings the shared shadow map up to date, then draws opaque shapes, see-through ones and lines.
 * Shader variants, picture textures and camera targets are made on first use and kept. `pick`
 * reads the shapes of the last `draw`, and every GL call needs the context current.
 */
#include "viewer/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/physics/collider_extent.h"
#include "platform/animation.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "viewer/gl.h"
#include "viewer/pictures.h"
#include "viewer/world_dressing.h"

namespace aw::viewer {

namespace {

constexpr Color kSky{0.45f, 0.62f, 0.82f, 1};
// Characters have no meshes in the content: they are drawn as their bodies in this colour.
constexpr Color kCharacter{0.82f, 0.78f, 0.72f, 1};
// Width and height of every camera target, for the colour texture, the depth buffer and the
// viewport alike. Being square, it lets `draw` keep an aspect of 1 for such cameras.
constexpr int kTargetSize = 512;
// The map covers twice `kShadowReach`, 90 units, so a texel is 90 / 1024, about 0.09 units. Both
// shadow maps must keep one size, as one is copied into the other texel for texel.
constexpr int kShadowMapSize = 1024;
// The shadowed box around a camera: its centre lies this far ahead, it reaches this far across.
constexpr float kShadowAhead = 25, kShadowReach = 45, kShadowDepth = 150, kShadowStep = 2;
constexpr float kShadowPoseStep = 0.03f;
// How long a trail's point lives, in game time; its alpha falls evenly to zero over this span.
constexpr double kTrailSeconds = 0.5;
// These are also the array sizes written out in `kLitVertex` (`uDirection[4]`, `uLocalPosition[8]`
// and their neighbours). Raise both together, or `renderCamera` sets elements that the shader does
// not have.
constexpr int kMaxDirectional = 4, kMaxLocal = 8;
constexpr float kSpotHalfAngle = 15;  // degrees: lights carry no cone angle
// The minimap's flat light: its tops in their full colour, the sides of its blocks darker.
constexpr float kPlainTop = 0.3f, kPlainSide = 0.7f;

// Flat shading: every face is lit once, at its provoking vertex, with its own normal; the
// fragments add only the sun's shadow, the picture and the fog.
// SKINNED 1: a model's vertices, coloured and moved by up to four of the joints' matrices (none
// for a vertex without weights).
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
#if SKINNED
layout(location = 2) in vec3 aColor;
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform mat4 uJoints[32];
mat4 skin() {
  if (aWeights.x + aWeights.y + aWeights.z + aWeights.w < 0.01) return mat4(1.0);
  return aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
         aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
}
#endif
uniform mat4 uModel, uViewProjection, uLightViewProjection;
uniform vec3 uSize, uAmbient;
uniform int uDirectionalCount, uShadowed;
uniform vec3 uDirection[4], uDirectionalColor[4];
uniform int uLocalCount;
uniform vec3 uLocalPosition[8], uLocalColor[8], uLocalAxis[8];
uniform float uLocalRange[8], uLocalCone[8];
out vec3 vWorld;
out vec2 vUv;
out vec4 vLight;
flat out vec3 vLit, vSunLit;
void main() {
#if SKINNED
  mat4 placed = uModel * skin();
  vec4 world = placed * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(placed) * aNormal);
  vec3 tint = aColor;
#else
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 size = max(uSize, vec3(1e-6));
  vec3 n = normalize(mat3(uModel) * (aNormal / (size * size)));
  vec3 tint = vec3(1.0);
#endif
  vec3 lit = uAmbient, sun = vec3(0.0);
  for (int i = 0; i < uDirectionalCount; ++i) {
    vec3 c = uDirectionalColor[i] * max(dot(n, -uDirection[i]), 0.0);
    if (i == uShadowed) sun = c; else lit += c;
  }
  for (int i = 0; i < uLocalCount; ++i) {
    vec3 l = uLocalPosition[i] - world.xyz;
    float distance = length(l);
    float fade = clamp(1.0 - distance / uLocalRange[i], 0.0, 1.0);
    l /= max(distance, 1e-4);
    if (uLocalCone[i] > -1.0 && dot(-l, uLocalAxis[i]) < uLocalCone[i]) fade = 0.0;
    lit += uLocalColor[i] * fade * fade * max(dot(n, l), 0.0);
  }
  vLit = lit * tint;
  vSunLit = sun * tint;
  // Pictures lie on each face along its two widest axes, four world units to a repeat.
  vec3 local = aPosition * uSize, a = abs(aNormal);
  vUv = (a.x > 0.5 ? local.zy : (a.y > 0.5 ? local.xz : local.xy)) * 0.25;
  vWorld = world.xyz;
  vLight = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

// The fragments' part, built per variant: a software renderer runs both sides of a branch, so
// what a pass does not use is left out. TEXTURED 0/1, SHADOWS 0 none / 1 hard / 2 soft, FOG 0 or
// the fog mode.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vLight;
flat in vec3 vLit, vSunLit;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec2 uTextureOffset;
uniform sampler2DShadow uShadowMap;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity, uFogEnd;
out vec4 oColor;

// How much of the sun reaches the point: one comparison (hard), or four spread ones (soft).
float sunlight() {
  // The light's projection is orthographic (w is 1); off the map the border reads as lit.
  vec3 p = vLight.xyz * 0.5 + 0.5;
  p.z = min(p.z, 1.0) - 0.002;
#if SHADOWS == 1
  return texture(uShadowMap, p);
#else
  vec2 d = 0.5 / vec2(textureSize(uShadowMap, 0));
  return 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-d.x, -d.y), p.z)) +
                 texture(uShadowMap, vec3(p.xy + vec2(d.x, -d.y), p.z)) +
                 texture(uShadowMap, vec3(p.xy + vec2(-d.x, d.y), p.z)) +
                 texture(uShadowMap, vec3(p.xy + vec2(d.x, d.y), p.z)));
#endif
}

void main() {
  vec3 albedo = uColor.rgb;
#if TEXTURED
  albedo *= texture(uTexture, vUv + uTextureOffset).rgb;
#endif
#if SHADOWS
  vec3 color = albedo * (vLit + vSunLit * sunlight());
#else
  vec3 color = albedo * vLit;
#endif
#if FOG
  float d = length(vWorld - uEye);
#if FOG == 1
  float f = (uFogEnd - d) / uFogEnd;
#elif FOG == 2
  float f = exp(-uFogDensity * d);
#else
  float f = exp(-(uFogDensity * d) * (uFogDensity * d));
#endif
  color = mix(uFogColor, color, clamp(f, 0.0, 1.0));
#endif
  oColor = vec4(color, uColor.a);
}
)";

// The shadow pass for the unit meshes. It reads only the position, from the same location 0 as the
// lit shader, because both draw from the same vertex arrays.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel, uViewProjection;
void main() { gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); }
)";

// The shadow pass for models. It repeats the skinning of `kLitVertex`, with the same attribute
// locations and the same rule for vertices without weights; if the two differ, a character's
// shadow no longer follows its body.
const char* kSkinnedDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform mat4 uModel, uViewProjection, uJoints[32];
void main() {
  mat4 skin = aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
              aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
  if (aWeights.x + aWeights.y + aWeights.z + aWeights.w < 0.01) skin = mat4(1.0);
  gl_Position = uViewProjection * uModel * skin * vec4(aPosition, 1.0);
}
)";

// Empty on purpose: the shadow framebuffers have no colour attachment, and the depth is written
// without any help from the shader.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Lines come in world space with a colour for each vertex, so there is no model matrix, and a
// trail's fade is simply interpolated along each segment.
const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Takes neither light nor fog; the alpha counts because `drawLines` runs while blending is on.
const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// Whether a shape belongs to what moves: a character, or anything on a body, an animator or an
// agent (vehicles and what they carry). Only a guess that keeps the still shadow map still: what
// else moves is drawn again with it.
bool moves(const Shape& s) {
  // A posed character can change its outline without its object moving, so it never belongs in the
  // still map.
  if (s.pose) return true;
  for (const SceneObject* o = s.object.get(); o; o = o->parent())
    if (o->getComponent<Rigidbody>() || o->getComponent<Animator>() || o->getComponent<NavMeshAgent>()) return true;
  // Shapes without an object end here too and are treated as standing still.
  return false;
}

// True when the shape lies wholly outside what `viewProjection` sees: every corner of its bounds
// beyond the same plane. A model without bounds is never outside.
bool outside(const Shape& s, const Mat4& viewProjection) {
  // Without bounds there is nothing to test, so the model is drawn and left to the GPU to clip.
  if (s.mesh == Shape::Mesh::Model && !s.bounds) return false;
  // The three unit meshes all fit a cube reaching 0.5 either way from its centre, which therefore
  // serves as the bounds of whatever brings none.
  Box3 b = s.bounds.value_or(Box3{Vec3::one() * -0.5f, Vec3::one() * 0.5f});
  // Takes the corners straight from the shape's own space to clip space, so the test holds for a
  // turned shape without first widening it to an axis-aligned box.
  Mat4 m = viewProjection * Mat4::pose(s.position, s.rotation, s.size);
  // Starts with all six bits set, and each corner clears those it does not share. As soon as none
  // is left the loop stops, since no single plane can then have the whole shape beyond it.
  int beyond = 0x3f;  // a bit for each side of each axis that every corner so far lies beyond
  for (int i = 0; i < 8 && beyond; ++i) {
    // The three low bits of `i` choose lower or upper on x, y and z: `i` = 5 takes upper x, lower
    // y and upper z.
    Vec3 p{i & 1 ? b.upper.x : b.lower.x, i & 2 ? b.upper.y : b.lower.y, i & 4 ? b.upper.z : b.lower.z};
    // Kept as four components and not divided by w, because w is zero or negative for points level
    // with or behind a perspective eye and the division would flip them into view.
    float clip[4];
    for (int row = 0; row < 4; ++row)
      clip[row] = m.at(row, 0) * p.x + m.at(row, 1) * p.y + m.at(row, 2) * p.z + m.at(row, 3);
    // Two bits an axis, the low one for below -w and the high one for above w. A corner with x = 3
    // and w = 2 lies past the right side and sets the bit of value 2.
    int corner = 0;
    for (int axis = 0; axis < 3; ++axis)
      corner |= (clip[axis] < -clip[3] ? 1 : 0) << (2 * axis) | (clip[axis] > clip[3] ? 2 : 0) << (2 * axis);
    beyond &= corner;
  }
  // Errs towards drawing: a shape whose corners lie beyond different planes counts as seen even if
  // no part of it is.
  return beyond != 0;
}

}  // namespace

std::optional<Box3> worldBounds(const Shape& s) {
  if (s.mesh == Shape::Mesh::Model && !s.bounds) return std::nullopt;
  Box3 b = s.bounds.value_or(Box3{Vec3::one() * -0.5f, Vec3::one() * 0.5f});
  Mat4 m = Mat4::pose(s.position, s.rotation, s.size);
  // Starts inside out, lower far above upper, so that the first corner replaces both ends whatever
  // its coordinates.
  Box3 out{Vec3::one() * 1e30f, Vec3::one() * -1e30f};
  // All eight corners are needed, since after a rotation any of them can be the outermost on an
  // axis.
  for (int i = 0; i < 8; ++i) {
    Vec3 p =
        m.transformPoint({i & 1 ? b.upper.x : b.lower.x, i & 2 ? b.upper.y : b.lower.y, i & 4 ? b.upper.z : b.lower.z});
    out.lower = {std::min(out.lower.x, p.x), std::min(out.lower.y, p.y), std::min(out.lower.z, p.z)};
    out.upper = {std::max(out.upper.x, p.x), std::max(out.upper.y, p.y), std::max(out.upper.z, p.z)};
  }
  return out;
}

namespace {

// How far the shape is from `eye`: from the nearest point of its bounds, or from its place when
// its bounds are not known.
float distanceTo(const Shape& s, Vec3 eye) {
  std::optional<Box3> b = worldBounds(s);
  if (!b) return Vec3::distance(s.position, eye);
  // Clamping the eye into the box gives the box's nearest point. An eye inside is its own nearest
  // point and the distance is 0, so a floor the camera stands over sorts by its surface and not by
  // its far-off centre.
  Vec3 nearest{std::clamp(eye.x, b->lower.x, b->upper.x), std::clamp(eye.y, b->lower.y, b->upper.y),
               std::clamp(eye.z, b->lower.z, b->upper.z)};
  return Vec3::distance(nearest, eye);
}

// Returns 0 when the source does not compile, with the driver's log in `error`. A shader that
// compiles is owned by the caller, who must delete it.
GLuint compile(GLenum kind, const char* source, std::string& error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// The unit meshes: 1 across, centred on the origin, the cylinder standing along y. Each triangle
// carries its face's outward normal: the faces show as flat facets.
void addTriangle(std::vector<MeshVertex>& v, Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
  // The sign of this normal depends on the order of the corners, so it is turned to agree with
  // `outward`, which needs only a rough direction. The corner order itself is left alone: the
  // passes draw with face culling off.
  Vec3 n = Vec3::cross(b - a, c - a).normalized();
  if (Vec3::dot(n, outward) < 0) n = -n;
  v.insert(v.end(), {{a, n}, {b, n}, {c, n}});
}

// Six faces of two triangles, 36 vertices. No vertex is shared, since each face needs its own
// normal for the flat look.
std::vector<MeshVertex> cubeMesh() {
  std::vector<MeshVertex> v;
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-0.5f, 0.5f}) {
      // Places a corner by the face's two other axes. The axis and the next two, taken modulo 3,
      // cover x, y and z once each, so all of `p` is set; for axis 1, `a` goes to z and `b` to x.
      auto corner = [&](float a, float b) {
        float p[3];
        p[axis] = side;
        p[(axis + 1) % 3] = a;
        p[(axis + 2) % 3] = b;
        return Vec3{p[0], p[1], p[2]};
      };
      float o[3] = {0, 0, 0};
      o[axis] = side;
      Vec3 out{o[0], o[1], o[2]};
      // The corners run around the face, so the two triangles 0 1 2 and 0 2 3 share a diagonal and
      // cover the square without overlap.
      Vec3 q[4] = {corner(-0.5f, -0.5f), corner(0.5f, -0.5f), corner(0.5f, 0.5f), corner(-0.5f, 0.5f)};
      addTriangle(v, q[0], q[1], q[2], out);
      addTriangle(v, q[0], q[2], q[3], out);
    }
  return v;
}

// 10 stacks from pole to pole by 16 slices around. The mesh is centred on the origin, so the sum
// of a triangle's corners points outward and serves as its rough normal.
std::vector<MeshVertex> sphereMesh() {
  constexpr int kStacks = 10, kSlices = 16;
  auto point = [](int stack, int slice) {
    float theta = std::numbers::pi_v<float> * static_cast<float>(stack) / kStacks;
    float phi = 2 * std::numbers::pi_v<float> * static_cast<float>(slice) / kSlices;
    return Vec3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)} * 0.5f;
  };
  std::vector<MeshVertex> v;
  for (int i = 0; i < kStacks; ++i)
    for (int j = 0; j < kSlices; ++j) {
      Vec3 a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1), d = point(i, j + 1);
      // In the first stack `a` and `d` are both the top pole, so this triangle would have no area
      // and no normal. In the last stack `b` and `c` meet at the bottom pole, and the other
      // triangle is left out for the same reason.
      if (i > 0) addTriangle(v, a, c, d, a + c + d);
      if (i < kStacks - 1) addTriangle(v, a, b, c, a + b + c);
    }
  return v;
}

// For each of the 16 slices, two triangles of the side and one in each end disc, 192 vertices in
// all.
std::vector<MeshVertex> cylinderMesh() {
  constexpr int kSlices = 16;
  auto rim = [](int slice, float y) {
    float phi = 2 * std::numbers::pi_v<float> * static_cast<float>(slice) / kSlices;
    return Vec3{std::cos(phi) * 0.5f, y, std::sin(phi) * 0.5f};
  };
  std::vector<MeshVertex> v;
  for (int j = 0; j < kSlices; ++j) {
    Vec3 a = rim(j, -0.5f), b = rim(j + 1, -0.5f), c = rim(j + 1, 0.5f), d = rim(j, 0.5f);
    // Half way between the two rim points, without height: the side's normals lie level, each
    // pointing out through the middle of its facet.
    Vec3 out = Vec3{a.x + b.x, 0, a.z + b.z};
    addTriangle(v, a, b, c, out);
    addTriangle(v, a, c, d, out);
    addTriangle(v, a, Vec3{0, -0.5f, 0}, b, Vec3::down());
    addTriangle(v, d, c, Vec3{0, 0.5f, 0}, Vec3::up());
  }
  return v;
}

}  // namespace

// Appends a copy of `base` for every collider on the object, sized and placed as the collider is,
// keeping the base's colour, layer and object. With `solidOnly` triggers are skipped and an object
// left without colliders adds nothing; otherwise triggers are drawn too and a cube stands in when
// there are no colliders.
void addColliderShapes(const SceneObject& o, Shape base, bool solidOnly, std::vector<Shape>& out) {
  const Transform& t = o.transform();
  Vec3 scale = worldScale(t);
  Quat rotation = t.rotation();
  bool any = false;
  for (const Collider* c : o.getComponents<Collider>()) {
    if (solidOnly && c->isTrigger()) continue;
    any = true;
    Shape s = base;
    s.position = t.transformPoint(c->center());
    s.rotation = rotation;
    switch (c->shape()) {
      // A box keeps the mesh that `base` came with, so callers pass a base that is still a cube.
      case Collider::Shape::Box: s.size = boxHalfExtents(static_cast<const BoxCollider*>(c)->size(), scale) * 2; break;
      case Collider::Shape::Sphere:
        s.mesh = Shape::Mesh::Sphere;
        s.size = Vec3::one() * (2 * sphereRadius(*static_cast<const SphereCollider*>(c), scale));
        break;
      // Three shapes make a capsule: a cylinder and a sphere at each end. With radius 0.5 and a
      // straight part of 1 along y, the cylinder is 1 by 1 by 1 and the spheres, 1 across, sit 0.5
      // above and below the centre.
      case Collider::Shape::Capsule: {
        CapsuleExtent e = capsuleExtent(*static_cast<const CapsuleCollider*>(c), scale);
        Vec3 along = e.axis == 0 ? Vec3::right() : e.axis == 2 ? Vec3::forward() : Vec3::up();
        // The cylinder mesh stands along y, so it is first turned onto the capsule's own axis and
        // only then with the object.
        Quat stand = Quat::fromToRotation(Vec3::up(), along);
        Shape body = s;
        body.mesh = Shape::Mesh::Cylinder;
        body.rotation = rotation * stand;
        body.size = {2 * e.radius, e.cylinder, 2 * e.radius};
        out.push_back(body);
        s.mesh = Shape::Mesh::Sphere;
        s.size = Vec3::one() * (2 * e.radius);
        Vec3 half = rotation * along * (e.cylinder * 0.5f);
        Shape cap = s;
        cap.position = s.position + half;
        out.push_back(cap);
        // The second end sphere is `s` itself, which the push after the switch adds.
        s.position = s.position - half;
        break;
      }
      // Each box has its own centre and rotation inside the collider. The centre is scaled and
      // then turned with the object, while the box's rotation is applied before the object's.
      case Collider::Shape::BoxSet:
        for (const BoxSetBox& b : static_cast<const BoxSetCollider*>(c)->boxes()) {
          Shape box = s;
          box.position = s.position + rotation * Vec3::scale(b.center, scale);
          box.rotation = rotation * b.rotation;
          box.size = boxHalfExtents(b.size, scale) * 2;
          out.push_back(box);
        }
        // Goes on to the next collider, past the push below: `s` is only the pattern for the boxes
        // here and must not be drawn itself.
        continue;
    }
    out.push_back(s);
  }
  if (any || solidOnly) return;
  // A renderer without a collider: a cube as large as its object's scale.
  base.position = t.position();
  base.rotation = rotation;
  // The absolute scale, since a mirrored object has negative factors and `enters` turns down any
  // shape whose size is not positive.
  base.size = absolute(t.lossyScale());
  out.push_back(base);
}

namespace {

// The ray's entry into a unit mesh, in the mesh's own space; the cylinder is taken as its box.
bool enters(const Shape& s, const Ray& ray, float& distance) {
  // The sizes are divisors below, so a flat or empty shape cannot be hit.
  if (s.size.x <= 0 || s.size.y <= 0 || s.size.z <= 0) return false;
  Quat back = s.rotation.inverse();
  auto local = [&](Vec3 v) {
    Vec3 r = back * v;
    return Vec3{r.x / s.size.x, r.y / s.size.y, r.z / s.size.z};
  };
  // The direction is divided by the size but not normalised again, which is what keeps `t` the
  // same in both spaces. For a cube of size 2 at the origin and a ray from z = -4 along +z, the
  // local start is -2 and the local direction 0.5, so `t` = 1.5 / 0.5 = 3, the world distance to
  // the face at -1.
  Vec3 o = local(ray.origin - s.position), d = local(ray.direction);
  float t = -1;
  if (s.mesh == Shape::Mesh::Sphere) {
    // The quadratic for a sphere of radius 0.5 (0.25 is its square), with `b` as half the usual
    // middle term, so the factors 4 and 2 drop out. A negative `disc` means that the ray's line
    // misses the sphere.
    float a = Vec3::dot(d, d), b = Vec3::dot(o, d), c = Vec3::dot(o, o) - 0.25f, disc = b * b - a * c;
    if (disc < 0) return false;
    t = (-b - std::sqrt(disc)) / a;
  } else {
    // The slab test: the ray is inside the box where its stretches between all three pairs of
    // faces overlap, from the latest entry to the earliest exit.
    float enter = -std::numeric_limits<float>::infinity(), exit = std::numeric_limits<float>::infinity();
    const float oc[3] = {o.x, o.y, o.z}, dc[3] = {d.x, d.y, d.z};
    for (int i = 0; i < 3; ++i) {
      // A ray running along a pair of faces never crosses them: it either lies between them all
      // the way or misses the box. Handling it here also avoids a division by almost zero.
      if (std::fabs(dc[i]) < 1e-9f) {
        if (std::fabs(oc[i]) > 0.5f) return false;
        continue;
      }
      float a = (-0.5f - oc[i]) / dc[i], b = (0.5f - oc[i]) / dc[i];
      enter = std::max(enter, std::min(a, b));
      exit = std::min(exit, std::max(a, b));
    }
    if (enter > exit) return false;
    t = enter;
  }
  // A negative entry lies behind the start of the ray, so a shape that the ray starts inside is
  // not hit either.
  if (t < 0) return false;
  distance = t;  // the direction keeps its length through the mapping, so t is in world units
  return true;
}

// Locations looked up once per program. A variant that does not use a uniform has -1 there, which
// GL ignores when it is set, so `prepare` can set them all without asking. The order of the
// members must match the list in `Program::build`, which fills them by position.
struct Uniforms {
  GLint model, viewProjection, lightViewProjection, size, color, texture, textureOffset, eye, ambient, directionalCount,
      shadowed, direction, directionalColor, shadowMap, localCount, localPosition, localColor, localAxis, localRange,
      localCone, fogColor, fogDensity, fogEnd, joints;
};

// `base` where `t` stands.
Shape standingAt(Shape base, const Transform& t) {
  base.position = t.position();
  base.rotation = t.rotation();
  base.size = worldScale(t);
  return base;
}

// A picture in the world: a thin card in the sprite's colour (times the material's), half its
// object's scale across.
// A character the camera has come close to (a wall behind him pulls it in to his head) fades out
// of its way rather than fill the picture with the inside of his head: by how near the eye is to
// his body's axis, from his feet to the top of his head.
constexpr float kFadeFrom = 1.2f, kGoneAt = 0.5f;  // metres
constexpr float kCharacterHeight = 1.8f;
// Returns a factor for the shape's alpha: 1 from `kFadeFrom` outward, 0 from `kGoneAt` inward and
// even in between, so at 0.85 metres it is 0.35 / 0.7 = 0.5. Shapes without a pose never fade.
float closeFade(const Shape& s, Vec3 eye) {
  if (!s.pose) return 1;
  Vec3 axis = s.rotation * Vec3::up() * (kCharacterHeight * s.size.y);
  // Projects the eye onto the body's axis as a fraction from 0 at the feet to 1 at the head;
  // clamping makes an eye above the head measure to the head. The small floor avoids dividing by
  // zero for a character scaled to nothing.
  float along = std::clamp(Vec3::dot(eye - s.position, axis) / std::max(Vec3::dot(axis, axis), 1e-6f), 0.0f, 1.0f);
  float distance = (eye - (s.position + axis * along)).length();
  return std::clamp((distance - kGoneAt) / (kFadeFrom - kGoneAt), 0.0f, 1.0f);
}

// Keeps the layer, object and texture of `base` and multiplies the two colours, alpha included: a
// sprite at 0.5 over a material at 0.5 comes out at 0.25 and is drawn with the see-through shapes.
Shape spriteCard(const SceneObject& o, const SpriteRenderer& sprite, Shape base) {
  const Transform& t = o.transform();
  base.position = t.position();
  base.rotation = t.rotation();
  base.size = Vec3::scale(absolute(t.lossyScale()), {0.5f, 0.5f, 0.04f});
  base.color = {base.color.r * sprite.color.r, base.color.g * sprite.color.g, base.color.b * sprite.color.b,
                base.color.a * sprite.color.a};
  return base;
}

}  // namespace

// A linked shader program with the locations of its uniforms. It owns the GL program, so it must
// be destroyed while the context is still current.
struct SceneRenderer::Program {
  GLuint id = 0;
  Uniforms u{};
  ~Program() { glDeleteProgram(id); }
  GLint at(const char* name) const { return glGetUniformLocation(id, name); }

  // Compiles and links the pair, or returns null with the reason in `error`. The fragment shader
  // is not tried when the vertex shader has failed, so the message is that of the first failure.
  static std::unique_ptr<Program> build(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
    if (!fs) {
      // `vs` may be 0 here, which GL accepts and ignores.
      glDeleteShader(vs);
      return nullptr;
    }
    auto p = std::make_unique<Program>();
    p->id = glCreateProgram();
    glAttachShader(p->id, vs);
    glAttachShader(p->id, fs);
    glLinkProgram(p->id);
    // Only marks the shaders for deletion: attached as they are, they live on until the program
    // itself is deleted, whether or not the link succeeds.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p->id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048];
      glGetProgramInfoLog(p->id, sizeof log, nullptr, log);
      error = std::string("shaders do not link: ") + log;
      // `p` goes out of scope here and its destructor deletes the program that did not link.
      return nullptr;
    }
    Uniforms& u = p->u;
    u = {p->at("uModel"),
         p->at("uViewProjection"),
         p->at("uLightViewProjection"),
         p->at("uSize"),
         p->at("uColor"),
         p->at("uTexture"),
         p->at("uTextureOffset"),
         p->at("uEye"),
         p->at("uAmbient"),
         p->at("uDirectionalCount"),
         p->at("uShadowed"),
         p->at("uDirection"),
         p->at("uDirectionalColor"),
         p->at("uShadowMap"),
         p->at("uLocalCount"),
         p->at("uLocalPosition"),
         p->at("uLocalColor"),
         p->at("uLocalAxis"),
         p->at("uLocalRange"),
         p->at("uLocalCone"),
         p->at("uFogColor"),
         p->at("uFogDensity"),
         p->at("uFogEnd"),
         p->at("uJoints")};
    return p;
  }
};

// A light as the passes need it, copied out of the scene once a frame. `direction` is the way the
// light travels; the shader negates it to face the source.
struct SceneRenderer::Light {
  LightType type;
  Vec3 position, direction;
  Vec3 color;  // times intensity
  float range;
  LightShadows shadows;
};

// Under fog the background takes the fog's colour, so that distant shapes, which the shader mixes
// towards that same colour, melt into it instead of standing out against the sky.
Color clearColor(const RenderEnvironment& environment) { return environment.fog ? environment.fogColor : kSky; }

// The solids of the scene as it is now, in creation order of their objects: a renderer's model
// when it names one that reads, else its object's collider shapes.
void SceneRenderer::gatherShapes(double gameTime) {
  shapes_.clear();
  drawn_.clear();
  // Poses of the characters drawn in this frame gather here and replace `poses_` at the end. The
  // shapes point into them, so `shapes_` may be used only until the next gathering.
  Poses posed;
  dressing_->beginFrame();
  Riding riding = findRiding();
  for (const auto& o : Engine::current().objects()) {
    if (!o->activeInHierarchy() || models_->worn(*o)) continue;  // a worn body is drawn as its character
    bool drawn = false;
    for (const Renderer* r : o->getComponents<Renderer>()) {
      // Set before the checks below, so an object whose renderer is switched off, or draws lines,
      // is not taken for a bare one after the loop and drawn by its colliders.
      drawn = true;
      // Trails and lines are drawn by `updateLines`, not as solids.
      if (!r->enabled() || dynamic_cast<const TrailRenderer*>(r) || dynamic_cast<const LineRenderer*>(r)) continue;
      if (dynamic_cast<const SpriteRenderer*>(r) && effects_.take(*o, gameTime)) continue;
      Shape base;
      if (const Material* m = r->drawnMaterial()) {
        base.color = m->color;
        base.texture = m->texture;
        base.textureOffset = m->textureOffset;
      }
      base.layer = o->layer();
      base.object = o.get();
      if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(r);
          sprite && dressing_->dressMarker(*o, *sprite, base, shapes_, drawn_))
        continue;
      // A sprite on an object with a collider goes on instead, to be dressed or drawn in the
      // collider's shape.
      if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(r); sprite && !o->getComponent<Collider>()) {
        shapes_.push_back(spriteCard(*o, *sprite, base));
        continue;
      }
      if (dressing_->dress(*o, *r, base, shapes_, drawn_)) continue;
      // The vehicle's own character aboard stands for the player riding it, in his looks.
      const GpuModel* model = r->model.empty()         ? nullptr
                              : o.get() == riding.crew ? models_->look(*riding.player)
                                                       : models_->look(*o, r->model);
      if (model)
        addModel(*o, *model, standingAt(base, o->transform()), gameTime, posed);
      else
        addColliderShapes(*o, base, false, shapes_);
    }
    if (!drawn) dressing_->dressBare(*o, shapes_, drawn_);
    // A character without any renderer is shown by its solid colliders; its triggers would only
    // draw invisible zones around it.
    if (!drawn && o->getComponent<Animator>()) {
      Shape base;
      base.color = kCharacter;
      base.layer = o->layer();
      base.object = o.get();
      addColliderShapes(*o, base, true, shapes_);
    }
  }
  if (riding.player && !riding.crew) addSeated(*riding.player, *riding.vehicle, gameTime, posed);
  dressing_->addPlayerArrow(shapes_, drawn_);
  poses_ = std::move(posed);  // characters no longer drawn forget their pose
  // Comes after every object has been visited, when the sprites taken above and the bursts asked
  // for in `addModel` are all known.
  effects_.update(gameTime, shapes_);
}

// The player riding a vehicle that has no character of its own: in the table's seat, playing its clip.
void SceneRenderer::addSeated(const SceneObject& player, const SceneObject& vehicle, double gameTime, Poses& posed) {
  const GpuModel* model = models_->look(player);
  // Without a model for his looks the rider is simply not drawn.
  if (!model) return;
  const AnimationTable::Seat& seat = models_->table().seat;
  const Transform& v = vehicle.transform();
  Shape base;
  base.layer = player.layer();
  base.object = &const_cast<SceneObject&>(player);
  // The seat is given in the vehicle's own space, so it moves, tilts and scales with the vehicle,
  // while the size stays that of the player's own object.
  base.position = v.transformPoint(seat.at);
  base.rotation = v.rotation();
  base.size = worldScale(player.transform());
  addModel(player, *model, base, gameTime, posed, seat.clip);
}

// A model where `base` places it, in its vertex colours (the material does not tint them); a
// skinned one posed by its character's clip (or `clip`), with the bursts its clip's table asks for
// and the weapons in its hand.
void SceneRenderer::addModel(const SceneObject& o, const GpuModel& model, Shape base, double gameTime, Poses& posed,
                             std::string_view clip) {
  base.mesh = Shape::Mesh::Model;
  base.model = &model;
  base.color = Color{1, 1, 1, 1};
  base.texture = nullptr;
  // Filled before a pose is known, with no clip; a skinned model gets the clip's name further
  // down.
  DrawnModel d{base.object, model.name, model.model.triangles(), {}, base.position, base.rotation};
  if (!model.model.skinned()) {
    shapes_.push_back(base);
    drawn_.push_back(std::move(d));
    return;
  }
  // A character drawn in the last frame goes on with the pose it had then; one that is new, or was
  // left out for a frame, starts with a fresh one.
  auto it = std::find_if(poses_.begin(), poses_.end(), [&](const auto& p) { return p.first == &o; });
  std::unique_ptr<CharacterPose> pose = it == poses_.end() ? std::make_unique<CharacterPose>() : std::move(it->second);
  std::vector<CharacterPose::Burst> bursts;
  pose->update(o, o.getComponent<Animator>(), models_->table(), models_->clips(), model.model, gameTime, bursts, clip);
  // A plain pointer into the pose, which stays right when ownership passes to `posed` below
  // because the pose itself does not move.
  base.pose = pose.get();
  d.clip = pose->clip();
  Mat4 placed = Mat4::pose(base.position, base.rotation, base.size);
  // A burst's place is given in the model's space, so it goes through the character's placing to
  // reach the world.
  for (const CharacterPose::Burst& b : bursts) effects_.burst(b.effect, placed.transformPoint(b.at), gameTime);
  shapes_.push_back(base);
  drawn_.push_back(std::move(d));
  addHeld(o, placed, *pose, model.model);
  posed.emplace_back(base.object, std::move(pose));
}

// The weapons a character holds: its active children that the table names, drawn at its hand.
void SceneRenderer::addHeld(const SceneObject& character, const Mat4& placed, const CharacterPose& pose,
                            const Model& model) {
  const AnimationTable& table = models_->table();
  // Empty when the pose has no such joint, and then nothing is held.
  std::optional<Mat4> hand = pose.joint(model.joint(table.hand));
  if (table.held.empty() || !hand) return;
  // The joint's matrix is in the model's space, so the character's placing goes on the left. A
  // weapon's own transform plays no part; only its name and whether it is active count.
  Mat4 at = placed * *hand;
  // Takes itself as an argument so that it can recurse, and searches at any depth below the
  // character. An inactive child is passed over with everything beneath it.
  auto visit = [&](auto& self, const Transform& t) -> void {
    for (const Transform* child : t.children()) {
      const SceneObject& o = child->object();
      if (!o.activeInHierarchy()) continue;
      if (auto it = table.held.find(o.name()); it != table.held.end())
        if (const GpuModel* prop = models_->get(it->second)) {
          Shape s;
          s.mesh = Shape::Mesh::Model;
          s.model = prop;
          s.object = &const_cast<SceneObject&>(o);
          s.layer = character.layer();
          // Takes the matrix apart again into what a `Shape` holds, the reverse of `Mat4::pose`:
          // the last column is the position, the lengths of the first three are the scales, and
          // their directions, forward and up, give the rotation.
          s.position = {at.m[12], at.m[13], at.m[14]};
          Vec3 axes[3];
          for (int c = 0; c < 3; ++c) axes[c] = Vec3{at.m[c * 4], at.m[c * 4 + 1], at.m[c * 4 + 2]};
          s.size = {axes[0].length(), axes[1].length(), axes[2].length()};
          s.rotation = Quat::lookRotation(axes[2], axes[1]);
          shapes_.push_back(s);
          drawn_.push_back({s.object, prop->name, prop->model.triangles(), {}, s.position, s.rotation});
        }
      self(self, *child);
    }
  };
  visit(visit, character.transform());
}

// Draws with whatever program is bound, whose model matrix must already be set. Unit meshes are
// plain triangle lists and models are indexed; `jointsUniform` is -1 for a program without joints.
void SceneRenderer::drawMesh(const Shape& s, int jointsUniform) const {
  if (s.mesh != Shape::Mesh::Model) {
    const Mesh& m = mesh(s.mesh);
    glBindVertexArray(m.vao);
    glDrawArrays(GL_TRIANGLES, 0, m.count);
    return;
  }
  if (s.pose && jointsUniform >= 0 && !s.pose->palette().empty()) {
    const std::vector<Mat4>& palette = s.pose->palette();
    // A `Mat4` is nothing but its 16 floats by columns, so the whole vector goes up in one call
    // without transposing.
    glUniformMatrix4fv(jointsUniform, static_cast<GLsizei>(palette.size()), GL_FALSE, palette.front().m);
  }
  glBindVertexArray(s.model->vao);
  glDrawElements(GL_TRIANGLES, s.model->indexCount, GL_UNSIGNED_INT, nullptr);
}

namespace {
// A depth texture of the shadow map's size, read by comparison, and a framebuffer drawing into it.
void makeShadowMap(unsigned& texture, unsigned& framebuffer) {
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  // Nearest: one texel a comparison, which a software renderer does several times faster.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Beyond its edge the map answers with the border, set to the farthest depth below, so whatever
  // lies outside the shadowed box compares as lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float farthest[4] = {1, 1, 1, 1};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
  // Makes a read return the outcome of the comparison instead of the depth, which
  // `sampler2DShadow` in the fragment shader requires. A point is lit when its depth is at most
  // the stored one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  // With no colour attachment both colour buffers must be switched off, or the framebuffer does
  // not count as complete in GL 3.3. The setting belongs to the framebuffer bound at the moment.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
}
}  // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::create(const std::optional<std::filesystem::path>& contentFolder,
                                                     std::string& error) {
  std::unique_ptr<SceneRenderer> r(new SceneRenderer);
  r->models_ = std::make_unique<ModelShelf>(contentFolder);
  r->dressing_ = std::make_unique<WorldDressing>(*r->models_);
  // The variant that uses everything stands for all of them.
  if (r->litProgram(true, 2, 3, false) && r->litProgram(false, 2, 3, true))
    r->depth_ = Program::build(kDepthVertex, kDepthFragment, error);
  if (r->depth_)
    r->skinnedDepth_ = Program::build(kSkinnedDepthVertex, kDepthFragment, error);
  else
    error = r->litError_;
  if (r->skinnedDepth_) r->lines_ = Program::build(kLineVertex, kLineFragment, error);
  // Each program is attempted only when the ones before it were built, so `lines_` being there
  // means that all of them are.
  if (!r->lines_) return nullptr;
  r->cube_ = r->makeMesh(cubeMesh());
  r->sphere_ = r->makeMesh(sphereMesh());
  r->cylinder_ = r->makeMesh(cylinderMesh());

  glGenVertexArrays(1, &r->lineVao_);
  glGenBuffers(1, &r->lineVbo_);
  glBindVertexArray(r->lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, r->lineVbo_);
  glEnableVertexAttribArray(0);
  // Seven floats a vertex, position then colour: a stride of 28 bytes with the colour starting at
  // byte 12. `updateLines` writes the same layout and `drawLines` divides by the same seven.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

  makeShadowMap(r->shadowMap_, r->shadowFramebuffer_);
  makeShadowMap(r->stillMap_, r->stillFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  return r;
}

// Returns the variant for these settings, built on first use, or null if it does not build. A
// failure is kept as well, so a broken variant is not compiled again for every shape.
const SceneRenderer::Program* SceneRenderer::litProgram(bool textured, int shadows, int fog, bool skinned) {
  // One bit for the picture, two for the shadows (0 to 2), two for the fog (0 to 3) and one for
  // the skin, so no two variants share a key. Textured with soft shadows and fog mode 3 is 1 + 4 +
  // 24 = 29, and skinned adds 32.
  int key = static_cast<int>(textured) | shadows << 1 | fog << 3 | static_cast<int>(skinned) << 5;
  auto [it, made] = lit_.try_emplace(key);
  if (made) {
    std::string fragment = "#version 330 core\n#define TEXTURED " + std::to_string(textured) + "\n#define SHADOWS " +
                           std::to_string(shadows) + "\n#define FOG " + std::to_string(fog) + "\n" + kLitFragment;
    std::string vertex = "#version 330 core\n#define SKINNED " + std::to_string(skinned) + "\n" + kLitVertex;
    it->second = Program::build(vertex.c_str(), fragment.c_str(), litError_);
  }
  return it->second.get();
}

// Needs the context current, for the deletions here and for those the programs make in their own
// destructors afterwards. A picture has its texture in `pictures_` or in `targets_` but not in
// both, so none is deleted twice.
SceneRenderer::~SceneRenderer() {
  for (const Mesh* m : {&cube_, &sphere_, &cylinder_}) {
    glDeleteVertexArrays(1, &m->vao);
    glDeleteBuffers(1, &m->vbo);
  }
  glDeleteVertexArrays(1, &lineVao_);
  glDeleteBuffers(1, &lineVbo_);
  for (unsigned framebuffer : {shadowFramebuffer_, stillFramebuffer_}) glDeleteFramebuffers(1, &framebuffer);
  for (unsigned texture : {shadowMap_, stillMap_}) glDeleteTextures(1, &texture);
  for (auto& [_, t] : pictures_) glDeleteTextures(1, &t);
  for (auto& [_, t] : targets_) {
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
  }
}

namespace {
// Leaves the new vertex array and buffer bound, because the caller goes on to describe the
// attributes and those calls apply to what is bound.
template <class V>
void upload(unsigned& vao, unsigned& vbo, const std::vector<V>& vertices) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(V)), vertices.data(), GL_STATIC_DRAW);
}
}  // namespace

SceneRenderer::Mesh SceneRenderer::makeMesh(const std::vector<MeshVertex>& vertices) const {
  Mesh m;
  m.count = static_cast<int>(vertices.size());
  upload(m.vao, m.vbo, vertices);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(1);
  // The normal follows straight after the position in `MeshVertex`, one `Vec3` in.
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(sizeof(Vec3)));
  return m;
}

const SceneRenderer::Mesh& SceneRenderer::mesh(Shape::Mesh m) const {
  return m == Shape::Mesh::Sphere ? sphere_ : m == Shape::Mesh::Cylinder ? cylinder_ : cube_;
}

// A checkerboard in two shades of the picture's own colour.
unsigned SceneRenderer::pictureTexture(const Picture* picture) {
  // A picture that a camera draws into shows that camera's image, so targets are looked up before
  // any checkerboard is made.
  if (auto it = targets_.find(picture); it != targets_.end()) return it->second.color;
  auto [it, made] = pictures_.try_emplace(picture, 0);
  if (!made) return it->second;
  constexpr int kSize = 64, kCell = 8;
  Color tint = pictureTint(picture->name);
  std::vector<unsigned char> texels;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float shade = ((x / kCell + y / kCell) % 2) ? 1.0f : 0.75f;
      // The tint's components reach 0.85 at most, so the brightest value is 216 and its dark shade
      // 162, and neither overflows a byte.
      for (float c : {tint.r, tint.g, tint.b}) texels.push_back(static_cast<unsigned char>(c * shade * 255));
    }
  glGenTextures(1, &it->second);
  glBindTexture(GL_TEXTURE_2D, it->second);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kSize, kSize, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
  // The minifying filter set next reads mipmaps, and without them the texture would be incomplete
  // and could not be sampled.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return it->second;
}

// The framebuffer a camera draws into for this picture, made on the first call and kept. Making
// one leaves it bound, so callers must bind what they want afterwards.
const SceneRenderer::Target& SceneRenderer::target(const Picture* picture) {
  auto [it, made] = targets_.try_emplace(picture);
  if (!made) return it->second;
  Target& t = it->second;
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTargetSize, kTargetSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // There is only the one level, and the default filter, which expects mipmaps, would leave the
  // texture unreadable.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kTargetSize, kTargetSize);
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  // A picture that had a checkerboard shows the camera's picture from now on.
  if (auto old = pictures_.find(picture); old != pictures_.end()) {
    glDeleteTextures(1, &old->second);
    pictures_.erase(old);
  }
  return t;
}

// Returns 0 for a picture that no camera has drawn into yet, and unlike `pictureTexture` makes
// nothing.
unsigned SceneRenderer::targetTexture(const Picture* picture) const {
  auto it = targets_.find(picture);
  return it == targets_.end() ? 0 : it->second.color;
}

// Rebuilds the vertices of all lines and trails in world space, once a frame for all cameras.
// Trails carry their points over from frame to frame in `trails_`; everything else starts afresh.
void SceneRenderer::updateLines(double gameTime) {
  lineVertices_.clear();
  auto segment = [&](Vec3 a, Vec3 b, Color ca, Color cb) {
    for (auto [p, c] : {std::pair{a, ca}, std::pair{b, cb}})
      lineVertices_.insert(lineVertices_.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
  };
  // Marks every trail as unseen; those met below are marked again and the rest are dropped at the
  // end, points and all. A trail switched off and on therefore starts anew instead of jumping from
  // its old place.
  for (Trail& t : trails_) t.drawn = false;
  for (const auto& o : Engine::current().objects()) {
    if (!o->activeInHierarchy()) continue;
    for (const Renderer* r : o->getComponents<Renderer>()) {
      if (!r->enabled()) continue;
      Color color = r->drawnMaterial() ? r->drawnMaterial()->color : Color{};
      if (dynamic_cast<const LineRenderer*>(r)) {
        // Lines carry no points of their own: the line runs through the object and its children.
        Vec3 from = o->transform().position();
        for (const Transform* child : o->transform().children()) {
          segment(from, child->position(), color, color);
          from = child->position();
        }
      } else if (dynamic_cast<const TrailRenderer*>(r)) {
        auto it = std::find_if(trails_.begin(), trails_.end(), [&](const Trail& t) { return t.object == o.get(); });
        if (it == trails_.end()) it = trails_.insert(trails_.end(), Trail{o.get(), {}, false});
        it->drawn = true;
        // A point is added only when game time has moved on, so a paused game does not pile up
        // points in one place.
        if (it->points.empty() || it->points.back().first < gameTime)
          it->points.emplace_back(gameTime, o->transform().position());
        while (it->points.front().first < gameTime - kTrailSeconds) it->points.pop_front();
        for (std::size_t i = 1; i < it->points.size(); ++i) {
          auto fade = [&](std::size_t k) {
            Color c = color;
            // A point 0.25 seconds old keeps half of the material's alpha, and one at the full 0.5
            // seconds has none left.
            c.a *= static_cast<float>(1 - (gameTime - it->points[k].first) / kTrailSeconds);
            return c;
          };
          segment(it->points[i - 1].second, it->points[i].second, fade(i - 1), fade(i));
        }
      }
    }
  }
  std::erase_if(trails_, [](const Trail& t) { return !t.drawn; });
}

// Draws every camera of the frame in the order given, into `view` of the window or into the
// camera's texture. The shapes must be gathered before the lights are read, since the dressing
// that adds lights runs during the gathering.
void SceneRenderer::draw(const RenderedFrame& frame, PixelRect view, double gameTime) {
  gatherShapes(gameTime);
  updateLines(gameTime);
  std::vector<Light> lights;
  for (const auto& o : Engine::current().objects()) {
    if (!o->activeInHierarchy()) continue;
    for (const aw::Light* l : o->getComponents<aw::Light>()) {
      if (!l->enabled()) continue;
      const Transform& t = o->transform();
      lights.push_back({l->type, WorldDressing::lightPosition(*o), t.forward(),
                        Vec3{l->color.r, l->color.g, l->color.b} * l->intensity, l->range, l->shadows});
    }
  }
  for (const WorldDressing::AddedLight& l : dressing_->addedLights())
    lights.push_back({LightType::Spot, l.position, l.direction, l.color, l.range, LightShadows::None});

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  // Blackens the whole window first, with the scissor off, so that the margins around `view` hold
  // nothing from earlier frames.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  bool screenCleared = false;
  for (const CameraRender& render : frame.cameras) {
    const Camera* camera = render.source.get();
    // The camera may have gone since the frame was recorded.
    if (!camera) continue;
    Color sky = clearColor(render.environment);
    glClearColor(sky.r, sky.g, sky.b, 1);
    float aspect = 1;
    if (camera->targetTexture) {
      glBindFramebuffer(GL_FRAMEBUFFER, target(camera->targetTexture).framebuffer);
      glViewport(0, 0, kTargetSize, kTargetSize);
      glDisable(GL_SCISSOR_TEST);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(view.x, view.y, view.width, view.height);
      // The viewport does not limit `glClear`, so the scissor is needed to keep the sky's colour
      // inside `view`.
      glScissor(view.x, view.y, view.width, view.height);
      glEnable(GL_SCISSOR_TEST);
      // The first camera on the screen clears it; later ones draw over it.
      glClear(screenCleared ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      screenCleared = true;
      // For a view of 1280 by 720 this is about 1.78. A window without height gives a division by
      // 1 instead of by zero.
      aspect = static_cast<float>(view.width) / static_cast<float>(std::max(view.height, 1));
    }
    renderCamera(*camera, render.environment, aspect, lights);
  }
  // Puts back the default bindings, so that what is drawn after the scene does not inherit the
  // last camera's state.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  glUseProgram(0);
}

// Brings the one shared shadow map up to date for this camera and light, and gives the matrix that
// leads into it. Cameras share the map, so it must be rendered right before the camera that reads
// it; one with another box or culling mask causes a new drawing.
void SceneRenderer::renderShadowMap(const Camera& camera, const Light& light, Mat4& lightViewProjection) {
  const Transform& ct = camera.transform();
  // The box moves in whole steps, so that a map stays right while the camera moves a little.
  Vec3 focus = ct.position() + ct.forward() * kShadowAhead;
  // To the nearest multiple of 2: a focus at 24.7 goes to 24 and one at 25.2 to 26.
  auto snap = [](float v) { return std::round(v / kShadowStep) * kShadowStep; };
  focus = {snap(focus.x), snap(focus.y), snap(focus.z)};
  Quat facing = Quat::lookRotation(light.direction);
  // The light's eye stands 150 units back from the focus and sees 300 deep, so the focus lies
  // midway and things up to 150 units nearer the light still cast shadows into the box.
  lightViewProjection = Mat4::orthographic(kShadowReach, kShadowReach, 0, 2 * kShadowDepth) *
                        Mat4::view(focus - light.direction * kShadowDepth, facing);
  // Drawn again only when the box or a shape has moved since the last map; what stands still
  // only when it or the box has moved.
  std::vector<float> still(lightViewProjection.m, lightViewProjection.m + 16), moving;
  // The mask decides which shapes cast, so another mask needs another map even if nothing has
  // moved.
  still.push_back(static_cast<float>(camera.cullingMask.bits));
  for (const Shape& s : shapes_) {
    std::vector<float>& key = moves(s) ? moving : still;
    key.insert(key.end(), {static_cast<float>(s.mesh), s.position.x, s.position.y, s.position.z, s.rotation.x,
                           s.rotation.y, s.rotation.z, s.rotation.w, s.size.x, s.size.y, s.size.z});
    // A posed character: where each joint has gone, to 3 cm, so that breathing does not draw the
    // map again every frame.
    if (s.pose)
      for (const Mat4& joint : s.pose->palette())
        for (float v : {joint.m[12], joint.m[13], joint.m[14]}) key.push_back(std::round(v / kShadowPoseStep));
  }
  bool stillChanged = still != stillKey_;
  // Nothing has changed, so the map stays and no GL state has been touched. The matrix is already
  // written, as the caller needs it either way.
  if (!stillChanged && moving == movingKey_) return;
  // A scissor left on by the camera would cut the clear, the drawing and the copy down to its own
  // rectangle.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glEnable(GL_DEPTH_TEST);  // without the test nothing is written to the map
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths a little away from the light, so that lit faces do not shadow
  // themselves in stripes.
  glPolygonOffset(2.0f, 4.0f);
  if (stillChanged) {
    glBindFramebuffer(GL_FRAMEBUFFER, stillFramebuffer_);
    glClear(GL_DEPTH_BUFFER_BIT);
    drawCasters(camera, lightViewProjection, false);
  }
  // The still shapes' depths are copied in as the starting point, and the moving ones are
  // depth-tested against them. When only a character walks, the rest of the scene is thus not
  // drawn again. Depth can be copied only with the nearest filter and between equal formats.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFramebuffer_);
  glBlitFramebuffer(0, 0, kShadowMapSize, kShadowMapSize, 0, 0, kShadowMapSize, kShadowMapSize, GL_DEPTH_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  drawCasters(camera, lightViewProjection, true);
  // Left on, the offset would shift the camera's own solids as well.
  glDisable(GL_POLYGON_OFFSET_FILL);
  stillKey_ = std::move(still);
  movingKey_ = std::move(moving);
}

// The shapes that move (or those that stand still) into the bound shadow map: the ones the
// camera sees, inside the map's box.
void SceneRenderer::drawCasters(const Camera& camera, const Mat4& lightViewProjection, bool moving) const {
  // One program for the unit meshes and one for the models, each switched to once; every shape
  // belongs to exactly one of the two rounds.
  for (const Program* p : {depth_.get(), skinnedDepth_.get()}) {
    glUseProgram(p->id);
    glUniformMatrix4fv(p->at("uViewProjection"), 1, GL_FALSE, lightViewProjection.m);
    bool skinned = p == skinnedDepth_.get();
    GLint model = p->at("uModel"), joints = p->at("uJoints");
    for (const Shape& s : shapes_) {
      // What the camera does not see casts no shadow on its picture.
      if ((s.mesh == Shape::Mesh::Model) != skinned || !s.castsShadow || !camera.cullingMask.contains(s.layer) ||
          moves(s) != moving || outside(s, lightViewProjection))
        continue;
      Mat4 m = Mat4::pose(s.position, s.rotation, s.size);
      glUniformMatrix4fv(model, 1, GL_FALSE, m.m);
      drawMesh(s, joints);
    }
  }
}

// Draws the gathered scene for one camera into the framebuffer and viewport that `draw` has bound
// and cleared. It leaves depth writing on and blending and the depth test off.
void SceneRenderer::renderCamera(const Camera& camera, const RenderEnvironment& environment, float aspect,
                                 const std::vector<Light>& lights) {
  // Where the camera draws, kept while the shadow map takes the framebuffer.
  GLint framebuffer = 0, viewport[4], scissor = glIsEnabled(GL_SCISSOR_TEST);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  glGetIntegerv(GL_VIEWPORT, viewport);

  const Transform& ct = camera.transform();
  Vec3 eye = ct.position();
  // Keeps the near plane above zero and the far plane beyond it, since both projections divide by
  // their difference.
  float nearPlane = std::max(camera.nearClipPlane, 1e-3f), farPlane = std::max(camera.farClipPlane, nearPlane + 1e-3f);
  // `orthographicSize` is half the height of what is seen; the width follows from the aspect.
  Mat4 projection = camera.orthographic ? Mat4::orthographic(camera.orthographicSize * aspect, camera.orthographicSize,
                                                             nearPlane, farPlane)
                                        : Mat4::perspective(camera.fieldOfView, aspect, nearPlane, farPlane);
  Mat4 viewProjection = projection * Mat4::view(eye, ct.rotation());

  // A camera that sees nothing casting a shadow sees the minimap's plain picture only: it needs
  // no map, and has a flat light of its own, the same by day and night, without fog.
  bool plain = std::none_of(shapes_.begin(), shapes_.end(),
                            [&](const Shape& s) { return s.castsShadow && camera.cullingMask.contains(s.layer); });
  static const Light kPlainLight{LightType::Directional,  {}, Vec3::down(),
                                 Vec3::one() * kPlainTop, 0,  LightShadows::None};
  Color ambient = plain ? Color{kPlainSide, kPlainSide, kPlainSide, 1} : environment.ambientLight;
  std::vector<const Light*> directional, local;
  for (const Light& l : lights) {
    if (plain) break;
    if (l.type == LightType::Directional) {
      // Directional lights have no distance to rank them by, so the first four in the order of
      // their objects are kept.
      if (static_cast<int>(directional.size()) < kMaxDirectional) directional.push_back(&l);
    } else {
      local.push_back(&l);
    }
  }
  if (plain) directional.push_back(&kPlainLight);
  // The nearest local lights count.
  std::stable_sort(local.begin(), local.end(), [&](const Light* a, const Light* b) {
    // Squared distances rank the same as true ones and save the roots.
    return (a->position - eye).sqrLength() < (b->position - eye).sqrLength();
  });
  if (static_cast<int>(local.size()) > kMaxLocal) local.resize(kMaxLocal);

  int shadowed = -1;
  Mat4 lightViewProjection;
  // There is a single map, so the first directional light that casts shadows gets it and the
  // others shine unshadowed. `shadowed` stays -1 if there is none, and then no light matches it in
  // the vertex shader.
  for (std::size_t i = 0; !plain && i < directional.size() && shadowed < 0; ++i)
    if (directional[i]->shadows != LightShadows::None) {
      shadowed = static_cast<int>(i);
      renderShadowMap(camera, *directional[static_cast<std::size_t>(shadowed)], lightViewProjection);
    }

  // Drawing the shadow map has changed the framebuffer, viewport and scissor; without this the
  // camera's picture would go into the map.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);

  int shadows = shadowed < 0                                                                     ? 0
                : directional[static_cast<std::size_t>(shadowed)]->shadows == LightShadows::Soft ? 2
                                                                                                 : 1;
  // The mode's number goes into the shader as `FOG`, where 1 is linear, 2 exponential and anything
  // higher squared exponential, so 0 is free to mean no fog.
  int fog = environment.fog && !plain ? static_cast<int>(environment.fogMode) : 0;
  // The camera's part of the uniforms, set once on each variant the pass uses.
  auto prepare = [&](const Uniforms& u) {
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection.m);
    glUniformMatrix4fv(u.lightViewProjection, 1, GL_FALSE, lightViewProjection.m);
    glUniform3f(u.eye, eye.x, eye.y, eye.z);
    glUniform3f(u.ambient, ambient.r, ambient.g, ambient.b);
    glUniform1i(u.directionalCount, static_cast<GLint>(directional.size()));
    glUniform1i(u.shadowed, shadowed);
    for (std::size_t i = 0; i < directional.size(); ++i) {
      Vec3 d = directional[i]->direction, c = directional[i]->color;
      glUniform3f(u.direction + static_cast<GLint>(i), d.x, d.y, d.z);
      glUniform3f(u.directionalColor + static_cast<GLint>(i), c.x, c.y, c.z);
    }
    glUniform1i(u.localCount, static_cast<GLint>(local.size()));
    for (std::size_t i = 0; i < local.size(); ++i) {
      const Light& l = *local[i];
      GLint k = static_cast<GLint>(i);
      glUniform3f(u.localPosition + k, l.position.x, l.position.y, l.position.z);
      glUniform3f(u.localColor + k, l.color.x, l.color.y, l.color.z);
      glUniform3f(u.localAxis + k, l.direction.x, l.direction.y, l.direction.z);
      // The shader divides by the range, so a range of zero is lifted to a tiny one that lights
      // next to nothing.
      glUniform1f(u.localRange + k, std::max(l.range, 1e-3f));
      // The shader compares cosines: about 0.966 for 15 degrees, with anything below it outside
      // the cone. -2 is less than any cosine and tells it to skip the test.
      glUniform1f(u.localCone + k, l.type == LightType::Spot ? std::cos(kSpotHalfAngle * math::kDegToRad) : -2.0f);
    }
    glUniform3f(u.fogColor, environment.fogColor.r, environment.fogColor.g, environment.fogColor.b);
    glUniform1f(u.fogDensity, environment.fogDensity);
    glUniform1f(u.fogEnd, farPlane);  // linear fog runs from the eye to the far plane
    // Texture units, not texture names: the shadow map stays bound on unit 1 while the pictures
    // change on unit 0.
    glUniform1i(u.shadowMap, 1);
    glUniform1i(u.texture, 0);
  };
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glActiveTexture(GL_TEXTURE0);
  const Program* current = nullptr;
  // Which program has had its uniforms set for this camera. Shadows and fog are fixed during the
  // pass, so only picture and skin tell the variants apart: `textured` + 2 * `skinned` gives 0 to
  // 3. Programs keep their uniforms when others are used, so once is enough.
  const Program* prepared[4] = {nullptr, nullptr, nullptr, nullptr};

  auto drawShape = [&](const Shape& s) {
    bool textured = s.texture != nullptr, skinned = s.mesh == Shape::Mesh::Model;
    const Program* p = litProgram(textured, shadows, fog, skinned);
    // A variant that did not build leaves its shapes out of the picture rather than drawing them
    // with the wrong program.
    if (!p) return;
    if (p != current) glUseProgram(p->id);
    current = p;
    const Uniforms& u = p->u;
    int variant = textured + 2 * skinned;
    if (prepared[variant] != p) {
      prepare(u);
      prepared[variant] = p;
    }
    Mat4 m = Mat4::pose(s.position, s.rotation, s.size);
    glUniformMatrix4fv(u.model, 1, GL_FALSE, m.m);
    // The vertex shader needs the size apart from the matrix: to undo the stretching of normals,
    // and to lay pictures by world units so that they do not stretch with the shape.
    glUniform3f(u.size, s.size.x, s.size.y, s.size.z);
    glUniform4f(u.color, s.color.r, s.color.g, s.color.b, s.color.a);
    if (textured) {
      // May have to make the texture first, which binds it on the active unit; that is unit 0
      // here, so the shadow map on unit 1 is left alone.
      glBindTexture(GL_TEXTURE_2D, pictureTexture(s.texture));
      glUniform2f(u.textureOffset, s.textureOffset.x, s.textureOffset.y);
    }
    drawMesh(s, u.joints);
  };
  // Opaque first, then the see-through ones over them.
  auto seen = [&](const Shape& s) { return camera.cullingMask.contains(s.layer) && !outside(s, viewProjection); };
  // A character the camera is pulled in close to fades out of its way.
  std::vector<float> alpha(shapes_.size());
  for (std::size_t i = 0; i < shapes_.size(); ++i)
    alpha[i] = seen(shapes_[i]) ? shapes_[i].color.a * closeFade(shapes_[i], eye) : 0;
  // Opaque ones nearest first: what they hide is not shaded.
  std::vector<std::pair<float, const Shape*>> opaque;
  for (std::size_t i = 0; i < shapes_.size(); ++i)
    if (alpha[i] >= 1) opaque.emplace_back(distanceTo(shapes_[i], eye), &shapes_[i]);
  std::stable_sort(opaque.begin(), opaque.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [_, s] : opaque) drawShape(*s);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // See-through shapes are still hidden by the opaque ones in front, as the depth test stays on,
  // but write no depth of their own and so cannot cut holes into each other.
  glDepthMask(GL_FALSE);
  for (std::size_t i = 0; i < shapes_.size(); ++i)
    if (alpha[i] > 0 && alpha[i] < 1) {
      // A copy, because the fade holds for this camera only and `shapes_` serves the next one too.
      Shape faded = shapes_[i];
      faded.color.a = alpha[i];
      drawShape(faded);
    }
  // While blending is still on, which the fading ends of trails need, and after the solids, so
  // that these can hide the lines.
  drawLines(viewProjection);
  // `glClear` obeys this mask too: left off, the next camera could not clear its depth buffer.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
}

// The buffer is filled again for each camera, though the vertices are the same; only the matrix
// differs.
void SceneRenderer::drawLines(const Mat4& viewProjection) {
  if (lineVertices_.empty()) return;
  glUseProgram(lines_->id);
  glUniformMatrix4fv(lines_->at("uViewProjection"), 1, GL_FALSE, viewProjection.m);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineVertices_.size() * sizeof(float)), lineVertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lineVertices_.size() / 7));
}

// The objects the ray enters, nearest first, each listed once. It tests the shapes of the last
// `draw` and takes no account of layers or culling masks.
std::vector<std::pair<Ref<SceneObject>, float>> SceneRenderer::pick(const Ray& ray) const {
  std::vector<std::pair<Ref<SceneObject>, float>> hits;
  for (const Shape& s : shapes_) {
    float d = 0;
    // Shapes that belong to no object have nothing to report.
    if (!s.object || !enters(s, ray, d)) continue;
    auto same = std::find_if(hits.begin(), hits.end(), [&](const auto& h) { return h.first == s.object; });
    if (same == hits.end())
      hits.emplace_back(s.object, d);
    else
      same->second = std::min(same->second, d);
  }
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return hits;
}

}  // namespace aw::viewer
