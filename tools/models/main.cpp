// generate_models LOOKS_FILE OUTPUT_FOLDER: writes every shipped model, the same bytes on every
// run: one skinned humanoid per look of the looks file, the weapons held in a hand, and the
// humanoid clips, and the city's modules and vehicles.
#include <fstream>
#include <iostream>

#include "humanoid.h"
#include "props.h"
#include "world.h"

using namespace aw::models;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: generate_models LOOKS_FILE OUTPUT_FOLDER\n";
    return 2;
  }
  std::filesystem::path looksFile = argv[1], out = argv[2];
  std::vector<Look> looks;
  try {
    std::ifstream f(looksFile);
    nlohmann::json doc = nlohmann::json::parse(f);
    const nlohmann::json& list = doc.at("looks");
    for (std::size_t i = 0; i < list.size(); ++i) {
      try {
        looks.push_back(Look::read(list[i]));
      } catch (const std::exception& e) {
        throw std::runtime_error("looks[" + std::to_string(i) + "]." + e.what());
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "generate_models: " << looksFile.string() << ": " << e.what() << '\n';
    return 1;
  }
  std::string error;
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  for (const Look& look : looks) {
    Skeleton skeleton = Skeleton::of(look.build);
    GlbWriter glb;
    int joints = writeSkeleton(glb, skeleton);
    writeSkinnedMesh(glb, look.name, humanoidMesh(look, skeleton), skeleton, joints);
    if (!glb.write(out / (look.name + ".glb"), error)) {
      std::cerr << "generate_models: " << error << '\n';
      return 1;
    }
  }
  // The weapons a character holds in its hand.
  for (const auto& [name, mesh] : {std::pair{"bat", batMesh()}, {"pistol", pistolMesh()}, {"knife", knifeMesh()}}) {
    GlbWriter glb;
    writeStaticMesh(glb, name, mesh);
    if (!glb.write(out / (std::string(name) + ".glb"), error)) {
      std::cerr << "generate_models: " << error << '\n';
      return 1;
    }
  }
  // The clips play on any humanoid whose joints carry the skeleton's names.
  Skeleton average = Skeleton::of(Build{});
  GlbWriter clips;
  int joints = writeSkeleton(clips, average);
  clips.add("scenes", {{"nodes", {joints}}});
  clips.document()["scene"] = 0;
  writeClips(clips, humanoidClips(average), average, joints);
  if (!clips.write(out / "humanoid_clips.glb", error)) {
    std::cerr << "generate_models: " << error << '\n';
    return 1;
  }
  int world = writeWorldModels(out, error);
  if (world < 0) {
    std::cerr << "generate_models: " << error << '\n';
    return 1;
  }
  std::cout << "generate_models: " << looks.size() + 4 + static_cast<std::size_t>(world) << " models in "
            << out.string() << '\n';
  return 0;
}
