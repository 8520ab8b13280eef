/*
 * Turns a JSON description of a character into a coloured mesh of rigid parts placed on a
 * skeleton, and writes skeleton, skinned mesh and clips as glTF elements. The skeleton has to be
 * written first: its call returns the node index of joint 0, and the mesh and clip writers address
 * each joint as that index plus the joint's number. Mesh, skin and clips therefore depend on the
 * same joint order.
 */
#include "humanoid.h"

#include <stdexcept>

namespace aw::models {

namespace {

Color readColor(const nlohmann::json& entry, const char* field) {
  const nlohmann::json& c = entry.at(field);
  if (!c.is_array() || c.size() != 3) throw std::runtime_error(std::string(field) + ": expected [r, g, b]");
  return {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), 1};
}

// A missing field means the part is not worn; one that is present but malformed, null included,
// still throws.
std::optional<Color> optionalColor(const nlohmann::json& entry, const char* field) {
  if (!entry.contains(field)) return std::nullopt;
  return readColor(entry, field);
}

Color shade(Color c, float by) { return {c.r * by, c.g * by, c.b * by, 1}; }

}  // namespace

Look Look::read(const nlohmann::json& e) {
  // Names outside this list are rejected, so a misspelt optional field cannot quietly fall back to
  // its default. A new field has to be added here as well as read below.
  static const char* kFields[] = {"name", "height", "shoulders", "belly", "skin", "hair",  "hairStyle", "top",
                                  "legs", "shoes",  "sleeves",   "vest",  "cap",  "skirt", "coat",      "bag"};
  for (auto it = e.begin(); it != e.end(); ++it)
    if (std::find(std::begin(kFields), std::end(kFields), it.key()) == std::end(kFields))
      throw std::runtime_error(it.key() + ": unknown field");
  Look l;
  l.name = e.at("name").get<std::string>();
  // The default stands in only for an absent field; a value of the wrong type throws.
  l.build.height = e.value("height", 1.75f);
  l.build.shoulders = e.value("shoulders", 1.0f);
  l.build.belly = e.value("belly", 1.0f);
  if (l.build.height < 1.2f || l.build.height > 2.2f) throw std::runtime_error("height: from 1.2 to 2.2 m");
  l.skin = readColor(e, "skin");
  l.hair = readColor(e, "hair");
  l.top = readColor(e, "top");
  l.legs = readColor(e, "legs");
  l.shoes = readColor(e, "shoes");
  l.hairStyle = e.value("hairStyle", std::string("short"));
  if (l.hairStyle != "short" && l.hairStyle != "long" && l.hairStyle != "bald")
    throw std::runtime_error("hairStyle: short, long or bald");
  l.sleeves = e.value("sleeves", true);
  l.vest = optionalColor(e, "vest");
  l.cap = optionalColor(e, "cap");
  l.skirt = optionalColor(e, "skirt");
  l.coat = optionalColor(e, "coat");
  l.bag = optionalColor(e, "bag");
  return l;
}

