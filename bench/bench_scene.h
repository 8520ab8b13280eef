// The benchmarks' scenes, each made `k` times side by side along x (k = 1 is the bench scene
// itself), and a helper that loads one into an engine.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/content.h"
#include "engine/engine.h"
#include "platform/maths.h"

namespace aw::bench {

// False, with the benchmark skipped, when the scene does not load.
inline bool loadScene(Engine& engine, const std::string& sceneJson, benchmark::State& state) {
  ContentSource src;
  src.files["project.json"] = R"({"scenes":["bench"]})";
  src.files["scenes/bench.json"] = sceneJson;
  std::vector<ContentError> errors;
  engine.setContent(Content::load(src, errors));
  if (errors.empty() && engine.loadScene(0)) return true;
  state.SkipWithError("the bench scene does not load");
  return false;
}

inline std::string num(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}
inline std::string vec(double x, double y, double z) { return "[" + num(x) + "," + num(y) + "," + num(z) + "]"; }
inline std::string scene(const std::string& objects) { return R"({"objects":[)" + objects + "]}"; }

// A city block: a 300 x 300 ground and 499 box buildings on a 10-unit grid, 25 by 20.
inline constexpr float kCityPitch = 310;
inline std::string cityJson(int k) {
  std::string s;
  for (int c = 0; c < k; ++c) {
    float ox = static_cast<float>(c) * kCityPitch;
    s += std::string(c ? "," : "") + R"({"name":"Ground)" + std::to_string(c) + R"(","position":)" + vec(ox, 0, 0) +
         R"(,"components":[{"type":"BoxCollider","size":[300,1,300],"center":[0,-0.5,0]}]})";
    for (int i = 0; i < 499; ++i) {
      int x = i % 25, z = i / 25;
      s += R"(,{"name":"B)" + std::to_string(i) + R"(","position":)" +
           vec(ox + x * 10 - 120, 4 + (i % 7), z * 10 - 95) + R"(,"components":[{"type":"BoxCollider","size":[6,)" +
           std::to_string(8 + 2 * (i % 7)) + ",6]}]}";
    }
  }
  return scene(s);
}

// The same city as one box set per block, the way level geometry is authored.
inline std::string cityBoxSetJson(int k) {
  std::string s;
  for (int c = 0; c < k; ++c) {
    float ox = static_cast<float>(c) * kCityPitch;
    std::string boxes;
    for (int i = 0; i < 499; ++i) {
      int x = i % 25, z = i / 25;
      boxes += std::string(i ? "," : "") + R"({"center":)" + vec(x * 10 - 120, 4 + (i % 7), z * 10 - 95) +
               R"(,"size":[6,)" + std::to_string(8 + 2 * (i % 7)) + ",6]}";
    }
    s += std::string(c ? "," : "") + R"({"name":"Ground)" + std::to_string(c) + R"(","position":)" + vec(ox, 0, 0) +
         R"(,"components":[{"type":"BoxCollider","size":[300,1,300],"center":[0,-0.5,0]}]},{"name":"City)" +
         std::to_string(c) + R"(","position":)" + vec(ox, 0, 0) +
         R"(,"components":[{"type":"BoxSetCollider","boxes":[)" + boxes + "]}]}";
  }
  return scene(s);
}

// 10,000 rays per block from points in its streets at eye height, in all directions, slightly
// downward.
inline std::vector<Ray> cityRays(int k) {
  std::vector<Ray> rays;
  for (int c = 0; c < k; ++c)
    for (int i = 0; i < 10000; ++i) {
      float a = static_cast<float>(i) * 2.3999632f;
      Vec3 origin{static_cast<float>(c) * kCityPitch + static_cast<float>((i * 37) % 24 * 10 - 115) +
                      static_cast<float>(i % 7 - 3) * 0.5f,
                  1.5f, static_cast<float>((i * 53) % 19 * 10 - 90) + static_cast<float>(i % 5 - 2) * 0.5f};
      rays.push_back({origin, Vec3{std::cos(a), -0.05f, std::sin(a)}.normalized()});
    }
  return rays;
}

