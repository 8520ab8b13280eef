// Clips made from key poses: joint rotations (and the hips' offset) at a few key times, played
// with linear blending between them. Loops start and end on the same pose.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "skeleton.h"

namespace aw::models {

struct Pose {
  std::array<Quat, kJointCount> rotation{};
  Vec3 hips;  // offset of the hips from their rest position

  // Turns about the joint's own axes, each added after what the pose already holds. In degrees:
  // swing moves a hanging limb forward (a raised one: leans it back), lean tips an upright bone
  // forward, spread moves a limb out to its side, twist turns the front towards the character's left.
  Pose& swing(Joint j, float degrees);
  Pose& lean(Joint j, float degrees) { return swing(j, -degrees); }
  Pose& spread(Joint j, float degrees);
  Pose& twist(Joint j, float degrees);
  Pose& offset(Vec3 by) {
    hips += by;
    return *this;
  }
  // The same pose with left and right exchanged.
  Pose mirrored() const;
};

struct Key {
  float time;  // seconds
  Pose pose;
};

struct Clip {
  std::string name;
  std::vector<Key> keys;  // in time order; the last key's time is the clip's length
};

// Every shipped clip of the humanoid skeleton.
std::vector<Clip> humanoidClips(const Skeleton& skeleton);

}  // namespace aw::models