// Offsets and thicknesses are written for a figure 1.75 m tall and scaled by s, while joint
// positions and bone lengths come from the skeleton as they are. A height of 2.1 gives s = 1.2, so
// a half width of 0.15 becomes 0.18. Rings are listed as height, half width, half depth.
MeshBuilder humanoidMesh(const Look& look, const Skeleton& k) {
  MeshBuilder m;
  float s = look.build.height / 1.75f, sh = look.build.shoulders, belly = look.build.belly;
  const auto& p = k.position;
  auto rel = [&](Joint j, Vec3 by) { return p[j] + by * s; };
  // Body: hips, belly and chest, wider at the shoulders.
  Color pelvis = look.skirt ? *look.skirt : look.legs;
  m.lathe(kHips, rel(kHips, {0, -0.1f, 0}), {{0, 0.15f * s, 0.1f * s}, {0.13f * s, 0.16f * s, 0.11f * s}}, 6, pelvis);
  Color torso = look.coat ? *look.coat : look.top;
  // The upper ring has the same half widths as the chest's lowest ring, both scaled by the belly,
  // so the two parts meet without a step. Change them together.
  m.lathe(kSpine, rel(kSpine, {0, -0.02f, 0}),
          {{0, 0.15f * s, 0.11f * s * belly}, {0.22f * s, 0.15f * s * belly, 0.12f * s * belly}}, 6, torso);
  m.lathe(kChest, rel(kChest, {0, 0, 0}),
          {{0, 0.15f * s * belly, 0.12f * s * belly},
           {0.15f * s, 0.19f * s * sh, 0.12f * s},
           {0.21f * s, 0.13f * s * sh, 0.09f * s}},
          6, torso);
  if (look.vest) {
    // Worn over the top, a little larger, open at the arms.
    m.lathe(kChest, rel(kChest, {0, -0.01f, 0}),
            {{0, 0.16f * s * belly, 0.13f * s * belly}, {0.16f * s, 0.18f * s * sh, 0.13f * s}}, 6, *look.vest);
    m.lathe(kSpine, rel(kSpine, {0, 0.02f, 0}),
            {{0, 0.16f * s, 0.12f * s * belly}, {0.18f * s, 0.16f * s * belly, 0.13f * s * belly}}, 6, *look.vest);
  }
  // The coat's lower part, like the skirt, hangs from the hips as one rigid piece and does not
  // follow the thighs.
  if (look.coat)
    m.lathe(kHips, rel(kHips, {0, -0.38f, 0}), {{0, 0.2f * s, 0.15f * s}, {0.3f * s, 0.17f * s, 0.13f * s}}, 6,
            *look.coat);
  if (look.skirt)
    m.lathe(kHips, rel(kHips, {0, -0.4f, 0}), {{0, 0.22f * s, 0.18f * s}, {0.32f * s, 0.16f * s, 0.12f * s}}, 6,
            *look.skirt);
  // Neck and head, hair and cap.
  m.lathe(kNeck, rel(kNeck, {0, -0.02f, 0}), {{0, 0.05f * s, 0.05f * s}, {0.09f * s, 0.05f * s, 0.05f * s}}, 6,
          look.skin);
  // Already a length of this skeleton, so it is not multiplied by s again; heights on the head are
  // fractions of it.
  float hh = k.headHeight;
  Vec3 headBase = rel(kHead, {0, 0, 0.01f});
  m.lathe(kHead, headBase,
          {{0, 0.06f * s, 0.07f * s},
           {hh * 0.35f, 0.095f * s, 0.105f * s},
           {hh * 0.8f, 0.095f * s, 0.1f * s},
           {hh, 0.06f * s, 0.07f * s}},
          8, look.skin);
  // Eyes: two dark quads on the face (front is +Z).
  for (float x : {-0.035f, 0.035f}) {
    // The front facet of an eight-sided ring lies at about 0.92 of its half depth, so the face
    // here is at about 0.095 and the eyes at 0.102 sit just in front of it instead of being
    // buried.
    Vec3 c = headBase + Vec3{x * s, hh * 0.55f, 0.102f * s};
    float w = 0.014f * s, h = 0.012f * s;
    m.quad(kHead, c + Vec3{-w, -h, 0}, c + Vec3{w, -h, 0}, c + Vec3{w, h, 0}, c + Vec3{-w, h, 0},
           {0.08f, 0.07f, 0.07f, 1});
  }
  // A cap takes the place of this hair, but the box for long hair below is drawn with or without a
  // cap.
  if (look.hairStyle != "bald" && !look.cap)
    m.lathe(kHead, headBase + Vec3{0, hh * 0.62f, -0.01f * s},
            {{0, 0.102f * s, 0.112f * s}, {hh * 0.3f, 0.1f * s, 0.11f * s}, {hh * 0.45f, 0.05f * s, 0.06f * s}}, 8,
            look.hair);
  if (look.hairStyle == "long")
    m.box(kHead, headBase + Vec3{0, hh * 0.35f, -0.07f * s}, Vec3{0.09f, 0.14f, 0.05f} * s, look.hair);
  if (look.cap) {
    m.lathe(kHead, headBase + Vec3{0, hh * 0.7f, -0.005f * s},
            {{0, 0.105f * s, 0.115f * s}, {hh * 0.35f, 0.09f * s, 0.1f * s}}, 8, *look.cap);
    // The peak, over the eyes.
    Vec3 c = headBase + Vec3{0, hh * 0.72f, 0.14f * s};
    m.box(kHead, c, Vec3{0.08f, 0.01f, 0.05f} * s, shade(*look.cap, 0.8f));
  }
  // Arms: sleeves or skin, and hands; legs in trousers (or skin under a skirt) and shoes.
  for (int side : {1, -1}) {
    // Side 1 is the character's left, towards +X, and -1 the right.
    Joint upper = side > 0 ? kUpperArmL : kUpperArmR;
    Color sleeve = look.coat ? *look.coat : look.sleeves ? look.top : look.skin;
    // Broad shoulders thicken the arms only slightly: 1.2 gives a factor of 0.85 + 0.18 = 1.03.
    // The belly acts on the legs in the same way, with a weight of 0.1.
    float t = 0.05f * s * (0.85f + 0.15f * sh);
    // Lathes grow upwards, so the part starts one bone length below its joint, at the elbow, and
    // runs a little past the shoulder into the chest. Its lower ring is as wide as the forearm's
    // upper one, t * 0.85.
    m.lathe(upper, p[upper] - Vec3{0, k.upperArm, 0}, {{0, t * 0.85f, t * 0.85f}, {k.upperArm + 0.03f * s, t, t}}, 6,
            sleeve);
    // Relies on the joint numbering: upper arm, lower arm and hand follow each other on each side,
    // as do thigh, shin and foot below.
    Joint lower = static_cast<Joint>(upper + 1), hand = static_cast<Joint>(upper + 2);
    Color forearm = look.coat || look.sleeves ? sleeve : look.skin;
    m.lathe(lower, p[lower] - Vec3{0, k.lowerArm, 0}, {{0, t * 0.7f, t * 0.7f}, {k.lowerArm, t * 0.85f, t * 0.85f}}, 6,
            forearm);
    m.box(hand, p[hand] - Vec3{0, 0.06f * s, 0}, Vec3{0.025f, 0.06f, 0.04f} * s, look.skin);
    // The side test makes the loop add the bag once, at the right; it is bound to the hips, so it
    // does not swing with the arm.
    if (look.bag && side < 0)
      m.box(kHips, p[kHips] + Vec3{0.2f * static_cast<float>(side), -0.15f, 0.02f} * s, Vec3{0.04f, 0.12f, 0.15f} * s,
            *look.bag);

    Joint thigh = side > 0 ? kUpperLegL : kUpperLegR, shin = static_cast<Joint>(thigh + 1),
          foot = static_cast<Joint>(thigh + 2);
    float l = 0.075f * s * (0.9f + 0.1f * belly);
    Color trousers = look.skirt ? look.skin : look.legs;
    m.lathe(thigh, p[thigh] - Vec3{0, k.upperLeg, 0}, {{0, l * 0.75f, l * 0.75f}, {k.upperLeg + 0.04f * s, l, l}}, 6,
            trousers);
    m.lathe(shin, p[shin] - Vec3{0, k.lowerLeg, 0}, {{0, l * 0.55f, l * 0.55f}, {k.lowerLeg, l * 0.75f, l * 0.75f}}, 6,
            look.skirt ? look.skin : shade(look.legs, 0.92f));
    // The shoe reaches further forward than back: centred 0.05 ahead with a half length of 0.12,
    // it runs from 0.07 behind the ankle to 0.17 in front.
    m.box(foot, p[foot] + Vec3{0, -0.045f, 0.05f} * s, Vec3{0.05f, 0.04f, 0.12f} * s, look.shoes);
  }
  return m;
}

