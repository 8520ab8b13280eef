/*
 * Gathers raw data in one growing buffer and describes it in a JSON document, then joins the two
 * into a binary glTF file. Each typed method stores its data as a buffer view, puts an accessor
 * over it and returns the accessor's index for use in meshes, skins or animations. Indices are
 * positions in the document's arrays, so they hold only while elements are appended, not removed
 * or reordered.
 */
#include "glb_writer.h"

#include <cstring>
#include <fstream>

namespace aw::models {

namespace {
constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;
constexpr int kUnsignedByte = 5121, kUnsignedShort = 5123, kFloat = 5126;

const char* typeName(int components) {
  switch (components) {
    case 1: return "SCALAR";
    case 2: return "VEC2";
    case 3: return "VEC3";
    case 4: return "VEC4";
    default: return "MAT4";
  }
}

// Writes the low byte first whatever the host's byte order, as GLB requires: 0x46546C67 goes out
// as 67 6C 54 46, the letters glTF.
void append32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
}  // namespace

GlbWriter::GlbWriter() { doc_["asset"] = {{"version", "2.0"}, {"generator", "alleyway generate_models"}}; }

int GlbWriter::add(const std::string& list, nlohmann::json element) {
  nlohmann::json& a = doc_[list];
  if (!a.is_array()) a = nlohmann::json::array();
  a.push_back(std::move(element));
  return static_cast<int>(a.size()) - 1;
}

int GlbWriter::view(const void* data, std::size_t size, int target) {
  while (buffer_.size() % 4) buffer_.push_back(0);  // every view starts 4-aligned
  // The offset is read after the padding and before the data goes in: with 6 bytes stored, two
  // zeros follow and the view starts at 8.
  nlohmann::json v = {{"buffer", 0}, {"byteOffset", buffer_.size()}, {"byteLength", size}};
  if (target) v["target"] = target;
  const auto* p = static_cast<const std::uint8_t*>(data);
  buffer_.insert(buffer_.end(), p, p + size);
  return add("bufferViews", std::move(v));
}

int GlbWriter::accessor(int bufferView, int componentType, std::size_t count, int components) {
  return add(
      "accessors",
      {{"bufferView", bufferView}, {"componentType", componentType}, {"count", count}, {"type", typeName(components)}});
}

int GlbWriter::floats(const std::vector<float>& values, int components, bool vertexData) {
  int v = view(values.data(), values.size() * sizeof(float), vertexData ? kArrayBuffer : 0);
  int a = accessor(v, kFloat, values.size() / static_cast<std::size_t>(components), components);
  // Scalar key times qualify; rotations, translations and matrices have more components and get no
  // bounds.
  if (!vertexData && components == 1 && !values.empty()) {
    // Animation inputs carry their bounds too.
    auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    doc_["accessors"][static_cast<std::size_t>(a)]["min"] = {*lo};
    doc_["accessors"][static_cast<std::size_t>(a)]["max"] = {*hi};
  }
  return a;
}

int GlbWriter::positions(const std::vector<Vec3>& values) {
  std::vector<float> flat;
  // Starting from the first point rather than from zero keeps the origin out of the bounds of a
  // mesh that does not reach it.
  Vec3 lo = values.empty() ? Vec3{} : values[0], hi = lo;
  for (Vec3 p : values) {
    flat.insert(flat.end(), {p.x, p.y, p.z});
    lo = Vec3::min(lo, p);
    hi = Vec3::max(hi, p);
  }
  int a = floats(flat, 3, true);
  doc_["accessors"][static_cast<std::size_t>(a)]["min"] = {lo.x, lo.y, lo.z};
  doc_["accessors"][static_cast<std::size_t>(a)]["max"] = {hi.x, hi.y, hi.z};
  return a;
}

int GlbWriter::bytes(const std::vector<std::uint8_t>& values, int components) {
  // Each vertex's element is 4-aligned already when it has four components.
  int v = view(values.data(), values.size(), kArrayBuffer);
  return accessor(v, kUnsignedByte, values.size() / static_cast<std::size_t>(components), components);
}

int GlbWriter::indices(const std::vector<std::uint16_t>& values) {
  int v = view(values.data(), values.size() * sizeof(std::uint16_t), kElementArrayBuffer);
  return accessor(v, kUnsignedShort, values.size(), 1);
}

std::vector<std::uint8_t> GlbWriter::bytes() const {
  // Works on copies, so the final padding and the buffers entry stay out of the writer's own state
  // and more data can still be added afterwards.
  nlohmann::json doc = doc_;
  std::vector<std::uint8_t> bin = buffer_;
  while (bin.size() % 4) bin.push_back(0);
  doc["buffers"] = {{{"byteLength", bin.size()}}};
  std::string text = doc.dump();
  while (text.size() % 4) text += ' ';
  std::vector<std::uint8_t> out;
  append32(out, 0x46546C67);  // "glTF"
  append32(out, 2);
  // The 12-byte header, then two chunks with an 8-byte header each: 100 bytes of JSON and 40 of
  // data give 168.
  append32(out, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
  append32(out, static_cast<std::uint32_t>(text.size()));
  append32(out, 0x4E4F534A);  // "JSON"
  out.insert(out.end(), text.begin(), text.end());
  append32(out, static_cast<std::uint32_t>(bin.size()));
  append32(out, 0x004E4942);  // "BIN"
  out.insert(out.end(), bin.begin(), bin.end());
  return out;
}

bool GlbWriter::write(const std::filesystem::path& file, std::string& error) const {
  std::vector<std::uint8_t> data = bytes();
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  // The flush brings out errors for data still held in the stream; a file that did not open fails
  // here too, at the write.
  if (!f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size())) || !f.flush()) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace aw::models
