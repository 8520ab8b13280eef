// A small scene for the ad dispatcher: the dispatcher with a placement table, a mission manager
// for the cash, the "DebugText" widget and a reward button with its RewardedAdManager; and the
// simulated networks scripted through the project's "ads" settings.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/RewardedAdManager.h"
#include "mission/GameManager.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "support/fixture.h"

namespace aw::test {

// The dispatcher's scene; `placements` gives table entries by index (the others are empty, up
// to the highest index given).
inline std::string adsScene(const std::map<int, std::string>& placements) {
  nlohmann::json table = nlohmann::json::array();
  int last = placements.empty() ? -1 : placements.rbegin()->first;
  for (int i = 0; i <= last; ++i)
    table.push_back(placements.count(i) ? nlohmann::json::parse(placements.at(i)) : nlohmann::json::object());
  nlohmann::json scene = nlohmann::json::parse(R"({"objects":[
    {"id":"ads","name":"AdsManager","components":[{"type":"AdsManager"}]},
    {"id":"gm","name":"GameManager","components":[{"type":"GameManager"}]},
    {"name":"DebugText","components":[{"type":"Text"}]},
    {"id":"reward","name":"RewardButton","components":[
      {"type":"Button","onClick":[{"target":"reward","type":"RewardedAdManager","op":"ShowRewardedAd","arg":1}]},
      {"type":"RewardedAdManager"}]}]})");
  scene["objects"][0]["components"][0]["adPlaceholdersList"] = table;
  return scene.dump();
}

// The project file with the networks' scripts (the "simulation" object of "ads").
inline std::string adsProject(const std::string& simulation, int scenes = 1) {
  nlohmann::json project = nlohmann::json::parse(R"({"layers":{"8":"Ground","9":"Characters"},"tags":["Player"]})");
  for (int i = 0; i < scenes; ++i) project["scenes"].push_back("scene" + std::to_string(i));
  project["ads"]["simulation"] = nlohmann::json::parse(simulation);
  return project.dump();
}

class AdsFixture : public SceneFixture {
 public:
  explicit AdsFixture(const std::map<int, std::string>& placements, const std::string& simulation = "{}",
                      int scenes = 1)
      : SceneFixture(std::vector<std::string>(static_cast<std::size_t>(scenes), adsScene(placements)),
                     {{"project.json", adsProject(simulation, scenes)}}) {
    EXPECT_TRUE(load(0));
    runFrame();  // past the start moments
  }

  AdsManager& ads() { return component<AdsManager>("AdsManager"); }
  GameManager& gm() { return component<GameManager>("GameManager"); }
  RewardedAdManager& rewards() { return component<RewardedAdManager>("RewardButton"); }

  // The trace lines of an event, parsed.
  std::vector<nlohmann::json> parsed(std::string_view event) const {
    std::vector<nlohmann::json> out;
    for (const std::string& line : events(event)) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  // The networks that showed an ad of this kind, in order.
  std::vector<std::string> shown(std::string_view kind) const {
    std::vector<std::string> out;
    for (const auto& e : parsed("ad_show"))
      if (e["kind"] == kind && e["ok"] == true) out.push_back(e["network"]);
    return out;
  }
  // The networks the dispatcher tried, in order; fallbacks marked with a leading '!'.
  std::vector<std::string> tried() const {
    std::vector<std::string> out;
    for (const auto& e : parsed("ad_dispatch"))
      out.push_back((e["fallback"] == true ? "!" : "") + e["network"].get<std::string>());
    return out;
  }
  std::size_t count(std::string_view event) const { return events(event).size(); }
};

}  // namespace aw::test