int writeSkeleton(GlbWriter& glb, const Skeleton& k) {
  // Nodes may already exist in the document, so joint numbers are offset by their count; in an
  // empty one the first joint is node 0.
  int first = static_cast<int>(glb.document().value("nodes", nlohmann::json::array()).size());
  for (int j = 0; j < kJointCount; ++j) {
    Vec3 t = k.local(j);
    glb.add("nodes",
            {{"name", std::string(kJointNames[static_cast<std::size_t>(j)])}, {"translation", {t.x, t.y, t.z}}});
  }
  // Starts at 1 because the hips have no parent. The children array appears with the first child,
  // so end joints get none, as glTF does not allow an empty one.
  for (int j = 1; j < kJointCount; ++j) {
    auto& parent =
        glb.document()["nodes"][static_cast<std::size_t>(first + kJointParents[static_cast<std::size_t>(j)])];
    parent["children"].push_back(first + j);
  }
  return first;
}

void writeSkinnedMesh(GlbWriter& glb, const std::string& name, const MeshBuilder& mesh, const Skeleton& k,
                      int firstJoint) {
  std::vector<Vec3> positions;
  std::vector<float> normals, colors, weights;
  std::vector<std::uint8_t> joints;
  for (const MeshVertex& v : mesh.vertices()) {
    positions.push_back(v.position);
    normals.insert(normals.end(), {v.normal.x, v.normal.y, v.normal.z});
    colors.insert(colors.end(), {v.color.r, v.color.g, v.color.b});
    // Each vertex follows a single joint with full weight, which keeps the parts rigid; glTF wants
    // sets of four, so the rest are zeros.
    joints.insert(joints.end(), {v.joint, 0, 0, 0});
    weights.insert(weights.end(), {1, 0, 0, 0});
  }
  nlohmann::json attributes = {{"POSITION", glb.positions(positions)},
                               {"NORMAL", glb.floats(normals, 3, true)},
                               {"COLOR_0", glb.floats(colors, 3, true)},
                               {"JOINTS_0", glb.bytes(joints, 4)},
                               {"WEIGHTS_0", glb.floats(weights, 4, true)}};
  int meshIndex = glb.add(
      "meshes",
      {{"name", name}, {"primitives", {{{"attributes", attributes}, {"indices", glb.indices(mesh.indices())}}}}});
  // Inverse bind matrices: the rest pose has no rotations, so each undoes its joint's position.
  std::vector<float> inverseBind;
  // The vertices' joint numbers are positions in this list, not node indices, so it has to run in
  // joint order, as do the matrices.
  nlohmann::json jointNodes = nlohmann::json::array();
  for (int j = 0; j < kJointCount; ++j) {
    Vec3 p = k.position[static_cast<std::size_t>(j)];
    // Column by column, as glTF stores matrices, so the translation comes last. For a joint at (0,
    // 1, 0), a vertex at (0, 1.2, 0) becomes (0, 0.2, 0), relative to the joint.
    inverseBind.insert(inverseBind.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -p.x, -p.y, -p.z, 1});
    jointNodes.push_back(firstJoint + j);
  }
  int skin = glb.add(
      "skins",
      {{"joints", jointNodes}, {"skeleton", firstJoint}, {"inverseBindMatrices", glb.floats(inverseBind, 16, false)}});
  int node = glb.add("nodes", {{"name", name}, {"mesh", meshIndex}, {"skin", skin}});
  glb.add("scenes", {{"nodes", {firstJoint, node}}});
  glb.document()["scene"] = 0;
}

