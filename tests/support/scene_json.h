// Scene files as JSON for tests to vary before loading: read a file of the source tree, find an
// object anywhere in a scene's tree, add objects, merge fields into one of its components.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

namespace aw::test {

// A file of the source tree, read at test time; a file that cannot be read fails the test.
inline std::string readSourceFile(const std::string& relative) {
  std::string path = std::string(ALLEYWAY_SOURCE_DIR) + "/" + relative;
  std::ifstream in(path);
  if (!in) ADD_FAILURE() << "cannot read " << path;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first object of that name, depth first, or null.
inline nlohmann::json* findSceneObject(nlohmann::json& objects, std::string_view name) {
  for (auto& o : objects) {
    if (o.value("name", "") == name) return &o;  // not [], which would add a null name
    if (o.contains("children"))
      if (nlohmann::json* found = findSceneObject(o["children"], name)) return found;
  }
  return nullptr;
}

// The object of that name in the scene; a missing one fails the test (and answers a dummy).
inline nlohmann::json& sceneObject(nlohmann::json& scene, std::string_view name) {
  if (nlohmann::json* o = findSceneObject(scene["objects"], name)) return *o;
  ADD_FAILURE() << "the scene has no object named " << name;
  static nlohmann::json dummy;
  return dummy = nlohmann::json::object();
}

// Appends objects, each written as JSON, at the top of the scene.
inline void addObjects(nlohmann::json& scene, std::initializer_list<const char*> objects) {
  for (const char* o : objects) scene["objects"].push_back(nlohmann::json::parse(o));
}

// Merges `fields` into the component of that type on the object of that name.
inline void setFields(nlohmann::json& scene, std::string_view object, std::string_view type, const char* fields) {
  for (auto& c : sceneObject(scene, object)["components"])
    if (c["type"] == type) c.update(nlohmann::json::parse(fields));
}

}  // namespace aw::test