// Per block: a 100 x 100 ground, 50 trigger volumes and 200 dynamic bodies tumbling onto it.
inline std::string bodiesJson(int k) {
  std::string s;
  for (int c = 0; c < k; ++c) {
    float ox = static_cast<float>(c) * 110;
    s += std::string(c ? "," : "") + R"({"name":"Ground)" + std::to_string(c) + R"(","position":)" + vec(ox, 0, 0) +
         R"(,"components":[{"type":"BoxCollider","size":[100,1,100],"center":[0,-0.5,0]}]})";
    for (int i = 0; i < 50; ++i)
      s += R"(,{"name":"Zone)" + std::to_string(i) + R"(","position":)" +
           vec(ox + (i % 10) * 6 - 27, 1, (i / 10) * 6 - 12) +
           R"(,"components":[{"type":"BoxCollider","size":[4,2,4],"isTrigger":true}]})";
    for (int i = 0; i < 200; ++i)
      s += R"(,{"name":"Body)" + std::to_string(i) + R"(","position":)" +
           vec(ox + (i % 20) * 3 - 28.5, 1 + (i % 3), (i / 20) * 3 - 13.5) + R"(,"rotation":[15,)" +
           std::to_string(i * 13) + R"(,0],"components":[{"type":")" + (i % 2 ? "BoxCollider" : "SphereCollider") +
           R"("},{"type":"Rigidbody"}]})";
  }
  return scene(s);
}

// Per block: a 100 x 100 yard of 16 blocks, 100 agents chasing one target, which moves.
inline std::string crowdJson(int k) {
  std::string s =
      R"({"name":"Settings","components":[{"type":"NavMeshSettings","maxAgents":)" + std::to_string(128 * k) + "}]}";
  for (int c = 0; c < k; ++c) {
    float ox = static_cast<float>(c) * 110;
    std::string target = "target" + std::to_string(c);
    s += R"(,{"name":"Ground)" + std::to_string(c) + R"(","position":)" + vec(ox, 0, 0) +
         R"(,"components":[{"type":"BoxCollider","size":[100,1,100],"center":[0,-0.5,0]}]},{"id":")" + target +
         R"(","name":"Target)" + std::to_string(c) + R"(","position":)" + vec(ox, 0, 0) + "}";
    for (int i = 0; i < 16; ++i)
      s += R"(,{"name":"Block)" + std::to_string(i) + R"(","position":)" +
           vec(ox + (i % 4) * 20 - 30, 2, (i / 4) * 20 - 30) +
           R"(,"components":[{"type":"BoxCollider","size":[8,4,8]}]})";
    for (int i = 0; i < 100; ++i)
      s += R"(,{"name":"Agent)" + std::to_string(i) + R"(","position":)" +
           vec(ox + (i % 10) * 9 - 40.5, 0, (i / 10) * 9 - 40.5) +
           R"(,"components":[{"type":"NavMeshAgent","stoppingDistance":1},{"type":"Locomotion"},)" +
           R"({"type":"CharacterSteering","target":")" + target + R"("}]})";
  }
  return scene(s);
}
// Moves the targets of crowdJson(k) one step along their circles.
inline void moveCrowdTargets(int k, float t) {
  for (int c = 0; c < k; ++c)
    Scene::find("Target" + std::to_string(c))
        ->transform()
        .setPosition({static_cast<float>(c) * 110 + 20 * std::cos(t * 0.2f), 0, 20 * std::sin(t * 0.2f)});
}

// Per block: 500 static boxes on a 10-unit grid and 100 characters (kinematic capsules) among them.
inline std::string moversJson(int k) {
  std::string s;
  for (int c = 0; c < k; ++c) {
    float ox = static_cast<float>(c) * 260;
    for (int i = 0; i < 500; ++i)
      s += std::string(c || i ? "," : "") + R"({"name":"Box)" + std::to_string(i) + R"(","position":)" +
           vec(ox + (i % 25) * 10 - 120, 1, (i / 25) * 10 - 95) +
           R"(,"components":[{"type":"BoxCollider","size":[4,2,4]}]})";
    for (int i = 0; i < 100; ++i)
      s += R"(,{"name":"Mover","position":)" + vec(ox + (i % 10) * 20 - 115, 1, (i / 10) * 20 - 90) +
           R"(,"components":[{"type":"CapsuleCollider"},{"type":"Rigidbody","isKinematic":true}]})";
  }
  return scene(s);
}

// `count` crates resting on a ground, and `statics` static boxes around them that never move.
inline std::string cratesAmongStaticsJson(int crates, int statics) {
  std::string s = R"({"name":"Ground","components":[{"type":"BoxCollider","size":[1000,1,1000],"center":[0,-0.5,0]}]})";
  for (int i = 0; i < crates; ++i)
    s += R"(,{"name":"Crate","position":)" + vec((i % 10) * 2 - 9, 0.5, (i / 10) * 2 - 9) +
         R"(,"components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]})";
  for (int i = 0; i < statics; ++i)
    s += R"(,{"name":"Static","position":)" + vec((i % 64) * 7 - 224, 1, (i / 64) * 7 + 40) +
         R"(,"components":[{"type":"BoxCollider","size":[3,2,3]}]})";
  return scene(s);
}

}  // namespace aw::bench