void writeClips(GlbWriter& glb, const std::vector<Clip>& clips, const Skeleton& k, int firstJoint) {
  for (const Clip& clip : clips) {
    std::vector<float> times;
    for (const Key& key : clip.keys) times.push_back(key.time);
    // One time accessor serves all channels of the clip, so each channel must supply exactly one
    // value per key.
    int input = glb.floats(times, 1, false);
    nlohmann::json samplers = nlohmann::json::array(), channels = nlohmann::json::array();
    auto channel = [&](int joint, const char* path, const std::vector<float>& values, int components) {
      samplers.push_back(
          {{"input", input}, {"output", glb.floats(values, components, false)}, {"interpolation", "LINEAR"}});
      // Samplers are numbered within their own animation, and the one just pushed is the last.
      channels.push_back(
          {{"sampler", samplers.size() - 1}, {"target", {{"node", firstJoint + joint}, {"path", path}}}});
    };
    // Joints the clip leaves unturned get a channel too, so playing it sets the rotation of the
    // whole skeleton.
    for (int j = 0; j < kJointCount; ++j) {
      std::vector<float> rotations;
      for (const Key& key : clip.keys) {
        Quat q = key.pose.rotation[static_cast<std::size_t>(j)];
        rotations.insert(rotations.end(), {q.x, q.y, q.z, q.w});
      }
      channel(j, "rotation", rotations, 4);
    }
    std::vector<float> hips;
    for (const Key& key : clip.keys) {
      // An animated translation replaces the node's own instead of adding to it, so the rest
      // position is included: a rest height of 1 with an offset of -0.1 is written as 0.9.
      Vec3 t = k.local(kHips) + key.pose.hips;
      hips.insert(hips.end(), {t.x, t.y, t.z});
    }
    channel(kHips, "translation", hips, 3);
    glb.add("animations", {{"name", clip.name}, {"samplers", samplers}, {"channels", channels}});
  }
}

}  // namespace aw::models
