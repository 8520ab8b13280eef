/*
 * Turns the JSON text of the animation table into an AnimationTable and looks up its controllers
 * by name. The helpers check one object or field at a time and throw a Problem that starts with
 * the path of the place, such as controllers.x.states.y.clip. AnimationTable::read catches that,
 * or the JSON library's own exception, and hands it back as an error string and false. Optional
 * fields that are absent keep the defaults of the header's structs.
 */
#include "engine/models/animation_table.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace aw {

using json = nlohmann::json;

namespace {

// A type of its own, so that read can tell a fault in the table's contents from one in the JSON
// itself, which gets a different prefix.
struct Problem : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Makes a misspelt field an error: without this check "fadee" would be ignored and the default
// fade used. Missing fields are left to the functions that read them.
void only(const json& o, const std::string& where, std::initializer_list<const char*> fields) {
  if (!o.is_object()) throw Problem(where + ": expected an object");
  for (auto it = o.begin(); it != o.end(); ++it)
    if (std::find_if(fields.begin(), fields.end(), [&](const char* f) { return it.key() == f; }) == fields.end())
      throw Problem(where + "." + it.key() + ": unknown field");
}

// An empty `otherwise` makes the field required. A field that is present must be a non-empty
// string even when there is a default.
std::string text(const json& o, const char* field, const std::string& where, std::string otherwise = {}) {
  auto it = o.find(field);
  if (it == o.end()) {
    if (otherwise.empty()) throw Problem(where + "." + field + ": missing");
    return otherwise;
  }
  if (!it->is_string() || it->get<std::string>().empty()) throw Problem(where + "." + field + ": expected a name");
  return it->get<std::string>();
}

float number(const json& o, const char* field, const std::string& where, float otherwise) {
  auto it = o.find(field);
  if (it == o.end()) return otherwise;
  if (!it->is_number() || it->get<float>() < 0) throw Problem(where + "." + field + ": expected a number, 0 or more");
  return it->get<float>();
}

AnimationTable::StateClip stateClip(const json& o, const std::string& where) {
  only(o, where, {"clip", "locomotion", "still", "effect", "at", "cases"});
  AnimationTable::StateClip s;
  // json's value() returns a temporary here; binding it to a const reference keeps it alive to the
  // end of the function.
  const json& cases = o.value("cases", json::array());
  if (!cases.is_array()) throw Problem(where + ".cases: expected a list");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::string at = where + ".cases[" + std::to_string(i) + "]";
    only(cases[i], at, {"holding", "clip"});
    s.cases.push_back({text(cases[i], "holding", at), text(cases[i], "clip", at)});
  }
  if (o.contains("effect")) s.effect = text(o, "effect", where);
  if (o.contains("at")) s.at = text(o, "at", where);
  bool clip = o.contains("clip"), locomotion = o.contains("locomotion");
  // Equal flags mean both were given or neither, so this lets through exactly one of the two.
  if (clip == locomotion) throw Problem(where + ": give either a clip or locomotion");
  if (locomotion && !s.cases.empty()) throw Problem(where + ".cases: only for a clip");
  if (clip) {
    s.clip = text(o, "clip", where);
    return s;
  }
  const json& l = o["locomotion"];
  // Not read through text(), which refuses an empty string: here an empty name is valid and
  // selects the measured speed.
  if (!l.is_string()) throw Problem(where + ".locomotion: expected a parameter name, or \"\" for the measured speed");
  s.speedParameter = l.get<std::string>();
  s.still = text(o, "still", where, "idle");
  return s;
}

}  // namespace

const AnimationTable::Controller* AnimationTable::controller(std::string_view name) const {
  // The map's transparent comparison finds a string_view without building a string. The pointer
  // returned leads into the map and holds until that entry is removed or the table replaced.
  auto it = controllers.find(name);
  return it == controllers.end() ? nullptr : &it->second;
}

bool AnimationTable::read(const std::string& source, AnimationTable& out, std::string& error) {
  try {
    json doc = json::parse(source);
    only(doc, "table", {"clips", "fade", "walkSpeed", "runSpeed", "controllers", "held", "hand", "seat"});
    AnimationTable t;
    t.clips = text(doc, "clips", "table");
    t.fade = number(doc, "fade", "table", t.fade);
    // The floors keep walkSpeed above zero and runSpeed above walkSpeed: a walkSpeed of 0 becomes
    // 0.1, and a runSpeed of 1 beside a walkSpeed of 2 becomes 2.1.
    t.walkSpeed = std::max(number(doc, "walkSpeed", "table", t.walkSpeed), 0.1f);
    t.runSpeed = std::max(number(doc, "runSpeed", "table", t.runSpeed), t.walkSpeed + 0.1f);
    t.hand = text(doc, "hand", "table", t.hand);
    const json& held = doc.value("held", json::object());
    if (!held.is_object()) throw Problem("held: expected an object of object names and models");
    for (auto h = held.begin(); h != held.end(); ++h) {
      if (!h->is_string() || h->get<std::string>().empty())
        throw Problem("held." + h.key() + ": expected a model name");
      t.held[h.key()] = h->get<std::string>();
    }
    if (doc.contains("seat")) {
      const json& seat = doc["seat"];
      only(seat, "seat", {"at", "clip"});
      const json& at = seat.value("at", json::array({0, 0, 0}));
      if (!at.is_array() || at.size() != 3 ||
          !std::all_of(at.begin(), at.end(), [](const json& v) { return v.is_number(); }))
        throw Problem("seat.at: expected [x, y, z] in metres");
      t.seat.at = {at[0].get<float>(), at[1].get<float>(), at[2].get<float>()};
      t.seat.clip = text(seat, "clip", "seat", t.seat.clip);
    }
    const json& controllers = doc.value("controllers", json::object());
    if (!controllers.is_object()) throw Problem("controllers: expected an object");
    for (auto c = controllers.begin(); c != controllers.end(); ++c) {
      std::string where = "controllers." + c.key();
      only(*c, where, {"states", "flags", "otherwise"});
      // Adds the controller even if its object is empty. The reference stays valid while others
      // are added, as std::map does not move its entries.
      Controller& k = t.controllers[c.key()];
      // Left out, `otherwise` keeps the StateClip defaults, whose empty clip means locomotion at
      // the measured speed.
      if (c->contains("otherwise")) k.otherwise = stateClip((*c)["otherwise"], where + ".otherwise");
      const json& states = c->value("states", json::object());
      if (!states.is_object()) throw Problem(where + ".states: expected an object");
      for (auto s = states.begin(); s != states.end(); ++s)
        k.states[s.key()] = stateClip(*s, where + ".states." + s.key());
      const json& flags = c->value("flags", json::array());
      if (!flags.is_array()) throw Problem(where + ".flags: expected a list");
      for (std::size_t i = 0; i < flags.size(); ++i) {
        std::string at = where + ".flags[" + std::to_string(i) + "]";
        only(flags[i], at, {"parameter", "clip", "effect"});
        // The list's order is kept because it is the flags' priority.
        k.flags.push_back({text(flags[i], "parameter", at), text(flags[i], "clip", at),
                           flags[i].contains("effect") ? text(flags[i], "effect", at) : std::string()});
      }
    }
    // The caller's table is replaced only here, after the whole document has passed, so a failed
    // read leaves it untouched.
    out = std::move(t);
    return true;
  } catch (const json::exception& e) {
    error = std::string("not valid JSON: ") + e.what();
  } catch (const Problem& p) {
    error = p.what();
  }
  return false;
}

}  // namespace aw
