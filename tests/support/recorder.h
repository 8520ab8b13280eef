// One log of the moments test behaviours receive, and a behaviour that writes down its own.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/physics.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw::test {

// Lines "label.moment" or "label.moment detail", oldest first. Every test starts with it empty.
inline std::vector<std::string>& moments() {
  static std::vector<std::string> lines;
  return lines;
}
inline void noteMoment(const std::string& label, std::string_view moment, const std::string& detail = {}) {
  moments().push_back(label + "." + std::string(moment) + (detail.empty() ? "" : " " + detail));
}
inline std::vector<std::string> takeMoments() { return std::exchange(moments(), {}); }

// Writes down each moment it receives under the hook's name: "A1.awake", "Zone.onTriggerEnter
// Mover" (the other side's object), "Crate.onPointerDown", and "A1.Ping" for its operation.
struct Recorder : Behaviour {
  // Contacts: the trigger, collision and pointer moments only, for tests of what touches what.
  enum class Hears { Everything, Contacts };
  explicit Recorder(Hears hears = Hears::Everything) : hears(hears) {}

  std::string label;  // the object's name when empty
  Hears hears;
  // Runs after each moment is written down, given its name: lets a test act inside a moment.
  std::function<void(std::string_view moment)> then;

  void note(std::string_view moment, const std::string& detail = {}) {
    noteMoment(label.empty() ? object().name() : label, moment, detail);
    if (then) then(moment);
  }
  void lifeCycle(std::string_view moment) {
    if (hears == Hears::Everything) note(moment);
  }

  void awake() override { lifeCycle("awake"); }
  void onEnable() override { lifeCycle("onEnable"); }
  void onDisable() override { lifeCycle("onDisable"); }
  void start() override { lifeCycle("start"); }
  void fixedUpdate() override { lifeCycle("fixedUpdate"); }
  void update() override { lifeCycle("update"); }
  void lateUpdate() override { lifeCycle("lateUpdate"); }
  void onDestroy() override { lifeCycle("onDestroy"); }
  void onTriggerEnter(Collider& c) override { note("onTriggerEnter", c.object().name()); }
  void onTriggerStay(Collider& c) override { note("onTriggerStay", c.object().name()); }
  void onTriggerExit(Collider& c) override { note("onTriggerExit", c.object().name()); }
  void onCollisionEnter(const Collision& c) override { note("onCollisionEnter", c.object()->name()); }
  void onCollisionExit(const Collision& c) override { note("onCollisionExit", c.object()->name()); }
  void onPointerDown() override { note("onPointerDown"); }
  void onPointerUp() override { note("onPointerUp"); }
  void Ping() { note("Ping"); }

  static void reflect(Reflect<Recorder>& r) {
    r.field("label", &Recorder::label);
    r.op("Ping", &Recorder::Ping);
  }
};

}  // namespace aw::test
