// The state-to-clip table (content/models/animation.json, docs/models.md): which clip a
// character plays for its animator's state, which parameter drives its locomotion, and which
// parameters (the character's own flags) play a clip whatever the state.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/maths.h"

namespace aw {

struct AnimationTable {
  static constexpr const char* kFile = "models/animation.json";

  // A clip in place of the state's own while the character holds something: an active object of
  // that name under it (the bat in hand).
  struct Case {
    std::string holding;
    std::string clip;
  };
  // How a state plays: a clip, or locomotion (idle, walk or run by the character's speed).
  struct StateClip {
    std::string clip;            // empty for locomotion
    std::string still = "idle";  // locomotion: the clip standing still
    std::string speedParameter;  // locomotion: a float parameter in 0..1 of the run speed; empty: measured
    std::string effect;          // a burst of particles when the state is entered
    std::string at;              // the joint it leaves from; empty: the character's feet
    std::vector<Case> cases;     // the first that holds plays instead of `clip`
  };
  struct Flag {
    std::string parameter;  // a bool parameter
    std::string clip;
    std::string effect;  // a burst of particles when the flag is raised, at the character's feet
  };
  struct Controller {
    std::map<std::string, StateClip, std::less<>> states;
    std::vector<Flag> flags;  // the first set one wins over the state
    StateClip otherwise;      // states the table does not name
  };

  std::string clips;                        // the model whose clips every humanoid plays
  float fade = 0.15f;                       // seconds of a cross-fade
  float walkSpeed = 1.5f, runSpeed = 4.5f;  // metres per second at which walk and run play as made
  std::map<std::string, Controller, std::less<>> controllers;
  // Weapons drawn in the hand: an active object of this name under the character shows the model.
  std::map<std::string, std::string, std::less<>> held;
  std::string hand = "hand.R";
  // Where a player riding a vehicle sits when it carries no character of its own to stand for him
  // (the car's driver's seat), in the vehicle's frame, and the clip he plays there.
  struct Seat {
    Vec3 at;
    std::string clip = "drive";
  } seat;

  const Controller* controller(std::string_view name) const;
  // Reads the table strictly; false with the place and the problem in `error`.
  static bool read(const std::string& text, AnimationTable& out, std::string& error);
};

}  // namespace aw
