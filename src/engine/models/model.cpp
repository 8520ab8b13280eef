/*
 * Loads a binary glTF file into a Model: joints, one shared list of vertices and indices, and
 * animation clips. Model::load works in a fixed order: parent links and world matrices, joints,
 * inverse bind matrices, meshes, clips. The table jointOf, from node to joint index, ties the
 * stages together and must have its final numbering before bind matrices, vertices and tracks use
 * it. Reader turns the file's accessors into checked floats for the later stages. A failure at any
 * stage sets the error and returns nothing, so a half-filled model does not get out.
 */
#include "engine/models/model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

namespace aw {

namespace {

// glTF is right-handed with the same up and front as the engine, which is left-handed: one
// mirror of x takes every position, direction, rotation and matrix across, and turns each
// triangle's winding about.
Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// Mirroring x keeps a turn about x and reverses turns about y and z. A quarter turn about y, (0,
// 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707), the same turn the other way.
Quat mirror(Quat q) { return {q.x, -q.y, -q.z, q.w}; }
// The same as multiplying by the mirror on both sides: entries in the first row or first column
// change sign, and the one in both, m[0], changes twice and so stays. The x translation, m[12], is
// negated.
std::array<float, 16> mirror(std::array<float, 16> m) {
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      if ((row == 0) != (col == 0)) m[static_cast<std::size_t>(col * 4 + row)] *= -1;
  return m;
}

// Holds references to load's document and error string, so it must not outlive that call.
struct Reader {
  const tinygltf::Model& gltf;
  std::string& error;

  bool fail(std::string message) {
    error = std::move(message);
    return false;
  }

  // Every element of an accessor as floats (normalised integers scaled to 0..1), `components`
  // of them per element; checked against its buffer's size.
  bool read(int index, int components, std::vector<float>& out, const char* what) {
    // An attribute the primitive lacks arrives here as -1, so a mesh without POSITION fails with
    // this message.
    if (index < 0 || static_cast<std::size_t>(index) >= gltf.accessors.size())
      return fail(std::string(what) + ": no accessor " + std::to_string(index));
    const tinygltf::Accessor& a = gltf.accessors[static_cast<std::size_t>(index)];
    int have = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (have != components || size <= 0)
      return fail(std::string(what) + ": accessor " + std::to_string(index) + " has the wrong type");
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= gltf.bufferViews.size())
      return fail(std::string(what) + ": accessor " + std::to_string(index) + " has no buffer view");
    const tinygltf::BufferView& v = gltf.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= gltf.buffers.size())
      return fail(std::string(what) + ": buffer view " + std::to_string(a.bufferView) + " has no buffer");
    const std::vector<unsigned char>& data = gltf.buffers[static_cast<std::size_t>(v.buffer)].data;
    std::size_t element = static_cast<std::size_t>(size) * static_cast<std::size_t>(components);
    // A stride of 0 means the elements are packed tightly. Positions interleaved with normals,
    // three floats each, have a stride of 24 and an element of 12.
    std::size_t stride = v.byteStride ? v.byteStride : element;
    std::size_t begin = v.byteOffset + a.byteOffset;
    // The last element needs only its own bytes and not a whole stride: 10 elements of 12 bytes at
    // stride 24 take 9 * 24 + 12 = 228. A count of 0 is refused before count - 1 could wrap round,
    // so a successful read yields at least one element.
    if (v.byteOffset + v.byteLength > data.size() || a.count == 0 || a.count > data.size() ||
        begin + stride * (a.count - 1) + element > v.byteOffset + v.byteLength)
      return fail(std::string(what) + ": accessor " + std::to_string(index) + " reaches past its buffer");
    out.resize(a.count * static_cast<std::size_t>(components));
    for (std::size_t i = 0; i < a.count; ++i)
      for (int c = 0; c < components; ++c) {
        const unsigned char* p = data.data() + begin + i * stride + static_cast<std::size_t>(c * size);
        float value = 0;
        switch (a.componentType) {
          // Copied with memcpy because an offset in the file need not suit the alignment of a
          // float; the integer cases do the same.
          case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&value, p, 4); break;
          // Normalised bytes become fractions, 51 giving 0.2, while joint numbers and indices,
          // which are not normalised, keep their value.
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: value = *p / (a.normalized ? 255.0f : 1.0f); break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t s;
            std::memcpy(&s, p, 2);
            value = s / (a.normalized ? 65535.0f : 1.0f);
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t u;
            std::memcpy(&u, p, 4);
            value = static_cast<float>(u);
            break;
          }
          default:
            return fail(std::string(what) + ": accessor " + std::to_string(index) +
                        " has an unsupported component type");
        }
        // A single NaN or infinity would spread through every sum and product it enters, so the
        // file is refused here.
        if (!std::isfinite(value))
          return fail(std::string(what) + ": accessor " + std::to_string(index) +
                      " holds a value that is not a number");
        out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = value;
      }
    return true;
  }
};

