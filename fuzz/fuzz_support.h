// Shared by the fuzz targets: content with one file replaced by the fuzzer's input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_types.h"
#include "engine/content.h"

namespace aw::fuzz {

inline std::string text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// The input's first line names a content file (kept to the folders content has), the rest is its
// text; `base` gets that file replaced or added. Returns false for a first line that is no path.
inline bool replaceFile(std::string_view input, ContentSource& base) {
  std::size_t nl = input.find('\n');
  if (nl == std::string_view::npos) return false;
  std::string path(input.substr(0, nl));
  if (path.empty() || path.size() > 64 || !path.ends_with(".json") || path.find("..") != std::string::npos)
    return false;
  base.files[path] = std::string(input.substr(nl + 1));
  return true;
}

// The bundled content with the input's file in it (see replaceFile), cut down to what that file
// reaches, so that an input costs about one file's load and check rather than the whole game's:
// the project lists only the input's scene (a small base scene when the input is no scene), and
// of the templates and animators only those whose names the input (or a template it names)
// mentions are there. A project file as the input is taken with the whole content.
inline bool focusedSource(std::string_view input, ContentSource& out) {
  static const ContentSource bundled = ContentSource::embedded();
  static const std::string baseScene = R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1, -10], "components": [{"type": "Camera"}]},
    {"name": "Ground", "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}]}]})";
  static std::map<std::string, std::string, std::less<>> projects;  // the project listing one scene
  std::size_t nl = input.find('\n');
  std::string_view path = input.substr(0, nl == std::string_view::npos ? 0 : nl);
  if (path == "project.json") {
    out = bundled;
    return replaceFile(input, out);
  }
  // A named file of a folder ("templates/Car.json", "animators/Fighter.json") is reached when a
  // reached text holds its name as a string ("Car"): the input, or a template reached.
  static const std::map<std::string, std::string, std::less<>> namedFiles = [] {
    std::map<std::string, std::string, std::less<>> m;
    for (const auto& [file, text] : bundled.files)
      if (file.starts_with("templates/") || file.starts_with("animators/"))
        m.emplace(file.substr(file.find('/') + 1, file.size() - file.find('/') - 1 - 5), file);
    return m;
  }();
  out.files.clear();
  std::vector<std::string_view> pending{input};
  while (!pending.empty()) {
    std::string_view text = pending.back();
    pending.pop_back();
    for (std::size_t open = text.find('"'); open != std::string_view::npos; open = text.find('"', open + 1)) {
      std::size_t close = text.find('"', open + 1);
      if (close == std::string_view::npos) break;
      auto named = namedFiles.find(text.substr(open + 1, close - open - 1));
      open = close;
      if (named == namedFiles.end() || out.files.count(named->second)) continue;
      const std::string& reached = out.files[named->second] = bundled.files.at(named->second);
      pending.push_back(reached);
    }
  }
  out.files["assets.json"] = bundled.files.at("assets.json");
  out.files["scenes/fuzz_base.json"] = baseScene;
  if (!replaceFile(input, out)) return false;
  std::string scene = "fuzz_base";
  if (path.starts_with("scenes/") && path.find('/', 7) == std::string_view::npos)
    scene = std::string(path.substr(7, path.size() - 7 - 5));
  auto project = projects.find(scene);
  if (project == projects.end()) {
    nlohmann::json doc = nlohmann::json::parse(bundled.files.at("project.json"));
    doc["scenes"] = {scene};
    // The name comes from the input's bytes: not always UTF-8, which dump() would throw on.
    project = projects.emplace(scene, doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)).first;
  }
  out.files["project.json"] = project->second;
  return true;
}

// The bundled content's types registered once per process.
inline void setUp() {
  static const bool done = [] {
    registerGameTypes();
    return true;
  }();
  (void)done;
}

}  // namespace aw::fuzz
