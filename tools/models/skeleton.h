// The one humanoid skeleton: 16 joints, their names and parents, and rest positions from a build.
// Written in glTF's frame: metres, +Y up, the character facing +Z, so its left side is +X.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/maths.h"

namespace aw::models {

enum Joint : std::uint8_t {
  kHips,
  kSpine,
  kChest,
  kNeck,
  kHead,
  kUpperArmL,
  kLowerArmL,
  kHandL,
  kUpperArmR,
  kLowerArmR,
  kHandR,
  kUpperLegL,
  kLowerLegL,
  kFootL,
  kUpperLegR,
  kLowerLegR,
  kFootR,
  kJointCount
};

constexpr std::array<std::string_view, kJointCount> kJointNames = {
    "hips",        "spine",  "chest",       "neck",        "head",   "upper_arm.L",
    "lower_arm.L", "hand.L", "upper_arm.R", "lower_arm.R", "hand.R", "upper_leg.L",
    "lower_leg.L", "foot.L", "upper_leg.R", "lower_leg.R", "foot.R"};

// -1 for the root.
constexpr std::array<int, kJointCount> kJointParents = {-1,         kHips,      kSpine, kChest,     kNeck,      kChest,
                                                        kUpperArmL, kLowerArmL, kChest, kUpperArmR, kLowerArmR, kHips,
                                                        kUpperLegL, kLowerLegL, kHips,  kUpperLegR, kLowerLegR};

// The same joint on the other side (itself on the middle line).
Joint mirrored(Joint j);

// Proportions: height in metres, shoulder width and belly as factors of an average build.
struct Build {
  float height = 1.75f;
  float shoulders = 1;
  float belly = 1;
};

// Every joint's rest position in the model's space; the rest pose has no rotations, arms hanging.
struct Skeleton {
  std::array<Vec3, kJointCount> position;
  // Lengths the meshes are fitted to.
  float upperArm, lowerArm, upperLeg, lowerLeg, headHeight;

  static Skeleton of(const Build& build);
  // The joint's rest position relative to its parent.
  Vec3 local(int joint) const;
};

}  // namespace aw::models