// tinygltf leaves the list empty for a field the file omits, and the default then applies.
Vec3 vec3(const std::vector<double>& v, Vec3 otherwise) {
  return v.size() == 3 ? Vec3{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])} : otherwise;
}

// A node's local transform as a column-major matrix, in glTF's frame.
std::array<float, 16> localMatrix(const tinygltf::Node& n) {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // A node carries either a matrix or separate translation, rotation and scale; the matrix is used
  // when it is there.
  if (n.matrix.size() == 16) {
    for (std::size_t i = 0; i < 16; ++i) m[i] = static_cast<float>(n.matrix[i]);
    return m;
  }
  Vec3 t = vec3(n.translation, {}), s = vec3(n.scale, Vec3::one());
  Quat r = n.rotation.size() == 4 ? Quat{static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                                         static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])}
                                  : Quat{};
  // Each column is a rotated axis times its scale, which amounts to scaling first and rotating
  // after. A scale of (2, 1, 1) lengthens only the first column.
  Vec3 axes[3] = {r * Vec3::right() * s.x, r * Vec3::up() * s.y, r * Vec3::forward() * s.z};
  for (int c = 0; c < 3; ++c) {
    m[static_cast<std::size_t>(c * 4)] = axes[c].x;
    m[static_cast<std::size_t>(c * 4 + 1)] = axes[c].y;
    m[static_cast<std::size_t>(c * 4 + 2)] = axes[c].z;
  }
  m[12] = t.x;
  m[13] = t.y;
  m[14] = t.z;
  return m;
}

// Column-major, with row i of column j at j * 4 + i. The product applies b first and then a, so a
// parent's matrix goes on the left.
std::array<float, 16> multiply(const std::array<float, 16>& a, const std::array<float, 16>& b) {
  std::array<float, 16> r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[static_cast<std::size_t>(k * 4 + i)] * b[static_cast<std::size_t>(j * 4 + k)];
      r[static_cast<std::size_t>(j * 4 + i)] = s;
    }
  return r;
}

// A w of 1 transforms a point; a w of 0 drops the translation, as a direction needs.
Vec3 transformPoint(const std::array<float, 16>& m, Vec3 p, float w) {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12] * w, m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13] * w,
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14] * w};
}

}  // namespace

int Model::joint(std::string_view name) const {
  // With repeated names the first joint wins, which is the one nearest the root because load sorts
  // joints by depth.
  for (std::size_t i = 0; i < joints.size(); ++i)
    if (joints[i].name == name) return static_cast<int>(i);
  return -1;
}

// The pointer leads into `clips` and holds only while that list is unchanged and the model is not
// destroyed.
const ModelClip* Model::clip(std::string_view name) const {
  for (const ModelClip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

std::optional<Model> Model::load(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  // The error_code overload reports an unreadable path as false where the other would throw.
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "no such model file";
    return std::nullopt;
  }
  tinygltf::TinyGLTF loader;
  tinygltf::Model gltf;
  std::string warning;
  if (!loader.LoadBinaryFromFile(&gltf, &error, &warning, file.string())) {
    if (error.empty()) error = "not a glTF binary file";
    return std::nullopt;
  }
  Reader r{gltf, error};
  Model m;
  const std::size_t nodeCount = gltf.nodes.size();

  // Parents and world matrices of every node (glTF's frame), from the roots down.
  std::vector<int> parent(nodeCount, -1);
  for (std::size_t i = 0; i < nodeCount; ++i)
    for (int c : gltf.nodes[i].children) {
      // Each node has room for one parent, so a second parent is refused along with numbers out of
      // range and a node that is its own child.
      if (c < 0 || static_cast<std::size_t>(c) >= nodeCount || parent[static_cast<std::size_t>(c)] >= 0 ||
          static_cast<std::size_t>(c) == i) {
        error = "node " + std::to_string(i) + " has a bad child " + std::to_string(c);
        return std::nullopt;
      }
      parent[static_cast<std::size_t>(c)] = static_cast<int>(i);
    }
  std::vector<std::array<float, 16>> world(nodeCount);
  std::vector<int> state(nodeCount, 0);  // 0 unvisited, 1 visiting, 2 done
  // Places a node after its parent, calling itself up the chain, so the file may list nodes in any
  // order. Meeting a node still marked 1 means the chain came back to it: if 0 and 1 are each
  // other's parent, place(0) calls place(1), which calls place(0) again and fails.
  std::function<bool(std::size_t)> place = [&](std::size_t i) {
    if (state[i] == 2) return true;
    if (state[i] == 1) return false;  // a cycle
    state[i] = 1;
    std::array<float, 16> local = localMatrix(gltf.nodes[i]);
    if (parent[i] >= 0) {
      if (!place(static_cast<std::size_t>(parent[i]))) return false;
      local = multiply(world[static_cast<std::size_t>(parent[i])], local);
    }
    world[i] = local;
    state[i] = 2;
    return true;
  };
  // Passing this loop also guarantees that the walks up the parents further down come to an end.
  for (std::size_t i = 0; i < nodeCount; ++i)
    if (!place(i)) {
      error = "the nodes' hierarchy has a cycle";
      return std::nullopt;
    }

  // Joints: the first skin's, else every named node; a node's joint index, -1 for none.
  std::vector<int> jointOf(nodeCount, -1);
  std::vector<int> jointNodes;
  if (!gltf.skins.empty()) {
    for (int n : gltf.skins[0].joints) {
      // A node listed twice is refused because jointOf can give it only one index.
      if (n < 0 || static_cast<std::size_t>(n) >= nodeCount || jointOf[static_cast<std::size_t>(n)] >= 0) {
        error = "skin 0 names a bad joint node " + std::to_string(n);
        return std::nullopt;
      }
      jointOf[static_cast<std::size_t>(n)] = static_cast<int>(jointNodes.size());
      jointNodes.push_back(n);
    }
  } else {
    // Without a skin, nodes that carry a mesh are left out as well as unnamed ones.
    for (std::size_t i = 0; i < nodeCount; ++i)
      if (!gltf.nodes[i].name.empty() && gltf.nodes[i].mesh < 0) {
        jointOf[i] = static_cast<int>(jointNodes.size());
        jointNodes.push_back(static_cast<int>(i));
      }
  }
  // The limit also means that a joint index fits the uint8_t in which a vertex stores it.
  if (jointNodes.size() > 64) {
    error = "more than 64 joints";
    return std::nullopt;
  }
  // Parents before children: order the joints by depth.
  auto depth = [&](int n) {
    int d = 0;
    for (int p = parent[static_cast<std::size_t>(n)]; p >= 0; p = parent[static_cast<std::size_t>(p)]) ++d;
    return d;
  };
  // Depth counts every ancestor, joint or not, so a joint's ancestors sort ahead of it. The stable
  // sort keeps the file's order among joints of equal depth.
  std::stable_sort(jointNodes.begin(), jointNodes.end(), [&](int a, int b) { return depth(a) < depth(b); });
  // Renumbers after the sort; the numbers given before only marked which nodes are joints. For
  // skin joints [7, 3], with 3 the parent of 7, node 3 becomes joint 0 and node 7 joint 1, and
  // skinOrder ends as [1, 0].
  for (std::size_t j = 0; j < jointNodes.size(); ++j)
    jointOf[static_cast<std::size_t>(jointNodes[j])] = static_cast<int>(j);
  std::vector<int> skinOrder;  // the skin's joint index of each of our joints
  for (int n : jointNodes) {
    const tinygltf::Node& node = gltf.nodes[static_cast<std::size_t>(n)];
    ModelJoint j;
    j.name = node.name;
    // Climbs past nodes that are not joints to the nearest one that is. Its index is smaller than
    // this joint's because of the sort.
    int p = parent[static_cast<std::size_t>(n)];
    while (p >= 0 && jointOf[static_cast<std::size_t>(p)] < 0) p = parent[static_cast<std::size_t>(p)];
    j.parent = p >= 0 ? jointOf[static_cast<std::size_t>(p)] : -1;
    std::array<float, 16> local = localMatrix(node);
    j.translation = mirror(Vec3{local[12], local[13], local[14]});
    if (node.matrix.empty()) {
      j.rotation = node.rotation.size() == 4
                       ? mirror(Quat{static_cast<float>(node.rotation[0]), static_cast<float>(node.rotation[1]),
                                     static_cast<float>(node.rotation[2]), static_cast<float>(node.rotation[3])})
                       : Quat{};
      // Scale along the axes is the same on both sides of the mirror, so no sign changes.
      j.scale = vec3(node.scale, Vec3::one());
    }
    m.joints.push_back(j);
  }
  // Joints the skin does not reach through its own joints still sit where their node's
  // ancestors put them: the root joints take their ancestors' world placement.
  for (std::size_t j = 0; j < jointNodes.size(); ++j)
    if (m.joints[j].parent < 0 && parent[static_cast<std::size_t>(jointNodes[j])] >= 0) {
      const std::array<float, 16>& w = world[static_cast<std::size_t>(jointNodes[j])];
      m.joints[j].translation = mirror(Vec3{w[12], w[13], w[14]});
    }

  if (!gltf.skins.empty()) {
    const tinygltf::Skin& skin = gltf.skins[0];
    std::vector<float> matrices;
    if (skin.inverseBindMatrices >= 0) {
      if (!r.read(skin.inverseBindMatrices, 16, matrices, "skin 0 inverseBindMatrices")) return std::nullopt;
      // Checked before the copy loop below, which takes 16 floats for each joint of the skin.
      if (matrices.size() != skin.joints.size() * 16) {
        error = "skin 0 has not one inverse bind matrix per joint";
        return std::nullopt;
      }
    } else {
      for (std::size_t i = 0; i < skin.joints.size(); ++i)
        matrices.insert(matrices.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    }
    m.inverseBind.resize(jointNodes.size());
    for (std::size_t s = 0; s < skin.joints.size(); ++s) {
      std::array<float, 16> ib;
      std::copy_n(matrices.begin() + static_cast<std::ptrdiff_t>(s * 16), 16, ib.begin());
      // The file lists these matrices in the skin's order, while inverseBind follows the sorted
      // joints; jointOf leads from one to the other.
      m.inverseBind[static_cast<std::size_t>(jointOf[static_cast<std::size_t>(skin.joints[s])])] = mirror(ib);
    }
    for (int s : skin.joints) skinOrder.push_back(jointOf[static_cast<std::size_t>(s)]);
  }

  // Meshes: skinned primitives keep their joints; the others are placed by their node.
  for (std::size_t n = 0; n < nodeCount; ++n) {
    const tinygltf::Node& node = gltf.nodes[n];
    if (node.mesh < 0) continue;
    if (static_cast<std::size_t>(node.mesh) >= gltf.meshes.size()) {
      error = "node " + std::to_string(n) + " names no mesh";
      return std::nullopt;
    }
    bool skinnedNode = node.skin >= 0 && !gltf.skins.empty();
    for (const tinygltf::Primitive& prim : gltf.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
      std::string where = "mesh " + std::to_string(node.mesh);
      // tinygltf uses -1 for a mode that was not set, and glTF's default is triangles.
      if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
        error = where + ": only triangles are drawn";
        return std::nullopt;
      }
      auto attribute = [&](const char* name) {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
      };
      std::vector<float> positions, normals, colors, joints, weights;
      if (!r.read(attribute("POSITION"), 3, positions, (where + " POSITION").c_str())) return std::nullopt;
      std::size_t count = positions.size() / 3;
      if (attribute("NORMAL") >= 0 && !r.read(attribute("NORMAL"), 3, normals, (where + " NORMAL").c_str()))
        return std::nullopt;
      int colorComponents = 0;
      if (int c = attribute("COLOR_0"); c >= 0) {
        // Colours may have three or four components, so the accessor's type decides. An index out
        // of range falls to 3 and is then reported by read.
        colorComponents = static_cast<std::size_t>(c) < gltf.accessors.size() &&
                                  gltf.accessors[static_cast<std::size_t>(c)].type == TINYGLTF_TYPE_VEC4
                              ? 4
                              : 3;
        if (!r.read(c, colorComponents, colors, (where + " COLOR_0").c_str())) return std::nullopt;
      }
      // A skinned mesh must have both attributes. For the others the two lists stay empty, even if
      // the file holds them.
      if (skinnedNode && (!r.read(attribute("JOINTS_0"), 4, joints, (where + " JOINTS_0").c_str()) ||
                          !r.read(attribute("WEIGHTS_0"), 4, weights, (where + " WEIGHTS_0").c_str())))
        return std::nullopt;
      // The vertex loop below uses one index for all the lists, so they must describe the same
      // number of vertices.
      if ((!normals.empty() && normals.size() != positions.size()) ||
          (!colors.empty() && colors.size() != count * static_cast<std::size_t>(colorComponents)) ||
          (skinnedNode && (joints.size() != count * 4 || weights.size() != count * 4))) {
        error = where + ": its attributes differ in length";
        return std::nullopt;
      }
      std::vector<float> indices;
      if (prim.indices >= 0) {
        if (!r.read(prim.indices, 1, indices, (where + " indices").c_str())) return std::nullopt;
      } else {
        // Without an index list the vertices are taken three at a time in the order they stand.
        for (std::size_t i = 0; i < count; ++i) indices.push_back(static_cast<float>(i));
      }
      if (indices.size() % 3) {
        error = where + ": its indices are not whole triangles";
        return std::nullopt;
      }
      // The file's indices count from the primitive's own first vertex, while the model keeps one
      // shared list: after 100 earlier vertices, index 5 is stored as 105.
      auto base = static_cast<std::uint32_t>(m.vertices.size());
      const std::array<float, 16>& place = world[n];
      for (std::size_t i = 0; i < count; ++i) {
        ModelVertex v;
        Vec3 p{positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]};
        Vec3 normal = normals.empty() ? Vec3::up() : Vec3{normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]};
        // A rigid mesh gets its node's world placement worked into its vertices. Skinned vertices
        // stay as the file has them, since the joints place them.
        if (!skinnedNode) {
          p = transformPoint(place, p, 1);
          normal = transformPoint(place, normal, 0).normalized();
        }
        v.position = mirror(p);
        v.normal = mirror(normal);
        if (!colors.empty()) {
          const float* c = &colors[i * static_cast<std::size_t>(colorComponents)];
          v.color = {c[0], c[1], c[2], colorComponents == 4 ? c[3] : 1};
        }
        if (skinnedNode)
          for (std::size_t k = 0; k < 4; ++k) {
            // The file's number is a position in the skin's joint list and not a node or a sorted
            // joint; skinOrder translates it. With skinOrder [1, 0], 0 becomes joint 1.
            auto s = static_cast<std::size_t>(joints[i * 4 + k]);
            if (s >= skinOrder.size()) {
              error = where + ": a vertex names joint " + std::to_string(s) + " the skin does not have";
              return std::nullopt;
            }
            v.joints[k] = static_cast<std::uint8_t>(skinOrder[s]);
            v.weights[k] = weights[i * 4 + k];
          }
        m.vertices.push_back(v);
      }
      for (std::size_t t = 0; t < indices.size(); t += 3) {
        for (std::size_t k : {std::size_t{0}, std::size_t{2}, std::size_t{1}}) {  // the mirror turns the winding
          auto i = static_cast<std::size_t>(indices[t + k]);
          // Compared with this primitive's own count before the base is added, so an index cannot
          // reach into another primitive's vertices.
          if (i >= count) {
            error = where + ": an index reaches past its vertices";
            return std::nullopt;
          }
          m.indices.push_back(base + static_cast<std::uint32_t>(i));
        }
      }
    }
  }

  // Clips: the rotations and translations of joints; other targets are left out.
  for (std::size_t a = 0; a < gltf.animations.size(); ++a) {
    const tinygltf::Animation& anim = gltf.animations[a];
    ModelClip clip;
    // An unnamed animation is called after its position, counted from 0: the third becomes
    // "clip2".
    clip.name = anim.name.empty() ? "clip" + std::to_string(a) : anim.name;
    std::string where = "animation '" + clip.name + "'";
    for (const tinygltf::AnimationChannel& ch : anim.channels) {
      bool rotation = ch.target_path == "rotation", translation = ch.target_path == "translation";
      // Skipped ahead of the checks below, so a scale channel with cubic spline keys does not make
      // the file fail.
      if (!rotation && !translation) continue;
      if (ch.target_node < 0 || static_cast<std::size_t>(ch.target_node) >= nodeCount) {
        error = where + ": a channel names no node";
        return std::nullopt;
      }
      int joint = jointOf[static_cast<std::size_t>(ch.target_node)];
      // Channels that move a node outside the joint list are dropped without an error.
      if (joint < 0) continue;
      if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= anim.samplers.size()) {
        error = where + ": a channel names no sampler";
        return std::nullopt;
      }
      const tinygltf::AnimationSampler& s = anim.samplers[static_cast<std::size_t>(ch.sampler)];
      if (s.interpolation == "CUBICSPLINE") {
        error = where + ": cubic spline keys are not supported (export linear keys)";
        return std::nullopt;
      }
      ModelTrack track;
      track.joint = joint;
      track.translation = translation;
      track.step = s.interpolation == "STEP";
      std::vector<float> values;
      if (!r.read(s.input, 1, track.times, (where + " input").c_str()) ||
          !r.read(s.output, rotation ? 4 : 3, values, (where + " output").c_str()))
        return std::nullopt;
      // Each key time needs one whole value: 10 rotation keys need 40 floats, 10 translation keys
      // 30. The times must not run backwards; equal neighbours are allowed.
      if (values.size() != track.times.size() * (rotation ? 4 : 3) ||
          !std::is_sorted(track.times.begin(), track.times.end())) {
        error = where + ": its keys and values do not match";
        return std::nullopt;
      }
      for (std::size_t k = 0; k < track.times.size(); ++k) {
        if (rotation)
          track.rotations.push_back(
              mirror(Quat{values[k * 4], values[k * 4 + 1], values[k * 4 + 2], values[k * 4 + 3]}));
        else
          track.translations.push_back(mirror(Vec3{values[k * 3], values[k * 3 + 1], values[k * 3 + 2]}));
      }
      // The times are sorted, so the last is the largest, and read has refused empty lists, so
      // there is one. Tracks ending at 1.0 and 1.5 give a clip of 1.5.
      clip.length = std::max(clip.length, track.times.back());
      clip.tracks.push_back(std::move(track));
    }
    m.clips.push_back(std::move(clip));
  }
  // A file with clips and no mesh is valid, so that one model can supply the clips others play.
  if (m.vertices.empty() && m.clips.empty()) {
    error = "holds neither a mesh nor a clip";
    return std::nullopt;
  }
  return m;
}

}  // namespace aw
